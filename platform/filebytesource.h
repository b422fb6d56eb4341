#pragma once

#include <cstdint>
#include <string>

#include "base/bytesource.h"
#include "base/giveup.h"

namespace quavora {

// The error of a source that found something else than a regular file at the path (a named
// pipe, a device): it is not opened, so that a read cannot wait for a writer or a keyboard.
inline constexpr int kNotARegularFile = -1;

// A file opened for reading only; it stays open until the source goes. Once `abandon` says so
// (a search stopped meanwhile), it reads nothing more, so a read on a slow medium ends without
// its remaining round trips; that is no error.
class ListedFolder;

class FileByteSource final : public ByteSource {
 public:
  // `path` is a UTF-8 byte string.
  explicit FileByteSource(const std::string& path, GiveUp abandon = {});
  // A listed file, opened through its folder (platform/listedfile.h): `path` is its listed path,
  // whose name is looked up in `folder`. A null folder, or one that is no longer the directory
  // its listing read, gives kNotTheListedDirectory. The descriptor counts in the process's
  // budget while the source is open.
  FileByteSource(ListedFolder* folder, const std::string& path, GiveUp abandon = {});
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
  bool budgeted_ = false;  // its descriptor is one of the process's budget
#ifdef _WIN32
  void* file_ = nullptr;  // std::FILE*
#else
  int fd_ = -1;
  std::int64_t length_ = -1;  // told by the check made at opening
#endif
};

}  // namespace quavora
