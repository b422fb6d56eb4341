// The main window's "Search file data and MP3 tags together" and the entries "is empty" and
// "does not contain the text" of its comparison lists, on a view in memory: what the rules do
// with them, what Search reads, and what a search then finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "form/formfixture.h"
#include "support/tagbuilder.h"
#include "ui/form/changerules.h"

namespace quavora {
namespace {

using testing::FormPlace;
using testing::Id3v23;
using testing::MainForm;
using V = std::vector<std::string>;

constexpr char kCombine[] = "mOptionsCombine";

// Collects what a search hands over.
class HandOverSink final : public ResultsSink {
 public:
  void ShowResultLines(ResultsHandOver handOver) override { shown.push_back(std::move(handOver)); }
  std::vector<ResultsHandOver> shown;
};

// The window with a results sink, over four files: two live takes and two studio takes, by
// Abba and by Queen.
struct Searching {
  Searching() {
    place.home.WriteBytes("Music/Live Abba.mp3", Id3v23({{"TPE1", "Abba"}}));
    place.home.WriteBytes("Music/Live Queen.mp3", Id3v23({{"TPE1", "Queen"}}));
    place.home.WriteBytes("Music/Studio Abba.mp3", Id3v23({{"TPE1", "Abba"}}));
    place.home.WriteBytes("Music/Studio Nobody.mp3", Id3v23({{"TALB", "Demo"}}));
    w.form.SetResultsSink(&sink);
  }

