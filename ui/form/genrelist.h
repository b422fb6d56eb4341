#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace quavora {

inline constexpr std::int32_t kMaxGenres = 50;
inline constexpr const char* kGenreFileName = "genres.txt";

// The genre lines of "genres.txt" as read, without their line ends. Element 0 is unused so
// that the lines are numbered from 1 as in the file.
using TGenres = std::array<std::string, kMaxGenres + 1>;

struct GenreTable {
  TGenres genres{};
  std::int32_t genreCount = 0;  // elements 1 to genreCount are in use
};

// Reads up to kMaxGenres non-empty lines. A line ends at CR, LF or CRLF; empty lines are
// skipped and do not count; a Ctrl-Z ends the text. Nothing past the last stored line is read.
GenreTable ReadGenres(std::istream& in);

// The genre file at `path`; a missing or unreadable file gives an empty table.
GenreTable LoadGenres(const std::string& path);

// Whether a genre line goes into the selection list under the two exclusion options: "(M)"
// marks a main genre that is no ID3 genre, "(-)" a personal one (the last three characters).
bool GenreLineListed(std::string_view line, bool excludeMainGenres, bool excludePersonalGenres);

// The items of the genre box: the stored lines in file order, whole, without the hidden ones.
std::vector<std::string> GenreItems(const GenreTable& table, bool excludeMainGenres,
                                    bool excludePersonalGenres);

}  // namespace quavora
