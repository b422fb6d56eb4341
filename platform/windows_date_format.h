#pragma once

#include <string_view>

#include "base/regional.h"

namespace quavora {

// The regional settings that a Windows locale's values give, all in UTF-8: its short date
// format picture (LOCALE_SSHORTDATE, such as "dd.MM.yyyy" or "M/d/yyyy"), its date separator
// (LOCALE_SDATE, used only when the picture shows none) and its decimal separator
// (LOCALE_SDECIMAL). Plain text so it is checked on every system.
//
// The picture becomes the engine's pattern: d and dd stay, M and MM become m and mm, y and yy
// become yy, longer year runs yyyy; a month name (MMM, MMMM) becomes mm, and weekday names
// (ddd, dddd) and eras (g, gg) are left out with what follows them up to the next field.
// Quoted text ('...', '' for a quote) is written as it is, less the letters d, m, y and the
// "/" that the pattern would read as fields. The separator is the first character between two
// fields that is not a space; its occurrences outside quotes become "/".
RegionalSettings RegionalSettingsFromWindowsLocale(std::string_view shortDateFormat,
                                                   std::string_view dateSeparator,
                                                   std::string_view decimalSeparator);

}  // namespace quavora
