// The genre table read from "genres.txt" and the items of the genre box.
#include "ui/form/genrelist.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace quavora {
namespace {

using V = std::vector<std::string>;

// Genres are counted from 1, so the copy skips place 0 and ends after genreCount entries; unused
// places are left out.
V Stored(const GenreTable& table) {
  return {table.genres.begin() + 1, table.genres.begin() + 1 + table.genreCount};
}

GenreTable TableOf(const V& lines) {
  GenreTable table;
  // The count is raised before it is used as an index, which puts the first line at place 1 and
  // leaves genreCount at the last one filled.
  for (const std::string& line : lines) table.genres[++table.genreCount] = line;
  return table;
}

struct ReadCase {
  const char* name;
  std::string file;
  V expected;
};

class ReadsLines : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadsLines, FromTheGenreFile) {
  testing::TempDir dir;
  dir.WriteBytes("genres.txt", GetParam().file);
  EXPECT_EQ(Stored(LoadGenres(dir.Str("genres.txt"))), GetParam().expected);
}

// CR, LF and CR LF all end a line, even mixed in one file. Only empty lines are skipped; one of
// two blanks is kept as a genre. Ctrl-Z (1A) ends the input even inside a line, so "Ja" remains of
// the cut line. The e after \xE9 is written as \x65 because a plain e would extend the escape.
INSTANTIATE_TEST_SUITE_P(
    GenreFile, ReadsLines,
    ::testing::Values(
        ReadCase{"LfEnds", "Rock\nJazz\n", {"Rock", "Jazz"}},
        ReadCase{"CrEnds", "Rock\rJazz\r", {"Rock", "Jazz"}},
        ReadCase{"CrLfEnds", "Rock\r\nJazz\r\n", {"Rock", "Jazz"}},
        ReadCase{"MixedEndsLastLineWithoutEnd", "Rock\r\n\nJazz\rBlues", {"Rock", "Jazz", "Blues"}},
        ReadCase{"BlankLinesSkippedLineOfBlanksKept",
                 "\n\nRock\n\n  \n\r\nJazz (M)\n",
                 {"Rock", "  ", "Jazz (M)"}},
        ReadCase{"CtrlZEndsTheFile", "Rock\nJa\x1Azz\nBlues\n", {"Rock", "Ja"}},
        ReadCase{"CtrlZFirstEmpty", "\x1ARock\n", {}}, ReadCase{"EmptyFile", "", {}},
        ReadCase{
            "BytesKeptAsTheyAre", "Caf\xC3\xA9\nMus\xE9\x65\n", {"Caf\xC3\xA9", "Mus\xE9\x65"}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(GenreFile, SixtyLinesGiveTheFirstFiftyAndTheRestIsNotRead) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "Genre " + std::to_string(i) + "\r\n";
  std::istringstream in(text);
  const GenreTable table = ReadGenres(in);
  EXPECT_EQ(table.genreCount, 50);
  EXPECT_EQ(table.genres[1], "Genre 1");
  EXPECT_EQ(table.genres[50], "Genre 50");
  std::string next;
  std::getline(in, next);
  // Reading stops right after the CR LF of the fiftieth line, so the next line is untouched. Its
  // CR is still there because getline splits at LF only.
  EXPECT_EQ(next, "Genre 51\r");
}

TEST(GenreFile, BlankLinesDoNotUseUpPlaces) {
  std::string text;
  // Each name is followed by two blank lines, one ended by LF and one by CR LF. The 150 lines
  // still give 50 genres, so the limit counts stored names and not lines read.
  for (int i = 1; i <= 50; ++i) text += "Genre " + std::to_string(i) + "\n\n\r\n";
  std::istringstream in(text);
  const GenreTable table = ReadGenres(in);
  EXPECT_EQ(table.genreCount, 50);
  EXPECT_EQ(table.genres[50], "Genre 50");
}

TEST(GenreFile, MissingFileGivesAnEmptyTable) {
  testing::TempDir dir;
  EXPECT_EQ(LoadGenres(dir.Str("genres.txt")).genreCount, 0);
}

struct ItemsCase {
  const char* name;
  bool excludeMain;
  bool excludePersonal;
  V expected;
};

class GenreBoxItems : public ::testing::TestWithParam<ItemsCase> {};

// The mark must be the very end of the line: "Pop (M) " has a blank after it and stays. Case
// counts, so "Soul (m)" stays too, but no blank is needed before the mark, so "Disco(M)" is hidden
// with the main genres. "(-)" marks the personal ones, and listed items keep their marks.
TEST_P(GenreBoxItems, FollowTheExclusions) {
  const GenreTable table =
      TableOf({"Rock", "Krautrock (M)", "My mix (-)", "Soul (m)", "Pop (M) ", "Disco(M)"});
  const ItemsCase& c = GetParam();
  EXPECT_EQ(GenreItems(table, c.excludeMain, c.excludePersonal), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    GenreBox, GenreBoxItems,
    ::testing::Values(
        ItemsCase{"NoExclusionListsEveryLineWhole",
                  false,
                  false,
                  {"Rock", "Krautrock (M)", "My mix (-)", "Soul (m)", "Pop (M) ", "Disco(M)"}},
        ItemsCase{"MainGenresHiddenLowerMAndTrailingBlankStay",
                  true,
                  false,
                  {"Rock", "My mix (-)", "Soul (m)", "Pop (M) "}},
        ItemsCase{"PersonalGenresHidden",
                  false,
                  true,
                  {"Rock", "Krautrock (M)", "Soul (m)", "Pop (M) ", "Disco(M)"}},
        ItemsCase{"BothHiddenUnmarkedLinesStay", true, true, {"Rock", "Soul (m)", "Pop (M) "}}),
    [](const ::testing::TestParamInfo<ItemsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavora
