// Criteria validation fed texts that no edit would hold: very long, with zero bytes, every
// number prefix, numbers past 64 bits. Each number field must give its value or the
// conversion failure with the whole text, and text criteria must come through unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "search/criteria.h"

namespace quavora {
namespace {

// Day counts are resolved against this fixed date, so the expected order of the date keys does not
// depend on the clock.
constexpr CivilDate kToday{2025, 6, 15};
using std::nullopt;

// One text for a number field and what it must convert to. The tests run every row against all six
// fields.
struct NumberCase {
  // Becomes part of the generated test name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  std::string text;
  std::optional<std::int32_t> value;  // none: a conversion failure
};

// The first two rows mark the length limit: 254 blanks and a digit make 255 bytes and convert, one
// blank more fails. The prefixes select the base: `$`, `x` and `0x` read 1f as 16 + 15 = 31, `%`
// reads 11111 as 31, `&` reads 37 as 3 * 8 + 7 = 31. A sign goes before the prefix. Texts with
// zero bytes need the explicit length, since a plain literal would end at the first one; a number
// stops there too, so "12\0 junk" gives 12.
const std::vector<NumberCase> kNumberCases = {
    {"255_bytes", std::string(254, ' ') + "7", 7},
    {"256_bytes", std::string(255, ' ') + "7", nullopt},
    {"100000_digits", std::string(100000, '1'), nullopt},
    {"100000_bytes_ending_in_a_digit", std::string(99999, '\t') + "1", nullopt},
    {"zero_byte_inside", std::string("12\0 junk", 8), 12},
    {"zero_bytes_only", std::string(3, '\0'), nullopt},
    {"dollar", "$1f", 31},
    {"x", "x1f", 31},
    {"X", "X1F", 31},
    {"0x", "0x1f", 31},
    {"0X", "0X1F", 31},
    {"percent", "%11111", 31},
    {"ampersand", "&37", 31},
    {"minus_dollar", "-$1f", -31},
    {"plus_0x", "+0x1f", 31},
    {"twenty_nines", "99999999999999999999", nullopt},
    {"minus_zero", "-0", 0},
    {"dollar_alone", "$", nullopt},
    {"0x_alone", "0x", nullopt},
    {"percent_alone", "%", nullopt},
    {"ampersand_alone", "&", nullopt},
    {"minus_alone", "-", nullopt},
};

enum class Field { Size1, Size2, Days1, Days2, Year1, Year2 };

struct FieldCase {
  NumberCase number;
  Field field;
};

// Gives the last part of a test name. A new Field value needs a case here, because the "?" after
// the switch is not a character that test names may hold.
std::string FieldName(Field field) {
  switch (field) {
    case Field::Size1:
      return "size1";
    case Field::Size2:
      return "size2";
    case Field::Days1:
      return "days1";
    case Field::Days2:
      return "days2";
    case Field::Year1:
      return "year1";
    case Field::Year2:
      return "year2";
  }
  return "?";
}

class NumberFieldFaults : public ::testing::TestWithParam<FieldCase> {};

// The other bound of a "between" criterion is a plain 5 throughout.
TEST_P(NumberFieldFaults, GiveTheValueOrAConversionFailureWithTheWholeText) {
  const NumberCase& number = GetParam().number;
  const Field field = GetParam().field;
  // Tells which bound receives the text under test. It also selects the expected message for a
  // size that is too small.
  const bool first = field == Field::Size1 || field == Field::Days1 || field == Field::Year1;
  RangeCriterionInput range{true, kRangeBetween, first ? number.text : "5",
                            first ? "5" : number.text};

  // The two validators return different result types, so the parts to check are copied into common
  // locals and judged once below.
  ValidationStatus status;
  std::string message;
  std::int32_t low = 0, high = 0;
  if (field == Field::Year1 || field == Field::Year2) {
    TagCriteriaInput input;
    input.year = range;
    const auto result = ValidateTagCriteria(input);
    status = result.status;
    message = result.message;
    low = result.criteria.year.low;
    high = result.criteria.year.high;
  } else {
    FileCriteriaInput input;
    (field == Field::Size1 || field == Field::Size2 ? input.size : input.days) = range;
    const auto result = ValidateFileCriteria(input, RegionalSettings{}, kToday);
    status = result.status;
    message = result.message;
    const bool size = field == Field::Size1 || field == Field::Size2;
    // A day count has no result of its own: it is turned into date keys, which arrive in
    // criteria.date.
    low = size ? result.criteria.size.low : result.criteria.date.low;
    high = size ? result.criteria.size.high : result.criteria.date.high;
  }

  // The message must quote the input in full, even 100,000 bytes of it or bytes that are zero.
  // Joining std::string objects keeps those bytes in the expected text.
  if (!number.value) {
    EXPECT_EQ(status, ValidationStatus::ConversionFailure);
    EXPECT_EQ(message, "\"" + number.text + "\" is an invalid integer");
    return;
  }
  const std::int32_t value = *number.value;
  // Sizes have a second rule after conversion: "-0" and "-$1f" are good numbers, yet 0 and -31 are
  // no file sizes. Days and years have no such rule and go on to the range checks.
  if ((field == Field::Size1 || field == Field::Size2) && value <= 0) {
    EXPECT_EQ(status, ValidationStatus::Invalid);
    EXPECT_EQ(message, first ? "File size must be greater than 0!"
                             : "End file size must be greater than 0!");
    return;
  }
  ASSERT_EQ(status, ValidationStatus::Valid) << message;
  // Holds whichever field got the larger number, because the validator must put the bounds in
  // order: 31 and 5 become low 5 and high 31.
  EXPECT_LE(low, high);
  if (field == Field::Days1 || field == Field::Days2) {
    // More days back is the earlier key; equal day counts give equal keys.
    if (value > 5) {
      // With 31 against 5, the keys stand for 15 May and 10 June 2025, so they must differ.
      EXPECT_LT(low, high);
    } else if (value == 5) {
      EXPECT_EQ(low, high);
    }
  } else {
    // Years and sizes keep their numbers, only sorted: a year of -31 beside the plain 5 gives low
    // -31 and high 5.
    EXPECT_EQ(low, std::min(value, 5));
    EXPECT_EQ(high, std::max(value, 5));
  }
}

// Crosses the 22 texts with the six fields, which makes 132 separate tests.
std::vector<FieldCase> AllFieldCases() {
  std::vector<FieldCase> cases;
  for (const auto& number : kNumberCases)
    for (Field field :
         {Field::Size1, Field::Size2, Field::Days1, Field::Days2, Field::Year1, Field::Year2})
      cases.push_back({number, field});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Texts, NumberFieldFaults, ::testing::ValuesIn(AllFieldCases()),
                         [](const auto& info) {
                           // Joins text and field, as in "minus_dollar_size1", so a failing test
                           // names both.
                           return std::string(info.param.number.name) + "_" +
                                  FieldName(info.param.field);
                         });

TEST(TextCriteriaFaults, LongTextsWithZeroBytesComeThroughUnchanged) {
  // Zero bytes at the start, in the middle and at the end would each show up as a cut text if any
  // step treated it as a C string.
  std::string text(100000, 'a');
  text[0] = '\0';
  text[50000] = '\0';
  text.back() = '\0';

  FileCriteriaInput file;
  file.name = {true, kTextContains, text};
  const auto fileResult = ValidateFileCriteria(file, RegionalSettings{}, kToday);
  EXPECT_EQ(fileResult.status, ValidationStatus::Valid);
  EXPECT_EQ(fileResult.criteria.fileName.text, text);

  TagCriteriaInput tags;
  tags.artist = {true, kTextEqual, text};
  // The extra letter at the end here, and at the front of the title, makes the three texts differ,
  // so mixed-up fields would be noticed.
  tags.album = {true, kTextEqual, text + "b"};
  tags.title = {true, kTextEqual, "c" + text};
  const auto tagResult = ValidateTagCriteria(tags);
  EXPECT_EQ(tagResult.status, ValidationStatus::Valid);
  EXPECT_EQ(tagResult.criteria.artist.text, text);
  EXPECT_EQ(tagResult.criteria.album.text, text + "b");
  EXPECT_EQ(tagResult.criteria.title.text, "c" + text);
}

TEST(TextCriteriaFaults, GenreMarkersAreFoundPastZeroBytesInLongTexts) {
  TagCriteriaInput tags;
  tags.genreOn = true;
  std::string repeated;
  for (int i = 0; i < 25000; ++i) repeated += " (M)";
  tags.genre = std::string("Ro\0ck", 5) + repeated + " (-)" + repeated;
  const auto result = ValidateTagCriteria(tags);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  // One " (M)" of four bytes and the " (-)" must go, and the other 49,999 " (M)" must stay as
  // plain text. substr(4) drops exactly one marker from the first run.
  EXPECT_EQ(result.criteria.genre.text, std::string("Ro\0ck", 5) + repeated.substr(4) + repeated);
}

TEST(DateTextFaults, LongAndOddDateTexts) {
  struct Row {
    const char* name;
    std::string text;
    DateKey key;  // 0: the date's format message
  };
  // Blanks before a date and line ends after it are tolerated, a zero byte is not, even as the
  // last byte. The literal with the zero inside a group is split in two because "\05" would be
  // read as a single octal escape.
  const std::vector<Row> rows = {
      {"100000 blanks before", std::string(100000, ' ') + "31.05.2018", 20180531},
      {"100000 line ends after", "31.05.2018" + std::string(100000, '\n'), 20180531},
      {"100000 digits", std::string(100000, '3'), 0},
      {"100000 separators", std::string(100000, '.'), 0},
      {"zero byte after the year", std::string("31.05.2018\0", 11), 0},
      {"zero byte inside a group",
       std::string("31.0\0"
                   "5.2018",
                   11),
       0},
      {"only zero bytes", std::string(4, '\0'), 0},
  };
  for (const Row& row : rows) {
    FileCriteriaInput input;
    input.date = {true, kRangeEqual, row.text, ""};
    const auto result = ValidateFileCriteria(input, RegionalSettings{}, kToday);
    // Key 0 marks the rows that must be refused, so it cannot serve as an expected date.
    if (row.key == 0) {
      EXPECT_EQ(result.status, ValidationStatus::Invalid) << row.name;
      EXPECT_EQ(result.message, "The date's format is different from dd.mm.yyyy!") << row.name;
    } else {
      EXPECT_EQ(result.status, ValidationStatus::Valid) << row.name;
      EXPECT_EQ(result.criteria.date.low, row.key) << row.name;
    }
  }
}

}  // namespace
}  // namespace quavora
