#include "cli/jsonlines.h"

#include <charconv>
#include <cstdio>

#include "base/intread.h"
#include "base/utf8.h"
#include "tags/standardtext.h"

namespace quavora::cli {
namespace {

constexpr unsigned char kDelete = 0x7F;
constexpr char32_t kLastC1 = 0x9F;
constexpr char32_t kLineSeparator = 0x2028;
constexpr char32_t kParagraphSeparator = 0x2029;
constexpr int kMinutesPerHour = 60;

char32_t CodePoint(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead;
  char32_t value = lead & (0x7F >> sequence.size());
  for (std::size_t k = 1; k < sequence.size(); ++k) {
    value = (value << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3F);
  }
  return value;
}

void AppendEscaped(std::string& out, char32_t c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
  out += buffer;
}

void AppendCharacter(std::string& out, char32_t c, std::string_view utf8) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  if (c < 0x20 || (c >= kDelete && c <= kLastC1) || c == kLineSeparator ||
      c == kParagraphSeparator) {
    AppendEscaped(out, c);
  } else {
    out += utf8;
  }
}

std::string NumberOrNull(std::optional<std::int64_t> value) {
  return value ? std::to_string(*value) : std::string("null");
}

std::optional<std::int64_t> TrackNumber(const std::string& track) {
  int number = 0;
  const char* end = track.data() + track.size();
  const auto [ptr, ec] = std::from_chars(track.data(), end, number);
  if (ec != std::errc() || ptr != end || number <= 0) return std::nullopt;
  return number;
}

// As a year criterion reads it: a year that is no number can meet none, and shows as null.
std::optional<std::int64_t> YearNumber(const std::string& year) {
  const std::optional<std::int32_t> value = ReadInteger(year);
  if (!value) return std::nullopt;
  return *value;
}

void AppendMember(std::string& out, std::string_view name, const std::string& json) {
  if (out.size() > 1) out += ',';
  out += '"';
  out += name;
  out += "\":";
  out += json;
}

}  // namespace

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      const char32_t latin1 = static_cast<unsigned char>(text[i]);
      AppendCharacter(out, latin1, Latin1ToUtf8(text.substr(i, 1)));
      ++i;
      continue;
    }
    const std::string_view sequence = text.substr(i, length);
    AppendCharacter(out, CodePoint(sequence), sequence);
    i += length;
  }
  out += '"';
  return out;
}

std::string SecondsText(double seconds) {
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 3);
  return ec == std::errc() ? std::string(buffer, end) : std::string("null");
}

std::string IsoDateTime(const LocalDateTime& moment) {
  const int offset = moment.offsetMinutes < 0 ? -moment.offsetMinutes : moment.offsetMinutes;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", moment.date.year,
                moment.date.month, moment.date.day, moment.hour, moment.minute, moment.second,
                moment.offsetMinutes < 0 ? '-' : '+', offset / kMinutesPerHour,
                offset % kMinutesPerHour);
  return buffer;
}

std::string JsonLine(const JsonHit& hit, PathStyle style) {
  const bool utf8 = IsUtf8(hit.path);
  // Read whole as Latin-1, the path can be turned back into its bytes.
  const std::string path = utf8 ? hit.path : Latin1ToUtf8(hit.path);
  std::string out = "{";
  AppendMember(out, "path", JsonString(path));
  if (!utf8) AppendMember(out, "path_utf8", "false");
  AppendMember(out, "name", JsonString(FileNamePart(path, style)));
  AppendMember(out, "artist", JsonString(hit.tags.artist));
  AppendMember(out, "album", JsonString(hit.tags.album));
  AppendMember(out, "title", JsonString(hit.tags.title));
  AppendMember(out, "genre", JsonString(hit.tags.genre));
  AppendMember(out, "track", NumberOrNull(TrackNumber(hit.tags.track)));
  AppendMember(out, "year", NumberOrNull(YearNumber(hit.tags.year)));
  AppendMember(out, "size", hit.size ? std::to_string(*hit.size) : std::string("null"));
  AppendMember(out, "date", hit.date ? JsonString(IsoDateTime(*hit.date)) : std::string("null"));
  const std::optional<AudioProperties>& audio = hit.tags.audio;
  const bool known = audio && audio->known;
  AppendMember(out, "length", known ? SecondsText(audio->seconds) : std::string("null"));
  AppendMember(out, "bitrate",
               NumberOrNull(known ? std::optional<std::int64_t>(audio->bitrate) : std::nullopt));
  AppendMember(out, "sample_rate",
               NumberOrNull(known ? std::optional<std::int64_t>(audio->sampleRate) : std::nullopt));
  AppendMember(out, "album_artist", JsonString(hit.tags.albumArtist));
  AppendMember(out, "composer", JsonString(hit.tags.composer));
  AppendMember(out, "comment", JsonString(hit.tags.comment));
  out += '}';
  return out;
}

}  // namespace quavora::cli
