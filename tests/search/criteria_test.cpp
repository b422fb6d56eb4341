#include "search/criteria.h"

#include <gtest/gtest.h>

#include <string>

namespace quavora {
namespace {

// A fixed day makes the day counts repeatable: 10 days back from here is 5 June 2025, key
// 20250605.
constexpr CivilDate kToday{2025, 6, 15};

// Default regional settings read dates day first with dots, so 31.05.2018 is accepted and
// 31/05/2018 is refused.
Validation<FileCriteria> Validate(const FileCriteriaInput& input) {
  return ValidateFileCriteria(input, RegionalSettings{}, kToday);
}

// The criterion is always switched on; tests that need it off clear the flag afterwards or fill
// the struct themselves. The second text may be left out for comparisons that take one bound.
RangeCriterionInput Range(int mode, std::string text1, std::string text2 = {}) {
  return RangeCriterionInput{true, mode, std::move(text1), std::move(text2)};
}

// The auto parameter lets one helper serve the results of both file and tag validation, which are
// different types.
void ExpectInvalid(const auto& result, const std::string& message) {
  EXPECT_EQ(result.status, ValidationStatus::Invalid);
  EXPECT_EQ(result.message, message);
}

// The message must repeat the text exactly as typed, so a test passes the bound that is expected
// to fail and thereby also checks which of the two was reported.
void ExpectConversionFailure(const auto& result, const std::string& text) {
  EXPECT_EQ(result.status, ValidationStatus::ConversionFailure);
  EXPECT_EQ(result.message, "\"" + text + "\" is an invalid integer");
}

// What a matcher needs of a criterion, written out: on, comparison, and text or bounds.
std::string Described(const TextCriterion& c) {
  // The comparison is printed as a number, so the expected strings also pin the values of the
  // constants; kTextEndsWith, for example, has to print as 5.
  return (c.on ? "on " : "off ") + std::to_string(c.mode) + " '" + c.text + "'";
}
// A bound that is not used prints as 0, as in "on 2 20250605..0".
std::string Described(const RangeCriterion& c) {
  return (c.on ? "on " : "off ") + std::to_string(c.mode) + " " + std::to_string(c.low) + ".." +
         std::to_string(c.high);
}

// Each of these inputs would be refused if it were switched on: an empty name, letters as dates,
// empty day counts and a size of 0. With the flags off the result is Valid and texts and bounds
// keep their empty or zero state.
TEST(FileCriteria, UncheckedCriteriaAreNeverExamined) {
  FileCriteriaInput input;
  input.name = {false, kTextEqual, ""};
  input.date = {false, kRangeBetween, "x", "y"};
  input.days = {false, kRangeBetween, "", ""};
  input.size = {false, kRangeBetween, "0", "abc"};
  const auto result = Validate(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(result.message, "");
  EXPECT_EQ(result.criteria.fileName.text, "");
  EXPECT_EQ(result.criteria.date.low, 0);
  EXPECT_EQ(result.criteria.date.high, 0);
  EXPECT_EQ(result.criteria.size.low, 0);
  EXPECT_EQ(result.criteria.size.high, 0);
}

// A single blank passes and comes back unchanged, so the test for emptiness must run on the
// untrimmed text. Trimming first would turn this valid name into the failure below.
TEST(FileCriteria, FileNameIsKeptAsTypedAndMustNotBeEmpty) {
  FileCriteriaInput input;
  input.name = {true, kTextContains, " "};
  const auto valid = Validate(input);
  EXPECT_EQ(valid.status, ValidationStatus::Valid);
  EXPECT_EQ(valid.criteria.fileName.text, " ");

  input.name.text = "";
  ExpectInvalid(Validate(input), "No file name specified!");
}

// The order is name, date, days, size. Each step switches off the criterion that has just failed,
// which lets the next one in line show its own message.
TEST(FileCriteria, TheFirstProblemWins) {
  FileCriteriaInput input;
  input.name = {true, kTextContains, ""};
  input.date = Range(kRangeEqual, "31/05/2018");
  // This size is wrong from the start but surfaces only at the last step, because each earlier
  // problem hides it.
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

// A key is year * 10000 + month * 100 + day, so 31 May 2018 gives 20180000 + 500 + 31 = 20180531.
// Comparing keys as integers therefore compares the dates.
TEST(FileCriteria, DatesBecomeKeysInOrder) {
  FileCriteriaInput input;
  // Above takes one bound, so the unreadable second text is never looked at and high stays 0.
  input.date = Range(kRangeAbove, "31.05.2018", "not a date");
  auto result = Validate(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(result.criteria.date.low, 20180531);
  EXPECT_EQ(result.criteria.date.high, 0);

  // Bounds typed the wrong way round are swapped: low must come from the second text here.
  input.date = Range(kRangeBetween, "31.12.2018", "01.01.2018");
  result = Validate(input);
  EXPECT_EQ(result.criteria.date.low, 20180101);
  EXPECT_EQ(result.criteria.date.high, 20181231);

  // The separator after the year makes the second date unreadable, and the message names the end
  // date to tell the two fields apart.
  input.date = Range(kRangeBetween, "01.01.2018", "31.12.18.");
  ExpectInvalid(Validate(input), "The end date's format is different from dd.mm.yyyy!");

  // An empty date gets the same format message as a malformed one, unlike an empty day count,
  // which has a message of its own.
  input.date = Range(kRangeBetween, "", "01.01.2018");
  ExpectInvalid(Validate(input), "The date's format is different from dd.mm.yyyy!");
}

// Days are subtracted from today, which turns the order round: the larger count is the earlier
// date. With 3 and 10 the keys are 20250612 and 20250605, so low has to come from the second text.
TEST(FileCriteria, DaysBecomeKeysOfDaysBack) {
  FileCriteriaInput input;
  // Zero days back is allowed and means today itself, unlike a size of 0.
  input.days = Range(kRangeAbove, "0", "");
  auto result = Validate(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(result.criteria.date.low, 20250615);
  EXPECT_EQ(result.criteria.date.high, 0);

  input.days = Range(kRangeBetween, "3", "10");
  result = Validate(input);
  EXPECT_EQ(result.criteria.date.low, 20250605);
  EXPECT_EQ(result.criteria.date.high, 20250612);

  input.days = Range(kRangeBetween, "200", "");
  ExpectInvalid(Validate(input), "No ending file time specified!");

  // The last character is the letter O, so the text is not empty but fails as a number.
  input.days = Range(kRangeBetween, "3", "1O");
  ExpectConversionFailure(Validate(input), "1O");
}

// The extreme 32-bit counts reach far before and far after the calendar; a negative count runs
// forward from today. The keys must still fall below that of kDosFallbackDate and above 99991231.
// A subtraction that wrapped round, or a clamp to the last calendar day, would break one of these
// comparisons.
TEST(FileCriteria, DaysFarBeyondTheCalendarStayOrdered) {
  FileCriteriaInput input;
  input.days = Range(kRangeBetween, "2147483647", "-2147483648");
  const auto result = Validate(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_LT(result.criteria.date.low, DateKeyOf(kDosFallbackDate));
  EXPECT_GT(result.criteria.date.high, DateKeyOf({9999, 12, 31}));
}

// An empty size is treated like 0 and gets the message about the value, not a conversion failure.
// The second bound has its own wording, so the user can tell which field is meant.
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

  // A single bound is stored in low whatever the comparison, so even Below leaves high at 0.
  input.size = Range(kRangeBelow, "5", "");
  auto result = Validate(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(result.criteria.size.low, 5);
  EXPECT_EQ(result.criteria.size.high, 0);

  input.size = Range(kRangeBetween, "10", "5");
  result = Validate(input);
  EXPECT_EQ(result.criteria.size.low, 5);
  EXPECT_EQ(result.criteria.size.high, 10);
}

// 99999999999999999999 does not fit in 64 bits and fails. 4294967297 is 2^32 + 1; it is read, and
// its low 32 bits leave 1, which then passes the check for sizes above 0.
TEST(FileCriteria, SizeTextsBeyondRangeFailOrKeepTheirLow32Bits) {
  FileCriteriaInput input;
  input.size = Range(kRangeEqual, "99999999999999999999");
  ExpectConversionFailure(Validate(input), "99999999999999999999");

  input.size = Range(kRangeEqual, "4294967297");
  const auto result = Validate(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(result.criteria.size.low, 1);

  // Leading digits are not enough: the whole text has to be a number.
  input.size = Range(kRangeBetween, "4", "5x");
  ExpectConversionFailure(Validate(input), "5x");
}

// The order is artist, album, title, genre, with one text filled in per step. The blanks around
// Abba must survive, since texts are passed on as typed.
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
  EXPECT_EQ(result.criteria.artist.text, " Abba ");
  EXPECT_EQ(result.criteria.album.text, "Arrival");
  EXPECT_EQ(result.criteria.title.text, "Fernando");
  EXPECT_EQ(result.criteria.genre.text, "Pop");
}

// A marker is removed together with the blank before it, once per kind and wherever it stands. So
// "A (M) (M)" keeps its second marker, while "Pop (M) (-)" loses both because they differ. A small
// m or a missing blank leaves the text alone.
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
    EXPECT_EQ(ValidateTagCriteria(input).criteria.genre.text, genre) << text;
  }
}

// An empty year on either side gives the same message, as there is no separate wording for the
// ending year.
TEST(TagCriteria, YearsAreReadAndOrdered) {
  TagCriteriaInput input;
  input.year = Range(kRangeBetween, "1990", "");
  ExpectInvalid(ValidateTagCriteria(input), "No album year specified!");
  input.year = Range(kRangeBetween, "", "1990");
  ExpectInvalid(ValidateTagCriteria(input), "No album year specified!");

  input.year = Range(kRangeBetween, "2000", "1990");
  auto result = ValidateTagCriteria(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(result.criteria.year.low, 1990);
  EXPECT_EQ(result.criteria.year.high, 2000);

  // Year 0 is a valid value, unlike size 0, and Equal does not read the second text.
  input.year = Range(kRangeEqual, "0", "abc");
  result = ValidateTagCriteria(input);
  EXPECT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(result.criteria.year.low, 0);
  EXPECT_EQ(result.criteria.year.high, 0);

  input.year = Range(kRangeBetween, "1990", "19x0");
  ExpectConversionFailure(ValidateTagCriteria(input), "19x0");
}

// After the release year; the second text is read for "between" only.
TEST(TagCriteria, PlayTimesAreReadAsSpansAndOrdered) {
  struct Row {
    const char* name;
    RangeCriterionInput playTime;
    const char* message;
    PlayTimeSpan first, second;
  };
  for (const Row& row : {
           Row{"empty first edit", Range(kRangeAbove, ""), "No play time specified!", {}, {}},
           Row{"empty first edit at between",
               Range(kRangeBetween, "", "3:00"),
               "No play time specified!",
               {},
               {}},
           Row{"no time",
               Range(kRangeEqual, "3:5"),
               "The play time's format is different from m:ss!",
               {},
               {}},
           Row{"blanks only",
               Range(kRangeEqual, " "),
               "The play time's format is different from m:ss!",
               {},
               {}},
           Row{"no end time at between",
               Range(kRangeBetween, "2:00", "3.00"),
               "The end play time's format is different from m:ss!",
               {},
               {}},
           Row{"an empty end at between",
               Range(kRangeBetween, "2:00", ""),
               "The end play time's format is different from m:ss!",
               {},
               {}},
           Row{"minutes", Range(kRangeEqual, "4", "not read"), "", {240, 300}, {}},
           Row{"minutes and seconds", Range(kRangeAbove, "3:30"), "", {210, 211}, {}},
           Row{"hours", Range(kRangeBelow, "1:02:00"), "", {3720, 3721}, {}},
           Row{"between in order",
               Range(kRangeBetween, "2:00", "3:00"),
               "",
               {120, 121},
               {180, 181}},
           Row{"between reversed", Range(kRangeBetween, "3:00", "2"), "", {120, 180}, {180, 181}},
       }) {
    SCOPED_TRACE(row.name);
    TagCriteriaInput input;
    input.playTime = row.playTime;
    const auto result = ValidateTagCriteria(input);
    if (*row.message != '\0') {
      ExpectInvalid(result, row.message);
      continue;
    }
    ASSERT_EQ(result.status, ValidationStatus::Valid);
    EXPECT_TRUE(result.criteria.playTime.on);
    EXPECT_EQ(result.criteria.playTime.mode, row.playTime.mode);
    EXPECT_EQ(result.criteria.playTime.first, row.first);
    EXPECT_EQ(result.criteria.playTime.second, row.second);
  }
  // The release year is checked first, the play time before the bitrate.
  TagCriteriaInput both;
  both.year = Range(kRangeEqual, "");
  both.playTime = Range(kRangeEqual, "");
  ExpectInvalid(ValidateTagCriteria(both), "No album year specified!");
  both.year = Range(kRangeEqual, "1999");
  both.bitrate = Range(kRangeEqual, "");
  ExpectInvalid(ValidateTagCriteria(both), "No play time specified!");
}

TEST(TagCriteria, BitratesAreWholeNumbersAboveZero) {
  TagCriteriaInput input;
  input.bitrate = Range(kRangeAbove, "");
  ExpectInvalid(ValidateTagCriteria(input), "Bitrate must be greater than 0!");
  input.bitrate = Range(kRangeAbove, "0");
  ExpectInvalid(ValidateTagCriteria(input), "Bitrate must be greater than 0!");
  input.bitrate = Range(kRangeBetween, "128", "");
  ExpectInvalid(ValidateTagCriteria(input), "End bitrate must be greater than 0!");
  input.bitrate = Range(kRangeAbove, "12x");
  ExpectConversionFailure(ValidateTagCriteria(input), "12x");
  input.bitrate = Range(kRangeBetween, "320", "128");
  const auto result = ValidateTagCriteria(input);
  ASSERT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(Described(result.criteria.bitrate), "on 3 128..320");
}

// The title is examined before the year, so its message wins although the year would give a
// different status.
TEST(TagCriteria, AnEarlierProblemHidesAConversionFailure) {
  TagCriteriaInput input;
  input.title = {true, kTextEqual, ""};
  input.year = Range(kRangeEqual, "abc");
  ExpectInvalid(ValidateTagCriteria(input), "No track title specified!");
}

// At "is empty" a criterion's edit is not read: no message for an empty one, no conversion of a
// year text, and nothing of the text in the criterion. "Does not contain the text" needs a text.
TEST(TagCriteria, IsEmptyReadsNoTextAndNotContainsNeedsOne) {
  TagCriteriaInput input;
  input.artist = {true, kTextEmpty, ""};
  input.album = {true, kTextEmpty, "ignored"};
  input.title = {true, kTextEmpty, ""};
  input.year = Range(kRangeEmpty, "", "abc");
  input.albumArtist = {true, kTextEmpty, ""};
  input.composer = {true, kTextEmpty, ""};
  input.comment = {true, kTextEmpty, ""};
  input.any = {true, kTextEmpty, ""};
  auto result = ValidateTagCriteria(input);
  ASSERT_EQ(result.status, ValidationStatus::Valid) << result.message;
  EXPECT_EQ(Described(result.criteria.artist), "on 7 ''");
  EXPECT_EQ(Described(result.criteria.album), "on 7 ''");
  EXPECT_EQ(Described(result.criteria.year), "on 4 0..0");
  EXPECT_EQ(Described(result.criteria.any), "on 7 ''");

  input.year = Range(kRangeEmpty, "19x0");
  EXPECT_EQ(ValidateTagCriteria(input).status, ValidationStatus::Valid);

  input.artist = {true, kTextNotContains, ""};
  ExpectInvalid(ValidateTagCriteria(input), "No artist name specified!");
  input.artist.text = "feat.";
  result = ValidateTagCriteria(input);
  ASSERT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(Described(result.criteria.artist), "on 8 'feat.'");

  FileCriteriaInput file;
  file.name = {true, kTextNotContains, ""};
  ExpectInvalid(Validate(file), "No file name specified!");
  file.name.text = "live";
  EXPECT_EQ(Described(Validate(file).criteria.fileName), "on 8 'live'");
}

// The criteria that the window does not show come after the year, each with its message, in
// this order.
TEST(TagCriteria, AlbumArtistComposerCommentAndAnyAfterTheYear) {
  TagCriteriaInput input;
  input.year = Range(kRangeEqual, "");
  input.albumArtist = {true, kTextContains, ""};
  input.composer = {true, kTextContains, ""};
  input.comment = {true, kTextContains, ""};
  input.any = {true, kTextContains, ""};
  ExpectInvalid(ValidateTagCriteria(input), "No album year specified!");
  input.year.on = false;
  ExpectInvalid(ValidateTagCriteria(input), "No album artist specified!");
  input.albumArtist.text = "Various";
  ExpectInvalid(ValidateTagCriteria(input), "No composer specified!");
  input.composer.text = "Bach";
  ExpectInvalid(ValidateTagCriteria(input), "No comment specified!");
  input.comment.text = "live";
  ExpectInvalid(ValidateTagCriteria(input), "No text specified for any tag field!");
  input.any = {true, kTextStartsWithWord, "The"};
  const auto result = ValidateTagCriteria(input);
  ASSERT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(Described(result.criteria.albumArtist), "on 1 'Various'");
  EXPECT_EQ(Described(result.criteria.composer), "on 1 'Bach'");
  EXPECT_EQ(Described(result.criteria.comment), "on 1 'live'");
  EXPECT_EQ(Described(result.criteria.any), "on 4 'The'");
}

// A criterion that is off keeps its comparison but loses its values, and an input left at its
// defaults prints as "off 1". In the row with days, the date range takes the comparison of the
// days, 2, and not the 0 set on the unchecked date; its bound is 10 days before today, 20250605.
TEST(FileCriteria, CarryTheirCheckStateComparisonAndValues) {
  struct Row {
    const char* name;
    FileCriteriaInput input;
    const char* fileName;
    const char* date;
    const char* size;
  };
  const Row rows[] = {
      {"nothing on keeps each comparison, off and empty",
       {{false, kTextEndsWith, "x"}, {false, kRangeAbove, "1.1.2000", ""}, {}, {}},
       "off 5 ''",
       "off 1 0..0",
       "off 1 0..0"},
      {"name ends with the text",
       {{true, kTextEndsWith, "Live"}, {}, {}, {}},
       "on 5 'Live'",
       "off 1 0..0",
       "off 1 0..0"},
      {"file date between, bounds in order",
       {{}, {true, kRangeBetween, "31.12.2018", "01.01.2018"}, {}, {}},
       "off 1 ''",
       "on 3 20180101..20181231",
       "off 1 0..0"},
      {"days more than 10 share the date range in their own comparison",
       {{}, {false, kRangeEqual, "", ""}, {true, kRangeBelow, "10", ""}, {}},
       "off 1 ''",
       "on 2 20250605..0",
       "off 1 0..0"},
      {"size equal to 5",
       {{}, {}, {}, {true, kRangeEqual, "5", ""}},
       "off 1 ''",
       "off 1 0..0",
       "on 0 5..0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto result = Validate(row.input);
    ASSERT_EQ(result.status, ValidationStatus::Valid);
    EXPECT_EQ(Described(result.criteria.fileName), row.fileName);
    EXPECT_EQ(Described(result.criteria.date), row.date);
    EXPECT_EQ(Described(result.criteria.size), row.size);
  }
}

TEST(TagCriteria, CarryTheirCheckStateComparisonAndValues) {
  TagCriteriaInput input;
  input.artist = {true, kTextEqual, "Abba"};
  input.album = {false, kTextStartsWithWord, "Gold"};
  input.title = {true, kTextEndsWithWord, "Queen"};
  input.genreOn = true;
  input.genre = "Pop (M)";
  input.year = Range(kRangeBelow, "1980", "1970");
  const auto result = ValidateTagCriteria(input);
  ASSERT_EQ(result.status, ValidationStatus::Valid);
  EXPECT_EQ(Described(result.criteria.artist), "on 0 'Abba'");
  EXPECT_EQ(Described(result.criteria.album), "off 4 ''");
  EXPECT_EQ(Described(result.criteria.title), "on 6 'Queen'");
  EXPECT_TRUE(result.criteria.genre.on);
  EXPECT_EQ(result.criteria.genre.text, "Pop");
  EXPECT_EQ(Described(result.criteria.year), "on 2 1980..0");

  const auto off = ValidateTagCriteria(TagCriteriaInput{});
  EXPECT_FALSE(off.criteria.genre.on);
  EXPECT_FALSE(off.criteria.playTime.on);
  EXPECT_EQ(Described(off.criteria.bitrate), "off 1 0..0");
  EXPECT_EQ(Described(off.criteria.year), "off 1 0..0");
}

}  // namespace
}  // namespace quavora
