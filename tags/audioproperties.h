#pragma once

#include <cstdint>

namespace quavora {

// What a file's audio stream tells of itself: its play time, its bitrate (the average of a
// stream of variable bitrate) and its sample rate. A file whose stream could not be found has
// none of them: it meets no play-time or bitrate criterion.
struct AudioProperties {
  bool known = false;
  double seconds = 0;
  std::int32_t bitrate = 0;     // kbit/s
  std::int32_t sampleRate = 0;  // Hz

  friend bool operator==(const AudioProperties&, const AudioProperties&) = default;
};

}  // namespace quavora
