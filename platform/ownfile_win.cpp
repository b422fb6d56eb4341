#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "base/longpath.h"
#include "base/nativepath.h"
#include "platform/ownfile.h"
#include "platform/utf16_win.h"

namespace quavora {

namespace {

constexpr int kUniqueNameAttempts = 100;
constexpr std::wstring_view kSaveSuffix = L".save~";
constexpr unsigned kCopyChunkBytes = 64 * 1024;

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// A path for the Win32 calls, in the "\\?\" form when it is too long for the short one; none
// when the text is not UTF-8.
std::optional<std::wstring> Wide(const std::string& path) {
  std::optional<std::wstring> wide = Utf8ToWide(path);
  if (wide) *wide = WithLongPathPrefix(*wide);
  return wide;
}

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

// Rewrites `file` with the content of `from`; 0, or the errno code of the first failure, with
// `touched` set once the file itself was opened for the rewrite.
int RewriteInPlace(int from, const std::wstring& file, bool& touched) {
  errno = 0;
  const int out = _wopen(file.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
  if (out < 0) return errno ? errno : EIO;
  touched = true;
  int error = CopyOver(from, out);
  if (_close(out) != 0 && error == 0) error = errno ? errno : EIO;
  return error;
}

std::int64_t Ticks(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
}

}  // namespace

OpenedFile OpenOwnFile(const std::string& path) {
  OpenedFile opened;
  std::filesystem::path native;
  try {
    // The C library opens non-ASCII names only in UTF-16.
    native = PathFromUtf8(path);
  } catch (...) {
    opened.error = ENOENT;  // not valid UTF-8: no file has this name
    return opened;
  }
  errno = 0;
  opened.file = _wfopen(native.c_str(), L"rb");
  if (opened.file == nullptr) {
    opened.error = errno ? errno : EIO;
    return opened;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const DWORD attributes = GetFileAttributesW(native.c_str());
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(opened.file)));
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
      !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    std::fclose(opened.file);
    opened.file = nullptr;
    opened.standing = FileStanding::Other;
    return opened;
  }
  opened.identity.device = info.dwVolumeSerialNumber;
  opened.identity.inode =
      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  opened.identity.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  opened.identity.modified = Ticks(info.ftLastWriteTime);
  opened.standing = FileStanding::Own;
  return opened;
}

OpenedFile OpenAnyFile(const std::string& path) {
  OpenedFile opened;
  try {
    errno = 0;
    opened.file = _wfopen(PathFromUtf8(path).c_str(), L"rb");
    opened.error = errno ? errno : EIO;
  } catch (...) {
    opened.error = ENOENT;
  }
  if (opened.file != nullptr) opened.standing = FileStanding::Own;
  return opened;
}

std::FILE* CreateExclusive(const std::string& path, int& error) {
  std::filesystem::path native;
  try {
    native = PathFromUtf8(path);
  } catch (...) {
    error = ENOENT;
    return nullptr;
  }
  errno = 0;
  const int fd = _wopen(native.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                        _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    error = errno ? errno : EIO;
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) {
    error = errno ? errno : EIO;
    _close(fd);
    _wunlink(native.c_str());
  }
  return file;
}

int CloseCreated(std::FILE* file, const std::string& path, std::optional<FileIdentity>& identity) {
  int error = 0;
  errno = 0;
  if (std::fflush(file) != 0) error = errno ? errno : EIO;
  errno = 0;
  if (std::fclose(file) != 0 && error == 0) error = errno ? errno : EIO;
  if (error != 0) return error;
  // The system may set the last-write time when the file is closed, so it is read after.
  const OpenedFile opened = OpenOwnFile(path);
  if (opened.file != nullptr) std::fclose(opened.file);
  if (opened.standing == FileStanding::Own) identity = opened.identity;
  return 0;
}

