#pragma once

#include <string>

#include "base/calendar.h"

namespace quavora {

// The regional settings the engine reads dates by and writes dates and sizes with.
// The windows and the command line fill them from the system; tests choose them.
struct RegionalSettings {
  // Short date pattern: runs of d, m and y (either case) stand for day, month and year
  // ("d" without, "dd" with a leading zero; "yy" two digits, "yyyy" four); "/" stands
  // for the date separator; every other character is written as it is.
  std::string shortDatePattern = "dd/mm/yyyy";
  char dateSeparator = '.';
  std::string decimalSeparator = ".";
  // Between the groups of three digits of a count: "3,412".
  std::string thousandSeparator = ",";
};

// The date in the short date form of the settings.
std::string FormatShortDate(const CivilDate& date, const RegionalSettings& settings);

}  // namespace quavora
