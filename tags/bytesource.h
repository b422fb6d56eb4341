#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/giveup.h"

namespace quavora {

// Where the tag reader takes its bytes from: a file, or bytes in memory for tests and fuzzers.
// All operating-system calls of the tag reader live behind this seam.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // The length of the whole source in bytes; -1 when it cannot be told.
  virtual std::int64_t Length() = 0;

  // Reads up to `count` bytes from `offset` into `buffer` and returns how many came: fewer at
  // the end of the source, 0 past it, on a failure, or for a negative offset or count.
  virtual std::int64_t ReadAt(std::int64_t offset, char* buffer, std::int64_t count) = 0;
};

// The error of a source that found something else than a regular file at the path (a named
// pipe, a device): it is not opened, so that a read cannot wait for a writer or a keyboard.
inline constexpr int kNotARegularFile = -1;

// A file opened for reading only; it stays open until the source goes. Once `abandon` says so
// (a search stopped meanwhile), it reads nothing more, so a read on a slow medium ends without
// its remaining round trips; that is no error.
class FileByteSource final : public ByteSource {
 public:
  // `path` is a UTF-8 byte string.
  explicit FileByteSource(const std::string& path, GiveUp abandon = {});
  ~FileByteSource() override;
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  bool IsOpen() const;
  // Why the file could not be opened or read: the errno code of the first failure, or
  // kNotARegularFile; 0 while nothing failed. A file shorter than a read is no failure.
  int Error() const { return error_; }
  std::int64_t Length() override;
  std::int64_t ReadAt(std::int64_t offset, char* buffer, std::int64_t count) override;

 private:
  bool Abandoned() const { return abandon_.Now(); }

  GiveUp abandon_;
  int error_ = 0;
#ifdef _WIN32
  void* file_ = nullptr;  // std::FILE*
#else
  int fd_ = -1;
  std::int64_t length_ = -1;  // told by the check made at opening
#endif
};

// Bytes held by the caller, who keeps them alive while the source is used.
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::string_view bytes) : bytes_(bytes) {}

  std::int64_t Length() override { return static_cast<std::int64_t>(bytes_.size()); }
  std::int64_t ReadAt(std::int64_t offset, char* buffer, std::int64_t count) override;

 private:
  std::string_view bytes_;
};

}  // namespace quavora
