#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/replacingsteps.h"

namespace quavora {

namespace {

constexpr int kMostLinksFollowed = 40;  // as the kernel's own limit
constexpr std::size_t kCopyChunkBytes = 64 * 1024;

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// The folder of a path as the system reads it: "." for a bare name, "/" for one in the root.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// How the folder of `path` stands: whether it is shared (sticky and writable by all), and
// its owner. A folder that cannot be looked at shares nothing.
bool InSharedFolder(const std::string& path, uid_t& folderOwner) {
  struct stat folder {};
  if (stat(FolderOf(path).c_str(), &folder) != 0) return false;
  folderOwner = folder.st_uid;
  return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

// The file a path leads to through its symlinks, each read relative to the directory of the
// link; the path itself when it is no link or leads nowhere yet (the save makes it there). A
// link that the rule for shared folders does not follow ends the way with `refusal`.
std::string FollowLinks(std::string path, int& error, std::string& refusal) {
  for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    LinkFacts link;
    uid_t folderOwner = 0;
    link.inSharedFolder = InSharedFolder(path, folderOwner);
    link.ownedByUser = st.st_uid == geteuid();
    link.ownedByFolderOwner = st.st_uid == folderOwner;
    if (!MayFollowLink(link)) {
      refusal = kForeignLinkReason;
      return path;
    }
    std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) {
      error = errno;
      return path;
    }
    std::string next(target.data(), static_cast<std::size_t>(length));
    if (!next.starts_with('/')) {
      const std::size_t slash = path.rfind('/');
      next = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + next;
    }
    path = std::move(next);
  }
  error = ELOOP;
  return path;
}

FoundKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FoundKind::RegularFile;
  if (S_ISDIR(mode)) return FoundKind::Directory;
  if (S_ISFIFO(mode)) return FoundKind::NamedPipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FoundKind::Device;
  if (S_ISSOCK(mode)) return FoundKind::Socket;
  return FoundKind::OtherSpecial;
}

// Writes all of `size` bytes; false with errno set otherwise.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      if (done == 0) errno = ENOSPC;
      return false;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

// Flushes to the disk; a file system that cannot (EINVAL) has nothing to flush.
bool Flush(int fd) { return fsync(fd) == 0 || errno == EINVAL; }

// Copies the whole content of `from` over `to` from its start, cuts `to` to that length and
// flushes it; 0, or the errno code of the first failure.
int CopyOver(int from, int to) {
  if (lseek(from, 0, SEEK_SET) != 0) return errno;
  char chunk[kCopyChunkBytes];
  off_t size = 0;
  for (;;) {
    const ssize_t got = read(from, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    if (!WriteAll(to, chunk, static_cast<std::size_t>(got))) return errno;
    size += got;
  }
  if (ftruncate(to, size) != 0 || !Flush(to)) return errno;
  return 0;
}

}  // namespace

std::string FindReplacedFile(const std::string& target, ReplacedFile& found, TargetFacts& facts) {
  int error = 0;
  std::string refusal;
  found.path = FollowLinks(target, error, refusal);
  if (!refusal.empty()) return refusal;
  if (error != 0) return ErrnoText(error);
  struct stat st {};
  // Nothing that can be looked at is nothing to keep: making the copy tells what is wrong.
  if (lstat(found.path.c_str(), &st) != 0) return {};
  facts.kind = KindOf(st.st_mode);
  if (facts.kind != FoundKind::RegularFile) return {};
  found.exists = true;
  found.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  found.owner = static_cast<std::uint32_t>(st.st_uid);
  found.group = static_cast<std::uint32_t>(st.st_gid);
  found.device = static_cast<std::uint64_t>(st.st_dev);
  found.inode = static_cast<std::uint64_t>(st.st_ino);
  facts.readOnly = (st.st_mode & 0222) == 0;
  // Asked with the ids the process acts with, as an open would be judged.
  if (faccessat(AT_FDCWD, found.path.c_str(), W_OK, AT_EACCESS) != 0)
    facts.writeRefused = ErrnoText(errno);
  facts.ownedByUser = st.st_uid == geteuid();
  uid_t folderOwner = 0;
  facts.inSharedFolder = InSharedFolder(found.path, folderOwner);
  facts.ownedByFolderOwner = st.st_uid == folderOwner;
  facts.severalLinks = st.st_nlink > 1;
  return {};
}

