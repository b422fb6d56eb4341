#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "programrun.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::Id3v23;
using testing::TempDir;

using Result = testing::ProgramRun;

constexpr const char* kNoHits = "No MP3 files found whith selected search criteria!\n";

// Runs the built quavora-search with a home, a temporary directory and a locale of the
// test's own, and checks that it left nothing behind in that temporary directory.
class CliTest : public ::testing::Test {
 protected:
  // Music is not created here, because the default search directory depends on whether it exists:
  // a test that needs it writes files below it or makes it itself.
  CliTest() {
    home_ = tree_.MakeDir("home");
    tmp_ = tree_.MakeDir("tmp");
    env_["HOME"] = home_.string();
    env_["TMPDIR"] = tmp_.string();
    // LC_ALL overrides the other locale variables that the child inherits, so number and date
    // formats don't depend on the machine.
    env_["LC_ALL"] = "C.UTF-8";
    env_["LANG"] = "C.UTF-8";
  }

  Result Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{QUAVORA_SEARCH_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const Result run =
        testing::RunProgram(argv, testing::EnvironmentWith(env_), tree_.path(), workDir_);
    EXPECT_TRUE(std::filesystem::is_empty(tmp_)) << "the list file's directory was left behind";
    return run;
  }

  std::string Music() const { return (home_ / "Music").string(); }

  TempDir tree_;
  std::filesystem::path home_;
  std::filesystem::path tmp_;
  std::map<std::string, std::string> env_;
  std::filesystem::path workDir_;  // the program's working directory; empty: the test's own
};

