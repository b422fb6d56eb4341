// The named locales through the system's own locale data (Qt's on Linux, the Windows locale
// database on Windows). The two differ in details such as two- or four-digit years, so only
// what both agree on is checked: the order of the fields and the separators.

#include <gtest/gtest.h>

#include <string>

#include "platform/regional_system.h"

namespace quavora {
namespace {

// The fields of the pattern in the order they are written, such as "dmy".
std::string FieldOrder(const std::string& pattern) {
  std::string order;
  for (const char c : pattern) {
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if ((lower == 'd' || lower == 'm' || lower == 'y') && order.find(lower) == std::string::npos)
      order.push_back(lower);
  }
  return order;
}

struct LocaleRow {
  const char* name;
  std::string locale;
  std::string order;
  char dateSeparator;
  std::string decimalSeparator;
};

class RegionalLocaleTest : public ::testing::TestWithParam<LocaleRow> {};

TEST_P(RegionalLocaleTest, GivesOrderAndSeparators) {
  const LocaleRow& row = GetParam();
  const RegionalSettings settings = RegionalSettingsForLocale(row.locale);
  EXPECT_EQ(FieldOrder(settings.shortDatePattern), row.order) << settings.shortDatePattern;
  EXPECT_EQ(settings.dateSeparator, row.dateSeparator);
  EXPECT_EQ(settings.decimalSeparator, row.decimalSeparator);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, RegionalLocaleTest,
    ::testing::Values(LocaleRow{"German_de_DE", "de_DE", "dmy", '.', ","},
                      LocaleRow{"UnitedStates_en_US", "en_US", "mdy", '/', "."},
                      LocaleRow{"Swedish_sv_SE", "sv_SE", "ymd", '-', ","},
                      LocaleRow{"CLocale", "C", "dmy", '.', "."}),
    [](const ::testing::TestParamInfo<LocaleRow>& info) { return std::string(info.param.name); });

TEST(RegionalSystemTest, SystemSettingsCanReadAndWriteDates) {
  const RegionalSettings settings = SystemRegionalSettings();
  EXPECT_EQ(FieldOrder(settings.shortDatePattern).size(), 3u) << settings.shortDatePattern;
  EXPECT_FALSE(settings.decimalSeparator.empty());
}

}  // namespace
}  // namespace quavora
