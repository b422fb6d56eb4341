#include "tags/mpegaudio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/filebytesource.h"
#include "support/mpegbuilder.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"
#include "tags/keptheadsource.h"
#include "tags/memorybytesource.h"
#include "tags/searchtags.h"

namespace quavora {
namespace {

using testing::FrameFields;
using testing::Frames;
using testing::Latin1Data;
using testing::TagBuilder;

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417-byte frames.
constexpr FrameFields kCbr{3, 3, 9, 0, false, 1};
constexpr double kSecondsPerCbrByte = 8.0 / 128000;

// Bytes in memory that count the reads made of them.
class CountingSource final : public ByteSource {
 public:
  explicit CountingSource(std::string_view bytes) : memory_(bytes) {}
  std::int64_t Length() override { return memory_.Length(); }
  std::int64_t ReadAt(std::int64_t offset, char* buffer, std::int64_t count) override {
    reads.emplace_back(offset, count);
    return memory_.ReadAt(offset, buffer, count);
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> reads;

 private:
  MemoryByteSource memory_;
};

// The test's bytes are kept as files, under the test's name, when QUAVORA_KEEP_AUDIO_FIXTURES
// names a directory: bench/length_diff.sh reads them with mutagen.
void Keep(const std::string& bytes) {
  const char* dir = std::getenv("QUAVORA_KEEP_AUDIO_FIXTURES");
  if (dir == nullptr || *dir == '\0') return;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  static int kept = 0;
  const std::string name = std::string(test->test_suite_name()) + "." + test->name() + "." +
                           std::to_string(++kept) + ".mp3";
  std::ofstream out(std::filesystem::path(dir) / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

AudioProperties Read(const std::string& bytes) {
  Keep(bytes);
  MemoryByteSource source(bytes);
  return ReadMpegAudio(source);
}

std::string SmallTag(std::size_t padding = 100) {
  return TagBuilder(3).Frame("TIT2", Latin1Data("Title")).Padding(padding).Bytes();
}

testing::Id3v1Fields OldTitle() {
  testing::Id3v1Fields fields;
  fields.title = "Old";
  return fields;
}

std::string WithFooter() {
  TagBuilder tag(4);
  tag.Flags(0x10).Frame("TIT2", Latin1Data("T"));
  return tag.Bytes() + std::string("3DI\x04\x00\x10", 6) +
         testing::SyncsafeBytes(static_cast<std::uint32_t>(tag.BodySize()));
}

// Frames whose header gives the free format (bitrate index 0): 413 bytes of data each.
std::string FreeFormat(int count) {
  std::string out;
  for (int k = 0; k < count; ++k)
    out += testing::FrameHeader({3, 3, 0, 0, false, 1}) + std::string(413, '\0');
  return out;
}

TEST(MpegAudioTest, FindsTheStreamBehindTheTagAndMeasuresIt) {
  const std::string tag = SmallTag();
  const std::string frames = Frames(kCbr, 100);
  struct Row {
    const char* name;
    std::string bytes;
    double seconds;
  };
  const std::string gapped = testing::XingFrame(
      kCbr, testing::Xing("Info", 99, 100 * 417, false, std::nullopt, std::pair{576, 1404}));
  for (const Row& row : {
           Row{"CBR without a tag", frames, 100 * 417 * kSecondsPerCbrByte},
           Row{"CBR behind a tag", tag + frames, 100 * 417 * kSecondsPerCbrByte},
           Row{"an ID3v1 tag at the end is no audio",
               tag + frames + testing::Id3v1Tag(testing::Id3v1Fields{}),
               100 * 417 * kSecondsPerCbrByte},
           Row{"an APEv2 tag with its header, then ID3v1",
               tag + frames + testing::ApeTag(200, true) +
                   testing::Id3v1Tag(testing::Id3v1Fields{}),
               100 * 417 * kSecondsPerCbrByte},
           Row{"an APEv2 tag without a header", frames + testing::ApeTag(50, false),
               100 * 417 * kSecondsPerCbrByte},
           Row{"only an ID3v1 tag", frames + testing::Id3v1Tag(OldTitle()),
               100 * 417 * kSecondsPerCbrByte},
           Row{"Info with the LAME gap", tag + gapped + Frames(kCbr, 99),
               (99 * 1152 - 576 - 1404) / 44100.0},
           Row{"Xing frames counted",
               tag + testing::XingFrame(kCbr, testing::Xing("Xing", 441)) + frames,
               441 * 1152 / 44100.0},
           Row{"VBRI", tag + testing::VbriFrame(kCbr, 80000, 882) + frames, 882 * 1152 / 44100.0},
           Row{"a version-4 tag with a footer", WithFooter() + frames,
               100 * 417 * kSecondsPerCbrByte},
           Row{"repeated tags", tag + SmallTag(3000) + tag + frames,
               100 * 417 * kSecondsPerCbrByte},
       }) {
    SCOPED_TRACE(row.name);
    const AudioProperties audio = Read(row.bytes);
    EXPECT_TRUE(audio.known);
    EXPECT_NEAR(audio.seconds, row.seconds, 1e-9);
    EXPECT_EQ(audio.sampleRate, 44100);
  }
}

TEST(MpegAudioTest, LayersVersionsAndChannelModes) {
  struct Row {
    const char* name;
    FrameFields fields;
  };
  for (const Row& row : {
           Row{"layer I, slots of 4 bytes", {3, 1, 12, 0, false, 0}},
           Row{"layer I padded", {3, 1, 12, 0, true, 0}},
           Row{"layer II", {3, 2, 10, 1, false, 0}},
           Row{"MPEG-2 layer III mono", {2, 3, 8, 0, false, 3}},
           Row{"MPEG-2 layer I", {2, 1, 14, 2, false, 0}},
           Row{"MPEG-2.5 layer III", {0, 3, 1, 2, false, 3}},
           Row{"MPEG-2.5 layer II, the longest frame", {0, 2, 14, 2, true, 2}},
       }) {
    SCOPED_TRACE(row.name);
    const AudioProperties audio = Read(SmallTag() + Frames(row.fields, 50));
    ASSERT_TRUE(audio.known);
    // Whole frames of a constant bitrate: the estimate is frames times their samples.
    const double frameSeconds = static_cast<double>(testing::FrameLength(row.fields)) * 8 /
                                (testing::BitrateOf(row.fields) * 1000.0);
    EXPECT_NEAR(audio.seconds, 50 * frameSeconds, 1e-9);
    EXPECT_EQ(audio.bitrate, testing::BitrateOf(row.fields));
    EXPECT_EQ(audio.sampleRate, testing::SampleRateOf(row.fields));
  }
  // Xing and Info stand at 21 and 13 in MPEG-2 frames: their frame count decides.
  for (const FrameFields fields :
       {FrameFields{2, 3, 8, 0, false, 1}, FrameFields{2, 3, 8, 0, false, 3},
        FrameFields{3, 3, 9, 0, false, 3}}) {
    const AudioProperties audio =
        Read(testing::XingFrame(fields, testing::Xing("Xing", 1000)) + Frames(fields, 3));
    EXPECT_DOUBLE_EQ(audio.seconds,
                     1000.0 * testing::SamplesOf(fields) / testing::SampleRateOf(fields));
  }
}

TEST(MpegAudioTest, SyncBytesThatNoFrameFollowsAreNotTaken) {
  const std::string stray = testing::FrameHeader(kCbr) + "stray";
  const std::string frames = Frames(kCbr, 20);
  struct Row {
    const char* name;
    std::string bytes;
    std::int64_t audioStart;
  };
  // A tag whose size says 6 bytes more than it holds: the audio begins 6 bytes before.
  std::string tooLarge = SmallTag();
  tooLarge.resize(tooLarge.size() - 6);
  // A stray sync in the last bytes of the padding, then a tag 4 bytes too large.
  TagBuilder padded(3);
  padded.Frame("TIT2", Latin1Data("T")).Padding(200);
  std::string strayInPadding = padded.Bytes();
  strayInPadding.replace(strayInPadding.size() - 14, 4, testing::FrameHeader(kCbr));
  strayInPadding.resize(strayInPadding.size() - 4);
  const std::string junk = std::string(300, '\x11') + stray + std::string(400, '\x22') + stray +
                           std::string(100, '\x33');
  for (const Row& row : {
           Row{"junk with stray syncs between tag and audio", SmallTag() + junk + frames,
               static_cast<std::int64_t>(SmallTag().size() + junk.size())},
           Row{"a tag size a few bytes too large", tooLarge + frames,
               static_cast<std::int64_t>(tooLarge.size())},
           Row{"a stray sync in the padding of a tag too large", strayInPadding + frames,
               static_cast<std::int64_t>(strayInPadding.size())},
           Row{"a tag size a few bytes too small", SmallTag() + std::string(7, '\0') + frames,
               static_cast<std::int64_t>(SmallTag().size() + 7)},
       }) {
    SCOPED_TRACE(row.name);
    const AudioProperties audio = Read(row.bytes);
    ASSERT_TRUE(audio.known);
    // The estimate counts from the first frame found.
    EXPECT_NEAR(audio.seconds,
                static_cast<double>(static_cast<std::int64_t>(row.bytes.size()) - row.audioStart) *
                    kSecondsPerCbrByte,
                1e-9);
  }
}

TEST(MpegAudioTest, NoValidFrameGivesUnknown) {
  const std::string tag = SmallTag();
  const std::string first = testing::Frame(kCbr);
  struct Row {
    const char* name;
    std::string bytes;
  };
  for (const Row& row : {
           Row{"no audio at all", tag + std::string(5000, '\0')},
           Row{"no audio, only a tag", tag},
           Row{"an empty file", ""},
           Row{"a truncated first frame", tag + first.substr(0, 300)},
           Row{"one frame alone", tag + first},
           Row{"a frame followed by another stream's",
               tag + first + testing::Frame({2, 3, 8, 0, false, 1}) + std::string(1000, '\0')},
           Row{"free format", tag + FreeFormat(6)},
           Row{"reserved sample rate",
               tag + std::string(4000, '\0')
                         .replace(0, 4, testing::FrameHeader({3, 3, 9, 3, false, 1}))},
           Row{"the audio begins past the search window",
               tag + std::string(kFrameSearchBytes + 100, '\x55') + Frames(kCbr, 5)},
           Row{"sync bytes everywhere", tag + std::string(20000, '\xFF')},
       }) {
    SCOPED_TRACE(row.name);
    const AudioProperties audio = Read(row.bytes);
    EXPECT_FALSE(audio.known);
    EXPECT_EQ(audio, AudioProperties{});
  }
}

TEST(MpegAudioTest, ReadsOneWindowAtTheStreamStart) {
  // A tag of 20 KB, as a picture makes it: the stream is not in the tag reader's first read.
  const std::string tag = SmallTag(20000);
  const auto start = static_cast<std::int64_t>(tag.size());
  const std::string xing = testing::XingFrame(kCbr, testing::Xing("Xing", 1000, 400000));
  const std::string file =
      tag + xing + Frames(kCbr, 200) + testing::Id3v1Tag(testing::Id3v1Fields{});
  {
    CountingSource source(file);
    EXPECT_TRUE(ReadMpegAudio(source).known);
    // The header, then the stream's start from a few bytes before the tag's end.
    ASSERT_EQ(source.reads.size(), 2u);
    EXPECT_EQ(source.reads[0], std::make_pair(std::int64_t{0}, kStreamReadBytes));
    EXPECT_EQ(source.reads[1], std::make_pair(start - kFrameSearchBefore, kStreamReadBytes));
  }
  {
    // Without a VBR header the stream's size counts: one more read, of the last 160 bytes.
    const std::string cbr = tag + Frames(kCbr, 200) + testing::Id3v1Tag(testing::Id3v1Fields{});
    CountingSource source(cbr);
    EXPECT_TRUE(ReadMpegAudio(source).known);
    ASSERT_EQ(source.reads.size(), 3u);
    EXPECT_EQ(source.reads[2],
              std::make_pair(static_cast<std::int64_t>(cbr.size()) - kTrailingTagReadBytes,
                             kTrailingTagReadBytes));
  }
}

TEST(MpegAudioTest, TakesTheStreamFromTheTagReadersFirstRead) {
  const std::string file = SmallTag(500) +
                           testing::XingFrame(kCbr, testing::Xing("Xing", 30, 30 * 417)) +
                           Frames(kCbr, 30);
  CountingSource counted(file);
  KeptHeadSource kept(counted);
  const TagValues values = SearchTags(kept, TagReading::kClassic, AudioStream::kSkipped);
  EXPECT_EQ(values.title, "Title");
  const std::size_t tagReads = counted.reads.size();
  ASSERT_EQ(kept.Head().size(), static_cast<std::size_t>(KeptHeadSource::kKeptBytes));
  const AudioProperties audio = ReadMpegAudio(kept, kept.Head());
  EXPECT_DOUBLE_EQ(audio.seconds, 30 * 1152 / 44100.0);
  EXPECT_EQ(counted.reads.size(), tagReads);

  // Through the search values: the tag's reads and no more.
  CountingSource again(file);
  LazyTagValues lazy(again, TagReading::kClassic, AudioStream::kRead);
  ASSERT_TRUE(lazy.audio().has_value());
  EXPECT_EQ(*lazy.audio(), audio);
  EXPECT_EQ(again.reads.size(), tagReads);
}

// Files made by Debian's lame, ffmpeg and sox (scripts/make_audio_fixtures.sh); the values are
// those mutagen 1.46 gives them, the bitrate rounded to kbit/s.
TEST(MpegAudioTest, EncoderMadeFiles) {
  struct Row {
    const char* file;
    double seconds;
    int bitrate;
    int rate;
  };
  for (const Row& row : {
           Row{"ffmpeg-info-cbr-128.mp3", 1.227755, 128, 44100},
           Row{"ffmpeg-layer2-192.mp3", 1.201625, 192, 44100},
           Row{"ffmpeg-layer2-24k-mono.mp3", 1.200000, 64, 24000},
           Row{"ffmpeg-mpeg2-22k.mp3", 1.253878, 48, 22050},
           Row{"ffmpeg-mpeg25-12k.mp3", 1.296000, 16, 12000},
           Row{"lame-abr-96.mp3", 1.200000, 85, 32000},
           Row{"lame-cbr-128.mp3", 1.200000, 128, 44100},
           Row{"lame-cbr-no-info.mp3", 1.227750, 128, 44100},
           Row{"lame-id3v2-id3v1-96.mp3", 1.200000, 96, 32000},
           Row{"lame-mono-64.mp3", 1.200000, 64, 44100},
           Row{"lame-mono-vbr.mp3", 1.200000, 36, 44100},
           Row{"lame-mpeg2-16k-mono-vbr.mp3", 1.200000, 11, 16000},
           Row{"lame-mpeg2-24k.mp3", 1.248000, 32, 24000},
           Row{"lame-mpeg25-11k.mp3", 1.306000, 24, 11025},
           Row{"lame-mpeg25-8k-mono.mp3", 1.368000, 8, 8000},
           Row{"lame-noreplaygain-64.mp3", 1.200000, 64, 24000},
           Row{"lame-vbr-v4.mp3", 1.200000, 56, 44100},
           Row{"sox-mpeg2-16k.mp3", 1.296000, 32, 16000},
       }) {
    SCOPED_TRACE(row.file);
    FileByteSource file(std::string(QUAVORA_AUDIO_FIXTURES) + "/" + row.file);
    ASSERT_TRUE(file.IsOpen());
    const AudioProperties audio = ReadMpegAudio(file);
    ASSERT_TRUE(audio.known);
    EXPECT_NEAR(audio.seconds, row.seconds, 0.0000005);
    EXPECT_EQ(audio.bitrate, row.bitrate);
    EXPECT_EQ(audio.sampleRate, row.rate);
  }
}

TEST(Id3v2TagEndTest, SynchsafeSizeHeaderAndFooter) {
  EXPECT_EQ(Id3v2TagEnd(std::string("ID3\x03\x00\x00", 6) + testing::SyncsafeBytes(1000)), 1010);
  EXPECT_EQ(Id3v2TagEnd(std::string("ID3\x04\x00\x10", 6) + testing::SyncsafeBytes(1000)), 1020);
  // Only version 4 has a footer.
  EXPECT_EQ(Id3v2TagEnd(std::string("ID3\x03\x00\x10", 6) + testing::SyncsafeBytes(1000)), 1010);
  // A plain size loses the top bit of each byte, as the standard readers read it.
  EXPECT_EQ(Id3v2TagEnd(std::string("ID3\x03\x00\x00\x00\x00\x81\x00", 10)), 138);
  EXPECT_EQ(Id3v2TagEnd(std::string("TAG\x03\x00\x00\x00\x00\x01\x00", 10)), 0);
  EXPECT_EQ(Id3v2TagEnd("ID3"), 0);
}

}  // namespace
}  // namespace quavora
