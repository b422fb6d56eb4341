// Prints the audio stream's properties of each file named on standard input (one path a line),
// as "path<TAB>seconds<TAB>kbit/s<TAB>Hz" with "-" for a stream that is unknown, for the
// differential check of bench/length_diff.sh.

#include <cstdio>
#include <iostream>
#include <string>

#include "bench/tsvfield.h"
#include "platform/filebytesource.h"
#include "tags/mpegaudio.h"

int main() {
  using quavora::bench::TsvField;
  std::string path;
  while (std::getline(std::cin, path)) {
    quavora::FileByteSource file(path);
    const quavora::AudioProperties audio = quavora::ReadMpegAudio(file);
    std::cout << TsvField(path);
    if (audio.known) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.6f", audio.seconds);
      std::cout << '\t' << seconds << '\t' << audio.bitrate << '\t' << audio.sampleRate << '\n';
    } else {
      std::cout << "\t-\t-\t-\n";
    }
  }
  return 0;
}
