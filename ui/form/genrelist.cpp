#include "ui/form/genrelist.h"

#include <filesystem>
#include <fstream>
#include <ios>
#include <system_error>

namespace quavora {

namespace {

constexpr char kEndOfText = 26;  // Ctrl-Z ends a text file as if it ended there

}  // namespace

GenreTable ReadGenres(std::istream& in) {
  GenreTable table;
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return table;
  using Traits = std::char_traits<char>;
  std::string line;
  bool ended = false;
  // The file's buffer reports a failing read (a directory in the file's place, a disk error)
  // by throwing: the text ends there, with the lines read before.
  try {
    while (!ended && table.genreCount < kMaxGenres) {
      line.clear();
      bool lineEnd = false;
      while (!lineEnd) {
        const Traits::int_type c = buffer->sbumpc();
        if (Traits::eq_int_type(c, Traits::eof()) || Traits::to_char_type(c) == kEndOfText) {
          ended = true;
          break;
        }
        const char ch = Traits::to_char_type(c);
        if (ch == '\n') {
          lineEnd = true;
        } else if (ch == '\r') {
          lineEnd = true;
          if (Traits::eq_int_type(buffer->sgetc(), Traits::to_int_type('\n'))) buffer->sbumpc();
        } else {
          line.push_back(ch);
        }
      }
      if (!line.empty()) table.genres[++table.genreCount] = line;
    }
  } catch (const std::ios_base::failure&) {
  }
  return table;
}

GenreTable LoadGenres(const std::string& path) {
  // Only a regular file is read: opening a named pipe would keep the start-up waiting.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return ReadGenres(in);
}

bool GenreLineListed(std::string_view line, bool excludeMainGenres, bool excludePersonalGenres) {
  if (excludeMainGenres && line.ends_with("(M)")) return false;
  if (excludePersonalGenres && line.ends_with("(-)")) return false;
  return true;
}

std::vector<std::string> GenreItems(const GenreTable& table, bool excludeMainGenres,
                                    bool excludePersonalGenres) {
  std::vector<std::string> items;
  for (std::int32_t i = 1; i <= table.genreCount && i <= kMaxGenres; ++i) {
    const std::string& line = table.genres[static_cast<std::size_t>(i)];
    if (GenreLineListed(line, excludeMainGenres, excludePersonalGenres)) items.push_back(line);
  }
  return items;
}

}  // namespace quavora
