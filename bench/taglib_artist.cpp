// The peer that users know: walk the tree as the floor does and, for each "*.mp3" file, open it
// with TagLib's MPEG reader without its audio properties and print "path<TAB>artist" for every
// file whose ID3v2 artist contains the query, ASCII letters folded, as quavora-search's default
// artist criterion ("contains the text", case ignored) does. One line per hit, so that the
// count compares with `quavora-search --artist QUERY --paths DIRECTORY`.

#include <id3v2tag.h>
#include <mpegfile.h>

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
    std::fprintf(stderr, "usage: quavora-taglib-artist ARTIST DIRECTORY\n");
    return 2;
  }
  const std::string query = argv[1];
  const std::string root = quavora::bench::TrimmedRoot(argv[2]);
  unsigned long files = 0;
  auto list = [&](std::string&& path) {
    ++files;
    TagLib::MPEG::File file(path.c_str(), /*readProperties=*/false);
    const TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
    if (tag == nullptr) return;
    const std::string artist = tag->artist().to8Bit(/*unicode=*/true);
    if (ContainsFolded(artist, query)) std::printf("%s\t%s\n", path.c_str(), artist.c_str());
  };
  quavora::bench::WalkMp3Files(root, list);
  return files > 0 ? 0 : 1;
}
