#include "tags/searchtags.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/filetags.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::DescribedData;
using testing::Latin1Data;
using testing::SearchFileTags;
using testing::TagBuilder;
using testing::TempDir;
using testing::Utf16Data;

// Filler behind the tag that cannot be taken for a frame, since 0xEE is not an uppercase letter.
const std::string kAudio(32, '\xEE');

// Codes up to 160 pass unchanged, even 128 to 160, which are not valid UTF-8 on their own. Above
// 160 a code is either one of a fixed set of letters and becomes two bytes, or it becomes a
// question mark, as the D8 in the fourth row does.
TEST(FoldTagTextTest, TurnsLatin1IntoUtf8) {
  struct Row {
    const char* name;
    std::string latin1;
    std::string utf8;
  };
  for (const Row& row : {
           Row{"M\xF6tley", "M\xF6tley", "M\xC3\xB6tley"},
           Row{"Caf\xE9", "Caf\xE9", "Caf\xC3\xA9"},
           Row{"Se\xF1or", "Se\xF1or", "Se\xC3\xB1or"},
           Row{"\xD8rsted has no UTF-8 form", "\xD8rsted", "?rsted"},
           Row{"ASCII unchanged", "Plain ASCII 0-9 ~", "Plain ASCII 0-9 ~"},
           Row{"control bytes unchanged", std::string("\0\x01\x1F\x7F", 4),
               std::string("\0\x01\x1F\x7F", 4)},
           Row{"128 to 160 unchanged", "\x80\x9F\xA0", "\x80\x9F\xA0"},
           Row{"signs become ?", "\xA1\xBF\xBD", "???"},
           Row{"empty", "", ""},
       }) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FoldTagText(row.latin1), row.utf8);
  }
}

// Goes through each code from 161 to 255, so a letter added to or dropped from the conversion
// fails here. For example E9 must give C3 A9, since 0xE9 - 64 = 0xA9.
TEST(FoldTagTextTest, KnowsExactlyTwentyLettersAbove160) {
  const std::string letters =
      "\xC4\xC9\xCB\xD6\xDC\xDF\xE0\xE2\xE4\xE7\xE8\xE9\xEA\xEB\xEE\xEF"
      "\xF1\xF4\xF6\xFC";
  for (int code = 161; code <= 255; ++code) {
    SCOPED_TRACE(code);
    const std::string folded = FoldTagText(std::string(1, static_cast<char>(code)));
    if (letters.find(static_cast<char>(code)) == std::string::npos) {
      EXPECT_EQ(folded, "?");
    } else {
      // Latin-1 codes from 192 are U+00C0 onwards: C3 followed by the code less 64.
      EXPECT_EQ(folded, std::string("\xC3") + static_cast<char>(code - 64));
    }
  }
}

class SearchTagsTest : public ::testing::Test {
 protected:
  // Gives each file a number of its own, so several can exist side by side, and returns the path.
  // The files live in dir_.
  std::string Write(const std::string& bytes) {
    return dir_.WriteBytes("file" + std::to_string(++files_) + ".mp3", bytes).string();
  }

  TempDir dir_;
  int files_ = 0;
};

TEST_F(SearchTagsTest, AFileWithoutATagGivesEmptyValuesAndTrack0) {
  for (const std::string& path :
       {Write("no tag here" + kAudio), Write(""),
        Write(TagBuilder(9).Frame("TIT2", Latin1Data("x")).Bytes()), dir_.Str("missing.mp3")}) {
    SCOPED_TRACE(path);
    const TagValues values = SearchFileTags(path);
    EXPECT_EQ(values.artist, "");
    EXPECT_EQ(values.album, "");
    EXPECT_EQ(values.title, "");
    EXPECT_EQ(values.track, "0");
    EXPECT_EQ(values.genre, "");
    EXPECT_EQ(values.year, "");
  }
}

