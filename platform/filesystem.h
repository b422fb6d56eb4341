#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/calendar.h"

namespace quavora {

// A file time in 100-nanosecond units since 1601-01-01 UTC, as Windows counts them.
using FileTime = std::int64_t;

struct DirEntry {
  std::uint64_t size = 0;
  FileTime lastWrite = 0;
  FileTime creation = 0;  // the birth time where the file system keeps one, else lastWrite
};

// What a directory says of itself: which directory it is (device and inode; on Windows the
// volume serial number and the file index) and when its entries last changed. Adding,
// removing or renaming an entry changes the time; replacing the directory changes its identity.
struct DirStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  FileTime modified = 0;
  bool operator==(const DirStamp&) const = default;
};

// The stamp of a directory by one status call, links not followed unless `followLink`; none
// when it is gone or is no directory.
std::optional<DirStamp> StampDirectory(const std::string& path, bool followLink);

// What a listed file is said to be when something else than a file (a named pipe, a device)
// has taken its name since.
inline constexpr std::string_view kNotAFileText = "it is not a regular file";

// The directory entry of a file, hidden and system files included; none when it is gone or
// cannot be looked up, with the system's words in `problem` when it is given.
std::optional<DirEntry> LookupEntry(const std::string& path, std::string* problem = nullptr);

// The file time in local time, through the DOS date-and-time form (1980 to 2107); a time that
// form cannot hold gives kDosFallbackDate.
CivilDate DosDateOf(FileTime time);

// Today's local calendar date.
CivilDate Today();

// The user's home directory, ending in the path separator.
std::string HomeDirectory();

bool DirectoryExists(const std::string& path);

// Deletes a file; false when it could not be deleted (a missing file included).
bool RemoveFile(const std::string& path);

}  // namespace quavora
