#include "base/regional.h"

#include <cstddef>
#include <cstdlib>

#include "base/asciifold.h"

namespace quavora {
namespace {

// The number with at least `width` digits, zeros in front.
void AppendPadded(std::string& out, int value, std::size_t width) {
  if (value < 0) out += '-';
  const std::string digits = std::to_string(std::abs(value));
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out += digits;
}

}  // namespace

std::string FormatShortDate(const CivilDate& date, const RegionalSettings& settings) {
  const std::string& pattern = settings.shortDatePattern;
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const char letter = AsciiLower(pattern[i]);
    if (letter != 'd' && letter != 'm' && letter != 'y') {
      out += pattern[i] == '/' ? settings.dateSeparator : pattern[i];
      ++i;
      continue;
    }
    std::size_t run = 0;
    while (i + run < pattern.size() && AsciiLower(pattern[i + run]) == letter) ++run;
    i += run;
    // Longer runs of d or m have no other meaning in a short date; they give two digits.
    const std::size_t width = run >= 2 ? 2 : 1;
    if (letter == 'd') {
      AppendPadded(out, date.day, width);
    } else if (letter == 'm') {
      AppendPadded(out, date.month, width);
    } else if (run >= 3) {
      AppendPadded(out, date.year, 4);
    } else {
      AppendPadded(out, ((date.year % 100) + 100) % 100, 2);
    }
  }
  return out;
}

}  // namespace quavora
