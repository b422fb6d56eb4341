#include "tags/flacfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/formatbuilder.h"
#include "tags/memorybytesource.h"

namespace quavora {
namespace {

using testing::FlacBlock;
using testing::FlacFile;
using testing::StreamInfo;
using testing::VorbisComment;

constexpr std::uint8_t kPadding = 1;
constexpr std::uint8_t kComment = 4;
constexpr std::uint8_t kPicture = 6;

FormatValues ReadBytes(const std::string& bytes) {
  MemoryByteSource source(bytes);
  return ReadFlacFile(source);
}

std::string Tagged(const std::vector<std::string>& fields, std::uint64_t samples = 441000,
                   const std::string& audio = std::string(40000, '\x11')) {
  return FlacFile(
      {FlacBlock(0, StreamInfo(44100, samples)), FlacBlock(kComment, VorbisComment(fields)),
       FlacBlock(kPadding, std::string(100, '\0'), true)},
      audio);
}

TEST(FlacFile, ValuesAndPropertiesFromTheBlocks) {
  const FormatValues read = ReadBytes(
      Tagged({"ARTIST=Abba", "TITLE=Waterloo", "DATE=1974", "TRACKNUMBER=1/12", "GENRE=Pop"}));
  EXPECT_EQ(read.tags.artist, "Abba");
  EXPECT_EQ(read.tags.title, "Waterloo");
  EXPECT_EQ(read.tags.year, "1974");
  EXPECT_EQ(read.tags.track, "1");
  EXPECT_EQ(read.tags.genre, "Pop");
  EXPECT_TRUE(read.audio.known);
  EXPECT_DOUBLE_EQ(read.audio.seconds, 10.0);
  EXPECT_EQ(read.audio.sampleRate, 44100);
  EXPECT_EQ(read.audio.bitrate, 32);  // 40000 bytes of frames in 10 seconds
}

TEST(FlacFile, AnId3v2TagInFrontIsPassedOver) {
  const FormatValues read = ReadBytes(testing::Id3v2Padding(3000) + Tagged({"ARTIST=Abba"}));
  EXPECT_EQ(read.tags.artist, "Abba");
  EXPECT_TRUE(read.audio.known);
}

TEST(FlacFile, NoTotalSamplesIsAnUnknownLength) {
  const FormatValues read = ReadBytes(Tagged({"ARTIST=Abba"}, 0));
  EXPECT_EQ(read.tags.artist, "Abba");
  EXPECT_FALSE(read.audio.known);
  EXPECT_EQ(read.audio.sampleRate, 44100);
}

TEST(FlacFile, ACommentBehindALargePictureBlock) {
  const std::string bytes = FlacFile({FlacBlock(0, StreamInfo(48000, 96000)),
                                      FlacBlock(kPicture, std::string(200000, '\x7F')),
                                      FlacBlock(kComment, VorbisComment({"album=Big"}), true)});
  const FormatValues read = ReadBytes(bytes);
  EXPECT_EQ(read.tags.album, "Big");
  EXPECT_DOUBLE_EQ(read.audio.seconds, 2.0);
}

TEST(FlacFile, ATruncatedFileGivesWhatItHolds) {
  const std::string whole = Tagged({"ARTIST=Abba", "TITLE=Waterloo"});
  // Cut inside the comment block: the field that reaches past the end is lost.
  const std::size_t commentEnd =
      4 + 4 + 34 + 4 + VorbisComment({"ARTIST=Abba", "TITLE=Waterloo"}).size();
  const FormatValues cut = ReadBytes(whole.substr(0, commentEnd - 3));
  EXPECT_EQ(cut.tags.artist, "Abba");
  EXPECT_EQ(cut.tags.title, "");
  EXPECT_TRUE(cut.audio.known);
  // Cut inside STREAMINFO: nothing is known.
  const FormatValues head = ReadBytes(whole.substr(0, 20));
  EXPECT_FALSE(head.audio.known);
  EXPECT_EQ(head.tags.artist, "");
  EXPECT_EQ(head.tags.track, "0");
}

TEST(FlacFile, NotAFlacFileGivesNoValues) {
  for (const std::string& bytes :
       {std::string(), std::string("fLa"), std::string("OggS....."),
        testing::Id3v2Padding(10) + "RIFF", std::string("fLaC") + std::string(100, '\xFF')}) {
    const FormatValues read = ReadBytes(bytes);
    EXPECT_FALSE(read.audio.known);
    EXPECT_EQ(read.tags.artist, "");
    EXPECT_EQ(read.tags.track, "0");
  }
}

TEST(FlacFile, OnlyTheFirstCommentBlockCounts) {
  const std::string bytes = FlacFile({FlacBlock(0, StreamInfo(44100, 44100)),
                                      FlacBlock(kComment, VorbisComment({"ARTIST=First"})),
                                      FlacBlock(kComment, VorbisComment({"ARTIST=Second"}), true)});
  EXPECT_EQ(ReadBytes(bytes).tags.artist, "First");
}

TEST(FlacFile, ABlockSizeBeyondTheFileEndsTheWalk) {
  std::string bytes = FlacFile({FlacBlock(0, StreamInfo(44100, 44100))});
  bytes += '\x01';
  bytes += testing::Be24(0xFFFFFF);
  bytes += "padding";
  const FormatValues read = ReadBytes(bytes);
  EXPECT_TRUE(read.audio.known);
  EXPECT_EQ(read.audio.bitrate, 0);  // where the frames begin is not known
}

TEST(FlacFile, ALargeFileCostsOneRead) {
  // Four minutes of CD audio: the headers come in the first read, the frames are never read.
  const std::string head = Tagged({"ARTIST=Abba"}, 44100 * 240, "");
  testing::SparseSource source(40'000'000);
  source.Put(0, head);
  const FormatValues read = ReadFlacFile(source);
  EXPECT_EQ(read.tags.artist, "Abba");
  EXPECT_DOUBLE_EQ(read.audio.seconds, 240.0);
  EXPECT_EQ(source.reads(), 1);
}

TEST(FlacFile, StreamInfoFields) {
  const FlacStreamInfo info = ParseStreamInfo(StreamInfo(96000, 0xFFFFFFFFFULL, 8, 24));
  EXPECT_EQ(info.sampleRate, 96000);
  EXPECT_EQ(info.totalSamples, 0xFFFFFFFFFULL);
  EXPECT_EQ(ParseStreamInfo("short").sampleRate, 0);
}

}  // namespace
}  // namespace quavora
