// The peer of the search of every format: walk the tree as the floor does and, for each file of
// the formats that `quavora-search --all-formats` lists (MP3, FLAC, Ogg, Opus, M4A), open it
// with TagLib's FileRef without its audio properties, on one thread, and print
// "path<TAB>artist" for every file whose artist contains the query, ASCII letters folded, as
// quavora-search's default artist criterion does. One line per hit, so that the count compares
// with `quavora-search --all-formats --artist QUERY --paths DIRECTORY`.

#include <fileref.h>
#include <tag.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "bench/tree_walk.h"

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ContainsFolded(std::string_view text, std::string_view query) {
  const auto same = [](char a, char b) { return FoldAscii(a) == FoldAscii(b); };
  return std::search(text.begin(), text.end(), query.begin(), query.end(), same) != text.end();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quavora-taglib-formats-artist ARTIST DIRECTORY\n");
    return 2;
  }
  const std::string query = argv[1];
  const std::string root = quavora::bench::TrimmedRoot(argv[2]);
  unsigned long files = 0;
  auto list = [&](std::string&& path) {
    ++files;
    const TagLib::FileRef file(path.c_str(), /*readAudioProperties=*/false);
    const TagLib::Tag* tag = file.tag();
    if (tag == nullptr) return;
    const std::string artist = tag->artist().to8Bit(/*unicode=*/true);
    if (ContainsFolded(artist, query)) std::printf("%s\t%s\n", path.c_str(), artist.c_str());
  };
  quavora::bench::WalkFiles(root, quavora::bench::IsAnyFormatName, list);
  return files > 0 ? 0 : 1;
}
