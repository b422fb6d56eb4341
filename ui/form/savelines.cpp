/*
 * Saves text lines through a temporary file whose rename onto the target comes last, after every
 * write, the flush and the close have succeeded. CheckedFile remembers an error and turns later
 * writes into no-ops, so SaveLines can gather lines in a chunk, ignore the result of each write
 * and ask once at Finish.
 */
#include "ui/form/savelines.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "base/nativepath.h"
#include "base/paths.h"

namespace quavora {

namespace {

constexpr std::string_view kTemporarySuffix = ".save~";
constexpr std::size_t kWriteChunkBytes = 64 * 1024;
constexpr int kUniqueNameAttempts = 100;

std::string Reason(int error) {
  if (error == 0) return "the file cannot be written";
  return std::error_code(error, std::generic_category()).message();
}

// The saved file is written unbuffered, so every failed write is seen where it happens,
// with the system's own errno (a full disk included).
class CheckedFile {
 public:
  // Creates a new file of that name, never one that exists (a link included).
  bool Create(const std::string& path) {
    errno = 0;
#ifdef _WIN32
    try {
      fd_ = _wopen(PathFromUtf8(path).c_str(),
                   _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    } catch (...) {
      // A path that cannot be converted is reported as a missing file instead of letting the
      // exception out.
      errno = ENOENT;
    }
#else
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
#endif
    if (fd_ < 0) error_ = errno ? errno : EIO;
    return fd_ >= 0;
  }
  bool Write(const char* data, std::size_t size) {
    while (size > 0 && error_ == 0) {
      errno = 0;
#ifdef _WIN32
      const int done = _write(fd_, data, static_cast<unsigned>(size));
#else
      const ssize_t done = write(fd_, data, size);
#endif
      if (done < 0 && errno == EINTR) continue;
      // Zero bytes written counts as a failure too; otherwise the loop would spin forever on the
      // same data.
      if (done <= 0) {
        error_ = errno ? errno : ENOSPC;
        break;
      }
      data += done;
      size -= static_cast<std::size_t>(done);
    }
    return error_ == 0;
  }
  // Flushes to the disk and closes; a late failure of the file system shows here.
  bool Finish() {
    // After the first call fd_ is -1, so the destructor's call does nothing more.
    if (fd_ < 0) return error_ == 0;
    errno = 0;
#ifdef _WIN32
    if (error_ == 0 && _commit(fd_) != 0) error_ = errno ? errno : EIO;
    if (_close(fd_) != 0 && error_ == 0) error_ = errno ? errno : EIO;
#else
    // EINVAL means the target does not support syncing, which is no loss of data. The close below
    // runs even after an error, but does not replace it.
    if (error_ == 0 && fsync(fd_) != 0 && errno != EINVAL) error_ = errno ? errno : EIO;
    if (close(fd_) != 0 && error_ == 0) error_ = errno ? errno : EIO;
#endif
    fd_ = -1;
    return error_ == 0;
  }
  ~CheckedFile() { Finish(); }
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace

std::string WithDefaultSuffix(const std::string& path, std::string_view suffix) {
  // Only the name part is searched, so a dot in a directory does not count: "a.b/list" gets the
  // suffix, "a/list.m3u" does not.
  if (FileNamePart(path, NativePathStyle()).find('.') != std::string_view::npos) return path;
  return path + std::string(suffix);
}

std::string SaveLines(const std::string& path, const std::vector<std::string>& lines,
                      std::string_view lineEnd) {
  std::random_device random;
  std::string temporaryName;
  CheckedFile out;
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    temporaryName = path + std::string(kTemporarySuffix) + std::to_string(random() % 1000000);
    if (out.Create(temporaryName) || out.error() != EEXIST) break;
  }
  if (out.error() != 0) return Reason(out.error());
  const std::filesystem::path temporary = PathFromUtf8(temporaryName);
  std::string chunk;
  chunk.reserve(kWriteChunkBytes);
  for (const std::string& line : lines) {
    // With 65000 bytes gathered, a line of 600 and CR LF make 65602, over 65536, so the chunk goes
    // out first.
    if (chunk.size() + line.size() + lineEnd.size() > kWriteChunkBytes) {
      out.Write(chunk.data(), chunk.size());
      chunk.clear();
    }
    // A line too long for the chunk has just forced it out above, so writing it directly keeps the
    // order.
    if (line.size() + lineEnd.size() > kWriteChunkBytes) {
      out.Write(line.data(), line.size());
      out.Write(lineEnd.data(), lineEnd.size());
    } else {
      chunk += line;
      chunk += lineEnd;
    }
  }
  out.Write(chunk.data(), chunk.size());
  std::error_code ec;
  // On any failure the temporary file goes and a file saved before under the name stays.
  if (!out.Finish()) {
    std::filesystem::remove(temporary, ec);
    return Reason(out.error());
  }
  std::filesystem::rename(temporary, PathFromUtf8(path), ec);
  if (ec) {
    // A separate code, so that the removal does not overwrite the rename error returned below.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return ec.message();
  }
  return {};
}

}  // namespace quavora