TEST_F(SearchTagsTest, FoldsLatin1TextAndKeepsTheYearAsRead) {
  const TagValues values = SearchFileTags(Write(TagBuilder(3)
                                                    .Frame("TPE1", Latin1Data("M\xF6tley"))
                                                    .Frame("TALB", Latin1Data("Caf\xE9"))
                                                    .Frame("TIT2", Latin1Data("\xD8rsted"))
                                                    .Frame("TRCK", Latin1Data("3/12"))
                                                    .Frame("TCON", Latin1Data("Se\xF1or"))
                                                    .Frame("TYER", Latin1Data("19\xF6"
                                                                              "99"))
                                                    .Bytes() +
                                                kAudio));
  EXPECT_EQ(values.artist, "M\xC3\xB6tley");
  EXPECT_EQ(values.album, "Caf\xC3\xA9");
  EXPECT_EQ(values.title, "?rsted");
  EXPECT_EQ(values.track, "3");
  EXPECT_EQ(values.genre, "Se\xC3\xB1or");
  EXPECT_EQ(values.year,
            "19\xF6"
            "99");
}

TEST_F(SearchTagsTest, PassesUtf8TextUnchanged) {
  const TagValues values = SearchFileTags(Write(TagBuilder(3)
                                                    .Frame("TPE1", Utf16Data(u"M\u00F6tley"))
                                                    .Frame("TALB", Utf16Data(u"\u00D8rsted"))
                                                    .Frame("TIT2", Utf16Data(u"\u20AC uro"))
                                                    .Frame("TCON", Latin1Data("(127)"))
                                                    .Bytes() +
                                                kAudio));
  EXPECT_EQ(values.artist, "M\xC3\xB6tley");
  EXPECT_EQ(values.album, "\xC3\x98rsted");
  EXPECT_EQ(values.title, "\xE2\x82\xAC uro");
  EXPECT_EQ(values.genre,
            "Drum\xE2\x80\x99n\xE2\x80\x99"
            "Bass");
}

TEST_F(SearchTagsTest, GivesTheTrackNumberAsDecimalText) {
  struct Row {
    const char* text;
    const char* track;
  };
  for (const Row& row : {Row{"3/12", "3"}, Row{"-1", "65535"}, Row{"007", "7"}, Row{"none", "0"}}) {
    SCOPED_TRACE(row.text);
    const TagValues values =
        SearchFileTags(Write(TagBuilder(4).Frame("TRCK", Latin1Data(row.text)).Bytes() + kAudio));
    EXPECT_EQ(values.track, row.track);
  }
}

TEST_F(SearchTagsTest, GivesTheGenreNameOrTheFoldedText) {
  EXPECT_EQ(SearchFileTags(Write(TagBuilder(3).Frame("TCON", Latin1Data("(17)")).Bytes())).genre,
            "Rock");
  EXPECT_EQ(SearchFileTags(Write(TagBuilder(3)
                                     .Frame("TCON", Latin1Data("R\xD6"
                                                               "CK"))
                                     .Bytes()))
                .genre,
            "R\xC3\x96"
            "CK");
}

// The values that no line shows are derived when asked for, one by one, or all of them for
// every value; the values of the lines never derive them.
TEST_F(SearchTagsTest, DerivesTheValuesNoLineShowsOnlyWhenAskedFor) {
  const std::string path = Write(TagBuilder(3)
                                     .Frame("TPE1", Latin1Data("Artist"))
                                     .Frame("TPE2", Latin1Data("Album Artist"))
                                     .Frame("TCOM", Latin1Data("Composer"))
                                     .Frame("COMM", DescribedData(0, "eng", "", "Comment"))
                                     .Bytes() +
                                 kAudio);
  const TagValues lines = SearchFileTags(path);
  EXPECT_EQ(lines.artist, "Artist");
  EXPECT_EQ(lines.albumArtist + lines.composer + lines.comment, "");
  const TagValues all = SearchFileTags(path, TagReading::kClassic, TagFields::kAll);
  EXPECT_EQ(all.albumArtist, "Album Artist");
  EXPECT_EQ(all.composer, "Composer");
  EXPECT_EQ(all.comment, "Comment");

  LazyTagValues lazy = testing::LazyFileTags(path);
  EXPECT_EQ(lazy.composer(), "Composer");
  const TagValues taken = lazy.TakeAll();
  EXPECT_EQ(taken.composer, "Composer");
  EXPECT_EQ(taken.albumArtist + taken.comment, "");
}

}  // namespace
}  // namespace quavora
