// Prints TagLib's play time, bitrate and sample rate of each file named on standard input (one
// path a line), read accurately, as "path<TAB>seconds<TAB>kbit/s<TAB>Hz" with "-" where TagLib
// finds no stream: the same line as quavora-audio-values, for bench/length_diff.sh.

#include <audioproperties.h>
#include <mpegfile.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "bench/tsvfield.h"

int main() {
  using quavora::bench::TsvField;
  std::string path;
  while (std::getline(std::cin, path)) {
    TagLib::MPEG::File file(path.c_str(), /*readProperties=*/true,
                            TagLib::AudioProperties::Accurate);
    std::cout << TsvField(path);
    const TagLib::AudioProperties* audio = file.isValid() ? file.audioProperties() : nullptr;
    if (audio != nullptr && audio->sampleRate() > 0) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.3f", audio->lengthInMilliseconds() / 1000.0);
      std::cout << '\t' << seconds << '\t' << audio->bitrate() << '\t' << audio->sampleRate()
                << '\n';
    } else {
      std::cout << "\t-\t-\t-\n";
    }
  }
  return 0;
}
