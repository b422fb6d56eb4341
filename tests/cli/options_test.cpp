#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/optiontable.h"

namespace quavora::cli {
namespace {

TEST(ModeWords, NumbersShortWordsAndWindowTextsGiveTheirModes) {
  struct Row {
    const char* word;
    bool text;
    int mode;
  };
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
      {"empty", true, kTextEmpty},
      {"7", true, kTextEmpty},
      {"is empty", true, kTextEmpty},
      {"not-contains", true, kTextNotContains},
      {"8", true, kTextNotContains},
      {"Does Not Contain The Text", true, kTextNotContains},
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
    ASSERT_TRUE(mode.has_value());
    EXPECT_EQ(*mode, row.mode);
  }
}

TEST(ModeWords, OthersAreRefused) {
  for (const char* word : {"9", "-1", "", "contain", "between ", "10", "not contains"}) {
    SCOPED_TRACE(word);
    EXPECT_FALSE(ParseTextMode(word).has_value());
  }
  // "Is empty" is the release year's alone among the ranges (--year-mode below).
  EXPECT_FALSE(ParseRangeMode("4").has_value());
  EXPECT_FALSE(ParseRangeMode("empty").has_value());
  EXPECT_FALSE(ParseRangeMode("contains").has_value());
}

// Each criterion takes the comparisons of its list in the window: the file name no "is empty",
// the release year "is empty" beside the four of the ranges.
TEST(ModeWords, EachCriterionTakesTheComparisonsOfItsList) {
  struct Row {
    std::vector<std::string> args;
    const char* problem;  // empty: taken
  };
  const Row rows[] = {
      {{"--artist-mode", "empty"}, ""},
      {{"--album-mode", "7"}, ""},
      {{"--title-mode", "is empty"}, ""},
      {{"--composer-mode", "not-contains", "--composer", "x"}, ""},
      {{"--name-mode", "not-contains", "--name", "live"}, ""},
      {{"--name-mode", "8", "--name", "live"}, ""},
      {{"--year-mode", "empty"}, ""},
      {{"--year-mode", "4"}, ""},
      {{"--name-mode", "empty"},
       "no comparison 'empty' for --name-mode (use equal, contains, contains-word, starts, "
       "starts-word, ends, ends-word, not-contains or 0 to 6 or 8)"},
      {{"--name-mode", "7"}, "no comparison '7' for --name-mode"},
      {{"--size-mode", "empty"},
       "no comparison 'empty' for --size-mode (use equal, after, bigger, less, before, smaller, "
       "more, between or 0 to 3)"},
      {{"--date-mode", "is empty"}, "no comparison 'is empty' for --date-mode"},
      {{"--days-mode", "4"}, "no comparison '4' for --days-mode"},
      {{"--year-mode", "5"},
       "unknown comparison '5' for --year-mode (use equal, after, bigger, less, before, smaller, "
       "more, between, empty or 0 to 4)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[0] + " " + row.args[1]);
    const Command c = ParseArguments(row.args);
    if (*row.problem == '\0') {
      EXPECT_EQ(c.kind, CommandKind::Search) << c.problem;
    } else {
      EXPECT_EQ(c.kind, CommandKind::UsageError);
      EXPECT_EQ(c.problem.rfind(row.problem, 0), 0u) << c.problem;
    }
  }
  EXPECT_EQ(ParseArguments({"--name-mode", "8", "--name", "x"}).request.file.name.mode,
            kTextNotContains);
  EXPECT_EQ(ParseArguments({"--year-mode", "empty"}).request.tags.year.mode, kRangeEmpty);
  EXPECT_TRUE(ParseArguments({"--artist-mode", "empty"}).request.tags.artist.on);
}

// The fields that the window does not show, and --any, are tag criteria.
TEST(ParseArguments, AlbumArtistComposerCommentAndAnyAreTagCriteria) {
  const Command c =
      ParseArguments({"--album-artist", "Various", "--composer", "Bach", "--composer-mode",
                      "ends-word", "--comment=live", "--comment-mode", "not-contains", "--any",
                      "Queen", "--any-mode", "equal"});
  ASSERT_EQ(c.kind, CommandKind::Search) << c.problem;
  EXPECT_EQ(c.request.group, SearchGroup::Tags);
  const TagCriteriaInput& t = c.request.tags;
  EXPECT_TRUE(t.albumArtist.on);
  EXPECT_EQ(t.albumArtist.text, "Various");
  EXPECT_EQ(t.albumArtist.mode, kTextContains);
  EXPECT_EQ(t.composer.text, "Bach");
  EXPECT_EQ(t.composer.mode, kTextEndsWithWord);
  EXPECT_EQ(t.comment.text, "live");
  EXPECT_EQ(t.comment.mode, kTextNotContains);
  EXPECT_EQ(t.any.text, "Queen");
  EXPECT_EQ(t.any.mode, kTextEqual);
  EXPECT_FALSE(t.artist.on);
  EXPECT_EQ(c.request.hitTagFields, TagFields::kLines);
  EXPECT_EQ(ParseArguments({"--json"}).request.hitTagFields, TagFields::kAll);

  const Command mixed = ParseArguments({"--composer", "Bach", "--size", "1"});
  EXPECT_EQ(mixed.kind, CommandKind::UsageError);
  EXPECT_NE(mixed.problem.find("both groups"), std::string::npos);
}

// --combine lets the two groups meet; it searches by both whichever is given.
TEST(ParseArguments, CombineMixesTheGroups) {
  const Command c = ParseArguments({"--name", "live", "--artist", "Abba", "--combine"});
  ASSERT_EQ(c.kind, CommandKind::Search) << c.problem;
  EXPECT_TRUE(c.request.options.combineGroups);
  EXPECT_TRUE(c.request.SearchesFileData());
  EXPECT_TRUE(c.request.SearchesTags());
  EXPECT_EQ(c.request.file.name.text, "live");
  EXPECT_EQ(c.request.tags.artist.text, "Abba");

  const Command alone = ParseArguments({"--combine", "--size", "1"});
  ASSERT_EQ(alone.kind, CommandKind::Search) << alone.problem;
  EXPECT_TRUE(alone.request.SearchesTags());
  EXPECT_FALSE(ParseArguments({"--size", "1"}).request.SearchesTags());
  // The file date and the days share their bounds, also with --combine.
  EXPECT_EQ(ParseArguments({"--combine", "--date", "1.1.2020", "--days", "3"}).kind,
            CommandKind::UsageError);
}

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
  EXPECT_FALSE(c.request.options.foldAll);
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

TEST(ParseArguments, FoldAllSetsItsOptionInEitherGroup) {
  const Command tags = ParseArguments({"--fold-all", "--artist", "bjork"});
  ASSERT_EQ(tags.kind, CommandKind::Search) << tags.problem;
  EXPECT_TRUE(tags.request.options.foldAll);
  EXPECT_TRUE(tags.request.options.ignoreCase);
  EXPECT_EQ(tags.request.group, SearchGroup::Tags);
  const Command names = ParseArguments({"--name", "cafe", "--case-sensitive", "--fold-all"});
  ASSERT_EQ(names.kind, CommandKind::Search) << names.problem;
  EXPECT_TRUE(names.request.options.foldAll);
  EXPECT_FALSE(names.request.options.ignoreCase);
  EXPECT_EQ(names.request.group, SearchGroup::FileData);
  EXPECT_EQ(ParseArguments({"--fold-all=yes"}).kind, CommandKind::UsageError);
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

// The texts made from the option table, the comparison words and the engine's limits, word for
// word as the program has always given them.
TEST(ParseArguments, TextsMadeFromTheTableAndTheLimits) {
  EXPECT_EQ(ParseArguments({"--artist-mode", "x"}).problem,
            "unknown comparison 'x' for --artist-mode (use equal, contains, contains-word, starts, "
            "starts-word, ends, ends-word, empty, not-contains or 0 to 8)");
  EXPECT_EQ(ParseArguments({"--size-mode", "huge"}).problem,
            "unknown comparison 'huge' for --size-mode (use equal, after, bigger, less, before, "
            "smaller, more, between or 0 to 3)");
  EXPECT_EQ(ParseArguments({"--year", "1970", "--days", "3"}).problem,
            "criteria of both groups given; use either file criteria (--name, --date, --days, "
            "--size) or tag criteria (--artist, --album, --title, --genre, --year, --length, "
            "--bitrate, --album-artist, --composer, --comment, --any), or --combine for both");
  EXPECT_EQ(ParseArguments({"--max-hits", "x"}).problem,
            "--max-hits needs a number of files from 0 (no limit) to 2147483646, not 'x'");
  EXPECT_EQ(CriteriaNotes(),
            "A criterion is on when any of its options is given. The second value is read for "
            "between, no value for empty. Criteria of the two groups are mixed only with "
            "--combine; the file date and the days never.\nText comparisons M: equal (0), "
            "contains (1, the default), contains-word (2), starts (3), starts-word (4), ends (5), "
            "ends-word (6), empty (7, not for the file name), not-contains (8), or the window's "
            "texts (\"contains the word\").\nRange comparisons M: equal (0), after / bigger / "
            "less (1, the default), before / smaller / more (2), between (3), empty (4, the "
            "release year only), or the window's texts (\"bigger than\", \"more than\").\nPlay "
            "time comparisons M: equal (0), longer (1, the default), shorter (2), between (3), or "
            "the window's texts (\"longer than\"). A play time T stands for the time it names at "
            "the precision it is given in: 4 is 4:00 to 4:59.999, 3:30 is 3:30 to 3:30.999; "
            "longer holds from its end on, shorter below its start, between from the first one's "
            "start to the second one's end. A file whose audio stream cannot be read meets no "
            "play-time or bitrate criterion.\nBitrate comparisons M: equal (0), more (1, the "
            "default), less (2), between (3).");
  std::vector<std::string> limits;
  for (const OptionDef& def : OptionTable()) {
    if (def.longName.starts_with("max-")) limits.push_back(def.help);
  }
  EXPECT_EQ(limits, (std::vector<std::string>{
                        "refuse a DIRECTORY of more than N MP3 files (default 7500, 0: no limit)",
                        "refuse a search of more than N hits (default 2500, 0: no limit)"}));
}

TEST(ParseArguments, ShortFlagsTogether) {
  const Command both = ParseArguments({"-0h"});
  EXPECT_EQ(both.kind, CommandKind::Help);
  // What follows a flag's letter is read as an argument of its own, "--name" here.
  const Command name = ParseArguments({"-0-name"});
  EXPECT_EQ(name.kind, CommandKind::UsageError);
  EXPECT_EQ(name.problem, "--name needs a value");
  const Command given = ParseArguments({"--paths", "-0-name", "x"});
  ASSERT_EQ(given.kind, CommandKind::Search) << given.problem;
  EXPECT_TRUE(given.endWithNul);
  EXPECT_EQ(given.request.file.name.text, "x");
}

}  // namespace
}  // namespace quavora::cli
