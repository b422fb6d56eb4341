// Play Time in the main window: checked, typed and searched, and the messages of its
// validation, on a view in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/formfixture.h"
#include "support/mpegbuilder.h"
#include "support/tagbuilder.h"

namespace quavora {
namespace {

using testing::FormPlace;
using testing::MainForm;
using V = std::vector<std::string>;

class HandOverSink final : public ResultsSink {
 public:
  void ShowResultLines(ResultsHandOver handOver) override { shown.push_back(std::move(handOver)); }
  std::vector<ResultsHandOver> shown;
};

class PlayTimeForm : public ::testing::Test {
 protected:
  PlayTimeForm() {
    place_.home.WriteBytes("Music/a.mp3",
                           testing::Id3v23({{"TPE1", "A"}}) + testing::TimedStream(150000));
    place_.home.WriteBytes("Music/b.mp3",
                           testing::Id3v23({{"TPE1", "B"}}) + testing::TimedStream(200000));
    place_.home.WriteBytes("Music/c.mp3",
                           testing::Id3v23({{"TPE1", "C"}}) + std::string(1000, '\0'));
    w_.form.SetResultsSink(&sink_);
  }

  // The hits' paths of the last search, or the text of the dialog it showed.
  V Search() {
    sink_.shown.clear();
    w_.services.messages.clear();
    w_.Search();
    if (!w_.services.messages.empty()) return {w_.services.messages.back().text};
    return sink_.shown.empty() ? V{} : sink_.shown.back().paths;
  }
  std::string Music(const char* name) const { return place_.home.Str("Music/") + name; }
  // Types the edit's text anew, as the user who selects it all and types over it.
  void Retype(const char* edit, const char* text) {
    w_.view.Erase(edit);
    if (*text != '\0') w_.view.Type(edit, text);
  }

  FormPlace place_;
  MainForm w_;
  HandOverSink sink_;
};

TEST_F(PlayTimeForm, TypedAndSearched) {
  w_.view.Type("edPlayTime1", "3:00");
  EXPECT_TRUE(w_.view.IsChecked("cbPlayTime"));
  EXPECT_TRUE(w_.view.IsChecked("rbSearchTags"));
  // "longer than", the list's start.
  EXPECT_EQ(Search(), (V{Music("b.mp3")}));
  w_.view.Pick("cboPlayTime", 2);  // "shorter than"
  EXPECT_EQ(Search(), (V{Music("a.mp3")}));
  w_.view.Pick("cboPlayTime", 3);  // "between"
  ASSERT_TRUE(w_.view.IsEnabled("edPlayTime2"));
  w_.view.Type("edPlayTime2", "2");  // reversed: from 2:00 to 3:00.999
  EXPECT_EQ(Search(), (V{Music("a.mp3")}));
  Retype("edPlayTime1", "3:20");
  EXPECT_EQ(Search(), (V{Music("a.mp3"), Music("b.mp3")}));
  // Unchecked, the criterion is not read: every file is a hit.
  w_.view.Click("cbPlayTime");
  EXPECT_EQ(Search().size(), 3u);
}

TEST_F(PlayTimeForm, ValidatedAfterTheReleaseYear) {
  struct Row {
    const char* name;
    int mode;
    const char* first;
    const char* second;
    const char* message;
  };
  for (const Row& row : {
           Row{"no time", 1, "", "", "No play time specified!"},
           Row{"no time at between", 3, "", "3:00", "No play time specified!"},
           Row{"seconds of one digit", 0, "3:5", "",
               "The play time's format is different from m:ss!"},
           Row{"a decimal point", 1, "3.5", "", "The play time's format is different from m:ss!"},
           Row{"no end time", 3, "2:00", "", "The end play time's format is different from m:ss!"},
           Row{"an end that is no time", 3, "2:00", "3:60",
               "The end play time's format is different from m:ss!"},
       }) {
    SCOPED_TRACE(row.name);
    w_.view.Pick("cboPlayTime", row.mode);
    Retype("edPlayTime1", row.first);
    Retype("edPlayTime2", row.second);
    // A box checked by its click, its edits empty or not.
    if (!w_.view.IsChecked("cbPlayTime")) w_.view.Click("cbPlayTime");
    EXPECT_EQ(Search(), (V{row.message}));
    ASSERT_EQ(w_.services.messages.size(), 1u);
    EXPECT_EQ(w_.services.messages[0].kind, DialogKind::Error);
    EXPECT_EQ(w_.services.messages[0].title, "Invalid input data");
  }
  w_.view.Pick("cboPlayTime", 1);
  Retype("edPlayTime1", "x");
  w_.view.Click("cbReleaseYear");
  EXPECT_EQ(Search(), (V{"No album year specified!"}));
}

}  // namespace
}  // namespace quavora
