/*
 * Checks how stored ID3 frame data turns into text, track numbers, years, genres and described
 * texts. Test data starts with an encoding byte and mostly goes through Stored, which gives it the
 * fixed length the reader keeps, while an empty string stands for a frame that was not stored.
 * Several functions also report through a flag whether the returned bytes are UTF-8, and the tests
 * check that flag along with the text. The last test pins the genre table on which the bracketed
 * genre numbers depend.
 */
#include "tags/frametext.h"

#include <gtest/gtest.h>

#include <string>

#include "support/tagbuilder.h"
#include "tags/genretable.h"
#include "tags/id3v2.h"

namespace quavora {
namespace {

using testing::EncodedData;
using testing::Latin1Data;
using testing::Utf16BigEndianUnits;
using testing::Utf16Data;

// Frame data as the reader keeps it: zero-filled to 500 bytes (cut there when longer).
std::string Stored(std::string data) {
  // Even a short text gets a zero tail this way, so Stored data is never empty and differs from
  // the "" of an absent frame.
  data.resize(MaxFrameData, '\0');
  return data;
}

// The literal is split because B and a are hex digits and would otherwise be read as part of the
// \x99 escape.
const std::string kDrumNBass =
    "Drum\xE2\x80\x99n\xE2\x80\x99"
    "Bass";

TEST(FrameTextTest, Latin1TextIsTrimmedAndOtherwiseKept) {
  struct Row {
    const char* name;
    std::string data;
    std::string text;
  };
  for (const Row& row : {
           Row{"plain text", Latin1Data("Hello"), "Hello"},
           Row{"blanks and tabs at both ends", Latin1Data(" Hi \t"), "Hi"},
           Row{"control bytes at both ends", Latin1Data("\x01\x1FHi\x0D\x0A"), "Hi"},
           Row{"blanks inside stay", Latin1Data("Hi  there"), "Hi  there"},
           Row{"a zero byte inside stays", Latin1Data(std::string("Rock\0Pop", 8)),
               std::string("Rock\0Pop", 8)},
           Row{"bytes above 127 unchanged", Latin1Data("M\xF6tley \xA0"), "M\xF6tley \xA0"},
           Row{"499 text bytes at most", Latin1Data(std::string(600, 'a')), std::string(499, 'a')},
       }) {
    SCOPED_TRACE(row.name);
    // Starts as the opposite of the expected value, so the check fails if the flag is not written.
    bool utf8 = true;
    EXPECT_EQ(FrameText(Stored(row.data), &utf8), row.text);
    EXPECT_FALSE(utf8);
  }
}

TEST(FrameTextTest, NoStoredFrameGivesAnEmptyText) {
  EXPECT_EQ(FrameText(""), "");
  EXPECT_EQ(FrameTextOr("", ""), "");
}

// The mark FF FE read low byte first is the unit FEFF, which itself ends in FF, like the units the
// third row expects to be dropped. The mark FE FF reads as FFFE and stays in the text as EF BF BE,
// and the H after it, 00 48, becomes the unit 4800. In the last row 499 text bytes hold 249 whole
// units, and the mark takes one of them, leaving 248 letters.
TEST(FrameTextTest, Utf16TextIsReadLowByteFirstIntoUtf8) {
  struct Row {
    const char* name;
    std::string data;
    std::string text;
  };
  for (const Row& row : {
           Row{"byte order mark then Hi", std::string("\x01\xFF\xFE\x48\x00\x69\x00\x00\x00", 9),
               "Hi"},
           Row{"two- and three-byte characters", Utf16Data(u"\u00E9\u20AC"),
               "\xC3\xA9\xE2\x82\xAC"},
           Row{"units ending in FF are dropped", Utf16Data(u"a\u00FFb\u01FF"), "ab"},
           Row{"a zero unit ends the text", Utf16Data(std::u16string(u"ab\0cd", 5)), "ab"},
           Row{"trimmed after decoding", Utf16Data(u"  Hi\t "), "Hi"},
           Row{"the big-endian mark gives swapped units",
               EncodedData(1, Utf16BigEndianUnits(u"Hi")), "\xEF\xBF\xBE\xE4\xA0\x80\xE6\xA4\x80"},
           Row{"a surrogate pair gives two replacement characters", Utf16Data(u"\U0001F600"),
               "\xEF\xBF\xBD\xEF\xBF\xBD"},
           Row{"an unpaired surrogate gives a replacement character", Utf16Data(u"a\xDC00z"),
               "a\xEF\xBF\xBDz"},
           Row{"249 units at most, the mark included", Utf16Data(std::u16string(300, u'a')),
               std::string(248, 'a')},
       }) {
    SCOPED_TRACE(row.name);
    bool utf8 = false;
    EXPECT_EQ(FrameText(Stored(row.data), &utf8), row.text);
    EXPECT_TRUE(utf8);
  }
}

// Emptiness is judged after trimming, so a first text of blanks also gives way. The flag describes
// the text that was returned, not the first one.
TEST(FrameTextTest, TheFallbackServesOnlyWhenTheFirstTextIsEmpty) {
  bool utf8 = false;
  EXPECT_EQ(FrameTextOr(Stored(Latin1Data("Main")), Stored(Utf16Data(u"Other")), &utf8), "Main");
  EXPECT_FALSE(utf8);
  EXPECT_EQ(FrameTextOr(Stored(Latin1Data(" \t ")), Stored(Utf16Data(u"Other")), &utf8), "Other");
  EXPECT_TRUE(utf8);
  EXPECT_EQ(FrameTextOr("", Stored(Latin1Data("Other")), &utf8), "Other");
  EXPECT_FALSE(utf8);
}

TEST(TrackNumberTest, TakesTheWholeNumberBeforeTheFirstSlash) {
  struct Row {
    const char* text;
    std::uint16_t track;
  };
  // The part before the slash must be a number as a whole, so "3 of 12" gives 0. Blanks at the
  // ends of the frame are trimmed, but the one before the slash in "3 /12" is not, which makes it
  // 0 too. Results wrap to 16 bits: -1 gives 65535 and 70000 gives 70000 - 65536 = 4464. A leading
  // $ marks a hexadecimal number.
  for (const Row& row : {Row{"3/12", 3}, Row{"03", 3}, Row{"3 of 12", 0}, Row{"/12", 0}, Row{"", 0},
                         Row{"-1", 65535}, Row{"70000", 4464}, Row{" 7 ", 7}, Row{"3 /12", 0},
                         Row{"$10", 16}, Row{"12/3/4", 12}, Row{"x", 0}}) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(TrackNumber(Stored(Latin1Data(row.text))), row.track);
  }
  EXPECT_EQ(TrackNumber(Stored(Utf16Data(u"5/9"))), 5);
  EXPECT_EQ(TrackNumber(""), 0);
}

// Only the date is cut to four bytes; a year text is returned whole, as MCMXCIX shows. A date
// shorter than four bytes is taken as it is.
TEST(ReleaseYearTest, TakesTheYearOrElseTheFirstFourBytesOfTheDate) {
  EXPECT_EQ(ReleaseYear(Stored(Latin1Data("1999")), Stored(Latin1Data("2005-03-01"))), "1999");
  EXPECT_EQ(ReleaseYear("", Stored(Latin1Data("2005-03-01"))), "2005");
  EXPECT_EQ(ReleaseYear(Stored(Latin1Data("  ")), Stored(Latin1Data("05"))), "05");
  EXPECT_EQ(ReleaseYear("", ""), "");
  EXPECT_EQ(ReleaseYear(Stored(Latin1Data("MCMXCIX")), ""), "MCMXCIX");
}

TEST(GenreTextTest, ReplacesABracketedNumberByItsName) {
  struct Row {
    const char* text;
    std::string genre;
  };
  // The closing bracket at the end is what counts: "17)" is replaced while "17" and "(17)Rock" are
  // kept. The number must lie in the table, so 147 is the last one replaced and "(148)" and "(-1)"
  // stay as written.
  for (const Row& row : {
           Row{"(17)", "Rock"},
           Row{"17)", "Rock"},
           Row{"( 17)", "Rock"},
           Row{"(0)", "Blues"},
           Row{"(147)", "SynthPop"},
           Row{"(127)", kDrumNBass},
           Row{"(148)", "(148)"},
           Row{"(-1)", "(-1)"},
           Row{"17", "17"},
           Row{"(17)Rock", "(17)Rock"},
           Row{"((17))", "((17))"},
           Row{"Rock (live)", "Rock (live)"},
           Row{"(RX)", "(RX)"},
           Row{"Trip-Hop", "Trip-Hop"},
           Row{"", ""},
       }) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(GenreText(Stored(Latin1Data(row.text))), row.genre);
  }
}

