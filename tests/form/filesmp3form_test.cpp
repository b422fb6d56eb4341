// The results window's logic on a view in memory: the hand-over, which line a highlight
// names, and what Save info, Open directory, Play file and Close do.
#include "ui/form/filesmp3form.h"

#include <gtest/gtest.h>
#ifdef __linux__
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/paths.h"
#include "form/memoryview.h"
#include "form/recordingservices.h"
#include "platform/filesystem.h"
#include "platform/permissions_apply.h"
#include "platform/replacingrule.h"
#include "support/listing.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"
#include "ui/form/filesform.h"
#include "ui/form/skipnote.h"

namespace quavora {
namespace {

using V = std::vector<std::string>;

// The texts overlap on purpose: "Queen" is in the first line as well as the third, and "(Rock ,
// 19" is in the second and third. The tests of ambiguous highlights depend on this.
const V kLines{
    "Abba, \"Gold\" (Pop , 1992) : 1. Dancing Queen",
    "Beatles, \"Abbey Road\" (Rock , 1969) : 1. Come Together",
    "Queen, \"Jazz\" (Rock , 1978) : 2. Fat Bottomed Girls",
};
// Runs parallel to kLines: the path at an index is the file of the line at the same index.
const V kPaths{"/music/abba/gold.mp3", "/music/beatles/road.mp3", "/music/queen/jazz.mp3"};

struct FindCase {
  const char* name;
  std::string selected;
  int startLine;  // counted from 0, as the memo gives it
  std::int32_t hitCount;
  int expected;
};

class FindSelected : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindSelected, NamesTheLineInWhichTheHighlightStarts) {
  const FindCase& c = GetParam();
  EXPECT_EQ(FindSelectedLine({c.selected, c.startLine}, kLines.size(), c.hitCount), c.expected);
}

constexpr char kParagraphEnd[] = "\xE2\x80\xA9";

INSTANTIATE_TEST_SUITE_P(
    ResultsWindow, FindSelected,
    ::testing::Values(
        FindCase{"WholeSecondLine", kLines[1], 1, 3, 2},
        FindCase{"PartOfTheThirdLineThatAlsoStandsInTheSecond", "(Rock , 19", 2, 3, 3},
        FindCase{"WordOfTheThirdLineThatAlsoStandsInTheFirst", "Queen", 2, 3, 3},
        FindCase{"TripleClickedLineWithQtParagraphEnd", kLines[1] + kParagraphEnd, 1, 3, 2},
        FindCase{"TripleClickedLineWithWin32LineEnd", kLines[1] + "\r\n", 1, 3, 2},
        FindCase{"DragDownToTheStartOfTheNextLine", kLines[1].substr(9) + kParagraphEnd, 1, 3, 2},
        FindCase{"DragUpFromTheStartOfTheNextLine", kLines[0] + kParagraphEnd, 0, 3, 1},
        FindCase{"CaretOnly", "", 1, 3, -1},
        FindCase{"SelectionOverTwoLines", std::string("Queen") + kParagraphEnd + "Beat", 0, 3, -1},
        FindCase{"SelectionOverTwoWin32Lines", "Queen\r\nBeat", 0, 3, -1},
        FindCase{"ParagraphEndInsideStillSpansTwoLines",
                 std::string("Queen") + kParagraphEnd + "Beat" + kParagraphEnd, 0, 3, -1},
        FindCase{"OnlyOneParagraphEndIsDropped", kLines[1] + kParagraphEnd + kParagraphEnd, 1, 3,
                 -1},
        FindCase{"ParagraphEndAloneNamesNoLine", kParagraphEnd, 0, 3, -1},
        FindCase{"LoneLineFeedIsALineBreak", kLines[1] + "\n", 1, 3, -1},
        FindCase{"LinePastTheHitCount", "Fat Bottomed", 2, 2, -1},
        FindCase{"HitCountPastTheLines", "Fat Bottomed", 2, 9, 3},
        FindCase{"StartPastTheShownLines", "Fat", 3, 9, -1}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST(OneLine, LineBreaksInsideALineBecomeBlanks) {
  // CR, LF, U+2028 and U+2029 each become one blank. The last literal is split before "end"
  // because the letter e is a hex digit and would otherwise be read as part of the \xA9 escape.
  EXPECT_EQ(OneLine("two\nparts\rand\xE2\x80\xA8"
                    "more\xE2\x80\xA9"
                    "end"),
            "two parts and more end");
  EXPECT_EQ(OneLine("plain"), "plain");
}

// A results window already filled and shown. The form is built from the view and the services, so
// both must be declared before it.
struct Results {
  testing::RecordingServices services;
  testing::MemoryView view{kFilesWindow, FilesMP3Controls()};
  FilesMP3Form form{view, services};

  explicit Results(std::int32_t hitCount = 3) {
    // The callback holds this object's address, so a Results has to stay where it was created and
    // must not be copied or moved. It is set before the hand-over, so the form hears of clicks
    // from then on.
    view.changed = [this](std::string_view control) { form.UserChanged(control); };
    ResultsHandOver handOver;
    handOver.caption = "MP3 album/track information (/music)";
    handOver.saveTitle = "Save album/track information as";
    handOver.lines = kLines;
    handOver.paths = kPaths;
    handOver.hitCount = hitCount;
    form.ShowResultLines(std::move(handOver));
  }
};

TEST(HandOver, FillsAndShowsTheWindow) {
  Results r;
  EXPECT_EQ(r.view.Caption("fFilesMP3"), "MP3 album/track information (/music)");
  EXPECT_EQ(r.form.SaveTitle(), "Save album/track information as");
  EXPECT_EQ(r.view.Items("memoFiles"), kLines);
  EXPECT_EQ(r.form.HitCount(), 3);
  EXPECT_TRUE(r.view.IsVisible("fFilesMP3"));
  EXPECT_EQ(r.view.focus, "btSave");
  // Each search with hits gives Save info the focus again.
  r.view.focus.clear();
  ResultsHandOver again;
  again.lines = kLines;
  again.paths = kPaths;
  again.hitCount = 3;
  r.form.ShowResultLines(std::move(again));
  EXPECT_EQ(r.view.focus, "btSave");
}

// The break becomes a blank, so each hit keeps one row and the rows stay in step with the paths.
// This is a second hand-over to the same form, and the result shows that it replaces the first
// three lines instead of adding to them.
TEST(HandOver, ALineBreakInsideALineStaysOneLine) {
  Results r;
  ResultsHandOver handOver;
  handOver.lines = {"two\nparts", "next"};
  handOver.paths = {"/a/one.mp3", "/a/next.mp3"};
  handOver.hitCount = 2;
  r.form.ShowResultLines(std::move(handOver));
  EXPECT_EQ(r.view.Items("memoFiles"), (V{"two parts", "next"}));
}

// A search with hits that left files out, or could not read them: the note below the lines
// names them, the lines stay the hits, and a search that left nothing out hides the note.
TEST(HandOver, TheNoteBelowTheLinesNamesWhatTheSearchLeftOut) {
  Results r;
  r.form.FormCreate();
  int layOuts = 0;
  r.form.SetLayOut([&layOuts] { ++layOuts; });
  EXPECT_FALSE(r.view.IsVisible("memoLeftOut"));
  const auto handOver = [](SkipCounts skipped, std::vector<SkippedEntry> named) {
    ResultsHandOver h;
    h.lines = kLines;
    h.paths = kPaths;
    h.hitCount = 3;
    h.skipped = skipped;
    h.skippedNamed = std::move(named);
    return h;
  };
  r.form.ShowResultLines(handOver(
      {1, 1, 1}, {{"/music/private", SkipReason::Unreadable, "Permission denied", false},
                  {"/music/gone.mp3", SkipReason::Unreadable, "No such file or directory", true},
                  {"/music/a\nb.mp3", SkipReason::LineBreak, {}, true}}));
  EXPECT_TRUE(r.view.IsVisible("memoLeftOut"));
  EXPECT_TRUE(r.form.ShowsLeftOut());
  EXPECT_EQ(layOuts, 1);
  EXPECT_EQ(r.view.Items("memoFiles"), kLines);
  EXPECT_EQ(r.view.Items("memoLeftOut"),
            (V{"Not in these results: 1 file could not be read. 1 file was left out for its name. "
               "1 directory could not be searched.",
               "cannot read the directory \"/music/private\": Permission denied",
               "cannot read \"/music/gone.mp3\": No such file or directory",
               "the file \"/music/a b.mp3\" is left out: its name holds a line break"}));
  // A line of the note names no hit: Play file still wants a line of the hits.
  r.view.Highlight("memoLeftOut", 2, "gone.mp3");
  r.view.Click("btPlay");
  EXPECT_TRUE(r.services.opened.empty());

  // The same again keeps the layout; a search that left nothing out hides the note.
  r.form.ShowResultLines(handOver(
      {1, 0, 0}, {{"/music/gone.mp3", SkipReason::Unreadable, "No such file or directory", true}}));
  EXPECT_EQ(layOuts, 1);
  r.form.ShowResultLines(handOver({}, {}));
  EXPECT_FALSE(r.view.IsVisible("memoLeftOut"));
  EXPECT_FALSE(r.form.ShowsLeftOut());
  EXPECT_EQ(layOuts, 2);
}

struct LeftOutRow {
  const char* name;
  SkipCounts skipped;
  std::size_t named;
  V lines;
};

class LeftOutNote : public ::testing::TestWithParam<LeftOutRow> {};

TEST_P(LeftOutNote, CountsThenNamesThenTellsHowManyAreNotNamed) {
  const LeftOutRow& row = GetParam();
  std::vector<SkippedEntry> named;
  for (std::size_t i = 0; i < row.named; ++i)
    named.push_back({"/m/" + std::to_string(i + 1) + ".mp3", SkipReason::Unreadable,
                     "Permission denied", true});
  EXPECT_EQ(LeftOutLines(row.skipped, named), row.lines);
}

const LeftOutRow kLeftOutRows[] = {
    {"nothing_left_out", {}, 0, {}},
    {"one_named",
     {1, 0, 0},
     1,
     {"Not in these results: 1 file could not be read.",
      "cannot read \"/m/1.mp3\": Permission denied"}},
    {"more_counted_than_named",
     {3, 0, 0},
     1,
     {"Not in these results: 3 files could not be read.",
      "cannot read \"/m/1.mp3\": Permission denied", "2 more are not named here."}},
    {"one_not_named",
     {2, 0, 0},
     1,
     {"Not in these results: 2 files could not be read.",
      "cannot read \"/m/1.mp3\": Permission denied", "1 more is not named here."}},
};

INSTANTIATE_TEST_SUITE_P(ResultsWindow, LeftOutNote, ::testing::ValuesIn(kLeftOutRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpenDirectory, PassesTheDirectoryWithItsSeparator) {
  Results r;
  r.view.Highlight("memoFiles", 2, kLines[1]);
  r.view.Click("btBrowse");
  EXPECT_EQ(r.services.opened, V{"/music/beatles/"});
  EXPECT_TRUE(r.services.messages.empty());
}

TEST(PlayFile, OpensTheFileOfTheLine) {
  Results r;
  r.view.Highlight("memoFiles", 3, kLines[2]);
  r.view.Click("btPlay");
  EXPECT_EQ(r.services.opened, V{"/music/queen/jazz.mp3"});
}

TEST(PlayFile, AWordThatAlsoStandsInAnEarlierLineOpensTheFileOfItsOwnLine) {
  Results r;
  r.view.Highlight("memoFiles", 3, "Queen");
  r.view.Click("btPlay");
  EXPECT_EQ(r.services.opened, V{"/music/queen/jazz.mp3"});
}

// The system refuses to open what the button names: the error dialog says what and why.
struct OpenFailureCase {
  const char* button;
  const char* title;
  std::string path;
};

class OpenFailure : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(OpenFailure, ShowsTheErrorWithThePathAndTheSystemsWords) {
  const OpenFailureCase& c = GetParam();
  Results r;
  r.services.openFailures[c.path] = "No application is associated with it.";
  r.view.Highlight("memoFiles", 2, kLines[1]);
  r.view.Click(c.button);
  EXPECT_EQ(r.services.opened, V{c.path});
  ASSERT_EQ(r.services.messages.size(), 1u);
  EXPECT_EQ(r.services.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(r.services.messages[0].title, c.title);
  EXPECT_EQ(r.services.messages[0].text,
            "Cannot open \"" + c.path + "\": No application is associated with it.");
}

INSTANTIATE_TEST_SUITE_P(
    ResultsWindow, OpenFailure,
    ::testing::Values(OpenFailureCase{"btBrowse", "Open directory", "/music/beatles/"},
                      OpenFailureCase{"btPlay", "Play file", "/music/beatles/road.mp3"}),
    [](const ::testing::TestParamInfo<OpenFailureCase>& info) {
      return std::string(info.param.button);
    });

class NoSelection : public ::testing::TestWithParam<const char*> {};

TEST_P(NoSelection, ShowsTheErrorAndOpensNothing) {
  Results r;
  r.view.Click(GetParam());
  EXPECT_TRUE(r.services.opened.empty());
  // ASSERT ends the test here if there is no message, so that messages[0] below is never read from
  // an empty list.
  ASSERT_EQ(r.services.messages.size(), 1u);
  EXPECT_EQ(r.services.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(r.services.messages[0].title, "Invalid selection");
  EXPECT_EQ(r.services.messages[0].text, "You must select a file before using this button!");
}

INSTANTIATE_TEST_SUITE_P(ResultsWindow, NoSelection, ::testing::Values("btBrowse", "btPlay"));

class Save : public ::testing::Test {
 protected:
  // Each test gets an empty home directory, so whether "Documents" exists depends on the test and
  // not on the machine.
  void SetUp() override { setHome(home_.Str()); }
  static void setHome(const std::string& dir) {
#ifdef _WIN32
    _putenv_s("USERPROFILE", dir.c_str());
#else
    // The last argument lets setenv overwrite; with 0, a HOME that is already set would stay.
    setenv("HOME", dir.c_str(), 1);
#endif
  }
  testing::TempDir home_;
  // Separate from the home directory, so tests that look at what was saved do not meet folders
  // made in the home.
  testing::TempDir dir_;
};

TEST_F(Save, WritesCrLfLinesAndAddsTxt) {
  Results r;
  r.services.saveAnswers.push_back(dir_.Str("hits"));
  r.view.Click("btSave");
  ASSERT_EQ(r.services.saveAsked.size(), 1u);
  EXPECT_EQ(r.services.saveAsked[0].title, "Save album/track information as");
  EXPECT_EQ(r.services.saveAsked[0].defaultSuffix, ".txt");
  EXPECT_EQ(dir_.ReadBytes("hits.txt"),
            kLines[0] + "\r\n" + kLines[1] + "\r\n" + kLines[2] + "\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "hits"));
  EXPECT_TRUE(r.services.messages.empty());
}

TEST_F(Save, ReplacesAFileWithoutAsking) {
  dir_.WriteBytes("old.list", "a much longer text that was there before\r\n");
  Results r;
  r.services.saveAnswers.push_back(dir_.Str("old.list"));
  r.view.Click("btSave");
  EXPECT_EQ(dir_.ReadBytes("old.list"),
            kLines[0] + "\r\n" + kLines[1] + "\r\n" + kLines[2] + "\r\n");
  EXPECT_TRUE(r.services.messages.empty());
}

TEST_F(Save, StartsInDocumentsWhenThereIsOne) {
  {
    // The first window is asked while the home is still empty and must suggest no directory. The
    // block ends its life before "Documents" is made and a second window is asked.
    Results r;
    r.view.Click("btSave");
    EXPECT_EQ(r.services.saveAsked.at(0).initialDir, "");
  }
  home_.MakeDir("Documents");
  Results r;
  r.view.Click("btSave");
  EXPECT_EQ(r.services.saveAsked.at(0).initialDir,
            HomeDirectory() + "Documents" + PrefixSeparator(NativePathStyle()));
}

TEST_F(Save, CancelledWritesNothing) {
  Results r;
  r.view.Click("btSave");
  EXPECT_TRUE(r.services.messages.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

// Save info keeps what the user had: the mode, a symlink, hard links; the lines below are
// what every save here writes.
const std::string kSaved = kLines[0] + "\r\n" + kLines[1] + "\r\n" + kLines[2] + "\r\n";

// The names in a directory, sorted: no temporary file may be left among them.
V NamesIn(const std::filesystem::path& dir) {
  V names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Clicks Save info and answers the dialog with `path`; the messages it showed.
std::vector<testing::RecordingServices::Shown> SaveAs(const std::string& path) {
  Results r;
  r.services.saveAnswers.push_back(path);
  r.view.Click("btSave");
  return r.services.messages;
}

#ifndef _WIN32
class SaveKeepsTheMode : public Save, public ::testing::WithParamInterface<mode_t> {};

TEST_P(SaveKeepsTheMode, OfTheFileItReplaces) {
  dir_.WriteBytes("hits.txt", "the list saved before\r\n");
  chmod(dir_.Str("hits.txt").c_str(), GetParam());
  EXPECT_TRUE(SaveAs(dir_.Str("hits.txt")).empty());
  EXPECT_EQ(dir_.ReadBytes("hits.txt"), kSaved);
  struct stat st {};
  ASSERT_EQ(stat(dir_.Str("hits.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, GetParam());
  EXPECT_EQ(NamesIn(dir_.path()), V{"hits.txt"});
}

INSTANTIATE_TEST_SUITE_P(SaveInfo, SaveKeepsTheMode,
                         ::testing::Values(0600, 0640, 0604, 0660, 0755, 0200),
                         [](const ::testing::TestParamInfo<mode_t>& info) {
                           char text[16];
                           std::snprintf(text, sizeof text, "Mode%04o", info.param);
                           return std::string(text);
                         });

TEST_F(Save, ANewFileGetsTheModeOfTheUmask) {
  const mode_t before = umask(027);
  const auto messages = SaveAs(dir_.Str("new.txt"));
  umask(before);
  EXPECT_TRUE(messages.empty());
  struct stat st {};
  ASSERT_EQ(stat(dir_.Str("new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(Save, TheOwnerAndGroupAreKeptWhereTheUserMaySetThem) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  dir_.WriteBytes("hits.txt", "old\r\n");
  ASSERT_EQ(chown(dir_.Str("hits.txt").c_str(), 65534, 65534), 0);
  chmod(dir_.Str("hits.txt").c_str(), 02640);
  EXPECT_TRUE(SaveAs(dir_.Str("hits.txt")).empty());
  struct stat st {};
  ASSERT_EQ(stat(dir_.Str("hits.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 02640u);
  EXPECT_EQ(dir_.ReadBytes("hits.txt"), kSaved);
}

// The link stays a link, and the file it names gets the new content, saved beside it.
struct LinkCase {
  const char* name;
  std::string link;  // as the link holds it; "FILE" stands for the file's full path
  bool fileExists;
};

class SaveThroughALink : public Save, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SaveThroughALink, KeepsTheLinkAndWritesTheFileItNames) {
  const LinkCase& c = GetParam();
  dir_.MakeDir("lists");
  dir_.MakeDir("links");
  const std::string file = dir_.Str("lists/hits.txt");
  if (c.fileExists) {
    dir_.WriteBytes("lists/hits.txt", "old\r\n");
    chmod(file.c_str(), 0600);
  }
  const std::string target = c.link == "FILE" ? file : c.link;
  std::filesystem::create_symlink(target, dir_.path() / "links/first");
  std::filesystem::create_symlink("first", dir_.path() / "links/hits.txt");
  EXPECT_TRUE(SaveAs(dir_.Str("links/hits.txt")).empty());
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.path() / "links/hits.txt"));
  EXPECT_EQ(std::filesystem::read_symlink(dir_.path() / "links/first"), target);
  EXPECT_EQ(dir_.ReadBytes("lists/hits.txt"), kSaved);
  EXPECT_EQ(NamesIn(dir_.path() / "lists"), V{"hits.txt"});
  EXPECT_EQ(NamesIn(dir_.path() / "links"), (V{"first", "hits.txt"}));
  if (c.fileExists) {
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SaveInfo, SaveThroughALink,
    ::testing::Values(LinkCase{"Absolute", "FILE", true},
                      LinkCase{"Relative", "../lists/hits.txt", true},
                      LinkCase{"ToAFileStillToBeMade", "../lists/hits.txt", false}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(Save, AFileOfTwoHardLinksIsRewrittenSoBothNamesSeeTheNewContent) {
  dir_.WriteBytes("hits.txt", std::string(100000, 'o'));
  chmod(dir_.Str("hits.txt").c_str(), 0640);
  std::filesystem::create_hard_link(dir_.path() / "hits.txt", dir_.path() / "other name.txt");
  struct stat before {};
  ASSERT_EQ(stat(dir_.Str("hits.txt").c_str(), &before), 0);
  EXPECT_TRUE(SaveAs(dir_.Str("hits.txt")).empty());
  EXPECT_EQ(dir_.ReadBytes("hits.txt"), kSaved);
  EXPECT_EQ(dir_.ReadBytes("other name.txt"), kSaved);
  struct stat after {};
  ASSERT_EQ(stat(dir_.Str("hits.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(NamesIn(dir_.path()), (V{"hits.txt", "other name.txt"}));
}

// A folder that may not be written keeps what it holds: a new file cannot be made there, and
// a file that may be written is rewritten in place, as a plain write would, with no copy left.
TEST_F(Save, ARefusingFolderTakesNoNewFileButAWritableFileIsRewrittenInPlace) {
  dir_.MakeDir("lists");
  dir_.WriteBytes("lists/hits.txt", "the list saved before\r\n");
  chmod(dir_.Str("lists/hits.txt").c_str(), 0640);
  struct stat before {};
  ASSERT_EQ(stat(dir_.Str("lists/hits.txt").c_str(), &before), 0);
  chmod(dir_.Str("lists").c_str(), 0555);
  testing::TempDir tmp;
  setenv("TMPDIR", tmp.Str().c_str(), 1);
  std::vector<testing::RecordingServices::Shown> refused, rewritten;
  {
    testing::PermissionsApply apply;
    if (apply.active()) {
      refused = SaveAs(dir_.Str("lists/new.txt"));
      rewritten = SaveAs(dir_.Str("lists/hits.txt"));
    }
    if (!apply.active()) {
      chmod(dir_.Str("lists").c_str(), 0755);
      unsetenv("TMPDIR");
      GTEST_SKIP() << "permissions do not bind in this process";
    }
  }
  chmod(dir_.Str("lists").c_str(), 0755);
  unsetenv("TMPDIR");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].title, "Save info");
  EXPECT_EQ(refused[0].text,
            "The file \"" + dir_.Str("lists/new.txt") + "\" could not be saved: Permission denied");
  EXPECT_TRUE(rewritten.empty()) << rewritten[0].text;
  EXPECT_EQ(dir_.ReadBytes("lists/hits.txt"), kSaved);
  struct stat after {};
  ASSERT_EQ(stat(dir_.Str("lists/hits.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(NamesIn(dir_.path() / "lists"), V{"hits.txt"});
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

// What a plain write would not write, Save info does not replace either; the dialog says why.
struct RefusalCase {
  const char* name;
  void (*lay)(const testing::TempDir& dir);  // puts hits.txt in place
  std::string reason;
  bool needsRoot;
};

class SaveRefusal : public Save, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SaveRefusal, KeepsWhatStandsThereAndNamesTheReason) {
  const RefusalCase& c = GetParam();
  if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "only root may make a device or give a link";
  c.lay(dir_);
  if (IsSkipped() || HasFatalFailure()) return;
  struct stat before {};
  ASSERT_EQ(lstat(dir_.Str("hits.txt").c_str(), &before), 0);
  const auto messages = SaveAs(dir_.Str("hits.txt"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, DialogKind::Error);
  EXPECT_EQ(messages[0].title, "Save info");
  EXPECT_EQ(messages[0].text,
            "The file \"" + dir_.Str("hits.txt") + "\" could not be saved: " + c.reason);
  struct stat after {};
  ASSERT_EQ(lstat(dir_.Str("hits.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  if (S_ISREG(after.st_mode)) {
    EXPECT_EQ(dir_.ReadBytes("hits.txt"), "the list saved before\r\n");
  }
  for (const std::string& name : NamesIn(dir_.path()))
    EXPECT_EQ(name.find(".save~"), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(
    SaveInfo, SaveRefusal,
    ::testing::Values(RefusalCase{"ReadOnlyFile",
                                  [](const testing::TempDir& dir) {
                                    dir.WriteBytes("hits.txt", "the list saved before\r\n");
                                    chmod(dir.Str("hits.txt").c_str(), 0444);
                                  },
                                  "the file is read-only", false},
                      RefusalCase{"NamedPipe",
                                  [](const testing::TempDir& dir) {
                                    ASSERT_EQ(mkfifo(dir.Str("hits.txt").c_str(), 0600), 0);
                                  },
                                  "it is a named pipe (FIFO), not a regular file", false},
                      RefusalCase{
                          "LinkToADevice",
                          [](const testing::TempDir& dir) {
                            // A device of the test's own, not the system's /dev/null.
                            if (mknod(dir.Str("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                              GTEST_SKIP() << "no device can be made here";
                            std::filesystem::create_symlink("null", dir.path() / "hits.txt");
                          },
                          "it is a device, not a regular file", true},
                      RefusalCase{"AnotherUsersLinkInASharedFolder",
                                  [](const testing::TempDir& dir) {
                                    dir.WriteBytes("victim/.profile", "the user's profile\n");
                                    chmod(dir.Str().c_str(), 01777);
                                    std::filesystem::create_symlink("victim/.profile",
                                                                    dir.path() / "hits.txt");
                                    ASSERT_EQ(lchown(dir.Str("hits.txt").c_str(), 65534, 65534), 0);
                                  },
                                  std::string(kForeignLinkReason), true}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });
#endif

#ifdef _WIN32
// ReplaceFileW gives the new file the old one's attributes (and ACL).
TEST_F(Save, TheAttributesOfTheFileItReplacesAreKept) {
  dir_.WriteBytes("hits.txt", "old\r\n");
  const std::wstring file = dir_.path().wstring() + L"\\hits.txt";
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_TRUE(SaveAs(dir_.Str("hits.txt")).empty());
  EXPECT_EQ(dir_.ReadBytes("hits.txt"), kSaved);
  const DWORD attributes = GetFileAttributesW(file.c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN) << attributes;
  EXPECT_EQ(NamesIn(dir_.path()), V{"hits.txt"});
}

TEST_F(Save, AFileOfTwoHardLinksIsRewrittenSoBothNamesSeeTheNewContent) {
  dir_.WriteBytes("hits.txt", std::string(100000, 'o'));
  std::error_code ec;
  std::filesystem::create_hard_link(dir_.path() / "hits.txt", dir_.path() / "other name.txt", ec);
  if (ec) GTEST_SKIP() << "no hard links here: " << ec.message();
  EXPECT_TRUE(SaveAs(dir_.Str("hits.txt")).empty());
  EXPECT_EQ(dir_.ReadBytes("hits.txt"), kSaved);
  EXPECT_EQ(dir_.ReadBytes("other name.txt"), kSaved);
  EXPECT_EQ(NamesIn(dir_.path()), (V{"hits.txt", "other name.txt"}));
}

TEST_F(Save, ASymbolicLinkStaysALinkAndTheFileItNamesGetsTheContent) {
  dir_.MakeDir("lists");
  dir_.WriteBytes("lists/hits.txt", "old\r\n");
  std::error_code ec;
  std::filesystem::create_symlink(dir_.path() / "lists" / "hits.txt", dir_.path() / "link.txt", ec);
  if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
  EXPECT_TRUE(SaveAs(dir_.Str("link.txt")).empty());
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.path() / "link.txt"));
  EXPECT_EQ(dir_.ReadBytes("lists/hits.txt"), kSaved);
  EXPECT_EQ(NamesIn(dir_.path() / "lists"), V{"hits.txt"});
}

// What a plain write would not write, Save info does not replace either; the dialog says why.
TEST_F(Save, AReadOnlyFileIsNotReplaced) {
  dir_.WriteBytes("hits.txt", "old\r\n");
  const std::wstring file = dir_.path().wstring() + L"\\hits.txt";
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  const auto messages = SaveAs(dir_.Str("hits.txt"));
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            "The file \"" + dir_.Str("hits.txt") + "\" could not be saved: the file is read-only");
  EXPECT_EQ(dir_.ReadBytes("hits.txt"), "old\r\n");
  EXPECT_EQ(NamesIn(dir_.path()), V{"hits.txt"});
}

#endif

class SaveFailure : public ::testing::TestWithParam<const char*> {};

// Both targets fail because their parent cannot hold a file: "missing" does not exist, and
// "plain.txt" is an ordinary file used as a directory.
TEST_P(SaveFailure, ReportsAndLeavesNoFile) {
  const std::string target = GetParam();
  testing::TempDir dir;
  dir.WriteBytes("plain.txt", "x");
  Results r;
  r.services.saveAnswers.push_back(dir.Str(target));
  r.view.Click("btSave");
  ASSERT_EQ(r.services.messages.size(), 1u);
  EXPECT_EQ(r.services.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(r.services.messages[0].title, "Save info");
  EXPECT_NE(r.services.messages[0].text.find(dir.Str(target)), std::string::npos);
  // The reason differs between systems, so the test asks only for the path and for more than 30
  // further characters instead of one exact text.
  EXPECT_GT(r.services.messages[0].text.size(), dir.Str(target).size() + 30);
  EXPECT_EQ(r.view.Items("memoFiles"), kLines);
  V left;
  // The walk is recursive so that a half-written file or a newly made "missing" folder would be
  // found at any depth.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, V{"plain.txt"});
}

INSTANTIATE_TEST_SUITE_P(ResultsWindow, SaveFailure,
                         ::testing::Values("missing/hits.txt", "plain.txt/hits.txt"));

struct KindCase {
  const char* name;
  std::string path;
  // Position of the type chosen in the save dialog; 0 leaves the decision to the extension of the
  // name.
  std::size_t fileType;
  SaveKind kind;
  std::string target;
};

class SaveKindRule : public ::testing::TestWithParam<KindCase> {};

TEST_P(SaveKindRule, ByTheChosenTypeOrTheNamesExtension) {
  const KindCase& c = GetParam();
  EXPECT_EQ(ChosenSaveKind(c.path, c.fileType), c.kind);
  EXPECT_EQ(SaveTarget(c.path, c.kind), c.target);
}

// Choosing the playlist type always gives a playlist, even for "hits.txt", whose name is kept.
// Otherwise only ".m3u8", in any case of letters, does so, and ".m3u" stays text. A suffix is
// added only if the name itself has none: in "/u.v/hits" the dot belongs to the directory, so the
// target becomes "/u.v/hits.m3u8".
INSTANTIATE_TEST_SUITE_P(
    SaveInfo, SaveKindRule,
    ::testing::Values(
        KindCase{"TextBareNameGetsTxt", "/u/hits", 0, SaveKind::Text, "/u/hits.txt"},
        KindCase{"TextOwnExtensionKept", "/u/hits.list", 0, SaveKind::Text, "/u/hits.list"},
        KindCase{"TypedM3u8IsAPlaylist", "/u/hits.m3u8", 0, SaveKind::Playlist, "/u/hits.m3u8"},
        KindCase{"TypedM3u8InCapitals", "/u/HITS.M3U8", 0, SaveKind::Playlist, "/u/HITS.M3U8"},
        KindCase{"PlaylistBareNameGetsM3u8", "/u/hits", kPlaylistFileType, SaveKind::Playlist,
                 "/u/hits.m3u8"},
        KindCase{"PlaylistDotInTheDirectoryOnly", "/u.v/hits", kPlaylistFileType,
                 SaveKind::Playlist, "/u.v/hits.m3u8"},
        KindCase{"PlaylistTypeWithOtherExtension", "/u/hits.txt", kPlaylistFileType,
                 SaveKind::Playlist, "/u/hits.txt"},
        KindCase{"M3uAloneIsText", "/u/hits.m3u", 0, SaveKind::Text, "/u/hits.m3u"}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

#ifdef _WIN32
// Playlists use the line end of the platform, while the text list has CR LF everywhere.
constexpr const char* kEnd = "\r\n";
#else
constexpr const char* kEnd = "\n";
#endif

TEST_F(Save, OffersTextAndPlaylistTypesTextFirst) {
  Results r;
  r.view.Click("btSave");
  ASSERT_EQ(r.services.saveAsked.size(), 1u);
  EXPECT_EQ(r.services.saveAsked[0].fileTypes, (V{"Text files (*.txt)", "Playlists (*.m3u8)"}));
}

TEST_F(Save, PlaylistTypeWritesThePlaylistReadingTagsTheSearchDidNotKeep) {
  const std::string tagged =
      dir_.WriteBytes("Jazz/so what.mp3",
                      testing::Id3v23({{"TPE1", "Miles Davis"}, {"TIT2", "So What"}}))
          .string();
  const std::string bare = dir_.WriteSized("Jazz/Untitled.mp3", 100).string();
  testing::RecordingServices services;
  testing::MemoryView view{kFilesWindow, FilesMP3Controls()};
  FilesMP3Form form{view, services};
  view.changed = [&](std::string_view control) { form.UserChanged(control); };
  EXPECT_TRUE(form.TakesTagValues());
  ResultsHandOver handOver;
  handOver.lines = {bare + " (0 MB, last modified 01.01.2020)",
                    tagged + " (0 MB, last modified 01.01.2020)"};
  handOver.paths = {bare, tagged};
  // The tags are read through the directories the hits were listed in.
  handOver.folders = testing::ListMp3Files(dir_.Str(), true, 0).directories;
  handOver.hitCount = 2;
  form.ShowResultLines(std::move(handOver));
  services.saveAnswers.push_back(dir_.Str("mix"));
  services.saveFileTypeAnswers.push_back(kPlaylistFileType);
  view.Click("btSave");
  EXPECT_TRUE(services.messages.empty());
  const std::string end = kEnd;
  EXPECT_EQ(dir_.ReadBytes("mix.m3u8"), "#EXTM3U" + end + "#EXTINF:-1,Untitled" + end + bare + end +
                                            "#EXTINF:-1,Miles Davis - So What" + end + tagged +
                                            end);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "mix.txt"));
}

#ifdef __linux__
// A small file system of its own, mounted for the test and filled to the last block.
class FullDisk {
 public:
  FullDisk() {
    if (geteuid() != 0) {
      skip_ = "mounting a small file system needs root";
      return;
    }
    if (mount("tmpfs", dir_.Str().c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) {
      skip_ = std::string("tmpfs cannot be mounted here: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~FullDisk() {
    if (mounted_) umount2(dir_.Str().c_str(), MNT_DETACH);
  }
  const std::string& skip() const { return skip_; }
  std::string Str(const std::string& name) const { return dir_.Str(name); }
  const std::filesystem::path& path() const { return dir_.path(); }
  std::string ReadBytes(const std::string& name) const { return dir_.ReadBytes(name); }
  void Fill() const {
    const int fd = open(dir_.Str("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
  }
  // Fills the disk but for about `room` bytes.
  void FillLeaving(std::size_t room) const {
    struct statvfs vfs {};
    ASSERT_EQ(statvfs(dir_.Str().c_str(), &vfs), 0);
    const std::size_t free = static_cast<std::size_t>(vfs.f_bavail) * vfs.f_frsize;
    ASSERT_GT(free, room);
    const int fd = open(dir_.Str("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string bytes(free - room, 'f');
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }

 private:
  testing::TempDir dir_;
  std::string skip_;
  bool mounted_ = false;
};
#endif

TEST(SaveOnAFullDisk, ReportsTheSystemsTextAndKeepsTheFileSavedBefore) {
#ifndef __linux__
  GTEST_SKIP() << "the test mounts a small tmpfs, which needs Linux";
#else
  FullDisk disk;
  if (!disk.skip().empty()) GTEST_SKIP() << disk.skip();
  std::ofstream(disk.path() / "hits.txt", std::ios::binary) << "the list saved before\r\n";
  disk.Fill();
  Results r;
  r.services.saveAnswers.push_back(disk.Str("hits.txt"));
  r.view.Click("btSave");
  ASSERT_EQ(r.services.messages.size(), 1u);
  EXPECT_EQ(r.services.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(r.services.messages[0].title, "Save info");
  EXPECT_EQ(r.services.messages[0].text, "The file \"" + disk.Str("hits.txt") +
                                             "\" could not be saved: No space left on device");
  EXPECT_EQ(disk.ReadBytes("hits.txt"), "the list saved before\r\n");
  V left;
  for (const auto& entry : std::filesystem::directory_iterator(disk.path()))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (V{"filler", "hits.txt"}));
#endif
}

TEST(SaveOnAFullDisk, AFailedPlaylistKeepsTheOldFile) {
#ifndef __linux__
  GTEST_SKIP() << "the test mounts a small tmpfs, which needs Linux";
#else
  FullDisk disk;
  if (!disk.skip().empty()) GTEST_SKIP() << disk.skip();
  const std::string old = "#EXTM3U\n#EXTINF:-1,Old\n/old.mp3\n";
  std::ofstream(disk.path() / "hits.m3u8", std::ios::binary) << old;
  disk.Fill();
  Results r;
  r.services.saveAnswers.push_back(disk.Str("hits.m3u8"));
  r.view.Click("btSave");
  ASSERT_EQ(r.services.messages.size(), 1u);
  EXPECT_EQ(r.services.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(r.services.messages[0].title, "Save info");
  EXPECT_NE(r.services.messages[0].text.find(disk.Str("hits.m3u8")), std::string::npos);
  EXPECT_EQ(disk.ReadBytes("hits.m3u8"), old);
#endif
}

#ifdef __linux__
// Hands the results window 1000 lines of 100 bytes each with their line ends.
void ShowThousandLines(Results& r) {
  ResultsHandOver handOver;
  for (int i = 0; i < 1000; ++i) {
    handOver.lines.push_back(std::string(98, 'a' + i % 26));
    handOver.paths.push_back("/music/" + std::to_string(i) + ".mp3");
  }
  handOver.hitCount = 1000;
  r.form.ShowResultLines(std::move(handOver));
}
#endif

// The rewrite of a file of two hard links fails midway, as the disk fills: the file holds part
// of the new content, and the whole of it stays in the temporary copy that the message names.
TEST(SaveOnAFullDisk, AFailedRewriteInPlaceKeepsTheWholeNewContentInItsCopy) {
#ifndef __linux__
  GTEST_SKIP() << "the test mounts a small tmpfs, which needs Linux";
#else
  FullDisk disk;
  if (!disk.skip().empty()) GTEST_SKIP() << disk.skip();
  std::ofstream(disk.path() / "hits.txt", std::ios::binary) << std::string(4096, 'o');
  std::filesystem::create_hard_link(disk.path() / "hits.txt", disk.path() / "other.txt");
  Results r;
  ShowThousandLines(r);
  // Room for the copy (100,000 bytes), not for the file to grow by as much again.
  disk.FillLeaving(120 * 1024);
  r.services.saveAnswers.push_back(disk.Str("hits.txt"));
  r.view.Click("btSave");
  ASSERT_EQ(r.services.messages.size(), 1u);
  const std::string& text = r.services.messages[0].text;
  const std::string lead = "The file \"" + disk.Str("hits.txt") +
                           "\" could not be saved: No space left on device; the file holds part of "
                           "the new content, all of it is in \"";
  ASSERT_EQ(text.rfind(lead, 0), 0u) << text;
  const std::string copy = text.substr(lead.size(), text.size() - lead.size() - 1);
  std::string whole;
  for (const std::string& line : r.view.Items("memoFiles")) whole += line + "\r\n";
  EXPECT_EQ(disk.ReadBytes(std::filesystem::path(copy).filename().string()), whole);
  EXPECT_EQ(disk.ReadBytes("hits.txt"), disk.ReadBytes("other.txt"));
  EXPECT_NE(disk.ReadBytes("hits.txt"), std::string(4096, 'o'));
#endif
}

// A file in a folder that may not be written is rewritten in place; when that fails midway as
// the disk fills, the whole new content is in a copy in the temporary folder, which the message
// names, or, where none could be made there either, the message says why there is none.
class SaveInARefusingFolderOnAFullDisk : public ::testing::TestWithParam<bool> {};

TEST_P(SaveInARefusingFolderOnAFullDisk, NamesTheCopyOrWhyThereIsNone) {
#ifndef __linux__
  GTEST_SKIP() << "the test mounts a small tmpfs, which needs Linux";
#else
  const bool copyPossible = GetParam();
  FullDisk disk;
  if (!disk.skip().empty()) GTEST_SKIP() << disk.skip();
  std::filesystem::create_directory(disk.path() / "lists");
  std::ofstream(disk.path() / "lists/hits.txt", std::ios::binary) << std::string(4096, 'o');
  chmod(disk.Str("lists").c_str(), 0555);
  testing::TempDir tmp;
  if (!copyPossible) chmod(tmp.Str().c_str(), 0555);
  setenv("TMPDIR", tmp.Str().c_str(), 1);
  Results r;
  ShowThousandLines(r);
  disk.FillLeaving(20 * 1024);
  r.services.saveAnswers.push_back(disk.Str("lists/hits.txt"));
  {
    testing::PermissionsApply apply;
    if (apply.active()) r.view.Click("btSave");
  }
  unsetenv("TMPDIR");
  chmod(disk.Str("lists").c_str(), 0755);
  chmod(tmp.Str().c_str(), 0755);
  if (r.services.saveAsked.empty()) GTEST_SKIP() << "permissions do not bind in this process";
  ASSERT_EQ(r.services.messages.size(), 1u);
  const std::string& text = r.services.messages[0].text;
  const std::string lead = "The file \"" + disk.Str("lists/hits.txt") +
                           "\" could not be saved: No space left on device; the file holds part of "
                           "the new content, ";
  ASSERT_EQ(text.rfind(lead, 0), 0u) << text;
  EXPECT_NE(disk.ReadBytes("lists/hits.txt"), std::string(4096, 'o'));
  if (copyPossible) {
    const std::string copyLead = lead + "all of it is in \"";
    ASSERT_EQ(text.rfind(copyLead + tmp.Str("hits.txt.save~"), 0), 0u) << text;
    const std::string copy = text.substr(copyLead.size(), text.size() - copyLead.size() - 1);
    std::string whole;
    for (const std::string& line : r.view.Items("memoFiles")) whole += line + "\r\n";
    EXPECT_TRUE(tmp.ReadBytes(copy) == whole) << copy;
    EXPECT_EQ(NamesIn(tmp.path()).size(), 1u);
  } else {
    EXPECT_EQ(text,
              lead + "and no copy of it could be kept (" + tmp.Str() + "/: Permission denied)");
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
  }
  EXPECT_EQ(NamesIn(disk.path() / "lists"), V{"hits.txt"});
#endif
}

INSTANTIATE_TEST_SUITE_P(SaveInfo, SaveInARefusingFolderOnAFullDisk, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "CopyInTheTemporaryFolder"
                                                         : "NoCopyAnywhere");
                         });

TEST(Close, HidesAndKeepsTheLines) {
  Results r;
  r.view.Click("btClose");
  EXPECT_FALSE(r.view.IsVisible("fFilesMP3"));
  // Closing only hides the window: lines and hit count stay in place.
  EXPECT_EQ(r.view.Items("memoFiles"), kLines);
  EXPECT_EQ(r.form.HitCount(), 3);
}

}  // namespace
}  // namespace quavora
