#include "tags/vorbiscomment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/formatbuilder.h"

namespace quavora {
namespace {

using testing::Le32;
using testing::VorbisComment;

struct Read {
  bool ok;
  TagValues values;
};

Read ReadBytes(const std::string& bytes) {
  MemoryCommentBytes comment(bytes);
  FieldCollector fields;
  const bool ok = ReadVorbisComment(comment, fields);
  return {ok, fields.Shown()};
}

TEST(VorbisComment, ReadsTheFieldsItKnows) {
  const Read read =
      ReadBytes(VorbisComment({"ARTIST=Abba", "album=Arrival", "Title=Dancing Queen", "GENRE=Pop",
                               "DATE=1976-08-16", "TRACKNUMBER=2/10", "ALBUMARTIST=ABBA",
                               "COMPOSER=Andersson", "COMMENT=Hit", "ENCODER=x", "DESCRIPTION=y"}));
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.values.artist, "Abba");
  EXPECT_EQ(read.values.album, "Arrival");
  EXPECT_EQ(read.values.title, "Dancing Queen");
  EXPECT_EQ(read.values.genre, "Pop");
  EXPECT_EQ(read.values.year, "1976");
  EXPECT_EQ(read.values.track, "2");
  EXPECT_EQ(read.values.albumArtist, "ABBA");
  EXPECT_EQ(read.values.composer, "Andersson");
  EXPECT_EQ(read.values.comment, "Hit");
}

TEST(VorbisComment, AFieldGivenTwiceJoinsItsValues) {
  EXPECT_EQ(ReadBytes(VorbisComment({"ARTIST=A", "artist=B", "Artist=A"})).values.artist, "A / B");
}

TEST(VorbisComment, OddFieldsArePassedOver) {
  const Read read = ReadBytes(
      VorbisComment({"no equals sign", "=empty name", "ARTIST=", "TITLE=a=b", "ARTIST X=no"}));
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.values.artist, "");
  EXPECT_EQ(read.values.title, "a=b");
}

TEST(VorbisComment, ACountLargerThanTheDataKeepsTheFieldsThere) {
  const Read read = ReadBytes(VorbisComment({"ARTIST=A", "TITLE=T"}, "v", 1000000));
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.values.artist, "A");
  EXPECT_EQ(read.values.title, "T");
}

TEST(VorbisComment, AFieldLongerThanTheDataEndsTheReadingAndIsNotKept) {
  std::string bytes = VorbisComment({"ARTIST=A"}, "v", 2);
  bytes += Le32(100) + "TITLE=short";
  const Read read = ReadBytes(bytes);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.values.artist, "A");
  EXPECT_EQ(read.values.title, "");
}

TEST(VorbisComment, AVendorLongerThanTheDataGivesNothing) {
  EXPECT_FALSE(ReadBytes(Le32(50) + "short").ok);
  EXPECT_FALSE(ReadBytes("ab").ok);
  EXPECT_FALSE(ReadBytes(Le32(0)).ok);  // no count
}

TEST(VorbisComment, ALongValueIsReadToWhatCanBeShown) {
  const std::string value(100000, 'x');
  const Read read = ReadBytes(VorbisComment({"ARTIST=" + value, "TITLE=after"}));
  EXPECT_EQ(read.values.artist, value.substr(0, MaxFrameData));
  EXPECT_EQ(read.values.title, "after");
}

}  // namespace
}  // namespace quavora
