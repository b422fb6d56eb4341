#include "tags/id3v2.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "keptfixtures.h"
#include "platform/filebytesource.h"
#include "support/filetags.h"
#include "support/tagbuilder.h"
#include "tags/id3v2walk.h"
#include "tags/memorybytesource.h"

namespace quavora {
namespace {

using testing::BigEndianBytes;
using testing::DescribedData;
using testing::EncodedData;
using testing::kAudio;
using testing::Latin1Data;
using testing::ReadFileTag;
using testing::TagBuilder;
using testing::Utf16Data;

class ReadTagTest : public testing::KeptTagFileTest {};

// One frame for each main text field, in a version-3 tag with padding and audio behind it.
// TagBuilder writes the frames in the order of the calls, and the padding's zero bytes end the
// walk because zero cannot begin a frame ID.
TEST_F(ReadTagTest, ReadsTheTextFieldsOfAVersion3Tag) {
  const std::string file = TagBuilder(3)
                               .Frame("TIT2", Latin1Data("Title"))
                               .Frame("TPE1", Latin1Data("Artist"))
                               .Frame("TALB", Latin1Data("Album"))
                               .Frame("TRCK", Latin1Data("3/12"))
                               .Frame("TYER", Latin1Data("1999"))
                               .Frame("TCON", Latin1Data("(17)"))
                               .Frame("COMM", DescribedData(0, "eng", "desc", "Nice"))
                               .Frame("TCOM", Latin1Data("Composer"))
                               .Frame("TENC", Latin1Data("Encoder"))
                               .Frame("TCOP", Latin1Data("Rights"))
                               .Frame("TLAN", Latin1Data("eng"))
                               .Frame("WXXX", DescribedData(0, "", "home", "http://example.org"))
                               .Padding(100)
                               .Bytes() +
                           kAudio;
  ASSERT_TRUE(Read(file));
  EXPECT_TRUE(tag.HasTag);
  EXPECT_EQ(tag.TagVersion, 3);
  // TagSize counts the 10 header bytes, the frames and the padding, so it equals the file's length
  // less the audio.
  EXPECT_EQ(tag.TagSize, static_cast<std::int32_t>(file.size() - kAudio.size()));
  EXPECT_EQ(tag.Title, "Title");
  EXPECT_EQ(tag.Artist, "Artist");
  EXPECT_EQ(tag.Album, "Album");
  // The number is taken from the part before the slash, while TrackText keeps the frame's text
  // whole: "3/12" gives 3 and "3/12".
  EXPECT_EQ(tag.Track, 3);
  EXPECT_EQ(tag.TrackText, "3/12");
  EXPECT_EQ(tag.Year, "1999");
  // A genre number in parentheses is looked up in the genre table, so "(17)" becomes a name.
  EXPECT_EQ(tag.Genre, "Rock");
  // COMM carries a language and a description before its text; neither "eng" nor "desc" may show
  // up in the field. The same goes for the description "home" of WXXX below.
  EXPECT_EQ(tag.Comment, "Nice");
  EXPECT_EQ(tag.Composer, "Composer");
  EXPECT_EQ(tag.EncodedBy, "Encoder");
  EXPECT_EQ(tag.RightsNotice, "Rights");
  EXPECT_EQ(tag.Languages, "eng");
  EXPECT_EQ(tag.UserUrl, "http://example.org");
}

// Version 2 has three-character IDs and three-byte sizes, which makes a frame header 6 bytes
// instead of 10. A reader that stepped by 10 here would lose its place after the first frame, so
// the later fields check the step as well as the IDs.
TEST_F(ReadTagTest, ReadsAVersion2TagWithSixByteFrameHeaders) {
  ASSERT_TRUE(Read(TagBuilder(2)
                       .Frame("TT2", Latin1Data("Two"))
                       .Frame("TP1", Latin1Data("Artist"))
                       .Frame("TAL", Latin1Data("Album"))
                       .Frame("TRK", Latin1Data("7"))
                       .Frame("TCO", Latin1Data("(8)"))
                       .Frame("COM", DescribedData(0, "eng", "", "Comment"))
                       .Padding(20)
                       .Bytes() +
                   kAudio));
  EXPECT_EQ(tag.TagVersion, 2);
  EXPECT_EQ(tag.Title, "Two");
  EXPECT_EQ(tag.Artist, "Artist");
  EXPECT_EQ(tag.Album, "Album");
  EXPECT_EQ(tag.Track, 7);
  EXPECT_EQ(tag.Genre, "Jazz");
  EXPECT_EQ(tag.Comment, "Comment");
}

// The size misread from the bytes 32 00 00 is 3,276,800, so the next step lands beyond the tag and
// the walk is over. The artist stays because it was kept before that. The 600 bytes of padding
// make sure that the 500 bytes wanted from a large frame are there to be read, so a shortage of
// bytes is not what decides.
TEST_F(ReadTagTest, Version2TagsKeepOnlyTheirThreeCharacterIds) {
  // A 10-byte frame header in a version-2 tag is read as a 6-byte one: ID "TIT", size from
  // "2" 00 00, which runs far past the tag.
  ASSERT_TRUE(Read(TagBuilder(2)
                       .Frame("TP1", Latin1Data("Kept"))
                       .Raw("TIT2" + BigEndianBytes(5, 4) + std::string(2, '\0'))
                       .Raw(Latin1Data("Lost"))
                       .Padding(600)
                       .Bytes() +
                   kAudio));
  EXPECT_EQ(tag.Artist, "Kept");
  EXPECT_EQ(tag.Title, "");
}

// The ID "TT2" is padded with a blank to fill the four ID bytes of version 3. It begins with an
// uppercase letter, so the walk passes over it as an unknown frame and still reaches TPE1.
TEST_F(ReadTagTest, Version3TagsIgnoreThreeCharacterIds) {
  ASSERT_TRUE(Read(TagBuilder(3)
                       .Frame("TT2 ", Latin1Data("Not a title"))
                       .Frame("TPE1", Latin1Data("Artist"))
                       .Bytes() +
                   kAudio));
  EXPECT_EQ(tag.Title, "");
  EXPECT_EQ(tag.Artist, "Artist");
}

// With the wrong reading, the step after TIT2 would land on a zero byte and end the walk, leaving
// the artist empty. The artist is therefore the check on the size; the title would come out right
// either way.
TEST_F(ReadTagTest, Version4FrameSizesHaveEightBitsPerByte) {
  // 00 00 01 48 is 328 bytes; read with 7 bits per byte it would be 200, inside the zeros.
  std::string data = Latin1Data("Long");
  // Fills the frame up to its declared 328 bytes. The zeros behind "Long" must not become part of
  // the title.
  data.resize(328, '\0');
  ASSERT_TRUE(Read(TagBuilder(4)
                       .FrameWithSize("TIT2", std::string("\0\0\x01\x48", 4), data)
                       .Frame("TPE1", Latin1Data("Next"))
                       .Bytes() +
                   kAudio));
  EXPECT_EQ(tag.Title, "Long");
  EXPECT_EQ(tag.Artist, "Next");
}

// This reading does not skip an extended header, whatever the flag 0x40 says. The header's first
// byte is the top byte of its size, here 0, and no frame ID begins with 0, so the walk stops
// before it reaches TIT2. HasTag is still set because it depends on the tag header alone.
TEST_F(ReadTagTest, AnExtendedHeaderIsReadAsAFrameHeaderAndEndsTheWalk) {
  const std::string extendedHeader = BigEndianBytes(6, 4) + std::string(6, '\0');
  ASSERT_TRUE(Read(
      TagBuilder(3).Flags(0x40).Raw(extendedHeader).Frame("TIT2", Latin1Data("Behind")).Bytes() +
      kAudio));
  EXPECT_TRUE(tag.HasTag);
  EXPECT_EQ(tag.Title, "");
}

// The last argument of Frame is the second flag byte. Bit 0x80 keeps a frame from being stored in
// versions 3 and 4 alike, while 0x40 does not hinder it. The size of the skipped frame is still
// used for the step, or TPE1 would not be found.
TEST_F(ReadTagTest, FramesMarkedCompressedAreNotKeptAndTheWalkGoesOn) {
  for (const std::uint8_t version : {3, 4}) {
    SCOPED_TRACE(version);
    ASSERT_TRUE(Read(TagBuilder(version)
                         .Frame("TIT2", Latin1Data("Zipped"), 0x00, 0x80)
                         .Frame("TPE1", Latin1Data("After"), 0x00, 0x40)
                         .Bytes() +
                     kAudio));
    EXPECT_EQ(tag.Title, "");
    EXPECT_EQ(tag.Artist, "After");
  }
}

// The 500 bytes include the encoding byte, so 499 characters are left of the 1999. The step to the
// next frame must use the declared size of 2000 and not the 500 bytes kept; otherwise the walk
// would go on in the middle of the text and miss TPE1.
TEST_F(ReadTagTest, OnlyTheFirst500BytesOfALargeFrameAreKept) {
  ASSERT_TRUE(Read(TagBuilder(3)
                       .Frame("TIT2", Latin1Data(std::string(1999, 'a')))
                       .Frame("TPE1", Latin1Data("Next"))
                       .Bytes() +
                   kAudio));
  EXPECT_EQ(tag.Title, std::string(499, 'a'));
  EXPECT_EQ(tag.Artist, "Next");
}

// The picture data is far larger than the other frames and has no slot of its own. What counts is
// that the walk steps over 300,001 bytes and finds the frame behind them.
TEST_F(ReadTagTest, APictureFrameIsPassedOver) {
  ASSERT_TRUE(Read(TagBuilder(3)
                       .Frame("APIC", EncodedData(0, std::string(300000, '\x7F')))
                       .Frame("TIT2", Latin1Data("After the picture"))
                       .Bytes() +
                   kAudio));
  EXPECT_EQ(tag.Title, "After the picture");
}

// The reader must fetch more of the file as the walk moves on. The 40 TXXX frames take 1010 bytes
// each, so TALB begins at offset 10 + 40,400 = 40,410, and TPE1, behind three more frames of 5010
// bytes, at 55,459.
TEST_F(ReadTagTest, FramesFarBehindTheFirstBytesAreRead) {
  TagBuilder builder(3);
  for (int k = 0; k < 40; ++k) builder.Frame("TXXX", Latin1Data(std::string(999, 'x')));
  builder.Frame("TALB", Latin1Data("Far away"));
  for (int k = 0; k < 3; ++k) builder.Frame("PRIV", std::string(5000, 'p'));
  builder.Frame("TPE1", Latin1Data("Farther"));
  ASSERT_TRUE(Read(builder.Padding(10).Bytes() + kAudio));
  EXPECT_EQ(tag.Album, "Far away");
  EXPECT_EQ(tag.Artist, "Farther");
}

// TPE1 declares 100 bytes, but "Cut" with its encoding byte is 4, and the file ends there. A frame
// this small has to be there whole to be kept. The partial data is dropped without harm to the
// title or to the result of the read.
TEST_F(ReadTagTest, AFrameRunningPastTheEndOfTheFileIsNotKept) {
  // The tag's size fits the file; the second frame's declared data does not.
  const std::string file = TagBuilder(3)
                               .Frame("TIT2", Latin1Data("Kept"))
                               .FrameWithSize("TPE1", BigEndianBytes(100, 4), Latin1Data("Cut"))
                               .Bytes();
  ASSERT_TRUE(Read(file));
  EXPECT_EQ(tag.TagSize, static_cast<std::int32_t>(file.size()));
  EXPECT_EQ(tag.Title, "Kept");
  EXPECT_EQ(tag.Artist, "");
}

// The counterpart of the test above. The frame declares 2000 bytes and 600 are there, which covers
// the 500 that would be kept anyway, so the missing rest does not matter.
TEST_F(ReadTagTest, ALargeFrameWhoseFirst500BytesAreThereIsKeptThoughItRunsPastTheFile) {
  const std::string data = Latin1Data(std::string(599, 'b'));
  ASSERT_TRUE(Read(TagBuilder(3).FrameWithSize("TIT2", BigEndianBytes(2000, 4), data).Bytes()));
  EXPECT_EQ(tag.Title, std::string(499, 'b'));
}

// An empty frame counts as a later one and takes the slot, so "First" is gone rather than
// restored.
TEST_F(ReadTagTest, AFrameOfSizeZeroReplacesAnEarlierOne) {
  ASSERT_TRUE(Read(TagBuilder(3)
                       .Frame("TIT2", Latin1Data("First"))
                       .Frame("TIT1", Latin1Data("Group"))
                       .Frame("TIT2", "")
                       .Bytes() +
                   kAudio));
  // The empty TIT2 leaves the title empty, so the fallback frame gives it.
  EXPECT_EQ(tag.Title, "Group");
}

// A frame in encoding 2 or 3 is dropped before it reaches its slot, so the earlier text survives.
// One in encoding 0 or 1 takes the slot whatever it decodes to: the second row uses half a
// surrogate pair, which decodes to the replacement character U+FFFD, and that still pushes out
// "First".
TEST_F(ReadTagTest, ALaterFrameReplacesAnEarlierOneOnlyInEncoding0Or1) {
  struct Row {
    const char* name;
    std::uint8_t secondEncoding;
    const char* title;
  };
  for (const Row& row : {Row{"second in encoding 0 wins", 0, "Second"},
                         Row{"second in encoding 1 wins", 1, "\xEF\xBF\xBD"},
                         Row{"second in encoding 2 is passed over", 2, "First"},
                         Row{"second in encoding 3 is passed over", 3, "First"}}) {
    SCOPED_TRACE(row.name);
    const std::string second = row.secondEncoding == 0 ? Latin1Data("Second")
                               : row.secondEncoding == 1
                                   ? Utf16Data(u"\xD800")
                                   : EncodedData(row.secondEncoding, "Second");
    ASSERT_TRUE(Read(
        TagBuilder(3).Frame("TIT2", Latin1Data("First")).Frame("TIT2", second).Bytes() + kAudio));
    EXPECT_EQ(tag.Title, row.title);
  }
}

// There is no earlier comment to fall back on, so the field stays empty. The title behind it shows
// that the walk went on.
TEST_F(ReadTagTest, ACommentInEncoding3IsNeverKept) {
  ASSERT_TRUE(Read(TagBuilder(3)
                       .Frame("COMM", DescribedData(3, "eng", "", "UTF-8 text"))
                       .Frame("TIT2", Latin1Data("Title"))
                       .Bytes() +
                   kAudio));
  EXPECT_EQ(tag.Comment, "");
  EXPECT_EQ(tag.Title, "Title");
}

// The characters @ (0x40) and [ (0x5B) are the direct neighbours of A (0x41) and Z (0x5A), so both
// ends of the range are tested. This differs from an unknown ID that begins with an uppercase
// letter, which is stepped over.
TEST_F(ReadTagTest, AFirstIdByteOtherThanAnUppercaseLetterEndsTheWalk) {
  for (const char* id : {"tPE1", "1PE1", "@PE1", "[PE1"}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(Read(TagBuilder(3)
                         .Frame("TIT2", Latin1Data("Before"))
                         .Frame(id, Latin1Data("Odd"))
                         .Frame("TPE1", Latin1Data("After"))
                         .Bytes() +
                     kAudio));
    EXPECT_EQ(tag.Title, "Before");
    EXPECT_EQ(tag.Artist, "");
  }
}

// As a signed 32-bit number FF FF FF F0 is -16. Added to the position behind the 10-byte frame
// header it would lead 6 bytes back before that header, so the walk has to stop instead of
// stepping.
TEST_F(ReadTagTest, ANegativeFrameSizeEndsTheWalk) {
  ASSERT_TRUE(Read(TagBuilder(3)
                       .Frame("TIT2", Latin1Data("Before"))
                       .FrameWithSize("TALB", "\xFF\xFF\xFF\xF0", Latin1Data("Odd"))
                       .Frame("TPE1", Latin1Data("After"))
                       .Padding(600)
                       .Bytes() +
                   kAudio));
  EXPECT_EQ(tag.Title, "Before");
  EXPECT_EQ(tag.Album, "");
  EXPECT_EQ(tag.Artist, "");
}

// The second tag loses its 10-byte header, so its TPE1 frame follows the first tag directly and
// would be read as one more frame if the walk did not heed TagSize.
TEST_F(ReadTagTest, FramesBehindTheTagsEndAreNotRead) {
  ASSERT_TRUE(Read(TagBuilder(3).Frame("TIT2", Latin1Data("Inside")).Bytes() +
                   TagBuilder(3).Frame("TPE1", Latin1Data("Outside")).Bytes().substr(10) + kAudio));
  EXPECT_EQ(tag.Title, "Inside");
  EXPECT_EQ(tag.Artist, "");
}

// The size bytes are 0, so just the header counts. The explicit length of 10 is needed because the
// literal holds zero bytes. A file without room for a single frame is still a successful read.
TEST_F(ReadTagTest, ATagOfOnlyItsHeaderHasSize10AndNoFields) {
  ASSERT_TRUE(Read(std::string("ID3\x03\0\0\0\0\0\0", 10)));
  EXPECT_TRUE(tag.HasTag);
  EXPECT_EQ(tag.TagVersion, 3);
  EXPECT_EQ(tag.TagSize, 10);
  EXPECT_EQ(tag.Title, "");
  EXPECT_EQ(tag.Track, 0);
}

// Flag 0x10 announces a footer. The builder leaves the footer bytes out, so the test appends 10
// zeros in their place; the walk ends on them as it does on padding.
TEST_F(ReadTagTest, AFooterFlagCounts10MoreBytesInVersion3Too) {
  const std::string tagBytes = TagBuilder(3).Flags(0x10).Frame("TIT2", Latin1Data("Hi")).Bytes();
  ASSERT_TRUE(Read(tagBytes + std::string(10, '\0') + kAudio));
  EXPECT_EQ(tag.TagSize, static_cast<std::int32_t>(tagBytes.size() + 10));
  EXPECT_EQ(tag.Title, "Hi");
}

// The size bytes 00 00 03 E8 weigh 3 * 128 + 232 = 616, which makes 626 with the header, while the
// file has 23 bytes. TagSize 0 means that the size did not fit, and no frame is looked at, though
// TIT2 is there in full.
TEST_F(ReadTagTest, ATagLargerThanTheFileHasSize0AndNoFields) {
  const std::string tagBytes =
      TagBuilder(3).SizeBytes(BigEndianBytes(1000, 4)).Frame("TIT2", Latin1Data("Hi")).Bytes();
  ASSERT_TRUE(Read(tagBytes));
  EXPECT_TRUE(tag.HasTag);
  EXPECT_EQ(tag.TagSize, 0);
  EXPECT_EQ(tag.Title, "");
}

// Version and size are taken from the header before the version is judged, so they are set even
// though the frames are not walked. The size is made up of the tag header, a frame header and the
// encoding byte with "Hi".
TEST_F(ReadTagTest, AnUnknownVersionGivesOnlyTheHeaderFacts) {
  ASSERT_TRUE(Read(TagBuilder(5).Frame("TIT2", Latin1Data("Hi")).Bytes() + kAudio));
  EXPECT_TRUE(tag.HasTag);
  EXPECT_EQ(tag.TagVersion, 5);
  EXPECT_EQ(tag.TagSize, 10 + 10 + 3);
  EXPECT_EQ(tag.Title, "");
}

TEST_F(ReadTagTest, TheRevisionPlaysNoPart) {
  ASSERT_TRUE(Read(TagBuilder(4).Revision(9).Frame("TIT2", Latin1Data("Hi")).Bytes() + kAudio));
  EXPECT_EQ(tag.Title, "Hi");
}

// Having no tag is not a failure: the result is true and HasTag tells the difference. Callers must
// check both.
TEST_F(ReadTagTest, AFileWithoutATagGivesTrueAndNoTag) {
  ASSERT_TRUE(Read("MP3 audio, no tag at all" + kAudio));
  EXPECT_FALSE(tag.HasTag);
  EXPECT_EQ(tag.TagVersion, 0);
  EXPECT_EQ(tag.TagSize, 0);
}

TEST_F(ReadTagTest, TheMarkerIsCaseSensitive) {
  ASSERT_TRUE(Read("id3" + TagBuilder(3).Frame("TIT2", Latin1Data("Hi")).Bytes().substr(3)));
  EXPECT_FALSE(tag.HasTag);
  EXPECT_EQ(tag.Title, "");
}

TEST_F(ReadTagTest, AFileShorterThan10BytesOrMissingGivesFalse) {
  EXPECT_FALSE(Read("ID3\x03\0\0\0"));
  EXPECT_FALSE(Read(""));
  EXPECT_FALSE(ReadFileTag(tag, dir.Str("missing.mp3")));
  EXPECT_FALSE(ReadFileTag(tag, dir.MakeDir("folder.mp3").string()));
}

TEST_F(ReadTagTest, ReadingAgainClearsTheFieldsFirst) {
  ASSERT_TRUE(
      Read(TagBuilder(3).Frame("TIT2", Latin1Data("Old")).Frame("TRCK", Latin1Data("4")).Bytes() +
           kAudio));
  ASSERT_TRUE(Read(TagBuilder(3).Frame("TPE1", Latin1Data("New")).Bytes() + kAudio));
  EXPECT_EQ(tag.Title, "");
  EXPECT_EQ(tag.Track, 0);
  EXPECT_EQ(tag.Artist, "New");
  EXPECT_FALSE(ReadFileTag(tag, dir.Str("missing.mp3")));
  EXPECT_FALSE(tag.HasTag);
  EXPECT_EQ(tag.Artist, "");
}

// The blanks in TIT2 are trimmed away, which leaves an empty title and lets TIT1 in. TPE1 has
// text, so TOPE is ignored. TALB and TYER are absent, so TOAL and TDRC serve, and a date is cut to
// its first four characters.
TEST_F(ReadTagTest, FallbackFramesServeOnlyWhenTheMainFrameDecodesEmpty) {
  ASSERT_TRUE(Read(TagBuilder(4)
                       .Frame("TIT2", Latin1Data("   "))
                       .Frame("TIT1", Latin1Data("Group title"))
                       .Frame("TPE1", Latin1Data("Artist"))
                       .Frame("TOPE", Latin1Data("Original artist"))
                       .Frame("TOAL", Latin1Data("Original album"))
                       .Frame("TDRC", Latin1Data("2005-03-01"))
                       .Bytes() +
                   kAudio));
  EXPECT_EQ(tag.Title, "Group title");
  EXPECT_EQ(tag.Artist, "Artist");
  EXPECT_EQ(tag.Album, "Original album");
  EXPECT_EQ(tag.Year, "2005");
}

TEST_F(ReadTagTest, AVersion2TagTakesTheYearFromTorWithoutTye) {
  ASSERT_TRUE(Read(TagBuilder(2).Frame("TOR", Latin1Data("1987-11")).Bytes() + kAudio));
  EXPECT_EQ(tag.Year, "1987");
}

// The flags tell a caller whether a field still needs converting from Latin-1. They follow the
// frame that supplied the text: TALB is blank, so the album comes from TOAL in UTF-16 and is
// marked as UTF-8. The genre frame is Latin-1, but its name comes from the table, which holds
// UTF-8.
TEST_F(ReadTagTest, NotesWhichFieldsAreUtf8Already) {
  ASSERT_TRUE(Read(TagBuilder(3)
                       .Frame("TIT2", Utf16Data(u"T\u00EDtulo"))
                       .Frame("TPE1", Latin1Data("Artist"))
                       .Frame("TALB", Latin1Data(" "))
                       .Frame("TOAL", Utf16Data(u"Album"))
                       .Frame("TCON", Latin1Data("(127)"))
                       .Frame("TYER", Latin1Data("1999"))
                       .Bytes() +
                   kAudio));
  EXPECT_EQ(tag.Title, "T\xC3\xADtulo");
  EXPECT_TRUE(tag.Utf8.Title);
  EXPECT_FALSE(tag.Utf8.Artist);
  EXPECT_TRUE(tag.Utf8.Album);
  // The literal is split before "Bass" because B and a are hex digits and would be taken into the
  // escape \x99.
  EXPECT_EQ(tag.Genre,
            "Drum\xE2\x80\x99n\xE2\x80\x99"
            "Bass");
  EXPECT_TRUE(tag.Utf8.Genre);
  EXPECT_FALSE(tag.Utf8.Year);
}

TEST_F(ReadTagTest, ReadingFromMemoryGivesTheFieldsOfTheFile) {
  const std::string file = TagBuilder(3)
                               .Frame("TIT2", Utf16Data(u"Title"))
                               .Frame("APIC", std::string(20000, '\x01'))
                               .Frame("TPE1", Latin1Data("Artist"))
                               .Frame("TRCK", Latin1Data("5"))
                               .Bytes() +
                           kAudio;
  ASSERT_TRUE(Read(file));
  TID3v2 fromMemory;
  MemoryByteSource source(file);
  ASSERT_TRUE(fromMemory.ReadTag(source));
  EXPECT_EQ(fromMemory.TagSize, tag.TagSize);
  EXPECT_EQ(fromMemory.Title, tag.Title);
  EXPECT_EQ(fromMemory.Artist, tag.Artist);
  EXPECT_EQ(fromMemory.Track, tag.Track);
  EXPECT_EQ(fromMemory.Artist, "Artist");
}

TEST_F(ReadTagTest, AFileOfMoreThan4GiBIsReadLikeAnyOther) {
  const auto path = dir.WriteBytes(
      "large.mp3", TagBuilder(3).Frame("TIT2", Latin1Data("Large")).Padding(100).Bytes());
  std::error_code ec;
  std::filesystem::resize_file(path, (std::uintmax_t{1} << 32) + 100, ec);
  if (ec) GTEST_SKIP() << "no room for a sparse file of 4 GiB: " << ec.message();
  ASSERT_TRUE(ReadFileTag(tag, path.string()));
  EXPECT_EQ(tag.TagSize, 10 + 10 + 6 + 100);
  EXPECT_EQ(tag.Title, "Large");
}

// The four bytes weigh 2^21, 2^14, 2^7 and 1, and each goes in with all its 8 bits: {0, 0, 2, 1}
// gives 2 * 128 + 1 = 257, plus 10 for the header. The footer's 10 bytes are added before the
// comparison with the file's length, so 277 does not fit into 270 although 267 would. A length
// that matches exactly is accepted.
TEST(TotalTagSizeTest, WeighsWholeBytesAndAddsHeaderAndFooter) {
  struct Row {
    const char* name;
    std::array<std::uint8_t, 4> sizeBytes;
    std::uint8_t flags;
    std::int64_t fileLength;
    std::int32_t size;
  };
  for (const Row& row : {
           Row{"00 00 02 01 gives 267", {0, 0, 2, 1}, 0x00, 1000, 267},
           Row{"the footer flag adds 10", {0, 0, 2, 1}, 0x10, 1000, 277},
           Row{"larger than the file gives 0", {0, 0, 2, 1}, 0x10, 270, 0},
           Row{"exactly the file's length", {0, 0, 2, 1}, 0x10, 277, 277},
           Row{"bit 7 is not masked off", {0, 0, 0, 0x80}, 0x00, 1000, 138},
           Row{"all bytes 255", {255, 255, 255, 255}, 0x10, std::int64_t{1} << 40, 538984595},
           Row{"other flags play no part", {0, 0, 0, 5}, 0xEF, 1000, 15},
       }) {
    SCOPED_TRACE(row.name);
    TagInfo info;
    info.SizeBytes = row.sizeBytes;
    info.Flags = row.flags;
    info.FileLength = row.fileLength;
    EXPECT_EQ(TotalTagSize(info), row.size);
  }
}

// The first byte of the data is the encoding. An ID counts only in the form that belongs to
// info.Version, so TCM is foreign to version 4 and TIT1 to version 2, and TLAN fails on its
// encoding 3 despite a known ID.
TEST(KeepFrameTest, KeepsTableIdsOfTheTagsVersionInEncoding0Or1) {
  FrameData latin1{};
  latin1[1] = 'A';
  FrameData utf8 = latin1;
  utf8[0] = 3;
  TagInfo info;
  info.Version = 4;
  KeepFrame("TCOM", latin1, info);
  KeepFrame("TCM", latin1, info);
  KeepFrame("TLAN", utf8, info);
  KeepFrame("XXXX", latin1, info);
  // The slot holds the whole buffer of MaxFrameData bytes, trailing zeros included; cutting the
  // text is left to the decoding.
  EXPECT_EQ(info.FrameTexts[kSlotComposer], std::string_view(latin1.data(), MaxFrameData));
  EXPECT_TRUE(info.FrameTexts[kSlotLanguages].empty());
  info.Version = 2;
  KeepFrame("TT1", latin1, info);
  KeepFrame("TIT1", latin1, info);
  EXPECT_EQ(info.FrameTexts[kSlotContentGroup].size(), MaxFrameData);
  EXPECT_TRUE(info.FrameTexts[kSlotTitle].empty());
}

// Each slot's frame is found by its ID of the tag's version, and lands in that slot alone.
TEST(FrameIdsTest, OneRowPerSlotWithTheIdsOfBothHeaderLayouts) {
  struct Row {
    FrameSlot slot;
    const char* idV34;
    const char* idV2;
  };
  const Row rows[] = {
      {kSlotTitle, "TIT2", "TT2"},        {kSlotArtist, "TPE1", "TP1"},
      {kSlotAlbum, "TALB", "TAL"},        {kSlotTrack, "TRCK", "TRK"},
      {kSlotYear, "TYER", "TYE"},         {kSlotGenre, "TCON", "TCO"},
      {kSlotComment, "COMM", "COM"},      {kSlotComposer, "TCOM", "TCM"},
      {kSlotEncodedBy, "TENC", "TEN"},    {kSlotRightsNotice, "TCOP", "TCR"},
      {kSlotLanguages, "TLAN", "TLA"},    {kSlotUserUrl, "WXXX", "WXX"},
      {kSlotDate, "TDRC", "TOR"},         {kSlotOriginalArtist, "TOPE", "TOA"},
      {kSlotContentGroup, "TIT1", "TT1"}, {kSlotOriginalAlbum, "TOAL", "TOT"},
      {kSlotAlbumArtist, "TPE2", "TP2"},
  };
  ASSERT_EQ(std::size(rows), FrameIds.size());
  const FrameData data{};
  for (std::size_t k = 0; k < FrameIds.size(); ++k) {
    const Row& row = rows[k];
    SCOPED_TRACE(row.idV34);
    EXPECT_EQ(FrameIds[k].slot, row.slot);
    EXPECT_EQ(FrameIds[k].idV34, row.idV34);
    EXPECT_EQ(FrameIds[k].idV2, row.idV2);
    for (const std::uint8_t version : {2, 3, 4}) {
      TagInfo info;
      info.Version = version;
      KeepFrame(version == 2 ? row.idV2 : row.idV34, data, info);
      for (int slot = 1; slot <= kFrameSlotCount; ++slot) {
        EXPECT_EQ(info.FrameTexts[static_cast<FrameSlot>(slot)].empty(), slot != row.slot)
            << "version " << int{version} << ", slot " << slot;
      }
    }
  }
}

TEST(ReadTagFramesTest, TellsHowFarTheReadGot) {
  struct Row {
    const char* name;
    std::string bytes;
    TagRead read;
  };
  const std::string title = Latin1Data("Hi");
  const Row rows[] = {
      {"9 bytes are unreadable", std::string("ID3\x03\0\0\0\0\0", 9), TagRead::kUnreadable},
      {"no marker is not walked", "MP3 audio, no tag at all" + kAudio, TagRead::kNotWalked},
      {"version 5 is not walked", TagBuilder(5).Frame("TIT2", title).Bytes() + kAudio,
       TagRead::kNotWalked},
      {"a tag larger than the file is not walked",
       TagBuilder(3).SizeBytes(BigEndianBytes(1000, 4)).Frame("TIT2", title).Bytes(),
       TagRead::kNotWalked},
      {"version 2 is walked", TagBuilder(2).Frame("TT2", title).Bytes() + kAudio, TagRead::kWalked},
      {"version 3 is walked", TagBuilder(3).Frame("TIT2", title).Bytes() + kAudio,
       TagRead::kWalked},
      {"version 4 is walked", TagBuilder(4).Frame("TIT2", title).Bytes() + kAudio,
       TagRead::kWalked},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryByteSource source(row.bytes);
    TagInfo info;
    const TagRead read = ReadTagFrames(source, info);
    EXPECT_EQ(read, row.read);
    EXPECT_EQ(info.FrameTexts[kSlotTitle].empty(), read != TagRead::kWalked);
  }
  testing::TempDir dir;
  FileByteSource missing(dir.Str("missing.mp3"));
  TagInfo info;
  EXPECT_EQ(ReadTagFrames(missing, info), TagRead::kUnreadable);
}

}  // namespace
}  // namespace quavora
