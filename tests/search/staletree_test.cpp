/*
 * Checks when a search may answer from the listing kept by an earlier run and when it must list
 * the directories again. The fixture builds a small Music tree and sets its directories back to an
 * old time, so that a later write or removal shows as a changed directory time. The tests run one
 * search to make the listing, alter the tree or the scope, and search again. The listed flag then
 * tells whether the directories were walked anew.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "search/searchrun.h"
#include "support/searchrunfixture.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A tree made a while ago, so that any change made by a test gives its directory a new time.
constexpr CivilDate kLongAgo{2020, 1, 1};

class StaleTreeTest : public testing::SearchRunFixture {
 protected:
  StaleTreeTest() {
    env_.today = {2025, 6, 15};
    for (const char* name : {"Music/top.mp3", "Music/Rock/b.mp3", "Music/Jazz/j.mp3"})
      tmp_.WriteBytes(name, "");
    // Runs last, because creating the files above gives their directories the present time.
    AgeTree();
  }

  void AgeTree() const {
    for (const auto& entry : fs::recursive_directory_iterator(tmp_.path() / "Music"))
      if (entry.is_directory()) testing::SetModificationDate(entry.path(), kLongAgo);
    // The iterator yields what lies below Music but not Music itself, so its own time is set here.
    testing::SetModificationDate(tmp_.path() / "Music", kLongAgo);
  }
};

struct StaleRow {
  const char* name;
  std::function<void(const TempDir&)> change;
  std::vector<std::string> hitsBelowMusic;  // in listing order
};

class StaleTreeTable : public StaleTreeTest, public ::testing::WithParamInterface<StaleRow> {};

TEST_P(StaleTreeTable, AChangedTreeIsListedAgainAndShowsTheChange) {
  const StaleRow& row = GetParam();
  ASSERT_TRUE(Run(Request(Music())).listed);
  // Nothing has changed since the first run, so the listing must be reused; without this check a
  // search that lists every time would pass too.
  const SearchOutcome unchanged = Run(Request(Music()));
  EXPECT_FALSE(unchanged.listed);
  EXPECT_EQ(Hits(unchanged),
            (std::vector<std::string>{Music("top.mp3"), Music("Jazz/j.mp3"), Music("Rock/b.mp3")}));

  row.change(tmp_);
  const SearchOutcome changed = Run(Request(Music()));
  EXPECT_TRUE(changed.listed);
  std::vector<std::string> expected;
  for (const std::string& below : row.hitsBelowMusic) expected.push_back(Music(below));
  EXPECT_EQ(Hits(changed), expected);
  // The new listing is kept again until the tree changes once more.
  EXPECT_FALSE(Run(Request(Music())).listed);
}

const StaleRow kStaleRows[] = {
    {"file_added_in_subdirectory",
     [](const TempDir& t) { t.WriteBytes("Music/Rock/c.mp3", ""); },
     {"top.mp3", "Jazz/j.mp3", "Rock/b.mp3", "Rock/c.mp3"}},
    {"file_added_in_search_directory",
     [](const TempDir& t) { t.WriteBytes("Music/new.mp3", ""); },
     {"new.mp3", "top.mp3", "Jazz/j.mp3", "Rock/b.mp3"}},
    {"file_removed",
     [](const TempDir& t) { fs::remove(t.path() / "Music/Rock/b.mp3"); },
     {"top.mp3", "Jazz/j.mp3"}},
    {"file_renamed",
     [](const TempDir& t) {
       // A rename inside Rock changes the time of that directory and not that of the file, so the
       // directory time has to give it away.
       fs::rename(t.path() / "Music/Rock/b.mp3", t.path() / "Music/Rock/a.mp3");
     },
     {"top.mp3", "Jazz/j.mp3", "Rock/a.mp3"}},
    {"subdirectory_added",
     [](const TempDir& t) { t.WriteBytes("Music/Extra/e.mp3", ""); },
     {"top.mp3", "Extra/e.mp3", "Jazz/j.mp3", "Rock/b.mp3"}},
    {"subdirectory_removed",
     [](const TempDir& t) { fs::remove_all(t.path() / "Music/Jazz"); },
     {"top.mp3", "Rock/b.mp3"}},
    {"subdirectory_renamed",
     [](const TempDir& t) { fs::rename(t.path() / "Music/Jazz", t.path() / "Music/Blues"); },
     {"top.mp3", "Blues/j.mp3", "Rock/b.mp3"}},
};

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Changes, StaleTreeTable, ::testing::ValuesIn(kStaleRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StaleTreeTest, ASubdirectoryOutOfScopeIsNotChecked) {
  ASSERT_TRUE(Run(Request(Music())).listed);
  // Without subdirectories only the search directory itself is in scope.
  tmp_.WriteBytes("Music/Rock/c.mp3", "");
  // The write touched Rock and not Music, so a flat search can still use the listing and picks
  // just top.mp3 from it.
  const SearchOutcome flat = Run(Request(Music(), false));
  EXPECT_FALSE(flat.listed);
  EXPECT_EQ(Hits(flat), std::vector<std::string>{Music("top.mp3")});
  // A search below the listed directory checks only the directories below it.
  const SearchOutcome jazz = Run(Request(Music("Jazz")));
  EXPECT_FALSE(jazz.listed);
  EXPECT_EQ(Hits(jazz), std::vector<std::string>{Music("Jazz/j.mp3")});
  // Rock is the directory that got c.mp3, so this search has to list again; it comes last so that
  // the two before it meet the first listing.
  const SearchOutcome rock = Run(Request(Music("Rock")));
  EXPECT_TRUE(rock.listed);
  EXPECT_EQ(Hits(rock), (std::vector<std::string>{Music("Rock/b.mp3"), Music("Rock/c.mp3")}));
}

TEST_F(StaleTreeTest, AListFileInsideTheTreeDoesNotMakeItLookChanged) {
  env_.listFilePath = Music("Quavora.temp");
  ASSERT_TRUE(Run(Request(Music())).listed);
  // If the list file were not really inside Music, the two runs below would prove nothing.
  ASSERT_TRUE(fs::exists(env_.listFilePath));
  EXPECT_FALSE(Run(Request(Music())).listed);
  EXPECT_FALSE(Run(Request(Music(), false)).listed);

  tmp_.WriteBytes("Music/new.mp3", "");
  const SearchOutcome changed = Run(Request(Music(), false));
  EXPECT_TRUE(changed.listed);
  EXPECT_EQ(Hits(changed), (std::vector<std::string>{Music("new.mp3"), Music("top.mp3")}));
}

TEST_F(StaleTreeTest, AListedDirectoryThatIsGoneIsAnErrorAndNotAnOldHit) {
  ASSERT_TRUE(Run(Request(Music())).listed);
  fs::remove_all(tmp_.path() / "Music");
  const SearchOutcome gone = Run(Request(Music()));
  EXPECT_TRUE(gone.listed);
  EXPECT_EQ(gone.kind, OutcomeKind::ListFileError);
  // The single hand-over is that of the first run, so the failed search passed nothing on.
  EXPECT_EQ(sink_.handOvers.size(), 1u);
}

}  // namespace
}  // namespace quavora
