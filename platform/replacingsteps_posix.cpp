#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/replacingsteps.h"

namespace quavora {

namespace {

constexpr int kMostLinksFollowed = 40;  // as the kernel's own limit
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

}  // namespace

std::string FindReplacedFile(const std::string& target, ReplacedFile& found) {
  int error = 0;
  found.path = FollowLinks(target, error);
  if (error != 0) return ErrnoText(error);
  struct stat st {};
  const bool stands = stat(found.path.c_str(), &st) == 0;
  if (stands && S_ISDIR(st.st_mode)) return ErrnoText(EISDIR);
  // Only a regular file has a mode and links worth keeping; anything else is replaced.
  found.exists = stands && S_ISREG(st.st_mode);
  if (found.exists) {
    found.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
    found.owner = static_cast<std::uint32_t>(st.st_uid);
    found.group = static_cast<std::uint32_t>(st.st_gid);
    found.severalLinks = st.st_nlink > 1;
  }
  return {};
}

int CreateCopy(const std::string& name, bool replacing, int& fd) {
  // Private until the content is whole; a new file takes the umask as editors' files do.
  const mode_t mode = replacing ? 0600 : 0666;
  fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  return fd >= 0 ? 0 : errno;
}

std::string WriteCopy(int fd, std::string_view bytes) {
  return WriteAll(fd, bytes.data(), bytes.size()) ? std::string() : ErrnoText(errno);
}

std::string FlushCopy(int fd) { return Flush(fd) ? std::string() : ErrnoText(errno); }

std::string CloseCopy(int fd) { return close(fd) == 0 ? std::string() : ErrnoText(errno); }

void RemoveCopy(const std::string& name) { unlink(name.c_str()); }

std::string RewriteInPlace(int copy, const std::string& file, bool& touched) {
  const int out = open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (out < 0) return ErrnoText(errno);
  touched = true;
  int error = CopyOver(copy, out);
  if (close(out) != 0 && error == 0) error = errno;
  return error == 0 ? std::string() : ErrnoText(error);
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
