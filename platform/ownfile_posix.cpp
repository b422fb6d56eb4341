#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <system_error>
#include <vector>

#include "platform/ownfile.h"

namespace quavora {

namespace {

constexpr int kMostLinksFollowed = 40;  // as the kernel's own limit
constexpr int kUniqueNameAttempts = 100;
constexpr std::string_view kSaveSuffix = ".save~";
constexpr std::size_t kCopyChunkBytes = 64 * 1024;

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// The file a path leads to through its symlinks, each read relative to the directory of the
// link; the path itself when it is no link or leads nowhere yet (the save makes it there).
std::string FollowLinks(std::string path, int& error) {
  for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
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

// Rewrites `file` with the content of `from`; 0, or the errno code of the first failure, with
// `touched` set once the file itself was opened for the rewrite.
int RewriteInPlace(int from, const std::string& file, bool& touched) {
  const int out = open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (out < 0) return errno;
  touched = true;
  int error = CopyOver(from, out);
  if (close(out) != 0 && error == 0) error = errno;
  return error;
}

FileIdentity IdentityOf(const struct stat& st) {
  FileIdentity identity;
  identity.device = static_cast<std::uint64_t>(st.st_dev);
  identity.inode = static_cast<std::uint64_t>(st.st_ino);
  identity.size = static_cast<std::uint64_t>(st.st_size);
  identity.modified =
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return identity;
}

}  // namespace

OpenedFile OpenOwnFile(const std::string& path) {
  OpenedFile opened;
  // A link is not followed and a named pipe does not hold the open up.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    opened.error = errno;
    if (opened.error == ELOOP) opened.standing = FileStanding::Other;
    return opened;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    opened.error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    close(fd);
    return opened;
  }
  if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    opened.standing = FileStanding::Other;
    return opened;
  }
  opened.file = fdopen(fd, "rb");
  if (opened.file == nullptr) {
    opened.error = errno;
    close(fd);
    return opened;
  }
  opened.identity = IdentityOf(st);
  opened.standing = FileStanding::Own;
  return opened;
}

OpenedFile OpenAnyFile(const std::string& path) {
  OpenedFile opened;
  errno = 0;
  opened.file = std::fopen(path.c_str(), "rb");
  opened.error = errno ? errno : EIO;
  if (opened.file != nullptr) opened.standing = FileStanding::Own;
  return opened;
}

std::FILE* CreateExclusive(const std::string& path, int& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  // The mode is exact whatever the umask.
  fchmod(fd, 0600);
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    error = errno ? errno : EIO;
    close(fd);
    unlink(path.c_str());
  }
  return file;
}

int CloseCreated(std::FILE* file, const std::string& path, std::optional<FileIdentity>& identity) {
  static_cast<void>(path);
  int error = 0;
  errno = 0;
  if (std::fflush(file) != 0) error = errno ? errno : EIO;
  struct stat st {};
  if (error == 0) {
    if (fstat(fileno(file), &st) == 0) {
      identity = IdentityOf(st);
    } else {
      error = errno;
    }
  }
  errno = 0;
  if (std::fclose(file) != 0 && error == 0) error = errno ? errno : EIO;
  return error;
}

ReplacingWriter::ReplacingWriter(const std::string& target) {
  int error = 0;
  file_ = FollowLinks(target, error);
  if (error != 0) {
    Fail(ErrnoText(error));
    return;
  }
  struct stat st {};
  exists_ = stat(file_.c_str(), &st) == 0;
  if (exists_ && S_ISDIR(st.st_mode)) {
    Fail(ErrnoText(EISDIR));
    return;
  }
  // Only a regular file has a mode and links worth keeping; anything else is replaced.
  exists_ = exists_ && S_ISREG(st.st_mode);
  if (exists_) {
    mode_ = static_cast<std::uint32_t>(st.st_mode & 07777);
    owner_ = static_cast<std::uint32_t>(st.st_uid);
    group_ = static_cast<std::uint32_t>(st.st_gid);
    inPlace_ = st.st_nlink > 1;
  }
  std::random_device random;
  // Private until the content is whole; a new file takes the umask as editors' files do.
  const mode_t createMode = exists_ ? 0600 : 0666;
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    temporary_ = file_ + std::string(kSaveSuffix) + std::to_string(random() % 1000000);
    fd_ = open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) {
    Fail(ErrnoText(errno));
    temporary_.clear();
  }
}

ReplacingWriter::~ReplacingWriter() { RemoveTemporary(); }

void ReplacingWriter::Fail(std::string description) {
  if (failure_.empty()) failure_ = std::move(description);
}

void ReplacingWriter::KeepCopy() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  failure_ += PartlyRewritten(temporary_);
  temporary_.clear();
}

void ReplacingWriter::RemoveTemporary() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

void ReplacingWriter::Write(std::string_view bytes) {
  if (fd_ < 0 || !failure_.empty()) return;
  if (!WriteAll(fd_, bytes.data(), bytes.size())) Fail(ErrnoText(errno));
}

std::string ReplacingWriter::Commit() {
  if (failure_.empty() && !Flush(fd_)) Fail(ErrnoText(errno));
  if (failure_.empty() && inPlace_) {
    // Every name of the file sees the new content only when the file itself is rewritten.
    bool touched = false;
    const int error = RewriteInPlace(fd_, file_, touched);
    if (error != 0) Fail(ErrnoText(error));
    if (error != 0 && touched) {
      KeepCopy();
    } else {
      RemoveTemporary();
    }
    return failure_;
  }
  if (failure_.empty() && exists_) {
    // Chowning may clear the set-user and set-group bits, so the mode is set after it.
    const bool groupKept =
        fchown(fd_, owner_, group_) == 0 || fchown(fd_, static_cast<uid_t>(-1), group_) == 0;
    std::uint32_t mode = mode_;
    if (!groupKept) mode = (mode & ~070u) | ((mode & 07u) << 3);
    if (fchmod(fd_, static_cast<mode_t>(mode)) != 0) Fail(ErrnoText(errno));
  }
  if (fd_ >= 0 && close(fd_) != 0) Fail(ErrnoText(errno));
  fd_ = -1;
  if (failure_.empty() && rename(temporary_.c_str(), file_.c_str()) != 0) Fail(ErrnoText(errno));
  if (!failure_.empty()) {
    RemoveTemporary();
    return failure_;
  }
  temporary_.clear();
  return {};
}

}  // namespace quavora
