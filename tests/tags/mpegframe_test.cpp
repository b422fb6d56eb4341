#include "tags/mpegframe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/mpegbuilder.h"
#include "support/tagbuilder.h"

namespace quavora {
namespace {

using testing::FrameFields;
using testing::FrameHeader;
using testing::Xing;
using testing::XingFields;

std::string Bytes(std::initializer_list<unsigned> values) {
  std::string out;
  for (const unsigned v : values) out.push_back(static_cast<char>(v));
  return out;
}

TEST(FrameHeaderTest, DecodesVersionsLayersRatesAndModes) {
  struct Row {
    const char* name;
    FrameFields fields;
    MpegVersion version;
    int layer, bitrate, rate, samples;
    std::int64_t bytes;
  };
  for (const Row& row : {
           Row{"MPEG-1 layer III 128 kbit/s 44.1 kHz",
               {3, 3, 9, 0, false, 1},
               MpegVersion::k1,
               3,
               128,
               44100,
               1152,
               417},
           Row{"the same padded", {3, 3, 9, 0, true, 1}, MpegVersion::k1, 3, 128, 44100, 1152, 418},
           Row{"MPEG-1 layer III 320 kbit/s 32 kHz",
               {3, 3, 14, 2, false, 0},
               MpegVersion::k1,
               3,
               320,
               32000,
               1152,
               1440},
           Row{"MPEG-1 layer II 192 kbit/s 48 kHz",
               {3, 2, 10, 1, false, 0},
               MpegVersion::k1,
               2,
               192,
               48000,
               1152,
               576},
           Row{"MPEG-1 layer I counts slots of 4 bytes",
               {3, 1, 12, 0, false, 0},
               MpegVersion::k1,
               1,
               384,
               44100,
               384,
               416},
           Row{"layer I padding is one slot",
               {3, 1, 12, 0, true, 0},
               MpegVersion::k1,
               1,
               384,
               44100,
               384,
               420},
           Row{"MPEG-2 layer III 64 kbit/s 22.05 kHz",
               {2, 3, 8, 0, false, 3},
               MpegVersion::k2,
               3,
               64,
               22050,
               576,
               208},
           Row{"MPEG-2 layer II 160 kbit/s 24 kHz",
               {2, 2, 14, 1, false, 0},
               MpegVersion::k2,
               2,
               160,
               24000,
               1152,
               960},
           Row{"MPEG-2 layer I 256 kbit/s 16 kHz",
               {2, 1, 14, 2, false, 0},
               MpegVersion::k2,
               1,
               256,
               16000,
               384,
               768},
           Row{"MPEG-2.5 layer III 8 kbit/s 8 kHz",
               {0, 3, 1, 2, false, 3},
               MpegVersion::k25,
               3,
               8,
               8000,
               576,
               72},
           Row{"MPEG-2.5 layer II 160 kbit/s 8 kHz, the longest frame",
               {0, 2, 14, 2, true, 0},
               MpegVersion::k25,
               2,
               160,
               8000,
               1152,
               kLongestMpegFrame},
       }) {
    SCOPED_TRACE(row.name);
    const std::optional<MpegFrameHeader> header = DecodeFrameHeader(FrameHeader(row.fields));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->version, row.version);
    EXPECT_EQ(header->layer, row.layer);
    EXPECT_EQ(header->bitrate, row.bitrate);
    EXPECT_EQ(header->sampleRate, row.rate);
    EXPECT_EQ(header->channelMode, row.fields.channelMode);
    EXPECT_EQ(SamplesPerFrame(*header), row.samples);
    EXPECT_EQ(FrameBytes(*header), row.bytes);
    EXPECT_EQ(FrameBytes(*header), testing::FrameLength(row.fields));
  }
}

TEST(FrameHeaderTest, RefusesFreeFormatReservedValuesAndNoSync) {
  struct Row {
    const char* name;
    std::string bytes;
  };
  for (const Row& row : {
           Row{"free format (bitrate index 0)", FrameHeader({3, 3, 0, 0, false, 1})},
           Row{"bitrate index 15", FrameHeader({3, 3, 15, 0, false, 1})},
           Row{"reserved version bits 01", FrameHeader({1, 3, 9, 0, false, 1})},
           Row{"reserved layer bits 00", FrameHeader({3, 0, 9, 0, false, 1})},
           Row{"reserved sample rate 3", FrameHeader({3, 3, 9, 3, false, 1})},
           Row{"no sync in the first byte", Bytes({0xFE, 0xFB, 0x90, 0x64})},
           Row{"sync of 8 bits only", Bytes({0xFF, 0x1B, 0x90, 0x64})},
           Row{"three bytes", Bytes({0xFF, 0xFB, 0x90})},
           Row{"all FF", Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
       }) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(DecodeFrameHeader(row.bytes).has_value());
  }
}

TEST(FrameHeaderTest, TheNextFrameContinuesTheStreamByVersionLayerAndRate) {
  const MpegFrameHeader first = *DecodeFrameHeader(FrameHeader({3, 3, 9, 0, false, 1}));
  EXPECT_TRUE(ContinuesStream(first, *DecodeFrameHeader(FrameHeader({3, 3, 14, 0, true, 3}))));
  EXPECT_FALSE(ContinuesStream(first, *DecodeFrameHeader(FrameHeader({2, 3, 9, 0, false, 1}))));
  EXPECT_FALSE(ContinuesStream(first, *DecodeFrameHeader(FrameHeader({3, 2, 9, 0, false, 1}))));
  EXPECT_FALSE(ContinuesStream(first, *DecodeFrameHeader(FrameHeader({3, 3, 9, 1, false, 1}))));
}

TEST(VbrHeaderTest, XingStandsBehindTheSideInformation) {
  struct Row {
    const char* name;
    FrameFields fields;
    std::int64_t at;
  };
  for (const Row& row : {
           Row{"MPEG 1 stereo", {3, 3, 9, 0, false, 0}, 36},
           Row{"MPEG 1 joint stereo", {3, 3, 9, 0, false, 1}, 36},
           Row{"MPEG 1 dual channel", {3, 3, 9, 0, false, 2}, 36},
           Row{"MPEG 1 mono", {3, 3, 9, 0, false, 3}, 21},
           Row{"MPEG 2 stereo", {2, 3, 8, 0, false, 1}, 21},
           Row{"MPEG 2 mono", {2, 3, 8, 0, false, 3}, 13},
           Row{"MPEG 2.5 stereo", {0, 3, 8, 0, false, 0}, 21},
           Row{"MPEG 2.5 mono", {0, 3, 8, 0, false, 3}, 13},
       }) {
    SCOPED_TRACE(row.name);
    const MpegFrameHeader header = *DecodeFrameHeader(FrameHeader(row.fields));
    EXPECT_EQ(XingOffset(header), row.at);
    const std::string frame = testing::XingFrame(row.fields, Xing("Xing", 100, 5000));
    EXPECT_EQ(frame.substr(static_cast<std::size_t>(row.at), 4), "Xing");
    const std::optional<VbrHeader> vbr = DecodeVbrHeader(frame, header);
    ASSERT_TRUE(vbr.has_value());
    EXPECT_EQ(vbr->kind, VbrHeader::Kind::kXing);
    EXPECT_EQ(vbr->frames, 100u);
    EXPECT_EQ(vbr->bytes, 5000u);
    EXPECT_FALSE(vbr->lame.has_value());
  }
}

TEST(VbrHeaderTest, ReadsTheFieldsItsFlagsAnnounce) {
  const FrameFields fields{3, 3, 9, 0, false, 1};
  const MpegFrameHeader header = *DecodeFrameHeader(FrameHeader(fields));
  struct Row {
    const char* name;
    XingFields xing;
    VbrHeader expected;
  };
  for (const Row& row : {
           Row{"Info, frames only",
               Xing("Info", 40),
               {VbrHeader::Kind::kInfo, 40u, std::nullopt, std::nullopt}},
           Row{"bytes only",
               Xing("Xing", std::nullopt, 9000),
               {VbrHeader::Kind::kXing, std::nullopt, 9000u, {}}},
           Row{"all four with a LAME tag behind them",
               Xing("Xing", 7, 3000, true, 78, std::pair{576, 1404}),
               {VbrHeader::Kind::kXing, 7u, 3000u, LameGap{576, 1404}}},
           Row{"LAME gap of 12-bit extremes",
               Xing("Xing", 1, std::nullopt, false, std::nullopt, std::pair{4095, 0}),
               {VbrHeader::Kind::kXing, 1u, std::nullopt, LameGap{4095, 0}}},
           Row{"L3.99 tag",
               Xing("Xing", 1, std::nullopt, false, std::nullopt, std::pair{1105, 2}, "L3.99r"),
               {VbrHeader::Kind::kXing, 1u, std::nullopt, LameGap{1105, 2}}},
           Row{"the gap of a Lavc tag is not read",
               Xing("Xing", 1, std::nullopt, false, std::nullopt, std::pair{1105, 2}, "Lavc59.37"),
               {VbrHeader::Kind::kXing, 1u, std::nullopt, std::nullopt}},
           Row{"LAME before 3.90 has no gap",
               Xing("Xing", 1, std::nullopt, false, std::nullopt, std::pair{1105, 2}, "LAME3.89"),
               {VbrHeader::Kind::kXing, 1u, std::nullopt, std::nullopt}},
       }) {
    SCOPED_TRACE(row.name);
    const std::optional<VbrHeader> vbr =
        DecodeVbrHeader(testing::XingFrame(fields, row.xing), header);
    ASSERT_TRUE(vbr.has_value());
    EXPECT_EQ(*vbr, row.expected);
  }
}

TEST(VbrHeaderTest, AFieldPastTheFrameOrAnotherLayerGivesNone) {
  const FrameFields fields{3, 3, 9, 0, false, 1};
  const MpegFrameHeader header = *DecodeFrameHeader(FrameHeader(fields));
  const std::string frame = testing::XingFrame(fields, Xing("Xing", 10, 20, true));
  EXPECT_FALSE(DecodeVbrHeader(frame.substr(0, 36 + 8 + 4 + 4 + 50), header).has_value());
  EXPECT_FALSE(DecodeVbrHeader(frame.substr(0, 38), header).has_value());
  EXPECT_FALSE(DecodeVbrHeader(testing::Frame(fields), header).has_value());
  const FrameFields layer2{3, 2, 10, 0, false, 1};
  EXPECT_FALSE(DecodeVbrHeader(testing::XingFrame(layer2, Xing("Xing", 10)),
                               *DecodeFrameHeader(FrameHeader(layer2)))
                   .has_value());
}

TEST(VbrHeaderTest, VbriStandsAt36AndNeedsVersion1) {
  const FrameFields fields{3, 3, 9, 0, false, 3};  // mono: a Xing header would be at 21
  const MpegFrameHeader header = *DecodeFrameHeader(FrameHeader(fields));
  const std::string frame = testing::VbriFrame(fields, 123456, 789);
  EXPECT_EQ(frame.substr(36, 4), "VBRI");
  const std::optional<VbrHeader> vbr = DecodeVbrHeader(frame, header);
  ASSERT_TRUE(vbr.has_value());
  EXPECT_EQ(*vbr, (VbrHeader{VbrHeader::Kind::kVbri, 789u, 123456u, std::nullopt}));
  std::string version2 = frame;
  version2[41] = 2;
  EXPECT_FALSE(DecodeVbrHeader(version2, header).has_value());
}

TEST(StreamPropertiesTest, LengthAndBitrateAsTheStandardReadersCountThem) {
  const MpegFrameHeader cbr = *DecodeFrameHeader(FrameHeader({3, 3, 9, 0, false, 1}));
  const MpegFrameHeader mpeg2 = *DecodeFrameHeader(FrameHeader({2, 3, 8, 0, false, 3}));
  using K = VbrHeader::Kind;
  struct Row {
    const char* name;
    MpegFrameHeader first;
    std::optional<VbrHeader> vbr;
    std::int64_t streamBytes;
    double seconds;
    int bitrate;
  };
  for (const Row& row : {
           Row{"CBR: bytes over the bitrate", cbr, std::nullopt, 160000, 10.0, 128},
           Row{"Xing: frames times 1152 over the rate", cbr,
               VbrHeader{K::kXing, 441u, 441u * 300 + 417, {}}, -1, 441 * 1152 / 44100.0,
               static_cast<int>(std::lround(300 * 8 * 44100 / 1152.0 / 1000))},
           Row{"Info with the LAME gap", cbr,
               VbrHeader{K::kInfo, 40u, 40u * 417 + 417, LameGap{576, 1404}}, -1, 1.0, 128},
           Row{"a gap longer than the stream gives 0", cbr,
               VbrHeader{K::kInfo, 1u, 834u, LameGap{2000, 2000}}, -1, 0.0, 128},
           Row{"MPEG 2: 576 samples a frame", mpeg2, VbrHeader{K::kXing, 100u, 21008u, {}}, -1,
               100 * 576 / 22050.0, 64},
           Row{"Xing without bytes: the average over the stream's bytes", cbr,
               VbrHeader{K::kXing, 441u, std::nullopt, {}}, 441 * 300 + 417, 441 * 1152 / 44100.0,
               static_cast<int>(std::lround(300 * 8 * 44100 / 1152.0 / 1000))},
           Row{"Xing without frames: the CBR estimate", cbr, VbrHeader{K::kXing, {}, 99u, {}},
               32000, 2.0, 128},
           Row{"VBRI: frames times samples, bytes over the time", cbr,
               VbrHeader{K::kVbri, 441u, 115200u, {}}, -1, 441 * 1152 / 44100.0,
               static_cast<int>(std::lround(115200 * 8 / (441 * 1152 / 44100.0) / 1000))},
       }) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(NeedsStreamBytes(row.first, row.vbr), row.streamBytes >= 0);
    const AudioProperties audio = StreamProperties(row.first, row.vbr, row.streamBytes);
    EXPECT_TRUE(audio.known);
    EXPECT_DOUBLE_EQ(audio.seconds, row.seconds);
    EXPECT_EQ(audio.bitrate, row.bitrate);
    EXPECT_EQ(audio.sampleRate, row.first.sampleRate);
  }
  EXPECT_FALSE(StreamProperties(cbr, std::nullopt, -1).known);
}

}  // namespace
}  // namespace quavora