TEST(GenreTextTest, SaysWhenTheTextIsUtf8) {
  bool utf8 = false;
  EXPECT_EQ(GenreText(Stored(Latin1Data("(127)")), &utf8), kDrumNBass);
  EXPECT_TRUE(utf8);
  // The literal is split before CK because C would extend the \xD6 escape.
  EXPECT_EQ(GenreText(Stored(Latin1Data("R\xD6"
                                        "CK")),
                      &utf8),
            "R\xD6"
            "CK");
  EXPECT_FALSE(utf8);
  // The name is plain ASCII, yet the flag is true because the frame itself was 16-bit.
  EXPECT_EQ(GenreText(Stored(Utf16Data(u"(9)")), &utf8), "Metal");
  EXPECT_TRUE(utf8);
}

TEST(DescribedTextTest, DropsLanguageAndDescription) {
  struct Row {
    const char* name;
    std::string stored;
    bool withLanguage;
    std::string text;
  };
  // The row without a terminator is not passed through Stored, whose zero fill would supply one.
  // Explicit lengths keep the zero bytes inside the literals, and "\x01" stands apart from "eng"
  // because e is a hex digit.
  for (const Row& row : {
           Row{"a description", Stored(std::string("\0engdesc\0Nice", 13)), true, "Nice"},
           Row{"an empty description", Stored(std::string("\0eng\0Nice", 9)), true, "Nice"},
           Row{"16-bit description and text",
               Stored(std::string("\x01"
                                  "eng\xFF\xFE\x41\x00\x00\x00\xFF\xFE\x4E\x00",
                                  14)),
               true, "N"},
           Row{"a link without language", Stored(std::string("\0home\0http://example.org", 24)),
               false, "http://example.org"},
           Row{"no terminator removes nothing", std::string("\0engabc", 7), true, "abc"},
           Row{"nothing stored", "", true, ""},
       }) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DescribedText(row.stored, row.withLanguage), row.text);
  }
}

