// What a run could not take into account, as the tally counts, tells and names it.
#include "search/skiptally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quavora {
namespace {

struct TextRow {
  const char* name;
  SkippedEntry entry;
  const char* text;
};

class SkipTexts : public ::testing::TestWithParam<TextRow> {};

TEST_P(SkipTexts, AreTheWordsOfTheCommandLine) {
  EXPECT_EQ(SkipText(GetParam().entry), GetParam().text);
}

const TextRow kTextRows[] = {
    {"unreadable_file",
     {"/m/a.mp3", SkipReason::Unreadable, "Permission denied", true},
     "cannot read \"/m/a.mp3\": Permission denied"},
    {"unreadable_directory",
     {"/m/private", SkipReason::Unreadable, "Permission denied", false},
     "cannot read the directory \"/m/private\": Permission denied"},
    {"file_path_too_long",
     {"/m/long.mp3", SkipReason::PathTooLong, "File name too long", true},
     "cannot read \"/m/long.mp3\": File name too long"},
    {"directory_path_too_long",
     {"/m/deep", SkipReason::PathTooLong, {}, false},
     "the directory \"/m/deep\" is left out: path too long"},
    {"file_with_a_line_break",
     {"/m/a\nb.mp3", SkipReason::LineBreak, {}, true},
     "the file \"/m/a\nb.mp3\" is left out: its name holds a line break"},
    {"directory_with_a_line_break",
     {"/m/a\rb", SkipReason::LineBreak, {}, false},
     "the directory \"/m/a\rb\" is left out: its name holds a line break"},
    {"device_name",
     {"C:\\m\\CON.mp3", SkipReason::DeviceName, {}, true},
     "the file \"C:\\m\\CON.mp3\" is left out: its name is reserved for a device"},
};

INSTANTIATE_TEST_SUITE_P(Entries, SkipTexts, ::testing::ValuesIn(kTextRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct Told {
  std::vector<std::string> lines;
  SearchEnvironment env;
  Told() {
    env.onSkipped = [this](const std::string& dir, SkipReason, const std::string&) {
      lines.push_back("dir " + dir);
    };
    env.onFileSkipped = [this](const std::string& path, SkipReason, const std::string&) {
      lines.push_back("file " + path);
    };
  }
};

TEST(SkipTally, NamesWhatItTellsInTheOrderItMetThemAndAFileOnce) {
  Told told;
  SkipTally tally(told.env);
  tally.Directory("/m/private", SkipReason::Unreadable, "Permission denied");
  tally.CannotRead("/m/gone.mp3", "No such file or directory");
  tally.FileLeftOut("/m/a\nb.mp3", SkipReason::LineBreak);
  // The second pass meets the file that the first could not read: told and named once.
  tally.CannotRead("/m/gone.mp3", "No such file or directory");

  EXPECT_EQ(tally.Counts(), (SkipCounts{1, 1, 1}));
  EXPECT_EQ(told.lines,
            (std::vector<std::string>{"dir /m/private", "file /m/gone.mp3", "file /m/a\nb.mp3"}));
  const std::vector<SkippedEntry> named = tally.TakeNamed();
  ASSERT_EQ(named.size(), 3u);
  EXPECT_EQ(SkipText(named[0]), "cannot read the directory \"/m/private\": Permission denied");
  EXPECT_EQ(SkipText(named[1]), "cannot read \"/m/gone.mp3\": No such file or directory");
  EXPECT_EQ(SkipText(named[2]),
            "the file \"/m/a\nb.mp3\" is left out: its name holds a line break");
}

// A tree of unreadable files: every one is counted and told, the first ones named.
TEST(SkipTally, NamesTheFirstOnesAndCountsThemAll) {
  Told told;
  SkipTally tally(told.env);
  const std::size_t all = kMostNamedSkips + 7;
  for (std::size_t i = 0; i < all; ++i)
    tally.CannotRead("/m/" + std::to_string(i) + ".mp3", "Permission denied");
  EXPECT_EQ(tally.Counts().filesNotRead, static_cast<std::int32_t>(all));
  EXPECT_EQ(told.lines.size(), all);
  const std::vector<SkippedEntry> named = tally.TakeNamed();
  ASSERT_EQ(named.size(), kMostNamedSkips);
  EXPECT_EQ(named.front().path, "/m/0.mp3");
  EXPECT_EQ(named.back().path, "/m/" + std::to_string(kMostNamedSkips - 1) + ".mp3");
}

}  // namespace
}  // namespace quavora
