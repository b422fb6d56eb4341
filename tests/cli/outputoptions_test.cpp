// The short names and the later outputs (-h, -V, -0, --json), and the reading rules that a
// general argument library would get wrong: a flag given a value, an empty value after "=",
// and which of several problems is named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"

namespace quavora::cli {
namespace {

TEST(OutputOptions, ShortNamesAndTheNewOutputs) {
  EXPECT_EQ(ParseArguments({"-h"}).kind, CommandKind::Help);
  EXPECT_EQ(ParseArguments({"-V"}).kind, CommandKind::Version);
  const Command nul = ParseArguments({"--paths", "-0", "Music"});
  ASSERT_EQ(nul.kind, CommandKind::Search) << nul.problem;
  EXPECT_TRUE(nul.printPaths);
  EXPECT_TRUE(nul.endWithNul);
  EXPECT_TRUE(ParseArguments({"--print0", "--paths"}).endWithNul);
  const Command json = ParseArguments({"--json", "--artist", "x"});
  ASSERT_EQ(json.kind, CommandKind::Search) << json.problem;
  EXPECT_TRUE(json.printJson);
  EXPECT_FALSE(json.printPaths);
  EXPECT_EQ(json.request.group, SearchGroup::Tags);
}

TEST(OutputOptions, ValuesAreTakenAsGiven) {
  // An empty value after "=" is the value, not a reason to take the next argument.
  const Command empty = ParseArguments({"--name=", "Music"});
  ASSERT_EQ(empty.kind, CommandKind::Search) << empty.problem;
  EXPECT_TRUE(empty.request.file.name.on);
  EXPECT_EQ(empty.request.file.name.text, "");
  EXPECT_EQ(empty.request.directory, "Music");
  // Brackets, commas, "=" and option-like texts stay whole.
  const Command odd =
      ParseArguments({"--album", "[Live, 1970]", "--title=a=b", "--artist", "--json"});
  ASSERT_EQ(odd.kind, CommandKind::Search) << odd.problem;
  EXPECT_EQ(odd.request.tags.album.text, "[Live, 1970]");
  EXPECT_EQ(odd.request.tags.title.text, "a=b");
  EXPECT_EQ(odd.request.tags.artist.text, "--json");
  EXPECT_FALSE(odd.printJson);
  // After "--", and "-" alone, a directory; the last of two values of an option counts.
  EXPECT_EQ(ParseArguments({"--", "-5"}).request.directory, "-5");
  EXPECT_EQ(ParseArguments({"-"}).request.directory, "-");
  EXPECT_EQ(ParseArguments({"--", "--paths=x"}).request.directory, "--paths=x");
  EXPECT_EQ(ParseArguments({"--name", "a", "--name", "b"}).request.file.name.text, "b");
}

TEST(OutputOptions, ProblemsAreUsageErrorsNamedInArgumentOrder) {
  struct Row {
    std::vector<std::string> args;
    const char* problem;
  };
  const Row rows[] = {
      {{"--paths=true"}, "--paths takes no value"},
      {{"--paths="}, "--paths takes no value"},
      {{"--json={}"}, "--json takes no value"},
      {{"--help=1"}, "--help takes no value"},
      {{"-0"}, "--print0 needs --paths"},
      {{"--m3u8", "--print0"}, "--print0 needs --paths"},
      {{"--json", "--paths"}, "--json and --paths can't be used together"},
      {{"--m3u8", "--json"}, "--json and --m3u8 can't be used together"},
      {{"--json", "--file-info"}, "--json and --file-info can't be used together"},
      {{"-5"}, "unknown option '-5'"},
      {{"---x"}, "unknown option '---x'"},
      {{"-0x", "--paths"}, "unknown option '-x'"},
      {{"--bogus=1"}, "unknown option '--bogus=1'"},
      // The first problem is the one named, and --help after a problem does not hide it.
      {{"--bogus", "--size-mode", "huge"}, "unknown option '--bogus'"},
      {{"--size-mode", "huge", "--bogus"}, "unknown comparison 'huge'"},
      {{"--bogus", "--help"}, "unknown option '--bogus'"},
      {{"--bogus", "--size"}, "unknown option '--bogus'"},
      {{"a", "b", "--size-mode", "huge"}, "more than one directory given ('a' and 'b')"},
      {{"--paths=no", "-x"}, "--paths takes no value"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.problem);
    const Command c = ParseArguments(row.args);
    EXPECT_EQ(c.kind, CommandKind::UsageError);
    EXPECT_NE(c.problem.find(row.problem), std::string::npos) << c.problem;
  }
  EXPECT_EQ(ParseArguments({"--help", "--size-mode", "huge"}).kind, CommandKind::Help);
}

TEST(OutputOptions, TheHelpListsEveryOptionUnderItsHeading) {
  const std::string help = HelpText();
  for (const char* line : {"  -0, --print0 ", "      --json ", "  -h, --help ", "  -V, --version ",
                           "      --name TEXT ", "      --year-mode M "}) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
  EXPECT_LT(help.find("File criteria:\n"), help.find("Tag criteria:\n"));
  EXPECT_NE(help.find("Exit status: 0 hits"), std::string::npos);
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
}  // namespace quavora::cli
