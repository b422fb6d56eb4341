#include "tags/bytesource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "base/longpath.h"
#include "base/nativepath.h"

namespace quavora {

#ifdef _WIN32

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
  } catch (...) {
    file_ = nullptr;  // not valid UTF-8: no file has this name
    error_ = ENOENT;
  }
}

FileByteSource::~FileByteSource() {
  if (file_ != nullptr) std::fclose(AsFile(file_));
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

#else

namespace {

// Only a regular file can hold a tag. It is opened without waiting: opening a named pipe
// waits for a writer that may never come, so a pipe (or a device) is refused before that.
// The check tells the file's length too, which the read asks for next.
int OpenRegularFile(const std::string& path, std::int64_t& length, int& error, GiveUp abandon) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  // A stop that came while the open waited on a slow medium spares the check's round trip;
  // the source is then unopened without an error, as one abandoned before its opening.
  if (abandon.Now()) {
    ::close(fd);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = errno;
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : kNotARegularFile;
    ::close(fd);
    return -1;
  }
  length = static_cast<std::int64_t>(info.st_size);
  // Only the tag is read, not the audio behind it: without the system's read-ahead a cold
  // disk fetches the pages asked for and not the next tens of kilobytes of each file.
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  return fd;
}

}  // namespace

// The opening tells the length too; set in the body, since a member initialiser would
// reset the length after the opening.
FileByteSource::FileByteSource(const std::string& path, GiveUp abandon) : abandon_(abandon) {
  if (!Abandoned()) fd_ = OpenRegularFile(path, length_, error_, abandon_);
}

FileByteSource::~FileByteSource() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileByteSource::IsOpen() const { return fd_ >= 0; }

std::int64_t FileByteSource::Length() { return fd_ < 0 ? -1 : length_; }

std::int64_t FileByteSource::ReadAt(std::int64_t offset, char* buffer, std::int64_t count) {
  if (fd_ < 0 || offset < 0 || count <= 0 || Abandoned()) return 0;
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd_, buffer + done, static_cast<std::size_t>(count - done),
                                static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && error_ == 0) error_ = errno;
    if (got <= 0) break;
    done += got;
  }
  return done;
}

#endif

std::int64_t MemoryByteSource::ReadAt(std::int64_t offset, char* buffer, std::int64_t count) {
  const auto size = static_cast<std::int64_t>(bytes_.size());
  if (offset < 0 || count <= 0 || offset >= size) return 0;
  const std::int64_t n = std::min(count, size - offset);
  std::memcpy(buffer, bytes_.data() + offset, static_cast<std::size_t>(n));
  return n;
}

}  // namespace quavora
