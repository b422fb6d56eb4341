#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cwctype>
#include <optional>
#include <system_error>
#include <vector>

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

// The tag of the reparse point at `path`, as the folder's listing tells it; 0 when none is
// told.
DWORD ReparseTag(const std::wstring& path) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(path.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  FindClose(find);
  return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? data.dwReserved0 : 0;
}

// What the system's own resolution makes of a path in its device namespace ("\\.\"): a name
// such as NUL or COM1 in any folder is a device, and so is a pipe's name; Nothing for a path
// of the file system.
FoundKind DeviceKindOf(const std::wstring& path) {
  if (path.starts_with(L"\\\\?\\")) return FoundKind::Nothing;
  std::wstring full(MAX_PATH, L'\0');
  DWORD length =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length + 1);
    length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return FoundKind::Nothing;
  full.resize(length);
  if (!full.starts_with(L"\\\\.\\")) return FoundKind::Nothing;
  std::wstring device = full.substr(4, 5);
  for (wchar_t& c : device) c = static_cast<wchar_t>(std::towlower(c));
  return device == L"pipe\\" ? FoundKind::NamedPipe : FoundKind::Device;
}

// Tells the kind of the file that `file` names and, for a regular file, how it stands.
void LookAtFile(const std::wstring& file, ReplacedFile& found, TargetFacts& facts) {
  HANDLE handle = CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // Nothing that can be looked at is nothing to keep: making the copy tells what is wrong.
  if (handle == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  if (type != FILE_TYPE_DISK) {
    facts.kind = type == FILE_TYPE_PIPE ? FoundKind::NamedPipe : FoundKind::Device;
    return;
  }
  if (!known) return;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    facts.kind = FoundKind::Directory;
    return;
  }
  facts.kind = FoundKind::RegularFile;
  found.exists = true;
  found.mode = info.dwFileAttributes;
  found.device = info.dwVolumeSerialNumber;
  found.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  facts.readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  facts.severalLinks = info.nNumberOfLinks > 1;
  // Opening for writing writes nothing; it asks the ACL and the sharing of those who have the
  // file open, as a plain write would.
  HANDLE writable = CreateFileW(file.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (writable == INVALID_HANDLE_VALUE) {
    facts.writeRefused = SystemErrorText(GetLastError());
  } else {
    CloseHandle(writable);
  }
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

std::string FindReplacedFile(const std::string& target, ReplacedFile& found, TargetFacts& facts) {
  found.path = target;
  const std::optional<std::wstring> given = WidePath(target);
  if (!given) return SystemErrorText(ERROR_INVALID_NAME);
  facts.kind = DeviceKindOf(*given);
  if (facts.kind != FoundKind::Nothing) return {};
  std::wstring file = *given;
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    switch (MeaningOfReparseTag(ReparseTag(file))) {
      case ReparseMeaning::FollowedLink:
        file = FollowLinks(file);
        break;
      case ReparseMeaning::PlainFile:
        break;
      case ReparseMeaning::NotAFile:
        facts.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FoundKind::Directory
                                                             : FoundKind::ReparsePoint;
        return {};
    }
  }
  // A link may lead to a name that no UTF-8 text names, under which no copy could be made.
  const std::optional<std::string> path = WideToUtf8(file);
  if (!path) return SystemErrorText(ERROR_INVALID_NAME);
  found.path = *path;
  LookAtFile(file, found, facts);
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

bool FolderRefuses(int error) { return error == EACCES || error == EPERM; }

std::string ErrnoDescription(int error) { return ErrnoText(error); }

std::string TemporaryFolder() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  const std::optional<std::string> path = length > 0 && length <= MAX_PATH
                                              ? WideToUtf8(std::wstring_view(folder, length))
                                              : std::nullopt;
  if (!path || path->empty()) return ".\\";
  return path->ends_with('\\') ? *path : *path + '\\';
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

namespace {

// Opens the file itself for writing, only if it is still the regular file that was found; -1
// and the failure's description otherwise.
int OpenToRewrite(const ReplacedFile& file, std::string& failure) {
  const std::optional<std::wstring> wide = WidePath(file.path);
  if (!wide) {
    failure = SystemErrorText(ERROR_INVALID_NAME);
    return -1;
  }
  errno = 0;
  const int out = _wopen(wide->c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
  if (out < 0) {
    failure = ErrnoText(errno ? errno : EIO);
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(out));
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      info.dwVolumeSerialNumber != file.device ||
      ((static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow) !=
          file.inode) {
    failure = std::string(kFileChangedText);
    _close(out);
    return -1;
  }
  return out;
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
  if (_close(out) != 0 && error == 0) error = errno ? errno : EIO;
  return error == 0 ? std::string() : ErrnoText(error);
}

}  // namespace

std::string RewriteInPlace(int copy, const ReplacedFile& file, bool& touched) {
  return Rewrite(file, touched, [copy](int out) { return CopyOver(copy, out); });
}

std::string RewriteInPlace(std::string_view content, const ReplacedFile& file, bool& touched) {
  return Rewrite(file, touched, [content](int out) {
    if (!WriteAll(out, content.data(), content.size())) return errno;
    if (_chsize_s(out, static_cast<long long>(content.size())) != 0 || _commit(out) != 0)
      return errno ? errno : EIO;
    return 0;
  });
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