// 5767168 bytes are 5.5 times 1048576, hence "5.5 MB". The text file beside the song must not
// appear.
TEST_F(CliTest, FileInformationLineUnderTheCLocale) {
  const auto song = tree_.WriteSized("home/Music/Song.mp3", 5767168);
  testing::SetModificationDate(song, {2018, 5, 31});
  tree_.WriteSized("home/Music/notes.txt", 10);
  const Result r = Run({"--file-info"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, song.string() + " (5.5 MB, last modified 31.05.2018)\n");
  EXPECT_EQ(r.err, "");
}

// The environment still says C.UTF-8, so the option has to win over it. Besides the comma, the
// date changes to a two-digit year, and --names-only drops both the directory and ".mp3".
TEST_F(CliTest, NamedLocaleGivesItsDecimalComma) {
  const auto song = tree_.WriteSized("home/Music/Song.mp3", 5767168);
  testing::SetModificationDate(song, {2018, 5, 31});
  const Result r = Run({"--file-info", "--names-only", "--locale", "de_DE"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Song (5,5 MB, last modified 31.05.18)\n");
}

// With --names-only the result lines begin with A, b and c, and the paths follow that order.
// Sorted as paths, b.mp3 would come before sub/A.mp3.
TEST_F(CliTest, PathsComeInResultLineOrder) {
  tree_.WriteSized("home/Music/b.mp3", 0);
  tree_.WriteSized("home/Music/sub/A.mp3", 0);
  tree_.WriteSized("home/Music/c.mp3", 0);
  const Result r = Run({"--file-info", "--names-only", "--paths", Music()});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, Music() + "/sub/A.mp3\n" + Music() + "/b.mp3\n" + Music() + "/c.mp3\n");
  const Result flat = Run({"--file-info", "--names-only", "--paths", "--no-subdirs", Music()});
  EXPECT_EQ(flat.out, Music() + "/b.mp3\n" + Music() + "/c.mp3\n");
}

TEST_F(CliTest, TagSearchPrintsAlbumTrackLines) {
  tree_.WriteBytes("home/Music/1.mp3", Id3v23({{"TPE1", "Beatles"},
                                               {"TALB", "Abbey Road"},
                                               {"TIT2", "Come Together"},
                                               {"TRCK", "1"},
                                               {"TCON", "Rock"},
                                               {"TYER", "1969"}}));
  tree_.WriteBytes("home/Music/2.mp3", Id3v23({{"TPE1", "Abba"}, {"TYER", "1976"}}));
  const Result r = Run({"--artist", "beat", "--artist-mode", "starts with the text"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Beatles, \"Abbey Road\" (Rock , 1969) : 1. Come Together\n");
  // 1976 lies after 1970 and 1969 does not. The hit has no title or track, so its line ends after
  // the bracket with a space and without the colon part.
  const Result years = Run({"--year", "1970", "--year-mode", "after"});
  EXPECT_EQ(years.exitCode, 0);
  EXPECT_EQ(years.out, "Abba, \"\" ( , 1976) \n");
}

// A UTF-8 version-4 tag and a file with only an ID3v1 tag: both are hits of the standard
// reading alone.
TEST_F(CliTest, StandardTagsReadUtf8AndId3v1) {
  tree_.WriteBytes("home/Music/v24.mp3",
                   testing::TagBuilder(4)
                           .SyncsafeFrameSizes()
                           .Frame("TPE1", testing::EncodedData(3, "Bj\xC3\xB6rk"))
                           .Frame("TALB", testing::EncodedData(3, "Homogenic"))
                           .Frame("TIT2", testing::EncodedData(3, "J\xC3\xB3ga"))
                           .Frame("TRCK", testing::EncodedData(3, "2"))
                           .Frame("TDRC", testing::EncodedData(3, "1997-09-22"))
                           .Bytes() +
                       std::string(64, '\xEE'));
  tree_.WriteBytes("home/Music/v1.mp3",
                   std::string(200, '\xEE') + testing::Id3v1Tag({.title = "Hyperballad",
                                                                 .artist = "Bj\xF6rk",
                                                                 .album = "Post",
                                                                 .year = "1995",
                                                                 .track = 3,
                                                                 .genre = 13}));
  tree_.WriteBytes("home/Music/other.mp3", Id3v23({{"TPE1", "Abba"}}));
  const std::vector<std::string> search{"--artist", "bj\xC3\xB6rk", Music()};
  // The same search without the option must find nothing, which proves that the hits below come
  // from --standard-tags.
  EXPECT_EQ(Run(search).exitCode, 1);
  std::vector<std::string> standard = search;
  standard.insert(standard.begin(), "--standard-tags");
  const Result r = Run(standard);
  EXPECT_EQ(r.exitCode, 0);
  // The date 1997-09-22 is cut to its year, the Latin-1 byte F6 of the ID3v1 artist comes out as
  // UTF-8 C3 B6, and genre number 13 is printed as Pop.
  EXPECT_EQ(r.out,
            "Bj\xC3\xB6rk, \"Homogenic\" ( , 1997) : 2. J\xC3\xB3ga\n"
            "Bj\xC3\xB6rk, \"Post\" (Pop , 1995) : 3. Hyperballad\n");
  EXPECT_EQ(r.err, "");
  // A file-data search reads the tags of its playlist in the same reading.
  const Result playlist = Run({"--standard-tags", "--name", "v24", "--m3u8", Music()});
  EXPECT_EQ(playlist.exitCode, 0);
  EXPECT_NE(playlist.out.find("#EXTINF:-1,Bj\xC3\xB6rk - J\xC3\xB3ga"), std::string::npos)
      << playlist.out;
}

// --fold-all: accents and case beyond A-Z in every text criterion, the genre and the name.
TEST_F(CliTest, FoldAllFindsBjorkForBjork) {
  tree_.WriteBytes("home/Music/1.mp3", Id3v23({{"TPE1", "Bj\xF6rk"},
                                               {"TALB", "Homog\xE9nic"},
                                               {"TIT2", "J\xF6ga"},
                                               {"TRCK", "1"},
                                               {"TCON", "\xC9lectro"},
                                               {"TYER", "1997"}}));
  tree_.WriteBytes("home/Music/2.mp3", Id3v23({{"TPE1", "Bjorn Again"}, {"TCON", "Electro"}}));
  tree_.WriteSized("home/Music/Caf\xC3\xA9 del Mar.mp3", 0);
  const std::string line =
      "Bj\xC3\xB6rk, \"Homog\xC3\xA9nic\" (\xC3\x89lectro , 1997) : 1. J\xC3\xB6ga\n";
  const struct Row {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string out;
  } rows[] = {
      {"the artist without the option", {"--artist", "bjork"}, 1, kNoHits},
      {"the artist", {"--fold-all", "--artist", "bjork"}, 0, line},
      {"the artist as a word",
       {"--fold-all", "--artist", "BJORK", "--artist-mode", "contains-word"},
       0,
       line},
      {"the album", {"--fold-all", "--album", "homogenic", "--album-mode", "equal"}, 0, line},
      {"the title", {"--fold-all", "--title", "JOGA"}, 0, line},
      {"case kept", {"--fold-all", "--case-sensitive", "--artist", "bjork"}, 1, kNoHits},
      {"case kept, accent folded",
       {"--fold-all", "--case-sensitive", "--artist", "Bjork"},
       0,
       line},
      {"the genre",
       {"--fold-all", "--genre", "electro", "--paths"},
       0,
       Music() + "/2.mp3\n" + Music() + "/1.mp3\n"},  // "Bjorn …" sorts before "Björk …"
      {"the genre without the option", {"--genre", "electro", "--paths"}, 0, Music() + "/2.mp3\n"},
      {"the name",
       {"--fold-all", "--name", "CAFE", "--paths"},
       0,
       Music() + "/Caf\xC3\xA9 del Mar.mp3\n"},
      {"the name without the option", {"--name", "cafe", "--paths"}, 1, kNoHits},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> args = row.args;
    args.push_back(Music());
    const Result r = Run(args);
    EXPECT_EQ(r.exitCode, row.exitCode);
    EXPECT_EQ(row.exitCode == 1 ? r.err : r.out, row.out);
  }
}

// Exit code 1 means a valid search without hits, 2 a criterion that can't be used. Messages are
// compared whole, and standard output must stay empty in both cases.
TEST_F(CliTest, OutcomesGiveTheirExitCodesAndMessages) {
  tree_.WriteSized("home/Music/Song.mp3", 100);
  struct Row {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  const std::vector<Row> rows{
      {"no hits", {"--name", "Other", "--name-mode", "equal"}, 1, kNoHits},
      {"empty name", {"--name", ""}, 2, "No file name specified!\n"},
      {"mode alone turns the criterion on",
       {"--size-mode", "smaller"},
       2,
       "File size must be greater than 0!\n"},
      {"unreadable number", {"--size", "12x"}, 2, "\"12x\" is an invalid integer\n"},
      {"date in another form",
       {"--date", "31/05/2018"},
       2,
       "The date's format is different from dd.mm.yyyy!\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Result r = Run(row.args);
    EXPECT_EQ(r.exitCode, row.exitCode);
    EXPECT_EQ(r.err, row.err);
    EXPECT_EQ(r.out, "");
  }
}

// Only a part of the message is compared here, but it must also point to --help.
TEST_F(CliTest, UsageErrorsNameTheProblem) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string problem;
  };
  const std::vector<Row> rows{
      {"both groups", {"--name", "a", "--artist", "b"}, "both groups"},
      {"unknown option", {"--bogus"}, "unknown option '--bogus'"},
      {"unknown mode word", {"--name-mode", "sideways"}, "unknown comparison 'sideways'"},
      {"missing value", {"--size"}, "--size needs a value"},
      {"two directories", {"/a", "/b"}, "more than one directory"},
      {"unknown locale", {"--locale", "xx_YY"}, "unknown locale 'xx_YY'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Result r = Run(row.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(row.problem), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(CliTest, LimitsGiveExitCodeThree) {
  const auto dir = tree_.MakeDir("many");
  // 2501 files are one more than the default limit of hits and still far below the limit of files.
  for (int i = 0; i < 2501; ++i) {
    std::ofstream(dir / ("f" + std::to_string(i) + ".mp3"));
  }
  const Result hits = Run({dir.string()});
  EXPECT_EQ(hits.exitCode, 3);
  EXPECT_EQ(hits.err, "Number of files found by actual search exceeds limit of 2500!\n");
  EXPECT_EQ(hits.out, "");
  // The same directory passes once the name filter leaves 1 + 10 + 100 + 1000 = 1111 hits: this
  // limit counts matches, not files looked at.
  const Result named = Run({"--name", "f1", "--name-mode", "starts", "--paths", dir.string()});
  EXPECT_EQ(named.exitCode, 0);
  // f1, f10 to f19, f100 to f199 and f1000 to f1999.
  EXPECT_EQ(std::count(named.out.begin(), named.out.end(), '\n'), 1111);
  // 5000 more files make 7501, one above the file limit. The hits are too many as well, but the
  // file limit is the one reported.
  for (int i = 2501; i < 7501; ++i) {
    std::ofstream(dir / ("f" + std::to_string(i) + ".mp3"));
  }
  const Result files = Run({dir.string()});
  EXPECT_EQ(files.exitCode, 3);
  EXPECT_EQ(files.err, "Number of files in searched directory exceeds limit of 7500!\n");

  const Result unlimited = Run({"--max-files", "0", "--max-hits", "0", "--paths", dir.string()});
  EXPECT_EQ(unlimited.exitCode, 0);
  EXPECT_EQ(unlimited.err, "");
  EXPECT_EQ(std::count(unlimited.out.begin(), unlimited.out.end(), '\n'), 7501);
  // The 1111 names starting with f1 are one more than 1110, while 7501 files stay below the raised
  // file limit.
  const Result raised = Run({"--max-files=20000", "--name", "f1", "--max-hits", "1110",
                             "--name-mode", "starts", dir.string()});
  EXPECT_EQ(raised.exitCode, 3);
  EXPECT_EQ(raised.err, "Number of files found by actual search exceeds limit of 1110!\n");
  const Result lowered = Run({"--max-files", "7000", dir.string()});
  EXPECT_EQ(lowered.exitCode, 3);
  EXPECT_EQ(lowered.err, "Number of files in searched directory exceeds limit of 7000!\n");
}

TEST_F(CliTest, MissingDirectoryIsUnusable) {
  const Result r = Run({tree_.Str("nowhere")});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(r.err, tree_.Str("nowhere") + ": No such file or directory\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(CliTest, WithoutMusicTheHomeDirectoryIsSearched) {
  const auto song = tree_.WriteSized("home/Song.mp3", 0);
  const Result r = Run({"--paths", "--no-subdirs"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, song.string() + "\n");
  // An empty Music directory is now preferred to the home directory, so the song beside it is no
  // longer found and the search ends without hits.
  tree_.MakeDir("home/Music");
  EXPECT_EQ(Run({"--paths"}).exitCode, 1);
}

// The tests' own reading of an M3U8 playlist: UTF-8 without a byte order mark, "#EXTM3U"
// first, then pairs of "#EXTINF:-1,TEXT" and an absolute path, every line ended by LF alone.
struct PlaylistEntry {
  std::string text;
  std::string path;
  // Equality compares text and path, while the order below uses the path alone, which is enough
  // because paths in one directory tree differ.
  bool operator==(const PlaylistEntry&) const = default;
  bool operator<(const PlaylistEntry& other) const { return path < other.path; }
};

// Found by GoogleTest through the argument's namespace, so it must stay in the same namespace as
// PlaylistEntry.
void PrintTo(const PlaylistEntry& entry, std::ostream* os) {
  *os << "{" << entry.text << ", " << entry.path << "}";
}

// Gives no value for any departure from the format. A header without entries is accepted and gives
// an empty list.
std::optional<std::vector<PlaylistEntry>> ReadPlaylist(const std::string& bytes) {
  // The test for empty must stand before back(), which is undefined on an empty string.
  if (bytes.find('\r') != std::string::npos || bytes.empty() || bytes.back() != '\n')
    return std::nullopt;
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    // The last byte is known to be a line feed, so find succeeds on each pass. Without that check,
    // end + 1 could wrap to 0 and the loop would not end.
    const std::size_t end = bytes.find('\n', start);
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  // One header plus pairs makes an odd count, 3 lines for one entry. This also keeps lines[i + 1]
  // in range below.
  if (lines.empty() || lines[0] != "#EXTM3U" || lines.size() % 2 != 1) return std::nullopt;
  std::vector<PlaylistEntry> entries;
  for (std::size_t i = 1; i < lines.size(); i += 2) {
    const std::string info = "#EXTINF:-1,";
    if (!lines[i].starts_with(info) || !lines[i + 1].starts_with('/')) return std::nullopt;
    entries.push_back({lines[i].substr(info.size()), lines[i + 1]});
  }
  return entries;
}

TEST_F(CliTest, PlaylistOfATagSearchFromARelativeDirectory) {
  const auto what = tree_.WriteBytes("home/Music/Jazz/So What.mp3",
                                     Id3v23({{"TPE1", "Miles Davis"}, {"TIT2", "So What"}}));
  const auto sessions = tree_.WriteBytes("home/Music/Jazz/Sessions.mp3",
                                         Id3v23({{"TPE1", "Miles Davis"}, {"TALB", "Sessions"}}));
  tree_.WriteBytes("home/Music/Rock/1.mp3", Id3v23({{"TPE1", "Beatles"}, {"TIT2", "Something"}}));
  // Makes the relative argument "Music" mean the directory in the test's home. The playlist must
  // still hold absolute paths.
  workDir_ = home_;
  const Result r = Run({"--artist", "Davis", "--m3u8", "Music"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(r.out.starts_with("\xEF\xBB\xBF"));
  const auto entries = ReadPlaylist(r.out);
  ASSERT_TRUE(entries) << r.out;
  // In the order of the album/track lines: 'Miles Davis, "" ...' before 'Miles Davis, "Sessions"'.
  EXPECT_EQ(*entries, (std::vector<PlaylistEntry>{{"Miles Davis - So What", what.string()},
                                                  {"Miles Davis", sessions.string()}}));
}

// The entry text depends on what is known: a title without an artist stands alone, and a file
// without tags is named by its file name without ".mp3".
TEST_F(CliTest, PlaylistOfAFileSearchReadsTheTagsAndIgnoresFileInformation) {
  const auto tagged = tree_.WriteBytes("home/Music/b.mp3", Id3v23({{"TIT2", "Only Title"}}));
  const auto bare = tree_.WriteSized("home/Music/a song.mp3", 10);
  const auto odd = tree_.WriteSized("home/Music/caf\xE9.mp3", 10);
  const Result r = Run(
      {"--file-info", "--names-only", "--size", "1", "--size-mode", "smaller", "--m3u8", Music()});
  EXPECT_EQ(r.exitCode, 0);
  auto entries = ReadPlaylist(r.out);
  ASSERT_TRUE(entries) << r.out;
  // The album/track lines of the three are alike, so their order is the sort's: compared by
  // path. A path that is not UTF-8 keeps its bytes, the only name a player can open.
  std::sort(entries->begin(), entries->end());
  std::vector<PlaylistEntry> expected{
      {"a song", bare.string()}, {"caf\xE9", odd.string()}, {"Only Title", tagged.string()}};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(*entries, expected);
}

TEST_F(CliTest, PlaylistWithoutHitsPrintsNothing) {
  tree_.WriteSized("home/Music/Song.mp3", 100);
  const Result r = Run({"--m3u8", "--name", "Other"});
  EXPECT_EQ(r.exitCode, 1);
  // Not even the "#EXTM3U" header may be written when there are no hits.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kNoHits);
  EXPECT_EQ(Run({"--m3u8", "--paths"}).exitCode, 2);
}

TEST_F(CliTest, HelpAndVersion) {
  const Result help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: quavora-search [OPTIONS] [DIRECTORY]\n"));
  EXPECT_NE(help.out.find("  --m3u8 "), std::string::npos);
  EXPECT_NE(help.out.find("--standard-tags"), std::string::npos);
  EXPECT_NE(help.out.find("  --max-files N "), std::string::npos);
  EXPECT_NE(help.out.find("  --max-hits N "), std::string::npos);
  const Result version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // The version is joined in at compile time, so this test and the program must be built with the
  // same QUAVORA_VERSION.
  EXPECT_EQ(version.out, "quavora-search " QUAVORA_VERSION "\n");
}

}  // namespace
}  // namespace quavora
