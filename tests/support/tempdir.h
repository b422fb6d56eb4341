#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/calendar.h"

namespace quavora::testing {

// A fresh directory under the system's temporary directory, removed with everything in it
// when the fixture goes. Files are written with a chosen content or size and date.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return root_; }
  // The full path of `relative` as the engine's byte string.
  std::string Str(std::string_view relative = {}) const;

  std::filesystem::path MakeDir(std::string_view relative) const;
  // Writes `bytes` to `relative` (making its directories), returns the full path.
  std::filesystem::path WriteBytes(std::string_view relative, std::string_view bytes) const;
  // The bytes of the file at `relative`, or at a full path given whole; empty when it cannot
  // be read.
  std::string ReadBytes(std::string_view relative) const;
  // Writes a file of `size` zero bytes.
  std::filesystem::path WriteSized(std::string_view relative, std::uintmax_t size) const;

 private:
  std::filesystem::path root_;
};

// Noon, local time, of `date`, in seconds since 1970-01-01 UTC.
std::time_t LocalNoon(const CivilDate& date);

// Sets the file's last-write time to noon, local time, of `date`.
void SetModificationDate(const std::filesystem::path& file, const CivilDate& date);

}  // namespace quavora::testing
