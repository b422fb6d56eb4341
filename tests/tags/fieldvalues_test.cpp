#include "tags/fieldvalues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tags/vorbiscomment.h"

namespace quavora {
namespace {

TEST(ShownText, JoinsCutsAndTrimsAsTheStandardReading) {
  struct Row {
    const char* name;
    std::vector<std::string> values;
    std::string shown;
  };
  const std::string a500(500, 'a');
  const Row rows[] = {
      {"no value", {}, ""},
      {"one value", {"Abba"}, "Abba"},
      {"two values joined", {"Abba", "Queen"}, "Abba / Queen"},
      {"blanks and controls trimmed at both ends", {" \t Abba\r\n"}, "Abba"},
      {"trimmed after the join", {" A", "B "}, "A / B"},
      {"an empty first value is dropped", {"", "B"}, "B"},
      {"invalid UTF-8 becomes U+FFFD", {"a\xFF"}, "a\xEF\xBF\xBD"},
      {"a zero byte ends the text", {std::string("ab\0cd", 5)}, "ab"},
      {"cut at 500 bytes", {a500 + "bcd"}, a500},
      {"cut where a character begins", {std::string(499, 'a') + "\xC3\xA9"}, std::string(499, 'a')},
      {"a second value beyond the cut", {a500, "x"}, a500},
  };
  for (const Row& row : rows) EXPECT_EQ(ShownText(row.values), row.shown) << row.name;
}

TEST(LeadingYear, TheFourDigitsThatBeginTheDate) {
  struct Row {
    const char* date;
    const char* year;
  };
  const Row rows[] = {
      {"2004", "2004"},
      {"2004-05-12", "2004"},
      {"2004-05-12T10:00:00Z", "2004"},
      {"1999 / 2001", "1999"},
      {"99", ""},
      {"May 2004", ""},
      {"20x4", ""},
      {"", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(LeadingYear(row.date), row.year) << row.date;
}

TEST(TrackOfText, TheNumberBeforeAnySlash) {
  struct Row {
    const char* text;
    const char* track;
  };
  const Row rows[] = {
      {"3", "3"}, {"3/12", "3"}, {"03", "3"},  {" 7 / 9", "7"}, {"3 / 4", "3"},
      {"", "0"},  {"A", "0"},    {"/12", "0"}, {"65537", "1"},  {"x", "0"},
  };
  for (const Row& row : rows) EXPECT_EQ(TrackOfText(row.text), row.track) << row.text;
}

TEST(Kbps, RoundedAndWithinThirtyTwoBits) {
  EXPECT_EQ(Kbps(128000), 128);
  EXPECT_EQ(Kbps(127499), 127);
  EXPECT_EQ(Kbps(127500), 128);
  EXPECT_EQ(Kbps(-5000), 0);
  EXPECT_EQ(Kbps(1e30), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Kbps(std::nan("")), 0);
  EXPECT_EQ(AverageKbps(160000, 10), 128);
  EXPECT_EQ(AverageKbps(160000, 0), 0);
  EXPECT_EQ(AverageKbps(1e18, 1e-9), std::numeric_limits<std::int32_t>::max());
}

TEST(FieldCollector, AValueGivenTwiceIsKeptOnce) {
  FieldCollector fields;
  fields.Add(TagField::kArtist, "Abba");
  fields.Add(TagField::kArtist, "Queen");
  fields.Add(TagField::kArtist, "Abba");
  EXPECT_EQ(fields.Shown().artist, "Abba / Queen");
}

TEST(FieldCollector, EachFieldToItsValue) {
  FieldCollector fields;
  fields.Add(TagField::kArtist, "Ar");
  fields.Add(TagField::kAlbum, "Al");
  fields.Add(TagField::kTitle, "Ti");
  fields.Add(TagField::kGenre, "Ge");
  fields.Add(TagField::kDate, "2001-02-03");
  fields.Add(TagField::kTrack, "4/10");
  fields.Add(TagField::kAlbumArtist, "AA");
  fields.Add(TagField::kComposer, "Co");
  fields.Add(TagField::kComment, "Cm");
  const TagValues v = fields.Shown();
  EXPECT_EQ(v.artist, "Ar");
  EXPECT_EQ(v.album, "Al");
  EXPECT_EQ(v.title, "Ti");
  EXPECT_EQ(v.genre, "Ge");
  EXPECT_EQ(v.year, "2001");
  EXPECT_EQ(v.track, "4");
  EXPECT_EQ(v.albumArtist, "AA");
  EXPECT_EQ(v.composer, "Co");
  EXPECT_EQ(v.comment, "Cm");
}

TEST(FieldCollector, NoValueGivesTheValuesOfAFileWithoutATag) {
  const TagValues v = FieldCollector().Shown();
  EXPECT_EQ(v.artist, "");
  EXPECT_EQ(v.year, "");
  EXPECT_EQ(v.track, "0");
}

TEST(FieldCollector, ValuesBeyondWhatCanBeShownAreDropped) {
  FieldCollector fields;
  for (int k = 0; k < 1000; ++k) fields.Add(TagField::kArtist, "artist " + std::to_string(k));
  EXPECT_LT(fields.Values(TagField::kArtist).size(), 100u);
  const std::string shown = fields.Shown().artist;
  EXPECT_LE(shown.size(), MaxFrameData);
  EXPECT_EQ(shown.substr(0, 20), "artist 0 / artist 1 ");
}

TEST(VorbisField, NamesComparedWithoutCase) {
  struct Row {
    const char* name;
    std::optional<TagField> field;
  };
  const Row rows[] = {
      {"ARTIST", TagField::kArtist},
      {"artist", TagField::kArtist},
      {"ArTiSt", TagField::kArtist},
      {"album", TagField::kAlbum},
      {"Title", TagField::kTitle},
      {"genre", TagField::kGenre},
      {"date", TagField::kDate},
      {"tracknumber", TagField::kTrack},
      {"albumartist", TagField::kAlbumArtist},
      {"composer", TagField::kComposer},
      {"comment", TagField::kComment},
      {"ARTISTS", std::nullopt},
      {"ALBUM ARTIST", std::nullopt},
      {"TRACKTOTAL", std::nullopt},
      {"", std::nullopt},
      {"ART", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(VorbisField(row.name), row.field) << row.name;
}

}  // namespace
}  // namespace quavora
