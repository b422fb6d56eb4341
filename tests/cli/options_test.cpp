/*
 * Checks in-process how words and arguments become a search request, without starting the program
 * or touching a directory. ParseTextMode and ParseRangeMode turn a comparison word into a mode
 * number or nothing. ParseArguments takes the arguments without the program name and returns a
 * Command, whose kind tells which part to read: request for a search, problem for a usage error.
 * Several tests therefore assert the kind first and print problem when it differs.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quavora::cli {
namespace {

// A mode can be given as its number, a short word or the window's full text, and upper and lower
// case are alike. The text column picks the parser, because the two kinds number their modes
// separately.
TEST(ModeWords, NumbersShortWordsAndWindowTextsGiveTheirModes) {
  struct Row {
    const char* word;
    bool text;
    int mode;
  };
  // Note the range words: "less" gives the same mode as "after" and "bigger than", and "more than"
  // the same as "before" and "smaller". Grouping them by their everyday meaning would break these
  // rows.
  const Row rows[] = {
      {"0", true, kTextEqual},
      {"equal", true, kTextEqual},
      {"is equal to", true, kTextEqual},
      {"contains", true, kTextContains},
      {"contains-word", true, kTextContainsWord},
      {"contains the word", true, kTextContainsWord},
      {"Starts With The Text", true, kTextStartsWith},
      {"starts-word", true, kTextStartsWithWord},
      {"ends", true, kTextEndsWith},
      {"6", true, kTextEndsWithWord},
      {"ends with the word", true, kTextEndsWithWord},
      {"equal to", false, kRangeEqual},
      {"after", false, kRangeAbove},
      {"bigger than", false, kRangeAbove},
      {"less", false, kRangeAbove},
      {"before", false, kRangeBelow},
      {"smaller", false, kRangeBelow},
      {"more than", false, kRangeBelow},
      {"3", false, kRangeBetween},
      {"between", false, kRangeBetween},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    const std::optional<int> mode = row.text ? ParseTextMode(row.word) : ParseRangeMode(row.word);
    // Must be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(mode.has_value());
    EXPECT_EQ(*mode, row.mode);
  }
}

// A word has to match completely: "contain" is no abbreviation of "contains", and "10" is not read
// as 1. Text modes end at 6, so 7 is the first number refused.
TEST(ModeWords, OthersAreRefused) {
  for (const char* word : {"7", "-1", "", "contain", "between ", "10"}) {
    SCOPED_TRACE(word);
    EXPECT_FALSE(ParseTextMode(word).has_value());
  }
  // Range modes end at 3, and a word of the text modes does not carry over.
  EXPECT_FALSE(ParseRangeMode("4").has_value());
  EXPECT_FALSE(ParseRangeMode("contains").has_value());
}

// Fixes the defaults that apply when an option is absent. A missing directory is recorded in
// directoryGiven and is not an error at this stage.
TEST(ParseArguments, NoArgumentsIsAFileSearchWithTheWindowDefaults) {
  const Command c = ParseArguments({});
  EXPECT_EQ(c.kind, CommandKind::Search);
  EXPECT_FALSE(c.directoryGiven);
  EXPECT_FALSE(c.printPaths);
  EXPECT_FALSE(c.printPlaylist);
  EXPECT_EQ(c.request.group, SearchGroup::FileData);
  EXPECT_FALSE(c.request.file.name.on);
  EXPECT_FALSE(c.request.file.size.on);
  EXPECT_TRUE(c.request.options.includeSubdirs);
  EXPECT_TRUE(c.request.options.titleOr);
  EXPECT_TRUE(c.request.options.ignoreCase);
  EXPECT_FALSE(c.request.options.useCreationDate);
  EXPECT_FALSE(c.request.options.showFileInfo);
  EXPECT_TRUE(c.request.options.showFullPath);
  EXPECT_FALSE(c.request.options.standardTags);
  EXPECT_EQ(c.request.limits.maxFiles, 7500);
  EXPECT_EQ(c.request.limits.maxHits, 2500);
}

TEST(ParseArguments, LimitsTakeTheirCountsAndZeroForNone) {
  const Command c = ParseArguments({"--max-files", "20000", "--max-hits=0", "--artist", "x"});
  EXPECT_EQ(c.kind, CommandKind::Search);
  EXPECT_EQ(c.request.limits.maxFiles, 20000);
  EXPECT_EQ(c.request.limits.maxHits, 0);
  EXPECT_EQ(c.request.group, SearchGroup::Tags);
  EXPECT_EQ(ParseArguments({"--max-files=0"}).request.limits.maxFiles, 0);
  // The largest limit accepted. One more, 2147483647, is among the refused values in
  // ProblemsAreUsageErrors.
  EXPECT_EQ(ParseArguments({"--max-hits", "2147483646"}).request.limits.maxHits, 2147483646);
}

TEST(ParseArguments, CriteriaTakeTheirValuesAndDefaultModes) {
  // Values are kept as text, "5" and not 5. An option without its mode gets a default, here
  // kRangeAbove for the size, and both "--days 3" and "--days2=10" are valid ways to give a value.
  const Command c = ParseArguments(
      {"--size", "5", "--days", "3", "--days2=10", "--days-mode", "between", "/music"});
  ASSERT_EQ(c.kind, CommandKind::Search) << c.problem;
  EXPECT_EQ(c.request.directory, "/music");
  EXPECT_TRUE(c.request.file.size.on);
  EXPECT_EQ(c.request.file.size.text1, "5");
  EXPECT_EQ(c.request.file.size.mode, kRangeAbove);
  EXPECT_TRUE(c.request.file.days.on);
  EXPECT_EQ(c.request.file.days.text1, "3");
  EXPECT_EQ(c.request.file.days.text2, "10");
  EXPECT_EQ(c.request.file.days.mode, kRangeBetween);
  EXPECT_FALSE(c.request.file.date.on);

  // A value may begin with a dash: "-Abba-" is taken as the artist because --artist needs a value.
  // --year-mode alone switches the year criterion on, even without a year.
  const Command tags = ParseArguments({"--artist", "-Abba-", "--genre", "Rock (M)", "--and",
                                       "--case-sensitive", "--year-mode", "equal"});
  ASSERT_EQ(tags.kind, CommandKind::Search) << tags.problem;
  EXPECT_EQ(tags.request.group, SearchGroup::Tags);
  EXPECT_EQ(tags.request.tags.artist.text, "-Abba-");
  EXPECT_EQ(tags.request.tags.artist.mode, kTextContains);
  EXPECT_TRUE(tags.request.tags.genreOn);
  EXPECT_EQ(tags.request.tags.genre, "Rock (M)");
  EXPECT_TRUE(tags.request.tags.year.on);
  EXPECT_EQ(tags.request.tags.year.mode, kRangeEqual);
  EXPECT_FALSE(tags.request.options.titleOr);
  EXPECT_FALSE(tags.request.options.ignoreCase);
}

// After "--" an argument that begins with dashes is a directory, so "--odd dir" is not reported as
// an unknown option.
TEST(ParseArguments, FlagsAndTheEndOfOptions) {
  const Command c =
      ParseArguments({"--no-subdirs", "--creation-date", "--file-info", "--names-only", "--paths",
                      "--standard-tags", "--locale", "de_DE", "--", "--odd dir"});
  ASSERT_EQ(c.kind, CommandKind::Search) << c.problem;
  EXPECT_FALSE(c.request.options.includeSubdirs);
  EXPECT_TRUE(c.request.options.useCreationDate);
  EXPECT_TRUE(c.request.options.showFileInfo);
  EXPECT_FALSE(c.request.options.showFullPath);
  EXPECT_TRUE(c.printPaths);
  EXPECT_TRUE(c.request.options.standardTags);
  EXPECT_EQ(c.localeName, "de_DE");
  EXPECT_EQ(c.request.directory, "--odd dir");
}

// --m3u8 switches the file information off although --file-info was given before it.
TEST(ParseArguments, PlaylistIgnoresFileInformation) {
  const Command c = ParseArguments({"--file-info", "--artist", "Davis", "--m3u8", "Music"});
  ASSERT_EQ(c.kind, CommandKind::Search) << c.problem;
  EXPECT_TRUE(c.printPlaylist);
  EXPECT_FALSE(c.printPaths);
  EXPECT_FALSE(c.request.options.showFileInfo);
  EXPECT_EQ(c.request.group, SearchGroup::Tags);
  EXPECT_EQ(c.request.directory, "Music");
}

// The unknown option after --help must not turn the result into a usage error.
TEST(ParseArguments, HelpAndVersionWinOverWhatFollows) {
  EXPECT_EQ(ParseArguments({"--name", "x", "--help", "--bogus"}).kind, CommandKind::Help);
  EXPECT_EQ(ParseArguments({"--version"}).kind, CommandKind::Version);
}

TEST(ParseArguments, ProblemsAreUsageErrors) {
  struct Row {
    std::vector<std::string> args;
    const char* problem;
  };
  // Limits accept plain digits: a sign, a trailing space or an empty value is refused, and so is a
  // number too large for the range. "-1" is still consumed as the option's value and then rejected
  // as a number. In the last row --days-mode alone is enough to clash with --date.
  const Row rows[] = {
      {{"--title", "x", "--size", "1"}, "both groups"},
      {{"-x"}, "unknown option '-x'"},
      {{"--paths=yes"}, "--paths takes no value"},
      {{"--m3u8=yes"}, "--m3u8 takes no value"},
      {{"--m3u8", "--paths"}, "--paths and --m3u8 can't be used together"},
      {{"--album"}, "--album needs a value"},
      {{"--size-mode", "huge"}, "unknown comparison 'huge' for --size-mode"},
      {{"a", "b"}, "more than one directory given ('a' and 'b')"},
      {{"--locale", ""}, "--locale needs a locale name"},
      {{"--max-files", "-1"}, "--max-files needs a number of files from 0 (no limit)"},
      {{"--max-files", "+5"}, "not '+5'"},
      {{"--max-hits", "ten"}, "--max-hits needs a number"},
      {{"--max-hits", ""}, "--max-hits needs a number"},
      {{"--max-hits", "12 "}, "not '12 '"},
      {{"--max-files", "2147483647"}, "not '2147483647'"},
      {{"--max-files", "99999999999"}, "not '99999999999'"},
      {{"--max-files"}, "--max-files needs a value"},
      {{"--date", "1.1.2020", "--days-mode", "more"}, "can't be used together"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.problem);
    const Command c = ParseArguments(row.args);
    EXPECT_EQ(c.kind, CommandKind::UsageError);
    // Looks for a part of the message, so a row can name just the words that matter to it.
    EXPECT_NE(c.problem.find(row.problem), std::string::npos) << c.problem;
  }
}

}  // namespace
}  // namespace quavora::cli
