/*
 * Checks how a Windows short-date picture and separators become RegionalSettings. In the resulting
 * pattern "/" stands for the date separator, and the real character is kept apart in
 * dateSeparator. The table covers pictures that hold day, month and year; the fallback tests cover
 * those that do not, and an empty decimal separator.
 */
#include "platform/windows_date_format.h"

#include <gtest/gtest.h>

#include <string>

namespace quavora {
namespace {

struct FormatRow {
  const char* name;
  std::string picture;
  std::string dateSeparator;  // LOCALE_SDATE
  std::string pattern;
  // The character expected in dateSeparator; the pattern itself holds "/" in its place.
  char separator;
};

class WindowsDateFormatTest : public ::testing::TestWithParam<FormatRow> {};

TEST_P(WindowsDateFormatTest, PictureBecomesThePattern) {
  const FormatRow& row = GetParam();
  const RegionalSettings settings =
      RegionalSettingsFromWindowsLocale(row.picture, row.dateSeparator, ",");
  EXPECT_EQ(settings.shortDatePattern, row.pattern);
  EXPECT_EQ(settings.dateSeparator, row.separator);
  EXPECT_EQ(settings.decimalSeparator, ",");
}

// In "dd-MM-yyyy 'day'" the quotes go, and so do d and y, which would read as fields, leaving "a".
// In "d. MMMM yyyy" the point becomes "/" and the month name "mm", giving "d/ mm yyyy".
INSTANTIATE_TEST_SUITE_P(
    Pictures, WindowsDateFormatTest,
    ::testing::Values(
        FormatRow{"German_dd_MM_yyyy", "dd.MM.yyyy", ".", "dd/mm/yyyy", '.'},
        FormatRow{"US_M_d_yyyy", "M/d/yyyy", "/", "m/d/yyyy", '/'},
        FormatRow{"Swedish_yyyy_MM_dd", "yyyy-MM-dd", "-", "yyyy/mm/dd", '-'},
        FormatRow{"TwoDigitYear_yy_MM_dd", "yy/MM/dd", "/", "yy/mm/dd", '/'},
        FormatRow{"SingleYearLetterIsTwoDigits", "d.M.y", ".", "d/m/yy", '.'},
        FormatRow{"HungarianSpacesAfterSeparators", "yyyy. MM. dd.", ".", "yyyy/ mm/ dd/", '.'},
        FormatRow{"QuotedTextKeptAndNotASeparator", "d.M.yyyy '\xD0\xB3.'", ".",
                  "d/m/yyyy \xD0\xB3.", '.'},
        FormatRow{"QuotedLettersThatReadAsFieldsDropped", "dd-MM-yyyy 'day'", "-", "dd/mm/yyyy a",
                  '-'},
        FormatRow{"DoubledQuoteInsideQuotes", "dd.MM.yyyy 'o''k'", ".", "dd/mm/yyyy o'k", '.'},
        FormatRow{"PictureSeparatorWinsOverLocaleSeparator", "dd-MM-yyyy", "/", "dd/mm/yyyy", '-'},
        FormatRow{"MonthNameBecomesNumber", "d. MMMM yyyy", ".", "d/ mm yyyy", '.'},
        FormatRow{"WeekdayDroppedWithItsText", "dddd, d/M/yyyy", "/", "d/m/yyyy", '/'},
        FormatRow{"EraDroppedWithItsText", "gg yyyy/M/d", "/", "yyyy/m/d", '/'},
        FormatRow{"NoSeparatorInPictureTakesLocaleSeparator", "d MMM yyyy", "-", "d mm yyyy", '-'},
        FormatRow{"NoSeparatorAnywhereKeepsPlainSeparator", "yyyyMMdd", "", "yyyymmdd", '.'}),
    [](const ::testing::TestParamInfo<FormatRow>& info) { return std::string(info.param.name); });

TEST(WindowsDateFormatFallbackTest, PictureWithoutDayMonthAndYearKeepsThePlainForm) {
  const RegionalSettings plain;
  // A missing day, an empty picture and quoted text alone: the date parts must equal those of a
  // default-constructed RegionalSettings, while the decimal separator passed in is still taken.
  for (const char* picture : {"MM/yyyy", "", "'text'"}) {
    const RegionalSettings settings = RegionalSettingsFromWindowsLocale(picture, "/", ",");
    EXPECT_EQ(settings.shortDatePattern, plain.shortDatePattern) << picture;
    EXPECT_EQ(settings.dateSeparator, plain.dateSeparator) << picture;
    EXPECT_EQ(settings.decimalSeparator, ",") << picture;
  }
}

TEST(WindowsDateFormatFallbackTest, EmptyDecimalSeparatorIsThePoint) {
  EXPECT_EQ(RegionalSettingsFromWindowsLocale("dd.MM.yyyy", ".", "").decimalSeparator, ".");
}

}  // namespace
}  // namespace quavora
