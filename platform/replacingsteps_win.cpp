#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/handleinfo_win.h"
#include "platform/replacingsteps.h"
#include "platform/utf16_win.h"

namespace quavora {

namespace {

constexpr unsigned kCopyChunkBytes = 64 * 1024;

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// The file that a symbolic link leads to, by the system's own resolution; the path itself when
// it is no link or leads nowhere.
std::wstring FollowLinks(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return path;
  HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return path;
  std::wstring resolved(MAX_PATH, L'\0');
  DWORD length =
      GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()),
                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length >= resolved.size()) {
    resolved.resize(length + 1);
    length = GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()),
                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  CloseHandle(file);
  if (length == 0 || length >= resolved.size()) return path;
  resolved.resize(length);
  // The system answers in the "\\?\" form, which the calls below take as it is.
  return resolved;
}

// Writes all of `size` bytes; false with errno set otherwise.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    errno = 0;
    const int done =
        _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, kCopyChunkBytes)));
    if (done <= 0) {
      if (errno == 0) errno = ENOSPC;
      return false;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

// Copies the whole content of `from` over `to` from its start, cuts `to` to that length and
// flushes it; 0, or the errno code of the first failure.
int CopyOver(int from, int to) {
  if (_lseeki64(from, 0, SEEK_SET) != 0) return errno;
  std::vector<char> chunk(kCopyChunkBytes);
  long long size = 0;
  for (;;) {
    const int got = _read(from, chunk.data(), kCopyChunkBytes);
    if (got < 0) return errno;
    if (got == 0) break;
    if (!WriteAll(to, chunk.data(), static_cast<std::size_t>(got))) return errno;
    size += got;
  }
  if (_chsize_s(to, size) != 0 || _commit(to) != 0) return errno ? errno : EIO;
  return 0;
}

}  // namespace

std::string FindReplacedFile(const std::string& target, ReplacedFile& found) {
  const std::optional<std::wstring> given = WidePath(target);
  if (!given) return SystemErrorText(ERROR_INVALID_NAME);
  const std::wstring file = FollowLinks(*given);
  // A link may lead to a name that no UTF-8 text names, under which no copy could be made.
  const std::optional<std::string> path = WideToUtf8(file);
  if (!path) return SystemErrorText(ERROR_INVALID_NAME);
  found.path = *path;
  const auto info = HandleInformation(file, true);
  found.exists = info.has_value();
  if (found.exists && (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return SystemErrorText(ERROR_DIRECTORY);
  if (found.exists) {
    found.severalLinks = info->nNumberOfLinks > 1;
    found.mode = info->dwFileAttributes;
  }
  return {};
}

int CreateCopy(const std::string& name, bool replacing, int& fd) {
  // The copy gets the folder's inherited ACL either way; ReplaceFileW gives it the file's.
  static_cast<void>(replacing);
  fd = -1;
  const std::optional<std::wstring> wide = WidePath(name);
  if (!wide) return EINVAL;
  errno = 0;
  fd = _wopen(wide->c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT,
              _S_IREAD | _S_IWRITE);
  return fd >= 0 ? 0 : (errno ? errno : EIO);
}

std::string WriteCopy(int fd, std::string_view bytes) {
  return WriteAll(fd, bytes.data(), bytes.size()) ? std::string() : ErrnoText(errno);
}

std::string FlushCopy(int fd) {
  return _commit(fd) == 0 ? std::string() : ErrnoText(errno ? errno : EIO);
}

std::string CloseCopy(int fd) {
  return _close(fd) == 0 ? std::string() : ErrnoText(errno ? errno : EIO);
}

void RemoveCopy(const std::string& name) {
  if (const auto wide = WidePath(name)) DeleteFileW(wide->c_str());
}

std::string RewriteInPlace(int copy, const std::string& file, bool& touched) {
  const std::optional<std::wstring> wide = WidePath(file);
  if (!wide) return SystemErrorText(ERROR_INVALID_NAME);
  errno = 0;
  const int out = _wopen(wide->c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
  if (out < 0) return ErrnoText(errno ? errno : EIO);
  touched = true;
  int error = CopyOver(copy, out);
  if (_close(out) != 0 && error == 0) error = errno ? errno : EIO;
  return error == 0 ? std::string() : ErrnoText(error);
}

std::string KeepStanding(int copy, const ReplacedFile& replaced) {
  // ReplaceFileW carries the file's attributes, ACL and creation time over to the copy.
  static_cast<void>(copy);
  static_cast<void>(replaced);
  return {};
}

std::string PutInPlace(const std::string& copy, const ReplacedFile& replaced) {
  const std::optional<std::wstring> file = WidePath(replaced.path);
  const std::optional<std::wstring> temporary = WidePath(copy);
  if (!file || !temporary) return SystemErrorText(ERROR_INVALID_NAME);
  // A file that has gone meanwhile is simply made.
  const bool put =
      replaced.exists
          ? ReplaceFileW(file->c_str(), temporary->c_str(), nullptr,
                         REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                         nullptr) != 0
          : MoveFileExW(temporary->c_str(), file->c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (!put) return SystemErrorText(GetLastError());
  // Not every implementation of ReplaceFileW carries the attributes over (wine's does not):
  // those a user sets are given again.
  constexpr DWORD kUserAttributes =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if (replaced.exists && (replaced.mode & kUserAttributes) != 0) {
    const DWORD now = GetFileAttributesW(file->c_str());
    if (now != INVALID_FILE_ATTRIBUTES &&
        (now & kUserAttributes) != (replaced.mode & kUserAttributes))
      SetFileAttributesW(file->c_str(),
                         (now & ~kUserAttributes) | (replaced.mode & kUserAttributes));
  }
  return {};
}

}  // namespace quavora
