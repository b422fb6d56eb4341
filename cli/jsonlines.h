#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/paths.h"
#include "platform/localdatetime.h"
#include "tags/searchtags.h"

namespace quavora::cli {

// What --json prints of one hit.
struct JsonHit {
  std::string path;  // as the search gives it, the bytes of the name on Linux
  TagValues tags;
  std::optional<std::uint64_t> size;  // none when the file could no longer be looked up
  std::optional<LocalDateTime> date;  // the chosen file date; none likewise
};

// Whether the text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view text);

// The text as a JSON string, quotes included. Quotes, backslashes and every control character
// (C0, DEL, C1) are escaped, and the line and paragraph separators too, so the string holds
// nothing a terminal acts on. A byte that is not part of a UTF-8 sequence stands for its
// Latin-1 character: the default tag reading passes bytes 128 to 160 through as they are.
std::string JsonString(std::string_view text);

// "YYYY-MM-DDTHH:MM:SS+HH:MM", the local time with its offset from UTC.
std::string IsoDateTime(const LocalDateTime& moment);

// The hit as one JSON object on one line (without the line end), its members in this order:
// path (and "path_utf8": false when the path is not UTF-8: it is then written whole as its
// Latin-1 reading, as is the name), name, artist, album, title, genre, track and year
// (numbers, null for track 0 and for a year that is no number), size in bytes and date
// (null when unknown), then the audio stream's length in seconds with three decimals, its
// bitrate in kbit/s (the average of a variable bitrate) and its sample rate in Hz (each null
// when the stream is unknown or was not read), then album_artist, composer and comment (""
// when the tag has none).
std::string JsonLine(const JsonHit& hit, PathStyle style);

// Seconds with three decimals and a point, whatever the locale: 123.456.
std::string SecondsText(double seconds);

}  // namespace quavora::cli