TEST(DescribedTextTest, Utf16TerminatorsLieOnUnitBoundaries) {
  // The description is 41 00 00 42 (two units); its bytes 00 00 straddle a unit boundary.
  const std::string stored =
      Stored(std::string("\x01"
                         "eng\x41\x00\x00\x42\x00\x00\x43\x00",
                         12));
  bool utf8 = false;
  // Stopping at the straddling zeros would leave a text that starts with the bytes 42 00, a B,
  // instead of the C after the real terminator.
  EXPECT_EQ(DescribedText(stored, true, &utf8), "C");
  EXPECT_TRUE(utf8);
}

TEST(GenreTableTest, Holds148NamesInTheStandardsOrder) {
  // An assertion that ends the test here, since the lines below index up to entry 147.
  ASSERT_EQ(GenreTable.size(), 148u);
  EXPECT_EQ(GenreTable[0], "Blues");
  EXPECT_EQ(GenreTable[17], "Rock");
  EXPECT_EQ(GenreTable[79], "Hard Rock");
  EXPECT_EQ(GenreTable[123], "A capella");
  EXPECT_EQ(GenreTable[127], kDrumNBass);
  // Eleven letters and two apostrophes of three bytes each make 15.
  EXPECT_EQ(GenreTable[127].size(), 15u);
  EXPECT_EQ(GenreTable[140], "Contemporary Christian");
  EXPECT_EQ(GenreTable[147], "SynthPop");
  for (std::size_t k = 0; k < GenreTable.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(GenreTable[k].empty());
    EXPECT_LE(GenreTable[k].size(), 32u);
    // Entry 127 holds the two non-ASCII apostrophes; the other names must be plain ASCII, which
    // reads the same in Latin-1 and UTF-8.
    if (k == 127) continue;
    for (const char c : GenreTable[k]) EXPECT_LT(static_cast<unsigned char>(c), 128);
  }
}

}  // namespace
}  // namespace quavora
