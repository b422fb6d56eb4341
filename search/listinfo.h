#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fileformat.h"
#include "search/listfileidentity.h"

namespace quavora {

// The list file's companion: what the cache knows of a listing beyond its paths, which the
// list file (one path a line) cannot hold. It stands beside the list file under its name and
// kListInfoSuffix, is written as the list file is (a temporary file of a unique name, created
// exclusively, mode 0600, put in place whole) and goes with it.
//
// Its lines end in CRLF: first the header, kListInfoHeader and the version; then one
// "name value" record a line. Version 1 has two: "formats" (the formats the listing holds:
// "mp3", or "all" for every format read) and "paths" (the number of paths the listing wrote).
// A later version adds its records (kept values of the listed files) after these; a file of
// another version, or without the records of its version, describes no listing that this
// program can use, and the tree is listed again.
inline constexpr std::string_view kListInfoHeader = "Quavora list info";
inline constexpr int kListInfoVersion = 1;
inline constexpr std::string_view kListInfoSuffix = ".info";
// A file of this version has no more lines than this; the reader looks at no more.
inline constexpr int kMostListInfoLines = 16;

struct ListInfo {
  ListedFormats formats = ListedFormats::kMp3;
  std::int32_t paths = 0;

  friend bool operator==(const ListInfo&, const ListInfo&) = default;
};

// The companion's name beside the list file of this name.
std::string ListInfoPath(std::string_view listFilePath);

// The lines of the companion, without their line ends.
std::vector<std::string> ListInfoLines(const ListInfo& info);

// The listing that the lines describe; none when they are not those of this version.
std::optional<ListInfo> ParseListInfo(const std::vector<std::string>& lines);

// Writes the companion at `path`: the system's description of a failure, empty on success,
// with the identity of the file written.
std::string WriteListInfo(const std::string& path, const ListInfo& info, ListFileIdentity& written);

// The listing that the companion at `path` describes, when it is the file that `expected`
// describes (as the list file is checked) and holds the records of this version; none otherwise.
std::optional<ListInfo> ReadListInfo(const std::string& path, const ListFileIdentity& expected);

}  // namespace quavora
