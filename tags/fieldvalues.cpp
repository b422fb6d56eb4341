#include "tags/fieldvalues.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tags/frametext.h"
#include "tags/standardtext.h"

namespace quavora {

namespace {

constexpr std::size_t kJoinBytes = 3;  // " / "
constexpr std::size_t kYearDigits = 4;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

void FieldCollector::Add(TagField field, std::string_view value) {
  const std::size_t k = Index(field);
  if (bytes_[k] > MaxFrameData) return;  // nothing added now can be shown
  value = value.substr(0, kKeptValueBytes);
  std::vector<std::string>& values = values_[k];
  if (std::find(values.begin(), values.end(), value) != values.end()) return;
  bytes_[k] += (values.empty() ? 0 : kJoinBytes) + value.size();
  values.emplace_back(value);
}

TagValues FieldCollector::Shown() const {
  TagValues shown;
  shown.artist = ShownText(Values(TagField::kArtist));
  shown.album = ShownText(Values(TagField::kAlbum));
  shown.title = ShownText(Values(TagField::kTitle));
  shown.genre = ShownText(Values(TagField::kGenre));
  shown.year = LeadingYear(ShownText(Values(TagField::kDate)));
  shown.track = TrackOfText(ShownText(Values(TagField::kTrack)));
  shown.albumArtist = ShownText(Values(TagField::kAlbumArtist));
  shown.composer = ShownText(Values(TagField::kComposer));
  shown.comment = ShownText(Values(TagField::kComment));
  return shown;
}

std::int32_t Kbps(double bitsPerSecond) {
  const double kbps = std::round(bitsPerSecond / 1000);
  if (!(kbps > 0)) return 0;  // also not a number
  return kbps >= static_cast<double>(std::numeric_limits<std::int32_t>::max())
             ? std::numeric_limits<std::int32_t>::max()
             : static_cast<std::int32_t>(kbps);
}

std::int32_t AverageKbps(double bytes, double seconds) {
  return seconds > 0 ? Kbps(bytes * 8 / seconds) : 0;
}

std::string ShownText(const std::vector<std::string>& values) {
  if (values.empty()) return {};
  // The stored form of a text frame's joined values in the standard reading, read back by
  // its own rule, so that both readings show a value alike.
  std::string stored(1, static_cast<char>(kStandardText | kUtf8Encoding));
  stored += JoinValues(values, MaxFrameData);
  return FrameText(stored);
}

std::string LeadingYear(std::string_view date) {
  if (date.size() < kYearDigits) return {};
  const std::string_view year = date.substr(0, kYearDigits);
  const bool digits =
      std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; });
  return digits ? std::string(year) : std::string();
}

std::string TrackOfText(std::string_view text) {
  std::string_view number = text.substr(0, text.find('/'));
  while (!number.empty() && IsBlank(number.back())) number.remove_suffix(1);
  while (!number.empty() && IsBlank(number.front())) number.remove_prefix(1);
  return std::to_string(TrackNumberOfText(number));
}

}  // namespace quavora
