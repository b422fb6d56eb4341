#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ownfile.h"

namespace quavora {

namespace {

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

int ReplaceWith(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : (errno ? errno : EIO);
}

}  // namespace quavora
