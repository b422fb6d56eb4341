#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <new>

#include "base/nativepath.h"
#include "platform/ownfile.h"
#include "platform/uniquename.h"

namespace quavora {

namespace {

std::int64_t Ticks(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    default:
      return EIO;
  }
}

// Opened as the C library would open it for "rb", but letting others rename, replace or delete
// the file meanwhile: another window in the same folder puts its own list file in this one's
// place while this one reads it, as it may on other systems.
std::FILE* OpenLettingOthersReplace(const std::filesystem::path& native, int& error) {
  const HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = ErrnoOf(GetLastError());
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    error = EIO;
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "rb");
  if (file == nullptr) {
    error = errno ? errno : EIO;
    _close(fd);
  }
  return file;
}

}  // namespace

OpenedFile OpenOwnFile(const std::string& path) {
  OpenedFile opened;
  std::filesystem::path native;
  try {
    // The C library opens non-ASCII names only in UTF-16.
    native = PathFromUtf8(path);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    opened.error = ENOENT;  // not valid UTF-8: no file has this name
    return opened;
  }
  opened.file = OpenLettingOthersReplace(native, opened.error);
  if (opened.file == nullptr) return opened;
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
  } catch (const std::bad_alloc&) {
    throw;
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
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    error = ENOENT;
    return nullptr;
  }
  // Not inherited, and deletable while open: a window that ends without waiting for its
  // stuck run deletes the copy the run is writing.
  const HANDLE handle =
      CreateFileW(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD failure = GetLastError();
    error =
        failure == ERROR_FILE_EXISTS || failure == ERROR_ALREADY_EXISTS ? EEXIST : ErrnoOf(failure);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    error = EIO;
    CloseHandle(handle);
    DeleteFileW(native.c_str());
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) {
    error = errno ? errno : EIO;
    _close(fd);
    DeleteFileW(native.c_str());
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

int ReplaceWith(const std::string& from, const std::string& to) {
  std::filesystem::path source;
  std::filesystem::path target;
  try {
    source = PathFromUtf8(from);
    target = PathFromUtf8(to);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    return ENOENT;
  }
  if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
  const DWORD failure = GetLastError();
  if (failure != ERROR_ACCESS_DENIED && failure != ERROR_SHARING_VIOLATION) return ErrnoOf(failure);
  // Only a file goes aside; a directory, or a link, in the way stays where it is.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrnoOf(failure);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return ErrnoOf(failure);
  // The file in the way is held open: it goes aside first, under a name of its own.
  std::string aside;
  const int moved = CreateUnderUniqueName(
      to + ".",
      [&target](const std::string& name) {
        if (MoveFileExW(target.c_str(), PathFromUtf8(name).c_str(), 0)) return 0;
        const DWORD error = GetLastError();
        return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST
                                                                           : ErrnoOf(error);
      },
      aside);
  if (moved != 0) return ErrnoOf(failure);
  const std::filesystem::path asidePath = PathFromUtf8(aside);
  if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD error = GetLastError();
    MoveFileExW(asidePath.c_str(), target.c_str(), 0);
    return ErrnoOf(error);
  }
  DeleteFileW(asidePath.c_str());
  return 0;
}

}  // namespace quavora
