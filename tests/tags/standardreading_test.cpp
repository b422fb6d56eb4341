// The two readings of a tag side by side: each rule of the standard reading, and what the
// program's own reading gives for the same file.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "keptfixtures.h"
#include "support/filetags.h"
#include "support/tagbuilder.h"
#include "tags/id3v2.h"
#include "tags/searchtags.h"

namespace quavora {
namespace {

using testing::BigEndianBytes;
using testing::DescribedData;
using testing::EncodedData;
using testing::Id3v1Fields;
using testing::Id3v1Tag;
using testing::kAudio;
using testing::Latin1Data;
using testing::ReadFileTag;
using testing::SearchFileTags;
using testing::SyncsafeBytes;
using testing::TagBuilder;
using testing::Unsynchronised;
using testing::Utf16BigEndianUnits;
using testing::Utf16Data;

// These two are bits of the tag header's flag byte, given to Flags.
constexpr std::uint8_t kUnsynchronisationFlag = 0x80;
constexpr std::uint8_t kExtendedHeaderFlag = 0x40;
// From here on the bits belong to the second flag byte of a frame, the last argument of Frame.
// Their meaning depends on the tag's version: compression is 0x08 in version 4 and 0x80 in version
// 3. The value 0x40 appears in both groups, but in different bytes.
constexpr std::uint8_t kV4Unsynchronised = 0x02;
constexpr std::uint8_t kV4DataLength = 0x01;
constexpr std::uint8_t kV4Grouped = 0x40;
constexpr std::uint8_t kV4Compressed = 0x08;
constexpr std::uint8_t kV3Compressed = 0x80;

// Called as Bytes({"...", n}), it builds a string of exactly n bytes. A bare literal would end at
// its first zero byte, and much of the data here holds zeros.
std::string Bytes(std::string_view text) { return std::string(text); }

// Sets neither track nor genre; the table below expects track "0" and an empty genre from it.
const Id3v1Fields kV1{.title = "V1 Title",
                      .artist = "V1 Artist",
                      .album = "V1 Album",
                      .year = "1987",
                      .comment = "Comment"};
// The blanks behind the artist are there on purpose, to be trimmed by the reading. Track and genre
// are set, and genre 17 must come out as its name.
const Id3v1Fields kV11{.title = "V1 Title",
                       .artist = "V1 Artist  ",
                       .album = "V1 Album",
                       .year = "1987",
                       .comment = "Comment",
                       .track = 7,
                       .genre = 17};

// One file with the value expected from each reading. The member pointer names the field of
// TagValues to compare, so one loop can serve rows about different fields.
struct Row {
  const char* name;
  std::string file;
  std::string TagValues::*value;
  std::string classic;   // the program's own reading
  std::string standard;  // the standard reading
};

class StandardReadingTest : public testing::KeptTagFileTest {};

TEST_F(StandardReadingTest, EachRuleGivesItsValueAndTheOwnReadingStaysAsItWas) {
  const Row rows[] = {
      {"a UTF-8 TPE1", TagBuilder(4).Frame("TPE1", EncodedData(3, "Beyonc\xC3\xA9")).Bytes(),
       &TagValues::artist, "", "Beyonc\xC3\xA9"},
      {"a UTF-16 title with the mark FE FF",
       TagBuilder(3).Frame("TIT2", EncodedData(1, Utf16BigEndianUnits(u"Hi"))).Bytes(),
       &TagValues::title, "\xEF\xBF\xBE\xE4\xA0\x80\xE6\xA4\x80", "Hi"},
      {"UTF-16BE without a mark",
       TagBuilder(4).Frame("TIT2", EncodedData(2, Bytes({"\0H\0i\0\xE9", 6}))).Bytes(),
       &TagValues::title, "", "Hi\xC3\xA9"},
      {"an extended header of version 3",
       TagBuilder(3)
               .Flags(kExtendedHeaderFlag)
               .Raw(BigEndianBytes(6, 4) + Bytes({"\0\0\0\0\0\0", 6}))
               .Frame("TIT2", Latin1Data("Title"))
               .Bytes() +
           kAudio,
       &TagValues::title, "", "Title"},
      {"an extended header of version 4",
       TagBuilder(4)
               .SyncsafeFrameSizes()
               .Flags(kExtendedHeaderFlag)
               .Raw(SyncsafeBytes(6) + Bytes({"\x01\0", 2}))
               .Frame("TIT2", Latin1Data("Title"))
               .Bytes() +
           kAudio,
       &TagValues::title, "", "Title"},
      {"a 200-byte version-4 COMM before TPE1 (size 00 00 01 48)",
       TagBuilder(4)
           .SyncsafeFrameSizes()
           .Frame("COMM", DescribedData(0, "eng", "", std::string(195, 'c')))
           .Frame("TPE1", Latin1Data("Artist"))
           .Padding(200)
           .Bytes(),
       &TagValues::artist, "", "Artist"},
      {"an unsynchronised version-3 tag",
       TagBuilder(3)
           .Flags(kUnsynchronisationFlag)
           .UnsynchronisedBody()
           .Frame("TIT2", Utf16Data(u"Hi"))
           .Frame("TPE1", Latin1Data("Artist"))
           .Bytes(),
       &TagValues::artist, "", "Artist"},
      {"an unsynchronised version-4 frame",
       TagBuilder(4)
           .SyncsafeFrameSizes()
           .Frame("TIT2", Unsynchronised(Utf16Data(u"Hi")), 0, kV4Unsynchronised)
           .Bytes(),
       &TagValues::title, "\xE4\xA3\xBE\xE6\xA4\x80", "Hi"},
      {"a data-length indicator",
       TagBuilder(4)
           .SyncsafeFrameSizes()
           .Frame("TIT2", SyncsafeBytes(7) + Utf16Data(u"Hi"), 0, kV4DataLength)
           .Bytes(),
       &TagValues::title, Bytes({"??H\0i", 5}), "Hi"},
      {"a grouping-identity byte",
       TagBuilder(4)
           .SyncsafeFrameSizes()
           .Frame("TIT2", "\x07" + Latin1Data("Title"), 0, kV4Grouped)
           .Bytes(),
       &TagValues::title, "", "Title"},
      {"a compressed version-3 frame",
       TagBuilder(3)
           .Frame("TIT2", Latin1Data("First"))
           .Frame("TIT2", BigEndianBytes(5, 4) + "x\x9CZz", 0, kV3Compressed)
           .Bytes(),
       &TagValues::title, "First", "First"},
      {"a compressed version-4 frame",
       TagBuilder(4)
           .SyncsafeFrameSizes()
           .Frame("TIT2", Latin1Data("First"))
           .Frame("TIT2", SyncsafeBytes(5) + "x\x9CZz", 0, kV4Compressed | kV4DataLength)
           .Bytes(),
       &TagValues::title, "x\x9CZz", "First"},
      {"a version-4 artist of two values",
       TagBuilder(4).Frame("TPE1", Latin1Data(Bytes({"Simon\0Garfunkel\0", 16}))).Bytes(),
       &TagValues::artist, Bytes({"Simon\0Garfunkel", 15}), "Simon / Garfunkel"},
      {"a tag cut short by the file's end",
       TagBuilder(3)
           .SizeBytes(SyncsafeBytes(5000))
           .Frame("TIT2", Latin1Data("Title"))
           .Frame("TPE1", Latin1Data("Artist"))
           .Bytes(),
       &TagValues::title, "", "Title"},
      {"an ID3v1 tag without an ID3v2 tag", kAudio + Id3v1Tag(kV1), &TagValues::artist, "",
       "V1 Artist"},
      {"an ID3v1 year", kAudio + Id3v1Tag(kV1), &TagValues::year, "", "1987"},
      {"an ID3v1 tag has no track", kAudio + Id3v1Tag(kV1), &TagValues::track, "0", "0"},
      {"an ID3v1 genre byte of 255 gives no genre", kAudio + Id3v1Tag(kV1), &TagValues::genre, "",
       ""},
      {"an ID3v1.1 track", kAudio + Id3v1Tag(kV11), &TagValues::track, "0", "7"},
      {"an ID3v1.1 genre byte", kAudio + Id3v1Tag(kV11), &TagValues::genre, "", "Rock"},
      {"ID3v1 text loses its trailing blanks", kAudio + Id3v1Tag(kV11), &TagValues::artist, "",
       "V1 Artist"},
      {"an ID3v1 tag behind an ID3v2 tag is not read",
       TagBuilder(3).Frame("TIT2", Latin1Data("V2 Title")).Bytes() + kAudio + Id3v1Tag(kV11),
       &TagValues::artist, "", ""},
      {"an ID3v2 title wins over the ID3v1 title",
       TagBuilder(3).Frame("TIT2", Latin1Data("V2 Title")).Bytes() + kAudio + Id3v1Tag(kV11),
       &TagValues::title, "V2 Title", "V2 Title"},
      {"ID3v1 text is Latin-1", kAudio + Id3v1Tag({.title = "Caf\xE9", .artist = "\xC5se"}),
       &TagValues::artist, "", "\xC3\x85se"},
      {"the full Latin-1 conversion",
       TagBuilder(3).Frame("TIT2", Latin1Data("\xC5\xE6\xF8\xFF\xE9\xA9")).Bytes(),
       &TagValues::title, "????\xC3\xA9?", "\xC3\x85\xC3\xA6\xC3\xB8\xC3\xBF\xC3\xA9\xC2\xA9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = Write(row.file);
    EXPECT_EQ(SearchFileTags(path).*row.value, row.classic);
    EXPECT_EQ(SearchFileTags(path, TagReading::kStandard).*row.value, row.standard);
  }
}

// The four values a tag search compares, as one line.
std::string Line(const TagValues& v) {
  return v.artist + " | " + v.album + " | " + v.title + " | " + v.track;
}

// What common taggers write against the standards, as the standard reading takes it; the
// program's own reading of the same files stays as it was.
TEST_F(StandardReadingTest, ReadsTheFaultsOfCommonTaggers) {
  struct Fault {
    const char* name;
    std::string file;
    std::string classic;
    std::string standard;
  };
  // A 186-byte frame: a plain size of 00 00 00 BA, read synchsafe as 58.
  const std::string comment186 = DescribedData(0, "eng", "", std::string(181, 'c'));
  const Fault faults[] = {
      {"version-4 frame sizes written as plain numbers",
       TagBuilder(4)
               .Frame("COMM", comment186)
               .Frame("TIT2", Latin1Data("Dancing Queen"))
               .Frame("TPE1", Latin1Data("ABBA"))
               .Frame("TALB", Latin1Data("Arrival"))
               .Frame("TRCK", Latin1Data("2"))
               .Padding(100)
               .Bytes() +
           kAudio,
       "ABBA | Arrival | Dancing Queen | 2", "ABBA | Arrival | Dancing Queen | 2"},
      // Read plainly, the 200-byte COMM (00 00 01 48) would end at 348, on the "ABBA" inside
      // TCOM's text: not a known ID, so the synchsafe walk, which meets five, wins.
      {"synchsafe sizes where a plain walk lands on text",
       TagBuilder(4)
               .SyncsafeFrameSizes()
               .Frame("COMM", DescribedData(0, "eng", "", std::string(195, 'c')))
               .Frame("TIT2", Latin1Data("Waterloo"))
               .Frame("TPE1", Latin1Data("ABBA"))
               .Frame("TCOM", Latin1Data(std::string(83, '-') + "ABBA and more"))
               .Frame("TALB", Latin1Data("Waterloo"))
               .Padding(100)
               .Bytes() +
           kAudio,
       " |  |  | 0", "ABBA | Waterloo | Waterloo | 0"},
      // Read synchsafe, the 200-byte COMM (00 00 00 C8) ends at 72, on a "TIT2" in its text
      // whose size reaches beyond the tag: as many known frames as the plain walk, which stays
      // inside the tag.
      {"as many known frames, and only the synchsafe walk reaches beyond the tag",
       TagBuilder(4)
               .Frame("TPE1", Latin1Data("ABBA"))
               .Frame("COMM",
                      DescribedData(0, "eng", "",
                                    std::string(67, '-') + "TIT2 and more" + std::string(115, '-')))
               .Frame("TIT2", Latin1Data("Fernando"))
               .Padding(20)
               .Bytes() +
           kAudio,
       "ABBA |  | Fernando | 0", "ABBA |  | Fernando | 0"},
      {"the extended-header flag of a 2.4 tag without an extended header",
       TagBuilder(4)
               .SyncsafeFrameSizes()
               .Flags(kExtendedHeaderFlag)
               .Frame("TIT2", Latin1Data("Title"))
               .Frame("TPE1", Latin1Data("Artist"))
               .Frame("TRCK", Latin1Data("1/9"))
               .Bytes() +
           kAudio,
       "Artist |  | Title | 1", "Artist |  | Title | 1"},
      {"the extended-header flag of a 2.3 tag without an extended header",
       TagBuilder(3)
               .Flags(kExtendedHeaderFlag)
               .Frame("TALB", Latin1Data("Album"))
               .Frame("TPE1", Latin1Data("Artist"))
               .Bytes() +
           kAudio,
       "Artist | Album |  | 0", "Artist | Album |  | 0"},
      {"a 2.3 tag whose frames carry 2.2 IDs",
       TagBuilder(3)
               .Frame(Bytes({"TT2\0", 4}), Latin1Data("Title"))
               .Frame(Bytes({"TP1\0", 4}), Latin1Data("Artist"))
               .Frame(Bytes({"TAL\0", 4}), Latin1Data("Album"))
               .Frame(Bytes({"TRK\0", 4}), Latin1Data("7"))
               .Frame(Bytes({"TOR\0", 4}), Latin1Data("1975"))
               .Bytes() +
           kAudio,
       " |  |  | 0", "Artist | Album | Title | 7"},
      {"several values in one 2.3 text frame",
       TagBuilder(3)
               .Frame("TPE1", Latin1Data(Bytes({"2 Unlimited\0Ray\0Anita", 22})))
               .Frame("TALB", Utf16Data(std::u16string(u"Get Ready!\0Remixes\0", 20)))
               .Bytes() +
           kAudio,
       Bytes({"2 Unlimited\0Ray\0Anita | Get Ready! |  | 0", 41}),
       "2 Unlimited / Ray / Anita | Get Ready! / Remixes |  | 0"},
      {"values in a 2.2 frame: terminators at the end add none, an empty one inside no separator",
       TagBuilder(2).Frame("TP1", Latin1Data(Bytes({"A\0\0B\0\0", 6}))).Bytes() + kAudio,
       Bytes({"A\0\0B |  |  | 0", 14}), "A / B |  |  | 0"},
      {"a 2.4 frame whose values end in an empty one, as mutagen reads U2 0 0",
       TagBuilder(4)
               .SyncsafeFrameSizes()
               .Frame("TPE1", Latin1Data(Bytes({"U2\0\0", 4})))
               .Frame("TALB", EncodedData(3, Bytes({"War\0\0", 5})))
               .Frame("TIT2", Utf16Data(std::u16string(u"Seconds\0\0", 9)))
               .Bytes() +
           kAudio,
       "U2 |  | Seconds | 0", "U2 | War | Seconds | 0"},
      {"the same text frame twice",
       TagBuilder(3).Frame("TPE1", Latin1Data("piman")).Frame("TPE1", Latin1Data("jzig")).Bytes() +
           kAudio,
       "jzig |  |  | 0", "piman / jzig |  |  | 0"},
      {"the same text frame four times, each with several values",
       TagBuilder(4)
               .SyncsafeFrameSizes()
               .Frame("TPE1", Latin1Data(Bytes({"Anita\0Ray", 9})))
               .Frame("TPE1", EncodedData(3, Bytes({"Ray\0Phil", 8})))
               .Frame("TPE1", Utf16Data(u"Phil"))
               .Frame("TPE1", Latin1Data(Bytes({"Anita\0Jean-Paul\0", 16})))
               .Bytes() +
           kAudio,
       Bytes({"Anita\0Jean-Paul |  |  | 0", 25}), "Anita / Ray / Phil / Jean-Paul |  |  | 0"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    const std::string path = Write(fault.file);
    EXPECT_EQ(Line(SearchFileTags(path)), fault.classic);
    EXPECT_EQ(Line(SearchFileTags(path, TagReading::kStandard)), fault.standard);
  }
}

// Version-2 IDs stand in the 10-byte headers of both later versions, for every field the search
// compares; a frame of an odd ID is passed over, and the frames after it are read.
TEST_F(StandardReadingTest, ReadsVersion2IdsInLaterTagsAndPassesOverOddIds) {
  const TagValues v3 = SearchFileTags(Write(TagBuilder(3)
                                                .Frame(Bytes({"TYE\0", 4}), Latin1Data("1999"))
                                                .Frame(Bytes({"TCO\0", 4}), Latin1Data("Jazz"))
                                                .Bytes() +
                                            kAudio),
                                      TagReading::kStandard);
  EXPECT_EQ(v3.year, "1999");
  EXPECT_EQ(v3.genre, "Jazz");
  const TagValues v4 = SearchFileTags(Write(TagBuilder(4)
                                                .SyncsafeFrameSizes()
                                                .Frame(Bytes({"TP1\0", 4}), Latin1Data("Artist"))
                                                .Frame(Bytes({"TAL\0", 4}), Latin1Data("Album"))
                                                .Bytes() +
                                            kAudio),
                                      TagReading::kStandard);
  EXPECT_EQ(Line(v4), "Artist | Album |  | 0");
  const TagValues odd = SearchFileTags(Write(TagBuilder(3)
                                                 .Frame("xyz1", Latin1Data("not a frame of ours"))
                                                 .Frame("TPE1", Latin1Data("After"))
                                                 .Bytes() +
                                             kAudio),
                                       TagReading::kStandard);
  EXPECT_EQ(Line(odd), "After |  |  | 0");
}

// The cut to 500 bytes applies to the joined values, not to each frame.
TEST_F(StandardReadingTest, CutsTheJoinedTextAt500Bytes) {
  const std::string a(300, 'a'), b(300, 'b');
  std::u16string wide(300, u'w');
  const std::string path = Write(TagBuilder(3)
                                     .Frame("TALB", Latin1Data(a))
                                     .Frame("TALB", Latin1Data(b))
                                     .Frame("TIT2", Utf16Data(wide))
                                     .Frame("TPE1", Latin1Data("x" + std::string(300, '\xE9')))
                                     .Bytes() +
                                 kAudio);
  const TagValues values = SearchFileTags(path, TagReading::kStandard);
  EXPECT_EQ(values.album, a + " / " + b.substr(0, 197));
  // 602 bytes of UTF-16 give 300 bytes of text, all kept.
  EXPECT_EQ(values.title, std::string(300, 'w'));
  // Each é takes two bytes: the cut falls before a character, at 499 bytes.
  std::string artist = "x";
  for (int k = 0; k < 249; ++k) artist += "\xC3\xA9";
  EXPECT_EQ(values.artist, artist);
}

TEST_F(StandardReadingTest, FillsTheSameFieldsOfTheReader) {
  const std::string file =
      TagBuilder(4)
          .SyncsafeFrameSizes()
          .Frame("TIT2", EncodedData(1, Utf16BigEndianUnits(u"Title")))
          .Frame("TRCK", EncodedData(3, "4/9"))
          .Frame("TDRC", EncodedData(3, "2005-03-01"))
          .Frame("TCON", EncodedData(3, "17"))
          .Frame("COMM", DescribedData(3, "eng", "desc", "Nice \xE2\x82\xAC"))
          .Frame("WXXX", DescribedData(1, "", testing::Utf16Units(u"home"), "http://x.org/\xE9"))
          .Frame("TCOM", Utf16Data(u"\U0001D11E clef"))
          .Padding(50)
          .Bytes() +
      kAudio;
  const std::string path = Write(file);
  ASSERT_TRUE(ReadFileTag(tag, path, TagReading::kStandard));
  EXPECT_TRUE(tag.HasTag);
  EXPECT_EQ(tag.TagVersion, 4);
  EXPECT_EQ(tag.TagSize, static_cast<std::int32_t>(file.size() - kAudio.size()));
  EXPECT_EQ(tag.Title, "Title");
  EXPECT_EQ(tag.Track, 4);
  EXPECT_EQ(tag.TrackText, "4/9");
  EXPECT_EQ(tag.Year, "2005");
  // A bare genre number stays as the genre rule leaves it.
  EXPECT_EQ(tag.Genre, "17");
  EXPECT_EQ(tag.Comment, "Nice \xE2\x82\xAC");
  EXPECT_EQ(tag.UserUrl, "http://x.org/\xC3\xA9");
  // A surrogate pair is one character.
  EXPECT_EQ(tag.Composer, "\xF0\x9D\x84\x9E clef");
  EXPECT_TRUE(tag.Utf8.Title && tag.Utf8.Comment && tag.Utf8.Genre && tag.Utf8.Composer);

  ASSERT_TRUE(ReadFileTag(tag, path));
  EXPECT_NE(tag.Title, "Title");
  EXPECT_EQ(tag.Comment, "");
  EXPECT_EQ(tag.Track, 0);
}

// The values that no result line shows, in both readings: the album artist (TPE2, TP2) and the
// composer (TCOM, TCM) as text frames, the comment as the reading chooses its COMM frame.
TEST_F(StandardReadingTest, AlbumArtistComposerAndCommentInBothReadings) {
  struct Values {
    std::string albumArtist, composer, comment;
    bool operator==(const Values&) const = default;
  };
  const auto read = [&](const std::string& file, TagReading reading) {
    const TagValues v = SearchFileTags(Write(file), reading, TagFields::kAll);
    return Values{v.albumArtist, v.composer, v.comment};
  };
  const std::string norm = " 00000A4E 00000A4E 00002B05 00002B05";
  const struct Case {
    const char* name;
    std::string file;
    Values classic, standard;
  } cases[] = {
      {"2.3 frames in Latin-1, folded as the other values",
       TagBuilder(3)
               .Frame("TPE2", Latin1Data("Bj\xF6rk"))
               .Frame("TCOM", Latin1Data(" Satie "))
               .Frame("COMM", DescribedData(0, "eng", "", "Caf\xE9"))
               .Bytes() +
           kAudio,
       {"Bj\xC3\xB6rk", "Satie", "Caf\xC3\xA9"},
       {"Bj\xC3\xB6rk", "Satie", "Caf\xC3\xA9"}},
      {"2.2 frames by their three-letter IDs",
       TagBuilder(2)
               .Frame("TP2", Utf16Data(u"Various"))
               .Frame("TCM", Latin1Data("Bach"))
               .Frame("COM", DescribedData(0, "eng", "", "Live"))
               .Bytes() +
           kAudio,
       {"Various", "Bach", "Live"},
       {"Various", "Bach", "Live"}},
      {"2.2 IDs in the 10-byte headers of a 2.3 tag",
       TagBuilder(3)
               .Frame(Bytes({"TP2\0", 4}), Latin1Data("Various"))
               .Frame(Bytes({"TCM\0", 4}), Latin1Data("Bach"))
               .Bytes() +
           kAudio,
       {"", "", ""},
       {"Various", "Bach", ""}},
      {"iTunes' numbers before the comment: the own reading takes the last COMM, the standard "
       "one the first with an empty description",
       TagBuilder(3)
               .Frame("COMM", DescribedData(0, "eng", "iTunNORM", norm))
               .Frame("COMM", DescribedData(0, "eng", "", "The comment"))
               .Frame("COMM", DescribedData(0, "eng", "iTunSMPB", " 00000000 00000210"))
               .Bytes() +
           kAudio,
       {"", "", "00000000 00000210"},
       {"", "", "The comment"}},
      {"no COMM without a description: the first COMM frame",
       TagBuilder(3)
               .Frame("COMM", DescribedData(0, "eng", "iTunNORM", norm))
               .Frame("COMM", DescribedData(0, "eng", "other", "Second"))
               .Bytes() +
           kAudio,
       {"", "", "Second"},
       {"", "", norm.substr(1)}},
      {"a UTF-16 description of a byte order mark alone is empty",
       TagBuilder(4)
               .SyncsafeFrameSizes()
               .Frame("COMM", DescribedData(1, "eng", testing::Utf16Units(u""),
                                            testing::Utf16Units(u"plain")))
               .Frame("COMM", DescribedData(1, "eng", testing::Utf16Units(u"x"),
                                            testing::Utf16Units(u"described")))
               .Bytes() +
           kAudio,
       {"", "", "described"},
       {"", "", "plain"}},
      {"values of a 2.4 text frame joined, the empty last one adding no separator",
       TagBuilder(4)
               .SyncsafeFrameSizes()
               .Frame("TPE2", EncodedData(3, Bytes({"Simon\0Garfunkel\0\0", 18})))
               .Bytes() +
           kAudio,
       {"", "", ""},
       {"Simon / Garfunkel", "", ""}},
      {"no tag", kAudio, {"", "", ""}, {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.file, TagReading::kClassic), c.classic);
    EXPECT_EQ(read(c.file, TagReading::kStandard), c.standard);
  }
}

TEST_F(StandardReadingTest, AnId3v1TagFillsTheFieldsButIsNoId3v2Tag) {
  const std::string path = Write(kAudio + Id3v1Tag(kV11));
  ASSERT_TRUE(ReadFileTag(tag, path, TagReading::kStandard));
  EXPECT_FALSE(tag.HasTag);
  EXPECT_EQ(tag.TagVersion, 0);
  EXPECT_EQ(tag.TagSize, 0);
  EXPECT_EQ(tag.Title, "V1 Title");
  EXPECT_EQ(tag.Album, "V1 Album");
  EXPECT_EQ(tag.Track, 7);
  EXPECT_EQ(tag.Genre, "Rock");
  EXPECT_EQ(tag.Comment, "");
  // A file too short for an ID3v1 tag, and one whose last 128 bytes do not begin "TAG".
  ASSERT_TRUE(ReadFileTag(tag, Write(Id3v1Tag(kV1).substr(1)), TagReading::kStandard));
  EXPECT_EQ(tag.Title, "");
  ASSERT_TRUE(ReadFileTag(tag, Write(Id3v1Tag(kV1) + "x"), TagReading::kStandard));
  EXPECT_EQ(tag.Title, "");
}

TEST_F(StandardReadingTest, TagSizesFollowTheStandards) {
  // Bit 7 of a header size byte is no part of the size; a version-3 footer flag means nothing.
  ASSERT_TRUE(ReadFileTag(tag,
                          Write(TagBuilder(3)
                                    .Flags(0x10)
                                    .SizeBytes(Bytes({"\0\0\x81\x0B", 4}))
                                    .Frame("TIT2", Latin1Data("T"))
                                    .Padding(120)
                                    .Bytes() +
                                kAudio),
                          TagReading::kStandard));
  EXPECT_EQ(tag.TagSize, 10 + 139);
  EXPECT_EQ(tag.Title, "T");
  // A tag longer than the file is as long as the file.
  const std::string cut = TagBuilder(4).SizeBytes(SyncsafeBytes(900)).Bytes() + "xyz";
  ASSERT_TRUE(ReadFileTag(tag, Write(cut), TagReading::kStandard));
  EXPECT_EQ(tag.TagSize, static_cast<std::int32_t>(cut.size()));
  ASSERT_TRUE(ReadFileTag(tag, Write(cut)));
  EXPECT_EQ(tag.TagSize, 0);
}

TEST_F(StandardReadingTest, AVersion2TagIsUnsynchronisedWhole) {
  const std::string file = TagBuilder(2)
                               .Flags(kUnsynchronisationFlag)
                               .UnsynchronisedBody()
                               .Frame("TT2", Utf16Data(u"\u00FFt"))
                               .Frame("TP1", Latin1Data("\xFF\xE9"))
                               .Bytes() +
                           kAudio;
  ASSERT_TRUE(ReadFileTag(tag, Write(file), TagReading::kStandard));
  EXPECT_EQ(tag.Title, "\xC3\xBFt");
  EXPECT_EQ(tag.Artist, "\xC3\xBF\xC3\xA9");
}

// Every size of the standard reading is checked against the tag: a size beyond it ends the
// walk, and the frames before it stay.
TEST_F(StandardReadingTest, SizesBeyondTheTagEndTheWalk) {
  struct Bounds {
    const char* name;
    std::string file;
    std::string title;
  };
  const Bounds rows[] = {
      {"a version-3 extended header larger than the tag",
       TagBuilder(3)
           .Flags(kExtendedHeaderFlag)
           .Raw(BigEndianBytes(0x7FFFFFF0, 4))
           .Frame("TIT2", Latin1Data("Title"))
           .Bytes(),
       ""},
      {"a version-4 extended header larger than the tag",
       TagBuilder(4)
           .Flags(kExtendedHeaderFlag)
           .Raw(SyncsafeBytes(5000) + Bytes({"\x01\0", 2}))
           .Frame("TIT2", Latin1Data("Title"))
           .Bytes(),
       ""},
      {"a version-4 extended header shorter than its least size",
       TagBuilder(4).Flags(kExtendedHeaderFlag).Raw(SyncsafeBytes(2)).Frame("TIT2", "\0T").Bytes(),
       ""},
      {"a synchsafe frame size beyond the tag",
       TagBuilder(4)
               .SyncsafeFrameSizes()
               .Frame("TIT2", Latin1Data("Title"))
               .FrameWithSize("TPE1", SyncsafeBytes(0x0FFFFFFF), Latin1Data("Artist"))
               .Bytes() +
           std::string(300, 'x'),
       "Title"},
      {"a version-3 frame size beyond the tag",
       TagBuilder(3)
           .Frame("TIT2", Latin1Data("Title"))
           .FrameWithSize("TIT2", BigEndianBytes(0xFFFFFFF0, 4), Latin1Data("Other"))
           .Bytes(),
       "Title"},
      {"an unsynchronised frame that ends in FF at the tag's end",
       TagBuilder(4)
           .SyncsafeFrameSizes()
           .Frame("TIT2", Unsynchronised(Latin1Data("Title\xFF")), 0, kV4Unsynchronised)
           .Bytes(),
       "Title\xC3\xBF"},
      {"an unsynchronised version-3 tag cut short by the file's end",
       TagBuilder(3)
           .Flags(kUnsynchronisationFlag)
           .SizeBytes(SyncsafeBytes(4000))
           .UnsynchronisedBody()
           .Frame("TIT2", Latin1Data("Title\xFF"))
           .FrameWithSize("TPE1", BigEndianBytes(3000, 4), "\0x")
           .Bytes(),
       "Title\xC3\xBF"},
      {"grouping and data-length bytes larger than the frame",
       TagBuilder(4)
           .SyncsafeFrameSizes()
           .Frame("TIT2", Latin1Data("Title"))
           .Frame("TIT2", "\0\0", 0, kV4Grouped | kV4DataLength)
           .Bytes(),
       "Title"},
  };
  for (const Bounds& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(ReadFileTag(tag, Write(row.file), TagReading::kStandard));
    EXPECT_EQ(tag.Title, row.title);
  }
}

}  // namespace
}  // namespace quavora
