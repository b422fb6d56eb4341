// Prints the values the readers of FLAC, Ogg and MP4 files give for each file named on standard
// input (one path a line, the reader chosen by the file's extension), as
// "path<TAB>artist<TAB>album<TAB>title<TAB>genre<TAB>year<TAB>track<TAB>album artist<TAB>
// composer<TAB>comment<TAB>seconds<TAB>bitrate<TAB>sample rate", the seconds "-" when the
// play time is unknown; for the differential check of bench/format_diff.sh.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "bench/tsvfield.h"
#include "platform/filebytesource.h"
#include "tags/flacfile.h"
#include "tags/mp4file.h"
#include "tags/oggfile.h"

namespace {

std::string Extension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

quavora::FormatValues Read(const std::string& path) {
  quavora::FileByteSource file(path);
  const std::string extension = Extension(path);
  if (extension == "flac") return quavora::ReadFlacFile(file);
  if (extension == "ogg" || extension == "oga" || extension == "opus") {
    return quavora::ReadOggFile(file);
  }
  if (extension == "m4a" || extension == "m4b" || extension == "mp4") {
    return quavora::ReadMp4File(file);
  }
  return {};
}

}  // namespace

int main() {
  using quavora::bench::TsvField;
  std::string path;
  while (std::getline(std::cin, path)) {
    const quavora::FormatValues values = Read(path);
    const quavora::TagValues& t = values.tags;
    char seconds[32] = "-";
    if (values.audio.known) std::snprintf(seconds, sizeof seconds, "%.3f", values.audio.seconds);
    std::cout << TsvField(path) << '\t' << TsvField(t.artist) << '\t' << TsvField(t.album) << '\t'
              << TsvField(t.title) << '\t' << TsvField(t.genre) << '\t' << TsvField(t.year) << '\t'
              << TsvField(t.track) << '\t' << TsvField(t.albumArtist) << '\t'
              << TsvField(t.composer) << '\t' << TsvField(t.comment) << '\t' << seconds << '\t'
              << values.audio.bitrate << '\t' << values.audio.sampleRate << '\n';
  }
  return 0;
}
