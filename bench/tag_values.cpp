// Prints the standard reading's artist, album, title and track text of each file named on
// standard input (one path a line), then its album artist, composer and comment, as
// "path<TAB>artist<TAB>album<TAB>title<TAB>track<TAB>album artist<TAB>composer<TAB>comment",
// for the differential check of bench/standard_diff.sh.

#include <iostream>
#include <string>

#include "bench/tsvfield.h"
#include "platform/filebytesource.h"
#include "tags/id3v2.h"
#include "tags/searchtags.h"

int main() {
  using quavora::bench::TsvField;
  std::string path;
  quavora::TID3v2 tag;
  while (std::getline(std::cin, path)) {
    quavora::FileByteSource file(path);
    tag.ReadTag(file, quavora::TagReading::kStandard);
    // The three values that no result line shows, as the search reads them.
    quavora::FileByteSource again(path);
    const quavora::TagValues more =
        quavora::SearchTags(again, quavora::TagReading::kStandard, quavora::TagFields::kAll);
    std::cout << TsvField(path) << '\t' << TsvField(tag.Artist) << '\t' << TsvField(tag.Album)
              << '\t' << TsvField(tag.Title) << '\t' << TsvField(tag.TrackText) << '\t'
              << TsvField(more.albumArtist) << '\t' << TsvField(more.composer) << '\t'
              << TsvField(more.comment) << '\n';
  }
  return 0;
}