int CreateCopy(const std::string& name, bool replacing, int& fd) {
  // Private until the content is whole; a new file takes the umask as editors' files do.
  const mode_t mode = replacing ? 0600 : 0666;
  fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  return fd >= 0 ? 0 : errno;
}

bool FolderRefuses(int error) { return error == EACCES || error == EPERM; }

std::string ErrnoDescription(int error) { return ErrnoText(error); }

std::string TemporaryFolder() {
  // As the base-directory rules read a path setting: only an absolute one counts.
  const char* set = std::getenv("TMPDIR");
  std::string folder = set != nullptr && set[0] == '/' ? set : "/tmp";
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

std::string WriteCopy(int fd, std::string_view bytes) {
  return WriteAll(fd, bytes.data(), bytes.size()) ? std::string() : ErrnoText(errno);
}

std::string FlushCopy(int fd) { return Flush(fd) ? std::string() : ErrnoText(errno); }

std::string CloseCopy(int fd) { return close(fd) == 0 ? std::string() : ErrnoText(errno); }

void RemoveCopy(const std::string& name) { unlink(name.c_str()); }

namespace {

// Opens the file itself for writing, without waiting (should a pipe have taken its place) and
// only if it is still the regular file that was found; -1 and the failure's description
// otherwise.
int OpenToRewrite(const ReplacedFile& file, std::string& failure) {
  const int out = open(file.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (out < 0) {
    failure = ErrnoText(errno);
    return -1;
  }
  struct stat st {};
  if (fstat(out, &st) != 0) {
    failure = ErrnoText(errno);
  } else if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_dev) != file.device ||
             static_cast<std::uint64_t>(st.st_ino) != file.inode) {
    failure = std::string(kFileChangedText);
  } else {
    return out;
  }
  close(out);
  return -1;
}

// Opens the file, lets `fill` write it (it answers 0 or the errno code of its failure), and
// closes it.
template <typename Fill>
std::string Rewrite(const ReplacedFile& file, bool& touched, Fill fill) {
  std::string failure;
  const int out = OpenToRewrite(file, failure);
  if (out < 0) return failure;
  touched = true;
  int error = fill(out);
  if (close(out) != 0 && error == 0) error = errno;
  return error == 0 ? std::string() : ErrnoText(error);
}

}  // namespace

std::string RewriteInPlace(int copy, const ReplacedFile& file, bool& touched) {
  return Rewrite(file, touched, [copy](int out) { return CopyOver(copy, out); });
}

std::string RewriteInPlace(std::string_view content, const ReplacedFile& file, bool& touched) {
  return Rewrite(file, touched, [content](int out) {
    if (!WriteAll(out, content.data(), content.size())) return errno;
    if (ftruncate(out, static_cast<off_t>(content.size())) != 0 || !Flush(out)) return errno;
    return 0;
  });
}

std::string KeepStanding(int copy, const ReplacedFile& replaced) {
  // Chowning may clear the set-user and set-group bits, so the mode is set after it.
  const bool groupKept = fchown(copy, replaced.owner, replaced.group) == 0 ||
                         fchown(copy, static_cast<uid_t>(-1), replaced.group) == 0;
  std::uint32_t mode = replaced.mode;
  if (!groupKept) mode = (mode & ~070u) | ((mode & 07u) << 3);
  return fchmod(copy, static_cast<mode_t>(mode)) == 0 ? std::string() : ErrnoText(errno);
}

std::string PutInPlace(const std::string& copy, const ReplacedFile& replaced) {
  return std::rename(copy.c_str(), replaced.path.c_str()) == 0 ? std::string() : ErrnoText(errno);
}

}  // namespace quavora
