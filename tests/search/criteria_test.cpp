#include "search/criteria.h"

#include <gtest/gtest.h>

#include <string>

namespace quavora {
namespace {

constexpr CivilDate kToday{2025, 6, 15};

Validation<FileCriteria> Validate(const FileCriteriaInput& input) {
  return ValidateFileCriteria(input, RegionalSettings{}, kToday);
}

RangeCriterionInput Range(int mode, std::string text1, std::string text2 = {}) {
  return RangeCriterionInput{true, mode, std::move(text1), std::move(text2)};
}

void ExpectInvalid(const auto& result, const std::string& message) {
  EXPECT_EQ(result.status, ValidationStatus::Invalid);
  EXPECT_EQ(result.message, message);
}

void ExpectConversionFailure(const auto& result, const std::string& text) {
  EXPECT_EQ(result.status, ValidationStatus::ConversionFailure);
  EXPECT_EQ(result.message, "\"" + text + "\" is an invalid integer");
}

TEST(FileCriteria, UncheckedCriteriaAreNeverExamined) {
  FileCriteriaInput input;
  input.name = {false, kTextEqual, ""};
  input.date = {false, kRangeBetween, "x", "y"};
  input.days = {false, kRangeBetween, "", ""};
  input.size = {false, kRangeBetween, "0", "abc"};
  const auto result = Validate(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(result.message, "");
  EXPECT_EQ(result.criteria.fileName, "");
  EXPECT_EQ(result.criteria.dateLow, 0);
  EXPECT_EQ(result.criteria.dateHigh, 0);
  EXPECT_EQ(result.criteria.sizeLow, 0);
  EXPECT_EQ(result.criteria.sizeHigh, 0);
}

TEST(FileCriteria, FileNameIsKeptAsTypedAndMustNotBeEmpty) {
  FileCriteriaInput input;
  input.name = {true, kTextContains, " "};
  const auto valid = Validate(input);
  EXPECT_EQ(valid.status, ValidationStatus::Valid);
  EXPECT_EQ(valid.criteria.fileName, " ");

  input.name.text = "";
  ExpectInvalid(Validate(input), "No file name specified!");
}

TEST(FileCriteria, TheFirstProblemWins) {
  FileCriteriaInput input;
  input.name = {true, kTextContains, ""};
  input.date = Range(kRangeEqual, "31/05/2018");
  input.size = Range(kRangeEqual, "abc");
  ExpectInvalid(Validate(input), "No file name specified!");

  input.name.on = false;
  ExpectInvalid(Validate(input), "The date's format is different from dd.mm.yyyy!");

  input.date.on = false;
  input.days = Range(kRangeEqual, "");
  ExpectInvalid(Validate(input), "No file time specified!");

  input.days.on = false;
  ExpectConversionFailure(Validate(input), "abc");
}

TEST(FileCriteria, DatesBecomeKeysInOrder) {
  FileCriteriaInput input;
  input.date = Range(kRangeAbove, "31.05.2018", "not a date");
  auto result = Validate(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(result.criteria.dateLow, 20180531);
  EXPECT_EQ(result.criteria.dateHigh, 0);

  input.date = Range(kRangeBetween, "31.12.2018", "01.01.2018");
  result = Validate(input);
  EXPECT_EQ(result.criteria.dateLow, 20180101);
  EXPECT_EQ(result.criteria.dateHigh, 20181231);

  input.date = Range(kRangeBetween, "01.01.2018", "31.12.18.");
  ExpectInvalid(Validate(input), "The end date's format is different from dd.mm.yyyy!");

  input.date = Range(kRangeBetween, "", "01.01.2018");
  ExpectInvalid(Validate(input), "The date's format is different from dd.mm.yyyy!");
}

TEST(FileCriteria, DaysBecomeKeysOfDaysBack) {
  FileCriteriaInput input;
  input.days = Range(kRangeAbove, "0", "");
  auto result = Validate(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(result.criteria.dateLow, 20250615);
  EXPECT_EQ(result.criteria.dateHigh, 0);

  input.days = Range(kRangeBetween, "3", "10");
  result = Validate(input);
  EXPECT_EQ(result.criteria.dateLow, 20250605);
  EXPECT_EQ(result.criteria.dateHigh, 20250612);

  input.days = Range(kRangeBetween, "200", "");
  ExpectInvalid(Validate(input), "No ending file time specified!");

  input.days = Range(kRangeBetween, "3", "1O");
  ExpectConversionFailure(Validate(input), "1O");
}

TEST(FileCriteria, DaysFarBeyondTheCalendarStayOrdered) {
  FileCriteriaInput input;
  input.days = Range(kRangeBetween, "2147483647", "-2147483648");
  const auto result = Validate(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_LT(result.criteria.dateLow, DateKeyOf(kDosFallbackDate));
  EXPECT_GT(result.criteria.dateHigh, DateKeyOf({9999, 12, 31}));
}

TEST(FileCriteria, SizesMustBeAboveZero) {
  FileCriteriaInput input;
  input.size = Range(kRangeEqual, "");
  ExpectInvalid(Validate(input), "File size must be greater than 0!");
  input.size = Range(kRangeEqual, "0");
  ExpectInvalid(Validate(input), "File size must be greater than 0!");
  input.size = Range(kRangeEqual, "-3");
  ExpectInvalid(Validate(input), "File size must be greater than 0!");
  input.size = Range(kRangeBetween, "5", "");
  ExpectInvalid(Validate(input), "End file size must be greater than 0!");

  input.size = Range(kRangeBelow, "5", "");
  auto result = Validate(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(result.criteria.sizeLow, 5);
  EXPECT_EQ(result.criteria.sizeHigh, 0);

  input.size = Range(kRangeBetween, "10", "5");
  result = Validate(input);
  EXPECT_EQ(result.criteria.sizeLow, 5);
  EXPECT_EQ(result.criteria.sizeHigh, 10);
}

TEST(FileCriteria, SizeTextsBeyondRangeFailOrKeepTheirLow32Bits) {
  FileCriteriaInput input;
  input.size = Range(kRangeEqual, "99999999999999999999");
  ExpectConversionFailure(Validate(input), "99999999999999999999");

  input.size = Range(kRangeEqual, "4294967297");
  const auto result = Validate(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(result.criteria.sizeLow, 1);

  input.size = Range(kRangeBetween, "4", "5x");
  ExpectConversionFailure(Validate(input), "5x");
}

TEST(TagCriteria, TextsInOrderAndAsTyped) {
  TagCriteriaInput input;
  input.artist = {true, kTextContains, ""};
  input.album = {true, kTextContains, ""};
  input.title = {true, kTextContains, ""};
  input.genreOn = true;
  ExpectInvalid(ValidateTagCriteria(input), "No artist name specified!");
  input.artist.text = " Abba ";
  ExpectInvalid(ValidateTagCriteria(input), "No album title specified!");
  input.album.text = "Arrival";
  ExpectInvalid(ValidateTagCriteria(input), "No track title specified!");
  input.title.text = "Fernando";
  ExpectInvalid(ValidateTagCriteria(input), "No album genre specified!");
  input.genre = "Pop";
  const auto result = ValidateTagCriteria(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(result.criteria.artist, " Abba ");
  EXPECT_EQ(result.criteria.album, "Arrival");
  EXPECT_EQ(result.criteria.title, "Fernando");
  EXPECT_EQ(result.criteria.genre, "Pop");
}

TEST(TagCriteria, GenreMarkersAreRemovedOnceEach) {
  const std::pair<const char*, const char*> cases[] = {
      {"Rock (M)", "Rock"},   {"Metal (-)", "Metal"},         {"Rock (m)", "Rock (m)"},
      {"A (M) (M)", "A (M)"}, {"Pop (M) (-)", "Pop"},         {"Pop (-) (M)", "Pop"},
      {"Rock(M)", "Rock(M)"}, {"Hard (M) Rock", "Hard Rock"},
  };
  for (const auto& [text, genre] : cases) {
    TagCriteriaInput input;
    input.genreOn = true;
    input.genre = text;
    EXPECT_EQ(ValidateTagCriteria(input).criteria.genre, genre) << text;
  }
}

TEST(TagCriteria, YearsAreReadAndOrdered) {
  TagCriteriaInput input;
  input.year = Range(kRangeBetween, "1990", "");
  ExpectInvalid(ValidateTagCriteria(input), "No album year specified!");
  input.year = Range(kRangeBetween, "", "1990");
  ExpectInvalid(ValidateTagCriteria(input), "No album year specified!");

  input.year = Range(kRangeBetween, "2000", "1990");
  auto result = ValidateTagCriteria(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(result.criteria.yearLow, 1990);
  EXPECT_EQ(result.criteria.yearHigh, 2000);

  input.year = Range(kRangeEqual, "0", "abc");
  result = ValidateTagCriteria(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(result.criteria.yearLow, 0);
  EXPECT_EQ(result.criteria.yearHigh, 0);

  input.year = Range(kRangeBetween, "1990", "19x0");
  ExpectConversionFailure(ValidateTagCriteria(input), "19x0");
}

TEST(TagCriteria, AnEarlierProblemHidesAConversionFailure) {
  TagCriteriaInput input;
  input.title = {true, kTextEqual, ""};
  input.year = Range(kRangeEqual, "abc");
  ExpectInvalid(ValidateTagCriteria(input), "No track title specified!");
}

}  // namespace
}  // namespace quavora
