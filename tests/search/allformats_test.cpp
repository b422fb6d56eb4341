// Searches with every format on and off over a tree of MP3, FLAC, Ogg (Vorbis, Opus) and MP4
// files built byte by byte: what the listing takes, that a listing of one kind never serves a
// search of the other, the companion of the list file, the limit and the left-out files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "search/listfile.h"
#include "search/listinfo.h"
#include "support/formatbuilder.h"
#include "support/listing.h"
#include "support/searchrunfixture.h"
#include "support/skiprecorder.h"
#include "support/tagbuilder.h"
#include "support/tagfile.h"

namespace quavora {
namespace {

namespace fs = std::filesystem;
using namespace quavora::testing;

std::string Mp3(const std::string& artist, const std::string& album) {
  return TagBuilder(3)
             .Frame("TPE1", Latin1Data(artist))
             .Frame("TALB", Latin1Data(album))
             .Frame("TIT2", Latin1Data("Song"))
             .Frame("TRCK", Latin1Data("1"))
             .Bytes() +
         kAudio;
}

std::vector<std::string> Fields(const std::string& artist, const std::string& album) {
  return {"ARTIST=" + artist, "ALBUM=" + album, "TITLE=Song", "TRACKNUMBER=1"};
}

std::string Flac(const std::string& artist, const std::string& album) {
  return FlacFile({FlacBlock(0, StreamInfo(44100, 441000)),
                   FlacBlock(4, VorbisComment(Fields(artist, album)), true)},
                  std::string(64, '\xAA'));
}

std::string Vorbis(const std::string& artist, const std::string& album) {
  OggWriter ogg(7);
  ogg.Packet(VorbisIdentification(44100), 0, true);
  ogg.Packet(VorbisCommentPacket(Fields(artist, album)), 0, true);
  ogg.Packet(std::string(100, 'x'), 441000, true);
  return ogg.Finish();
}

std::string Opus(const std::string& artist, const std::string& album) {
  OggWriter ogg(9);
  ogg.Packet(OpusHead(312), 0, true);
  ogg.Packet(OpusTags(Fields(artist, album)), 0, true);
  ogg.Packet(std::string(100, 'x'), 480312, true);
  return ogg.Finish();
}

std::string Mp4(const std::string& artist, const std::string& album) {
  const std::string items = IlstItem(
                                "\xA9"
                                "ART",
                                {artist}) +
                            IlstItem(
                                "\xA9"
                                "alb",
                                {album}) +
                            IlstItem(
                                "\xA9"
                                "nam",
                                {"Song"}) +
                            TrackItem(1, 0);
  return Ftyp() + Atom("mdat", std::string(200, '\0')) +
         Atom("moov", FullAtom("mvhd", 0, Mvhd(1000, 10000)) +
                          AudioTrak(44100, 441000, 44100, 128000) + UdtaWithItems(items));
}

class AllFormats : public SearchRunFixture {
 protected:
  AllFormats() {
    tmp_.WriteBytes("Music/a.mp3", Mp3("Abba", "A mp3"));
    tmp_.WriteBytes("Music/b.flac", Flac("Abba", "B flac"));
    tmp_.WriteBytes("Music/c.OGG", Vorbis("Abba", "C ogg"));
    tmp_.WriteBytes("Music/sub/d.opus", Opus("Abba", "D opus"));
    tmp_.WriteBytes("Music/sub/e.m4a", Mp4("Abba", "E m4a"));
    tmp_.WriteBytes("Music/sub/f.M4B", Mp4("Abba", "F m4b"));
    tmp_.WriteBytes("Music/sub/g.oga", Vorbis("Abba", "G oga"));
    tmp_.WriteBytes("Music/other.flac", Flac("Queen", "Other"));
    tmp_.WriteBytes("Music/tone.wav", "RIFF");
    tmp_.WriteBytes("Music/flac", Flac("Abba", "No extension"));
  }

  SearchRequest ArtistSearch(bool allFormats) const {
    SearchRequest request = Request(Music());
    request.group = SearchGroup::Tags;
    request.options.showFileInfo = false;
    request.options.allFormats = allFormats;
    request.tags.artist = TextCriterion{true, kTextEqual, "abba"};
    return request;
  }

  std::vector<std::string> Lines() const { return sink_.handOvers.back().lines; }