ReplacingWriter::ReplacingWriter(const std::string& target) {
  const std::optional<std::wstring> given = Wide(target);
  if (!given) {
    Fail(SystemErrorText(ERROR_INVALID_NAME));
    return;
  }
  const std::wstring file = FollowLinks(*given);
  if (auto utf8 = WideToUtf8(file)) file_ = *utf8;
  BY_HANDLE_FILE_INFORMATION info;
  HANDLE existing = CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    exists_ = GetFileInformationByHandle(existing, &info) != 0;
    CloseHandle(existing);
  }
  if (exists_ && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Fail(SystemErrorText(ERROR_DIRECTORY));
    return;
  }
  inPlace_ = exists_ && info.nNumberOfLinks > 1;
  if (exists_) mode_ = info.dwFileAttributes;
  std::random_device random;
  std::wstring temporary;
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    temporary = file;
    temporary += kSaveSuffix;
    temporary += std::to_wstring(random() % 1000000);
    errno = 0;
    fd_ = _wopen(temporary.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT,
                 _S_IREAD | _S_IWRITE);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) {
    Fail(ErrnoText(errno ? errno : EIO));
    return;
  }
  if (auto utf8 = WideToUtf8(temporary)) temporary_ = *utf8;
}

ReplacingWriter::~ReplacingWriter() { RemoveTemporary(); }

void ReplacingWriter::Fail(std::string description) {
  if (failure_.empty()) failure_ = std::move(description);
}

void ReplacingWriter::KeepCopy() {
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
  failure_ += PartlyRewritten(temporary_);
  temporary_.clear();
}

void ReplacingWriter::RemoveTemporary() {
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) {
    if (auto wide = Utf8ToWide(temporary_)) DeleteFileW(wide->c_str());
  }
  temporary_.clear();
}

void ReplacingWriter::Write(std::string_view bytes) {
  if (fd_ < 0 || !failure_.empty()) return;
  if (!WriteAll(fd_, bytes.data(), bytes.size())) Fail(ErrnoText(errno));
}

std::string ReplacingWriter::Commit() {
  if (failure_.empty() && _commit(fd_) != 0) Fail(ErrnoText(errno ? errno : EIO));
  const std::optional<std::wstring> file = Utf8ToWide(file_);
  const std::optional<std::wstring> temporary = Utf8ToWide(temporary_);
  if (failure_.empty() && (!file || !temporary)) Fail(SystemErrorText(ERROR_INVALID_NAME));
  if (failure_.empty() && inPlace_) {
    // Every name of the file sees the new content only when the file itself is rewritten.
    bool touched = false;
    const int error = RewriteInPlace(fd_, *file, touched);
    if (error != 0) Fail(ErrnoText(error));
    if (error != 0 && touched) {
      KeepCopy();
    } else {
      RemoveTemporary();
    }
    return failure_;
  }
  if (fd_ >= 0 && _close(fd_) != 0) Fail(ErrnoText(errno ? errno : EIO));
  fd_ = -1;
  if (failure_.empty()) {
    // ReplaceFileW gives the new file the old one's attributes, ACL and creation time; a file
    // that has gone meanwhile is simply made.
    const bool replaced =
        exists_ ? ReplaceFileW(file->c_str(), temporary->c_str(), nullptr,
                               REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                               nullptr, nullptr) != 0
                : MoveFileExW(temporary->c_str(), file->c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    if (!replaced) Fail(SystemErrorText(GetLastError()));
  }
  // Not every implementation of ReplaceFileW carries the attributes over (wine's does not):
  // those a user sets are given again.
  constexpr DWORD kUserAttributes =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if (failure_.empty() && exists_ && (mode_ & kUserAttributes) != 0) {
    const DWORD now = GetFileAttributesW(file->c_str());
    if (now != INVALID_FILE_ATTRIBUTES && (now & kUserAttributes) != (mode_ & kUserAttributes))
      SetFileAttributesW(file->c_str(), (now & ~kUserAttributes) | (mode_ & kUserAttributes));
  }
  if (!failure_.empty()) {
    RemoveTemporary();
    return failure_;
  }
  temporary_.clear();
  return {};
}

}  // namespace quavora
