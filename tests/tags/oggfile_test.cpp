#include "tags/oggfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/formatbuilder.h"
#include "tags/memorybytesource.h"

namespace quavora {
namespace {

using testing::OggWriter;

FormatValues ReadBytes(const std::string& bytes) {
  MemoryByteSource source(bytes);
  return ReadOggFile(source);
}

// A stream of `first` and `comment`, then audio packets of `audioBytes` each up to `granule`.
std::string Stream(std::uint32_t serial, const std::string& first, const std::string& comment,
                   std::int64_t granule, int audioPackets = 20, int segmentsPerPage = 255,
                   std::size_t audioBytes = 300) {
  OggWriter writer(serial, segmentsPerPage);
  writer.Packet(first, 0, true);
  writer.Packet(comment, 0, true);
  for (int k = 1; k <= audioPackets; ++k) {
    writer.Packet(std::string(audioBytes, static_cast<char>(k)), granule * k / audioPackets,
                  k % 4 == 0);
  }
  return writer.Finish();
}

TEST(OggFile, VorbisValuesAndLength) {
  const FormatValues read = ReadBytes(Stream(
      7, testing::VorbisIdentification(44100, 160000),
      testing::VorbisCommentPacket({"ARTIST=Abba", "title=SOS", "DATE=1975-06", "tracknumber=4"}),
      441000));
  EXPECT_EQ(read.tags.artist, "Abba");
  EXPECT_EQ(read.tags.title, "SOS");
  EXPECT_EQ(read.tags.year, "1975");
  EXPECT_EQ(read.tags.track, "4");
  ASSERT_TRUE(read.audio.known);
  EXPECT_DOUBLE_EQ(read.audio.seconds, 10.0);
  EXPECT_EQ(read.audio.sampleRate, 44100);
  EXPECT_EQ(read.audio.bitrate, 160);
}

TEST(OggFile, OpusLengthLessThePreSkipAt48kHzWhateverTheInputRate) {
  const FormatValues read = ReadBytes(
      Stream(1, testing::OpusHead(312, 44100), testing::OpusTags({"ARTIST=Opus"}), 480312));
  EXPECT_EQ(read.tags.artist, "Opus");
  ASSERT_TRUE(read.audio.known);
  EXPECT_DOUBLE_EQ(read.audio.seconds, 10.0);
  EXPECT_EQ(read.audio.sampleRate, 48000);
  EXPECT_GT(read.audio.bitrate, 0);
}

TEST(OggFile, OggFlacAndSpeexAreReadAsFarAsTheirComments) {
  const std::string flacComment =
      std::string(1, '\x84') +
      testing::Be24(static_cast<std::uint32_t>(testing::VorbisComment({"ARTIST=Flac"}).size())) +
      testing::VorbisComment({"ARTIST=Flac"});
  const FormatValues flac =
      ReadBytes(Stream(3, testing::OggFlacHead(48000, 96000), flacComment, 96000));
  EXPECT_EQ(flac.tags.artist, "Flac");
  EXPECT_DOUBLE_EQ(flac.audio.seconds, 2.0);
  EXPECT_EQ(flac.audio.sampleRate, 48000);

  const FormatValues speex = ReadBytes(
      Stream(4, testing::SpeexHeader(16000), testing::VorbisComment({"TITLE=Speex"}), 48000));
  EXPECT_EQ(speex.tags.title, "Speex");
  EXPECT_DOUBLE_EQ(speex.audio.seconds, 3.0);
  EXPECT_EQ(speex.audio.sampleRate, 16000);
}

TEST(OggFile, ACommentPacketOverSeveralPages) {
  std::vector<std::string> fields = {"ARTIST=Before"};
  fields.push_back("DESCRIPTION=" + std::string(70000, 'd'));  // more than one page can hold
  fields.push_back("ALBUM=After");
  // Small pages too: a comment over dozens of them.
  for (const int segments : {255, 7}) {
    const FormatValues read =
        ReadBytes(Stream(9, testing::VorbisIdentification(48000),
                         testing::VorbisCommentPacket(fields), 48000, 20, segments));
    EXPECT_EQ(read.tags.artist, "Before") << segments;
    EXPECT_EQ(read.tags.album, "After") << segments;
    EXPECT_DOUBLE_EQ(read.audio.seconds, 1.0) << segments;
  }
}

TEST(OggFile, TheCodecComesFromTheFirstPacket) {
  const FormatValues read = ReadBytes(Stream(1, "\x01notvorbis" + std::string(40, '\0'),
                                             testing::VorbisCommentPacket({"ARTIST=x"}), 1000));
  EXPECT_EQ(read.tags.artist, "");
  EXPECT_FALSE(read.audio.known);
}

TEST(OggFile, TheLastPageWithAGranuleOfTheFirstStream) {
  OggWriter writer(5);
  writer.Packet(testing::VorbisIdentification(8000), 0, true);
  writer.Packet(testing::VorbisCommentPacket({"ARTIST=x"}), 0, true);
  writer.Packet(std::string(100, 'a'), 16000, true);
  // A last packet that goes on past the page: that page has no granule position.
  writer.Packet(std::string(255 * 255 + 10, 'b'), 24000);
  const FormatValues read = ReadBytes(writer.Finish());
  EXPECT_DOUBLE_EQ(read.audio.seconds, 3.0);
}

TEST(OggFile, ANegativeGranuleIsNone) {
  OggWriter writer(5);
  writer.Packet(testing::VorbisIdentification(8000), 0, true);
  writer.Packet(testing::VorbisCommentPacket({"ARTIST=x"}), 0, true);
  writer.Packet(std::string(100, 'a'), 16000, true);
  writer.Packet(std::string(100, 'b'), -2);
  const FormatValues read = ReadBytes(writer.Finish());
  EXPECT_DOUBLE_EQ(read.audio.seconds, 2.0);
}

TEST(OggFile, AChainedFileGivesTheFirstStreamsLength) {
  const std::string first = Stream(1, testing::VorbisIdentification(44100),
                                   testing::VorbisCommentPacket({"ARTIST=First"}), 44100 * 60);
  // A short second stream: the first's last page is near the end; a long one: far from it.
  for (const int packets : {4, 3000}) {
    const std::string second =
        Stream(2, testing::VorbisIdentification(22050),
               testing::VorbisCommentPacket({"ARTIST=Second"}), 22050 * 7, packets);
    const FormatValues read = ReadBytes(first + second);
    EXPECT_EQ(read.tags.artist, "First") << packets;
    EXPECT_DOUBLE_EQ(read.audio.seconds, 60.0) << packets;
    EXPECT_EQ(read.audio.sampleRate, 44100) << packets;
  }
}

TEST(OggFile, PagesOfAnotherStreamBetweenTheHeaders) {
  OggWriter a(10), b(11);
  a.Packet(testing::VorbisIdentification(44100), 0, true);
  b.Packet("other stream's first packet", 0, true);
  a.Packet(testing::VorbisCommentPacket({"ARTIST=Mine"}), 0, true);
  b.Packet("more", 5, true);
  a.Packet(std::string(50, 'x'), 88200, true);
  const std::string pa = a.Finish(), pb = b.Finish();
  // Interleave: a's first page, b's first page, then the rest of a, then the rest of b.
  const auto pageEnd = [](const std::string& s, std::size_t at) {
    const auto segments = static_cast<unsigned char>(s[at + 26]);
    std::size_t body = 0;
    for (std::size_t k = 0; k < segments; ++k) body += static_cast<unsigned char>(s[at + 27 + k]);
    return at + 27 + segments + body;
  };
  const std::size_t a1 = pageEnd(pa, 0), b1 = pageEnd(pb, 0);
  const std::string file = pa.substr(0, a1) + pb.substr(0, b1) + pa.substr(a1) + pb.substr(b1);
  const FormatValues read = ReadBytes(file);
  EXPECT_EQ(read.tags.artist, "Mine");
  EXPECT_DOUBLE_EQ(read.audio.seconds, 2.0);
}

TEST(OggFile, ALargeFileCostsTheHeadersAndTheLastPage) {
  OggWriter head(3);
  head.Packet(testing::VorbisIdentification(44100), 0, true);
  head.Packet(testing::VorbisCommentPacket({"ARTIST=Long"}), 0, true);
  OggWriter tail(3);
  tail.Packet(std::string(3000, 'z'), 44100LL * 3600, true);
  std::string last = tail.Finish();
  last[5] = 0x04;  // a page of the stream's end, not its first
  const std::int64_t length = 500'000'000;
  testing::SparseSource source(length);
  source.Put(0, head.Finish());
  source.Put(length - static_cast<std::int64_t>(last.size()), last);
  const FormatValues read = ReadOggFile(source);
  EXPECT_EQ(read.tags.artist, "Long");
  EXPECT_DOUBLE_EQ(read.audio.seconds, 3600.0);
  EXPECT_LE(source.reads(), 3);
  EXPECT_LE(source.bytesAsked(), 64 * 1024);
}

TEST(OggFile, ATruncatedFile) {
  const std::string whole = Stream(
      1, testing::VorbisIdentification(44100),
      testing::VorbisCommentPacket({"ARTIST=A", "ALBUM=" + std::string(5000, 'b')}), 441000, 4, 5);
  // Inside the comment: what was read before the cut is kept.
  const FormatValues cut = ReadBytes(whole.substr(0, 2000));
  EXPECT_EQ(cut.tags.artist, "A");
  EXPECT_EQ(cut.tags.album, "");
  // Inside the first page: nothing.
  const FormatValues head = ReadBytes(whole.substr(0, 40));
  EXPECT_EQ(head.tags.artist, "");
  EXPECT_FALSE(head.audio.known);
}

TEST(OggFile, ACommentCountLargerThanTheData) {
  const std::string comment =
      "\x03vorbis" + testing::VorbisComment({"ARTIST=A", "GENRE=Rock"}, "v", 0x7FFFFFFF);
  const FormatValues read =
      ReadBytes(Stream(1, testing::VorbisIdentification(44100), comment, 44100));
  EXPECT_EQ(read.tags.artist, "A");
  EXPECT_EQ(read.tags.genre, "Rock");
  EXPECT_DOUBLE_EQ(read.audio.seconds, 1.0);
}

TEST(OggFile, NotAnOggFile) {
  for (const std::string& bytes :
       {std::string(), std::string("OggS"), std::string("fLaC") + std::string(60, '\0'),
        std::string(100, '\0')}) {
    const FormatValues read = ReadBytes(bytes);
    EXPECT_FALSE(read.audio.known);
    EXPECT_EQ(read.tags.track, "0");
  }
}

TEST(OggIdentification, TheFieldsOfEachCodec) {
  const OggStreamInfo vorbis = ParseOggIdentification(testing::VorbisIdentification(32000, 96000));
  EXPECT_EQ(vorbis.codec, OggCodec::kVorbis);
  EXPECT_EQ(vorbis.sampleRate, 32000);
  EXPECT_EQ(vorbis.bitrate, 96000);
  const OggStreamInfo opus = ParseOggIdentification(testing::OpusHead(3840, 16000));
  EXPECT_EQ(opus.codec, OggCodec::kOpus);
  EXPECT_EQ(opus.preSkip, 3840u);
  EXPECT_EQ(opus.sampleRate, 48000);
  EXPECT_DOUBLE_EQ(OggSeconds(opus, 3840 + 48000), 1.0);
  EXPECT_DOUBLE_EQ(OggSeconds(opus, 100), 0.0);  // less than the pre-skip
  EXPECT_EQ(ParseOggIdentification(testing::OggFlacHead(88200, 1)).codec, OggCodec::kFlac);
  EXPECT_EQ(ParseOggIdentification(testing::SpeexHeader(8000)).sampleRate, 8000);
  EXPECT_EQ(ParseOggIdentification("\x01vorbis").codec, OggCodec::kUnknown);
  EXPECT_EQ(ParseOggIdentification("OpusHead").codec, OggCodec::kUnknown);
}

}  // namespace
}  // namespace quavora
