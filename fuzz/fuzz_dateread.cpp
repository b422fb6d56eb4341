// ReadDate on arbitrary bytes under a choice of regional settings and of today's date taken
// from the first two bytes: no crash, every date it gives is a real calendar date, and the
// short date form of that date reads back as the same date.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/calendar.h"
#include "base/regional.h"
#include "fuzz/fuzzcheck.h"
#include "search/dateread.h"

namespace {

constexpr std::array<const char*, 4> kPatterns{"dd/mm/yyyy", "mm/dd/yyyy", "yyyy/mm/dd", "d/M/yy"};
constexpr std::array<char, 4> kSeparators{'.', '/', '-', ' '};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  quavora::RegionalSettings settings;
  settings.shortDatePattern = kPatterns[data[0] & 3];
  settings.dateSeparator = kSeparators[(data[0] >> 2) & 3];
  // Today somewhere between 1900 and 2155, so the two-digit year window moves too.
  const quavora::CivilDate today{1900 + data[1], 1 + (data[0] >> 4) % 12, 1 + (data[0] >> 4)};
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  const auto date = quavora::ReadDate(text, settings, today);
  if (date) {
    QUAVORA_FUZZ_CHECK(quavora::IsValidDate(*date));
    // A two-digit year reads back only inside the window around today's year.
    const bool twoDigitYear = settings.shortDatePattern.find("yyy") == std::string::npos;
    const bool inWindow = date->year >= today.year - 50 && date->year <= today.year + 49;
    if (!twoDigitYear || inWindow) {
      const std::string written = quavora::FormatShortDate(*date, settings);
      QUAVORA_FUZZ_CHECK(quavora::ReadDate(written, settings, today) == date);
    }
  }

  // Trailing spaces are ignored (unless the space is the separator).
  if (settings.dateSeparator != ' ') {
    const auto padded = quavora::ReadDate(std::string(text) + " ", settings, today);
    QUAVORA_FUZZ_CHECK(padded == date);
  }
  return 0;
}