  const std::vector<std::string> mp3Only_{"Abba, \"A mp3\" ( , ) : 1. Song"};
  const std::vector<std::string> every_{
      "Abba, \"A mp3\" ( , ) : 1. Song", "Abba, \"B flac\" ( , ) : 1. Song",
      "Abba, \"C ogg\" ( , ) : 1. Song", "Abba, \"D opus\" ( , ) : 1. Song",
      "Abba, \"E m4a\" ( , ) : 1. Song", "Abba, \"F m4b\" ( , ) : 1. Song",
      "Abba, \"G oga\" ( , ) : 1. Song"};
};

TEST_F(AllFormats, AListingOfOneKindNeverServesASearchOfTheOther) {
  struct Step {
    const char* name;
    bool allFormats;
    bool listed;
  };
  const Step steps[] = {
      {"off, the first search", false, true},   {"off again, from the list file", false, false},
      {"on, after a listing off", true, true},  {"on again, from the list file", true, false},
      {"off, after a listing on", false, true}, {"on, after a listing off", true, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const SearchOutcome outcome = Run(ArtistSearch(step.allFormats));
    ASSERT_EQ(outcome.kind, OutcomeKind::Hits) << outcome.text;
    EXPECT_EQ(outcome.listed, step.listed);
    EXPECT_EQ(Lines(), step.allFormats ? every_ : mp3Only_);
    const std::optional<ListInfo> info =
        ReadListInfo(ListInfoPath(env_.listFilePath), state_->cache.listInfo);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->formats, step.allFormats ? ListedFormats::kAll : ListedFormats::kMp3);
    EXPECT_EQ(info->paths, step.allFormats ? 8 : 1);
  }
}

TEST_F(AllFormats, TheListFileStaysOnePathALine) {
  ASSERT_EQ(Run(ArtistSearch(false)).kind, OutcomeKind::Hits);
  EXPECT_EQ(tmp_.ReadBytes("Quavora.temp"), Music("a.mp3") + "\r\n");
  EXPECT_EQ(tmp_.ReadBytes("Quavora.temp.info"),
            "Quavora list info 1\r\nformats mp3\r\npaths 1\r\n");
  ASSERT_EQ(Run(ArtistSearch(true)).kind, OutcomeKind::Hits);
  std::string expected;
  for (const char* path : {"a.mp3", "b.flac", "c.OGG", "other.flac", "sub/d.opus", "sub/e.m4a",
                           "sub/f.M4B", "sub/g.oga"}) {
    expected += Music(path) + "\r\n";
  }
  EXPECT_EQ(tmp_.ReadBytes("Quavora.temp"), expected);
  EXPECT_EQ(tmp_.ReadBytes("Quavora.temp.info"),
            "Quavora list info 1\r\nformats all\r\npaths 8\r\n");
}

TEST_F(AllFormats, ACompanionThatIsNotTheOneWrittenCallsForAListing) {
  struct Row {
    const char* name;
    std::string bytes;  // put in the companion's place; empty: the companion removed
    bool adopted;       // taken as this program's own file, as an edit in place keeps it
  };
  const Row rows[] = {
      {"removed", "", false},
      {"replaced by another file", "Quavora list info 1\r\nformats all\r\npaths 8\r\n", false},
      {"of another version", "Quavora list info 2\r\nformats all\r\npaths 8\r\n", true},
      {"naming no known formats", "Quavora list info 1\r\nformats flac\r\npaths 8\r\n", true},
      {"without its paths", "Quavora list info 1\r\nformats all\r\n", true},
      {"with a record of no version", "Quavora list info 1\r\nformats all\r\npaths 8\r\nx 1\r\n",
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(Run(ArtistSearch(true)).kind, OutcomeKind::Hits);
    ASSERT_FALSE(Run(ArtistSearch(true)).listed);
    const std::string companion = ListInfoPath(env_.listFilePath);
    fs::remove(companion);
    if (!row.bytes.empty()) tmp_.WriteBytes("Quavora.temp.info", row.bytes);
    if (row.adopted) state_->cache.listInfo = AdoptListFile(companion);
    StampListingAgain(state_->cache);
    const SearchOutcome outcome = Run(ArtistSearch(true));
    EXPECT_TRUE(outcome.listed);
    EXPECT_EQ(Lines(), every_);
  }
}

TEST_F(AllFormats, TheFileLimitCountsEveryFormat) {
  // One MP3 file among eight listed of every format.
  SearchRequest off = ArtistSearch(false);
  off.limits.maxFiles = 1;
  EXPECT_EQ(Run(off).kind, OutcomeKind::Hits);
  SearchRequest on = ArtistSearch(true);
  on.limits.maxFiles = 7;
  const SearchOutcome over = Run(on);
  EXPECT_TRUE(over.listed);
  EXPECT_EQ(over.kind, OutcomeKind::TooManyFiles);
  EXPECT_EQ(over.text, "Number of files in searched directory exceeds limit of 7!");
  on.limits.maxFiles = 8;
  EXPECT_EQ(Run(on).kind, OutcomeKind::Hits);
  EXPECT_EQ(Lines(), every_);
}

TEST_F(AllFormats, LeftOutAndUnreadableFilesOfEveryFormatAreTold) {
#ifdef _WIN32
  GTEST_SKIP() << "names with line breaks and dangling links are POSIX cases";
#else
  tmp_.WriteBytes("Music/bad\nname.flac", Flac("Abba", "Bad"));
  fs::create_symlink(tmp_.Str("gone.opus"), Music("dangling.opus"));
  fs::create_symlink(tmp_.Str("gone.txt"), Music("dangling.txt"));
  SkipRecorder skips;
  skips.Hook(env_);
  ASSERT_EQ(Run(ArtistSearch(false)).kind, OutcomeKind::Hits);
  EXPECT_TRUE(skips.told.empty());
  const SearchOutcome on = Run(ArtistSearch(true));
  ASSERT_EQ(on.kind, OutcomeKind::Hits);
  ASSERT_EQ(skips.told.size(), 2u);
  EXPECT_EQ(skips.told[0], "file " + Music("bad\nname.flac") + ": line break");
  EXPECT_EQ(skips.told[1].rfind("file " + Music("dangling.opus") + ": ", 0), 0u) << skips.told[1];
  EXPECT_EQ(on.skipped.filesLeftOut + on.skipped.filesNotRead, 2);
  // A search that reads the list file tells of them again.
  skips.told.clear();
  const SearchOutcome again = Run(ArtistSearch(true));
  EXPECT_FALSE(again.listed);
  EXPECT_EQ(skips.told.size(), 2u);
#endif
}

TEST_F(AllFormats, FileCriteriaWorkAsForMp3Files) {
  SearchRequest request = Request(Music());
  request.options.allFormats = true;
  request.options.showFullPath = false;
  request.file.name = TextCriterion{true, kTextEqual, "b"};
  ASSERT_EQ(Run(request).kind, OutcomeKind::Hits);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0].rfind("b (", 0), 0u) << Lines()[0];
  EXPECT_EQ(Hits(Run(request)), std::vector<std::string>{Music("b.flac")});
}

}  // namespace
}  // namespace quavora