  // The names of the last search's hits, sorted; its message when it gave one.
  V Found() {
    sink.shown.clear();
    w.services.messages.clear();
    w.Search();
    if (!w.services.messages.empty()) return {w.services.messages.back().text};
    V names;
    if (sink.shown.empty()) return names;
    for (const std::string& path : sink.shown.back().paths)
      names.push_back(std::filesystem::path(path).stem().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  FormPlace place;
  MainForm w;
  HandOverSink sink;
};

TEST(CombinedOption, OffAtStartWithItsOwnAccessKey) {
  FormPlace place;
  MainForm w;
  EXPECT_FALSE(w.view.IsChecked(kCombine));
  EXPECT_FALSE(w.form.Options().combineGroups);
  const auto items = QuavoraMenuItems();
  const auto item = std::find_if(items.begin(), items.end(),
                                 [](const MenuItemDef& i) { return i.name == kCombine; });
  ASSERT_NE(item, items.end());
  EXPECT_EQ(item->caption, "Search file data and MP3 tags together");
  EXPECT_EQ(item->accessKey, 'd');
  EXPECT_TRUE(item->checkable);
  EXPECT_TRUE(w.view.IsEnabled(kFileGroup));
  EXPECT_TRUE(w.view.IsEnabled(kTagGroup));
}

// While the option is on the radio buttons have nothing to choose: both are disabled, and come
// back as they were when it goes off. The change rules still set them meanwhile.
TEST(CombinedOption, DisablesBothRadioButtonsWhileItIsOn) {
  FormPlace place;
  MainForm w;
  w.view.Click(kCombine);
  EXPECT_TRUE(w.view.IsChecked(kCombine));
  EXPECT_TRUE(w.form.Options().combineGroups);
  EXPECT_FALSE(w.view.IsEnabled(kFileGroup));
  EXPECT_FALSE(w.view.IsEnabled(kTagGroup));
  w.view.Type("edArtistName", "Abba");
  EXPECT_TRUE(w.view.IsChecked("cbArtistName"));
  EXPECT_TRUE(w.view.IsChecked(kTagGroup));
  EXPECT_FALSE(w.view.IsEnabled(kTagGroup));
  EXPECT_TRUE(w.form.RequestFromControls().options.combineGroups);

  w.view.Click(kCombine);
  EXPECT_FALSE(w.form.Options().combineGroups);
  EXPECT_TRUE(w.view.IsEnabled(kFileGroup));
  EXPECT_TRUE(w.view.IsEnabled(kTagGroup));
  EXPECT_TRUE(w.view.IsChecked(kTagGroup));
}

// A search while the option is on leaves the radio buttons disabled at its end.
TEST(CombinedOption, ASearchLeavesTheRadioButtonsDisabled) {
  Searching s;
  s.w.view.Click(kCombine);
  s.w.view.Type("edFileName", "Live");
  s.w.view.Type("edArtistName", "Abba");
  EXPECT_EQ(s.Found(), (V{"Live Abba"}));
  EXPECT_FALSE(s.w.view.IsEnabled(kFileGroup));
  EXPECT_FALSE(s.w.view.IsEnabled(kTagGroup));
  EXPECT_TRUE(s.w.view.IsEnabled("edFileName"));
  EXPECT_TRUE(s.w.view.IsEnabled("edArtistName"));
}

TEST(CombinedOption, AHitMeetsBothGroupsWhicheverRadioButtonIsSelected) {
  Searching s;
  s.w.view.Type("edFileName", "Live");
  s.w.view.Type("edArtistName", "Abba");
  // Without the option only the group selected last counts: the tags here.
  EXPECT_EQ(s.Found(), (V{"Live Abba", "Studio Abba"}));
  s.w.view.Click(kFileGroup);
  EXPECT_EQ(s.Found(), (V{"Live Abba", "Live Queen"}));
  s.w.view.Click(kCombine);
  EXPECT_EQ(s.Found(), (V{"Live Abba"}));
  s.w.view.Click(kCombine);
  s.w.view.Click(kTagGroup);
  s.w.view.Click(kCombine);
  EXPECT_EQ(s.Found(), (V{"Live Abba"}));
}

// Both groups are validated, the file group first and each in its own order; the first message
// is the one shown.
TEST(CombinedOption, ValidatesTheFileGroupFirst) {
  struct Row {
    const char* name;
    V types;   // "edit text", in order
    V clicks;  // boxes clicked after the typing
    const char* message;
  };
  const Row rows[] = {
      {"an empty name before an empty artist",
       {},
       {"cbFileName", "cbArtistName"},
       "No file name specified!"},
      {"an unreadable date before an empty artist",
       {"edFileDate1 31/05/2018"},
       {"cbArtistName"},
       "The date's format is different from dd.mm.yyyy!"},
      {"an empty size before an empty album",
       {},
       {"cbAlbumName", "cbFileSize"},
       "File size must be greater than 0!"},
      {"with the file group valid, the tag group in its order",
       {"edFileName Live"},
       {"cbReleaseYear", "cbTrackName"},
       "No track title specified!"},
      {"the year after the genre",
       {"edFileName Live"},
       {"cbReleaseYear", "cbAlbumGenre"},
       "No album genre specified!"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Searching s;
    s.w.view.Click(kCombine);
    for (const std::string& typed : row.types) {
      const std::size_t space = typed.find(' ');
      s.w.view.Type(typed.substr(0, space), typed.substr(space + 1));
    }
    for (const std::string& box : row.clicks) s.w.view.Click(box);
    EXPECT_EQ(s.Found(), (V{row.message}));
    ASSERT_FALSE(s.w.services.messages.empty());
    EXPECT_EQ(s.w.services.messages.back().title, "Invalid input data");
    EXPECT_TRUE(s.sink.shown.empty());
  }
}

TEST(NewEntries, EveryTextListEndsWithTheTwoAndTheYearsWithIsEmpty) {
  FormPlace place;
  MainForm w;
  const V seven{"is equal to",          "contains the text",    "contains the word",
                "starts with the text", "starts with the word", "ends with the text",
                "ends with the word"};
  V text = seven;
  text.insert(text.end(), {"is empty", "does not contain the text"});
  V name = seven;
  name.push_back("does not contain the text");
  for (const char* list : {"cboArtistName", "cboAlbumName", "cboTrackName"})
    EXPECT_EQ(w.view.Items(list), text) << list;
  EXPECT_EQ(w.view.Items("cboFileName"), name);
  EXPECT_EQ(w.view.Items("cboReleaseYear"),
            (V{"equal to", "after", "before", "between", "is empty"}));
  EXPECT_EQ(w.view.Items("cboFileDate"), (V{"equal to", "after", "before", "between"}));
  EXPECT_EQ(w.view.Items("cboFileSize"), (V{"equal to", "bigger than", "smaller than", "between"}));
}

// The position picked gives the comparison: the name's last entry is "does not contain the
// text", as it is the last of the others.
TEST(NewEntries, SearchReadsTheirComparisons) {
  FormPlace place;
  MainForm w;
  w.view.Pick("cboFileName", 7);
  w.view.Pick("cboArtistName", 7);
  w.view.Pick("cboAlbumName", 8);
  w.view.Pick("cboReleaseYear", 4);
  const SearchRequest r = w.form.RequestFromControls();
  EXPECT_EQ(r.file.name.mode, kTextNotContains);
  EXPECT_TRUE(r.tags.artist.on);
  EXPECT_EQ(r.tags.artist.mode, kTextEmpty);
  EXPECT_EQ(r.tags.album.mode, kTextNotContains);
  EXPECT_EQ(r.tags.year.mode, kRangeEmpty);
  EXPECT_TRUE(r.tags.year.on);
  w.view.Pick("cboFileName", 1);
  EXPECT_EQ(w.form.RequestFromControls().file.name.mode, kTextContains);
}

// At "is empty" the criterion's edits are not read: they are disabled with their texts kept,
// until another comparison is picked.
TEST(NewEntries, IsEmptyDisablesTheEditsAndKeepsTheirTexts) {
  FormPlace place;
  MainForm w;
  w.view.Type("edArtistName", "Abba");
  w.view.Pick("cboArtistName", 7);
  EXPECT_FALSE(w.view.IsEnabled("edArtistName"));
  EXPECT_EQ(w.view.Text("edArtistName"), "Abba");
  EXPECT_TRUE(w.view.IsChecked("cbArtistName"));
  w.view.Pick("cboArtistName", 8);
  EXPECT_TRUE(w.view.IsEnabled("edArtistName"));

  w.view.Pick("cboReleaseYear", 3);
  EXPECT_TRUE(w.view.IsEnabled("edReleaseYear2"));
  w.view.Pick("cboReleaseYear", 4);
  EXPECT_FALSE(w.view.IsEnabled("edReleaseYear1"));
  EXPECT_FALSE(w.view.IsEnabled("edReleaseYear2"));
  w.view.Pick("cboReleaseYear", 1);
  EXPECT_TRUE(w.view.IsEnabled("edReleaseYear1"));
  EXPECT_FALSE(w.view.IsEnabled("edReleaseYear2"));

  // The file name has no "is empty": its edit stays at every entry.
  w.view.Pick("cboFileName", 7);
  EXPECT_TRUE(w.view.IsEnabled("edFileName"));
}

// A search does not leave an edit enabled that "is empty" disabled.
TEST(NewEntries, ASearchKeepsTheEditsOfIsEmptyDisabled) {
  Searching s;
  s.w.view.Pick("cboArtistName", 7);
  EXPECT_EQ(s.Found(), (V{"Studio Nobody"}));
  EXPECT_FALSE(s.w.view.IsEnabled("edArtistName"));
  EXPECT_TRUE(s.w.view.IsEnabled("cboArtistName"));
}

TEST(NewEntries, IsEmptyAndDoesNotContainFindTheirFiles) {
  Searching s;
  // "Is empty" needs no text: no "No artist name specified!".
  s.w.view.Pick("cboArtistName", 7);
  EXPECT_EQ(s.Found(), (V{"Studio Nobody"}));
  s.w.view.Pick("cboArtistName", 8);
  EXPECT_EQ(s.Found(), (V{"No artist name specified!"}));
  s.w.view.Type("edArtistName", "abba");
  EXPECT_EQ(s.Found(), (V{"Live Queen", "Studio Nobody"}));
  s.w.view.Pick("cboArtistName", 1);
  EXPECT_EQ(s.Found(), (V{"Live Abba", "Studio Abba"}));
  s.w.view.Erase("edArtistName");
  s.w.view.Type("edFileName", "live");
  s.w.view.Pick("cboFileName", 7);
  EXPECT_EQ(s.Found(), (V{"Studio Abba", "Studio Nobody"}));
  // The year of a file without one.
  s.w.view.Pick("cboReleaseYear", 4);
  EXPECT_EQ(s.Found(), (V{"Live Abba", "Live Queen", "Studio Abba", "Studio Nobody"}));
}

}  // namespace
}  // namespace quavora
