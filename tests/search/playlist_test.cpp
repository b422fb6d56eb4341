// The M3U8 playlist of the hits: the text of each entry, absolute paths, the exact bytes
// with each system's line ends, and the tags read for hits that carry none.
#include "search/playlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/lineend.h"
#include "support/listing.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::Id3v23;
using testing::TempDir;
using V = std::vector<std::string>;

// One row serves two tests: the inputs of a hit together with the text and the path that its
// playlist entry must show.
struct Hit {
  const char* name;
  std::string artist;
  std::string title;
  std::string path;
  PathStyle style;
  std::string workingDir;
  std::string text;      // after #EXTINF:-1,
  std::string absolute;  // the path line
};

// In the last row each control character becomes one blank, so CR and LF give two. DEL gives one,
// and so does the three-byte UTF-8 line separator E2 80 A8: the replacement works on characters,
// not bytes. Without it a tag could break an entry into several lines. The other UTF-8 texts have
// to pass unchanged.
const std::vector<Hit> kHits{
    {"artist and title", "Miles Davis", "So What", "/music/Jazz/So What.mp3", PathStyle::Posix,
     "/home/u", "Miles Davis - So What", "/music/Jazz/So What.mp3"},
    {"no tag gives the name without .mp3", "", "", "Music/Untitled.MP3", PathStyle::Posix,
     "/home/u", "Untitled", "/home/u/Music/Untitled.MP3"},
    {"non-ASCII name kept as its bytes", "", "", "/music/Bj\xC3\xB6rk/\xCE\xA9 \xE2\x99\xAB.mp3",
     PathStyle::Posix, "/", "\xCE\xA9 \xE2\x99\xAB",
     "/music/Bj\xC3\xB6rk/\xCE\xA9 \xE2\x99\xAB.mp3"},
    {"Windows path made absolute in its own form", "", "Blue", "Music/Jazz\\Blue.mp3",
     PathStyle::Windows, "C:\\Users\\u", "Blue", "C:\\Users\\u\\Music\\Jazz\\Blue.mp3"},
    {"line break and controls become blanks", "Two\r\nLines", "Tab\there\x7F\xE2\x80\xA8.",
     "/m/x.mp3", PathStyle::Posix, "/", "Two  Lines - Tab here  .", "/m/x.mp3"},
};

// Entries come in the order of kHits, which lets the next test compare both by index.
std::vector<PlaylistEntry> Entries() {
  std::vector<PlaylistEntry> entries;
  for (const Hit& hit : kHits) {
    entries.push_back({PlaylistText(hit.artist, hit.title, hit.path, hit.style),
                       AbsolutePath(hit.path, hit.workingDir, hit.style)});
  }
  return entries;
}

TEST(Playlist, EachHitGivesItsTextAndAbsolutePath) {
  const std::vector<PlaylistEntry> entries = Entries();
  for (std::size_t i = 0; i < kHits.size(); ++i) {
    SCOPED_TRACE(kHits[i].name);
    EXPECT_EQ(entries[i].text, kHits[i].text);
    EXPECT_EQ(entries[i].path, kHits[i].absolute);
  }
}

