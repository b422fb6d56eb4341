// The results window's logic on a view in memory: the hand-over, which line a highlight
// names, and what Save info, Open directory, Play file and Close do.
#include "ui/form/filesmp3form.h"

#include <gtest/gtest.h>
#ifdef __linux__
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/paths.h"
#include "form/memoryview.h"
#include "form/recordingservices.h"
#include "platform/filesystem.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"
#include "ui/form/filesform.h"

namespace quavora {
namespace {

using V = std::vector<std::string>;

const V kLines{
    "Abba, \"Gold\" (Pop , 1992) : 1. Dancing Queen",
    "Beatles, \"Abbey Road\" (Rock , 1969) : 1. Come Together",
    "Queen, \"Jazz\" (Rock , 1978) : 2. Fat Bottomed Girls",
};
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
  EXPECT_EQ(OneLine("two\nparts\rand\xE2\x80\xA8"
                    "more\xE2\x80\xA9"
                    "end"),
            "two parts and more end");
  EXPECT_EQ(OneLine("plain"), "plain");
}

struct Results {
  testing::RecordingServices services;
  testing::MemoryView view{kFilesWindow, FilesMP3Controls()};
  FilesMP3Form form{view, services};

  explicit Results(std::int32_t hitCount = 3) {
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

TEST(HandOver, ALineBreakInsideALineStaysOneLine) {
  Results r;
  ResultsHandOver handOver;
  handOver.lines = {"two\nparts", "next"};
  handOver.paths = {"/a/one.mp3", "/a/next.mp3"};
  handOver.hitCount = 2;
  r.form.ShowResultLines(std::move(handOver));
  EXPECT_EQ(r.view.Items("memoFiles"), (V{"two parts", "next"}));
}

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
  ASSERT_EQ(r.services.messages.size(), 1u);
  EXPECT_EQ(r.services.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(r.services.messages[0].title, "Invalid selection");
  EXPECT_EQ(r.services.messages[0].text, "You must select a file before using this button!");
}

INSTANTIATE_TEST_SUITE_P(ResultsWindow, NoSelection, ::testing::Values("btBrowse", "btPlay"));

class Save : public ::testing::Test {
 protected:
  void SetUp() override { setHome(home_.Str()); }
  static void setHome(const std::string& dir) {
#ifdef _WIN32
    _putenv_s("USERPROFILE", dir.c_str());
#else
    setenv("HOME", dir.c_str(), 1);
#endif
  }
  testing::TempDir home_;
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

class SaveFailure : public ::testing::TestWithParam<const char*> {};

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
  EXPECT_GT(r.services.messages[0].text.size(), dir.Str(target).size() + 30);
  EXPECT_EQ(r.view.Items("memoFiles"), kLines);
  V left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, V{"plain.txt"});
}

INSTANTIATE_TEST_SUITE_P(ResultsWindow, SaveFailure,
                         ::testing::Values("missing/hits.txt", "plain.txt/hits.txt"));

struct KindCase {
  const char* name;
  std::string path;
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

TEST(Close, HidesAndKeepsTheLines) {
  Results r;
  r.view.Click("btClose");
  EXPECT_FALSE(r.view.IsVisible("fFilesMP3"));
  EXPECT_EQ(r.view.Items("memoFiles"), kLines);
  EXPECT_EQ(r.form.HitCount(), 3);
}

}  // namespace
}  // namespace quavora
