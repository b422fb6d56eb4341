#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>

#include "base/longpath.h"
#include "base/nativepath.h"
#include "platform/descriptorbudget.h"
#include "platform/filebytesource.h"
#include "platform/listedfile.h"

namespace quavora {

namespace {
std::FILE* AsFile(void* file) { return static_cast<std::FILE*>(file); }
}  // namespace

FileByteSource::FileByteSource(const std::string& path, GiveUp abandon) : abandon_(abandon) {
  if (Abandoned()) return;
  // The path is UTF-8; the C library of Windows opens non-ASCII names only in UTF-16.
  try {
    const std::wstring native = WithLongPathPrefix(PathFromUtf8(path).native());
    errno = 0;
    std::FILE* file = _wfopen(native.c_str(), L"rb");
    if (file == nullptr) {
      error_ = errno != 0 ? errno : EIO;
      return;
    }
    // A name the system keeps for a device (CON.mp3) opens the console or a port, whose read
    // would wait: only a file on a disk is read.
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
      std::fclose(file);
      error_ = kNotARegularFile;
      return;
    }
    // The reader keeps its own window of the file, so the stream needs no buffer of its own.
    std::setvbuf(file, nullptr, _IONBF, 0);
    file_ = file;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    file_ = nullptr;  // not valid UTF-8: no file has this name
    error_ = ENOENT;
  }
}

FileByteSource::FileByteSource(ListedFolder* folder, const std::string& path, GiveUp abandon)
    : abandon_(abandon) {
  if (Abandoned()) return;
  if (folder == nullptr) {
    error_ = kNotTheListedDirectory;
    return;
  }
  // The C library's stream is one of the budget's.
  DescriptorLease lease(DescriptorBudget::Process(), 1, abandon_);
  if (!lease.Held() || !folder->Hold(error_)) return;
  // Held by the folder, the directories on the way stay the ones listed while the path is
  // opened; the file itself may be a link.
  FileByteSource opened(path, abandon_);
  if (opened.file_ == nullptr) {
    error_ = opened.error_;
    return;
  }
  file_ = opened.file_;
  opened.file_ = nullptr;
  lease.PassOn();
  budgeted_ = true;
}

FileByteSource::~FileByteSource() {
  if (file_ != nullptr) std::fclose(AsFile(file_));
  if (budgeted_) DescriptorBudget::Process().Give(1);
}

bool FileByteSource::IsOpen() const { return file_ != nullptr; }

std::int64_t FileByteSource::Length() {
  if (file_ == nullptr || _fseeki64(AsFile(file_), 0, SEEK_END) != 0) return -1;
  const std::int64_t length = _ftelli64(AsFile(file_));
  return length < 0 ? -1 : length;
}

std::int64_t FileByteSource::ReadAt(std::int64_t offset, char* buffer, std::int64_t count) {
  if (file_ == nullptr || offset < 0 || count <= 0 || Abandoned()) return 0;
  errno = 0;
  if (_fseeki64(AsFile(file_), offset, SEEK_SET) != 0) {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
    return 0;
  }
  const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(count), AsFile(file_));
  if (std::ferror(AsFile(file_)) && error_ == 0) error_ = errno != 0 ? errno : EIO;
  return static_cast<std::int64_t>(got);
}

}  // namespace quavora