// The expected bytes are written out instead of being built from kHits, so an error in joining
// cannot cancel itself out. The last line gets a line end as well.
TEST(Playlist, ExactBytesWithEachSystemsLineEnds) {
  // The lines carry no line ends of their own, so the same lines can be joined with either kind.
  const V lines = PlaylistLines(Entries());
  const std::string lf =
      "#EXTM3U\n"
      "#EXTINF:-1,Miles Davis - So What\n/music/Jazz/So What.mp3\n"
      "#EXTINF:-1,Untitled\n/home/u/Music/Untitled.MP3\n"
      "#EXTINF:-1,\xCE\xA9 \xE2\x99\xAB\n/music/Bj\xC3\xB6rk/\xCE\xA9 \xE2\x99\xAB.mp3\n"
      "#EXTINF:-1,Blue\nC:\\Users\\u\\Music\\Jazz\\Blue.mp3\n"
      "#EXTINF:-1,Two  Lines - Tab here  .\n/m/x.mp3\n";
  const std::string crlf =
      "#EXTM3U\r\n"
      "#EXTINF:-1,Miles Davis - So What\r\n/music/Jazz/So What.mp3\r\n"
      "#EXTINF:-1,Untitled\r\n/home/u/Music/Untitled.MP3\r\n"
      "#EXTINF:-1,\xCE\xA9 \xE2\x99\xAB\r\n/music/Bj\xC3\xB6rk/\xCE\xA9 \xE2\x99\xAB.mp3\r\n"
      "#EXTINF:-1,Blue\r\nC:\\Users\\u\\Music\\Jazz\\Blue.mp3\r\n"
      "#EXTINF:-1,Two  Lines - Tab here  .\r\n/m/x.mp3\r\n";
  EXPECT_EQ(JoinLines(lines, "\n"), lf);
  EXPECT_EQ(JoinLines(lines, "\r\n"), crlf);
#ifdef _WIN32
  // The native line end is tested against the literal for this system, not against the return
  // value of NativeLineEnd.
  EXPECT_EQ(JoinLines(lines, NativeLineEnd()), crlf);
#else
  EXPECT_EQ(JoinLines(lines, NativeLineEnd()), lf);
#endif
}

// No hits still gives a playlist with its header, not an empty file.
TEST(Playlist, WithoutHitsOnlyTheHeader) {
  EXPECT_EQ(JoinLines(PlaylistLines({}), "\n"), "#EXTM3U\n");
}

// With one value there is no " - " and no blank half. With neither, the file name is used and
// loses one ".mp3", so b.mp3.mp3 becomes b.mp3; a name without the extension stays whole. The
// style has to be right for the name to be split off at backslashes.
TEST(PlaylistText, TheOneValueTheTagHas) {
  EXPECT_EQ(PlaylistText("Abba", "", "/m/a.mp3", PathStyle::Posix), "Abba");
  EXPECT_EQ(PlaylistText("", "Waterloo", "/m/a.mp3", PathStyle::Posix), "Waterloo");
  EXPECT_EQ(PlaylistText("", "", "C:\\m\\b.mp3.mp3", PathStyle::Windows), "b.mp3");
  EXPECT_EQ(PlaylistText("", "", "C:\\m\\c", PathStyle::Windows), "c");
}

TEST(HitsPlaylist, CarriedTagValuesNameTheFiles) {
  TagValues davis;
  davis.artist = "Miles Davis";
  davis.title = "So What";
  const V lines =
      HitsPlaylist({"/m/1.mp3", "/m/2.mp3"}, {davis, TagValues{}}, {}, 2, "/", PathStyle::Posix);
  EXPECT_EQ(lines, (V{"#EXTM3U", "#EXTINF:-1,Miles Davis - So What", "/m/1.mp3", "#EXTINF:-1,2",
                      "/m/2.mp3"}));
}

TEST(HitsPlaylist, WithoutCarriedValuesEachHitsTagIsRead) {
  TempDir dir;
  const std::string tagged =
      dir.WriteBytes("tagged.mp3", Id3v23({{"TPE1", "Abba"}, {"TIT2", "Waterloo"}})).string();
  const std::string bare = dir.WriteSized("bare.mp3", 100).string();
  const std::string gone = dir.Str("gone.mp3");
  // The files are read through the directory their listing read.
  const std::vector<ListedDirectory> folders =
      testing::ListMp3Files(dir.Str(), false, 10).directories;
  ASSERT_EQ(folders.size(), 1u);
  const V lines =
      HitsPlaylist({tagged, bare, gone, "/not/counted.mp3"}, {}, folders, 3, "", NativePathStyle());
  const auto own = [](const std::string& path) {
    return AbsolutePath(path, "", NativePathStyle());
  };
  EXPECT_EQ(lines, (V{"#EXTM3U", "#EXTINF:-1,Abba - Waterloo", own(tagged), "#EXTINF:-1,bare",
                      own(bare), "#EXTINF:-1,gone", own(gone)}));
}

}  // namespace
}  // namespace quavora
