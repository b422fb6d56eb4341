#include "tags/mp4file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/formatbuilder.h"
#include "tags/memorybytesource.h"

namespace quavora {
namespace {

using testing::Atom;
using testing::AudioTrak;
using testing::Ftyp;
using testing::IlstItem;
using testing::Mvhd;
using testing::UdtaWithItems;

FormatValues ReadBytes(const std::string& bytes) {
  MemoryByteSource source(bytes);
  return ReadMp4File(source);
}

const std::string kItems = IlstItem(
                               "\xA9"
                               "ART",
                               {"Abba"}) +
                           IlstItem(
                               "\xA9"
                               "alb",
                               {"Arrival"}) +
                           IlstItem(
                               "\xA9"
                               "nam",
                               {"Money"}) +
                           IlstItem(
                               "\xA9"
                               "gen",
                               {"Pop"}) +
                           IlstItem(
                               "\xA9"
                               "day",
                               {"1976-10-11T00:00:00Z"}) +
                           testing::TrackItem(5, 10) + IlstItem("aART", {"ABBA"}) +
                           IlstItem(
                               "\xA9"
                               "wrt",
                               {"Ulvaeus"}) +
                           IlstItem(
                               "\xA9"
                               "cmt",
                               {"Note"}) +
                           IlstItem("covr", {std::string(3000, '\x89')}, 13);

std::string Moov(const std::string& items, bool metaVersion = true) {
  return Atom("moov", Mvhd(1000, 10000) + AudioTrak(44100, 441000, 44100, 128000) +
                          UdtaWithItems(items, metaVersion));
}

const std::string kMdat = Atom("mdat", std::string(160000, '\x21'));

TEST(Mp4File, ValuesAndPropertiesFromTheAtoms) {
  const FormatValues read = ReadBytes(Ftyp() + Moov(kItems) + kMdat);
  EXPECT_EQ(read.tags.artist, "Abba");
  EXPECT_EQ(read.tags.album, "Arrival");
  EXPECT_EQ(read.tags.title, "Money");
  EXPECT_EQ(read.tags.genre, "Pop");
  EXPECT_EQ(read.tags.year, "1976");
  EXPECT_EQ(read.tags.track, "5");
  EXPECT_EQ(read.tags.albumArtist, "ABBA");
  EXPECT_EQ(read.tags.composer, "Ulvaeus");
  EXPECT_EQ(read.tags.comment, "Note");
  ASSERT_TRUE(read.audio.known);
  EXPECT_DOUBLE_EQ(read.audio.seconds, 10.0);
  EXPECT_EQ(read.audio.sampleRate, 44100);
  EXPECT_EQ(read.audio.bitrate, 128);
}

TEST(Mp4File, MoovAfterMdat) {
  const FormatValues read = ReadBytes(Ftyp() + kMdat + Moov(kItems));
  EXPECT_EQ(read.tags.artist, "Abba");
  EXPECT_DOUBLE_EQ(read.audio.seconds, 10.0);
}

TEST(Mp4File, MoovBehindALargeMdatCostsAFewReads) {
  // Five gigabytes of media data in a 64-bit atom, moov behind it.
  const std::int64_t media = 5'000'000'000;
  const std::string ftyp = Ftyp();
  const std::string mdatHeader =
      testing::Be32(1) + "mdat" + testing::Be64(static_cast<std::uint64_t>(16 + media));
  const std::string moov = Moov(kItems);
  const auto moovAt = static_cast<std::int64_t>(ftyp.size() + mdatHeader.size()) + media;
  testing::SparseSource source(moovAt + static_cast<std::int64_t>(moov.size()));
  source.Put(0, ftyp + mdatHeader);
  source.Put(moovAt, moov);
  const FormatValues read = ReadMp4File(source);
  EXPECT_EQ(read.tags.artist, "Abba");
  EXPECT_DOUBLE_EQ(read.audio.seconds, 10.0);
  EXPECT_LE(source.reads(), 3);
  EXPECT_LE(source.bytesAsked(), 64 * 1024);
}

TEST(Mp4File, ASixtyFourBitAtomSize) {
  const FormatValues read =
      ReadBytes(Ftyp() + testing::LargeAtom("mdat", std::string(5000, 'x')) + Moov(kItems));
  EXPECT_EQ(read.tags.title, "Money");
  // And a 64-bit size on moov itself.
  const std::string moovBody =
      Mvhd(1000, 10000) + AudioTrak(44100, 441000, 44100, 0) + UdtaWithItems(kItems);
  const FormatValues large = ReadBytes(Ftyp() + testing::LargeAtom("moov", moovBody) + kMdat);
  EXPECT_EQ(large.tags.title, "Money");
  EXPECT_EQ(large.audio.bitrate, 128);  // from the media's bytes: 160000 in 10 seconds
}

TEST(Mp4File, AnAtomOfSizeZeroReachesToTheEnd) {
  const std::string moov = Moov(kItems);
  const std::string open = testing::Be32(0) + moov.substr(4);
  EXPECT_EQ(ReadBytes(Ftyp() + kMdat + open).tags.artist, "Abba");
}

TEST(Mp4File, MetaWithAndWithoutItsVersion) {
  EXPECT_EQ(ReadBytes(Ftyp() + Moov(kItems, true) + kMdat).tags.artist, "Abba");
  EXPECT_EQ(ReadBytes(Ftyp() + Moov(kItems, false) + kMdat).tags.artist, "Abba");
}

TEST(Mp4File, SeveralDataAtomsJoinTheirValues) {
  const FormatValues read = ReadBytes(Ftyp() +
                                      Moov(IlstItem("\xA9"
                                                    "ART",
                                                    {"A", "B", "A"})) +
                                      kMdat);
  EXPECT_EQ(read.tags.artist, "A / B");
}

TEST(Mp4File, TheGenreNumber) {
  struct Row {
    std::uint16_t number;
    const char* genre;
  };
  const Row rows[] = {{1, "Blues"}, {18, "Rock"}, {81, "Folk"}, {148, "SynthPop"},
                      {0, ""},      {149, ""},    {65535, ""}};
  for (const Row& row : rows) {
    EXPECT_EQ(ReadBytes(Ftyp() + Moov(testing::GenreItem(row.number)) + kMdat).tags.genre,
              row.genre)
        << row.number;
  }
  // A text genre goes before the number.
  EXPECT_EQ(ReadBytes(Ftyp() +
                      Moov(testing::GenreItem(18) + IlstItem("\xA9"
                                                             "gen",
                                                             {"Jazz"})) +
                      kMdat)
                .tags.genre,
            "Jazz");
}

TEST(Mp4File, TheTrackNumber) {
  EXPECT_EQ(ReadBytes(Ftyp() + Moov(testing::TrackItem(0, 9)) + kMdat).tags.track, "0");
  EXPECT_EQ(ReadBytes(Ftyp() + Moov(testing::TrackItem(12, 0)) + kMdat).tags.track, "12");
  // Six bytes, as some writers leave them; fewer give no number.
  EXPECT_EQ(
      ReadBytes(Ftyp() + Moov(IlstItem("trkn", {std::string("\0\0\0\x07\0\0", 6)}, 0)) + kMdat)
          .tags.track,
      "7");
  EXPECT_EQ(
      ReadBytes(Ftyp() + Moov(IlstItem("trkn", {std::string("\0\0\0", 3)}, 0)) + kMdat).tags.track,
      "0");
}

TEST(Mp4File, LengthFromTheAudioTracksMdhdOrElseFromMvhd) {
  // Version 1: 64-bit times.
  const std::string v1 =
      Atom("moov", Mvhd(600, 1, 1) + AudioTrak(48000, 48000ULL * 7200, 48000, 0, false, 1));
  EXPECT_DOUBLE_EQ(ReadBytes(Ftyp() + v1 + kMdat).audio.seconds, 7200.0);
  const std::string mvhdOnly = Atom("moov", Mvhd(1000, 2500, 1));
  const FormatValues movie = ReadBytes(Ftyp() + mvhdOnly + kMdat);
  EXPECT_TRUE(movie.audio.known);
  EXPECT_DOUBLE_EQ(movie.audio.seconds, 2.5);
  const std::string unknown =
      Atom("moov", Mvhd(1000, 3000) + AudioTrak(44100, 0xFFFFFFFF, 44100, 0));
  EXPECT_DOUBLE_EQ(ReadBytes(Ftyp() + unknown).audio.seconds, 3.0);
}

TEST(Mp4File, AlacSampleRateAndBitrateFromItsConfiguration) {
  const std::string moov =
      Atom("moov", Mvhd(1000, 1000) + AudioTrak(96000, 96000, 96000, 2304000, true));
  const FormatValues read = ReadBytes(Ftyp() + moov + kMdat);
  EXPECT_EQ(read.audio.sampleRate, 96000);
  EXPECT_EQ(read.audio.bitrate, 2304);
  EXPECT_DOUBLE_EQ(read.audio.seconds, 1.0);
}

TEST(Mp4File, ATruncatedFile) {
  const std::string whole = Ftyp() + kMdat + Moov(kItems);
  // Cut inside the cover: the values before it are kept.
  const FormatValues cut = ReadBytes(whole.substr(0, whole.size() - 1000));
  EXPECT_EQ(cut.tags.artist, "Abba");
  EXPECT_DOUBLE_EQ(cut.audio.seconds, 10.0);
  // Cut inside mdat: no moov, nothing known.
  const FormatValues early = ReadBytes(whole.substr(0, 5000));
  EXPECT_EQ(early.tags.artist, "");
  EXPECT_FALSE(early.audio.known);
}

TEST(Mp4File, BrokenAtomsEndTheirWalk) {
  // A size smaller than the header.
  std::string bytes = Ftyp() + testing::Be32(4) + "free" + Moov(kItems);
  EXPECT_EQ(ReadBytes(bytes).tags.artist, "");
  // A child larger than its parent is cut to it: the atoms behind it are not read.
  std::string moov = Moov(kItems);
  moov.replace(8, 4, testing::Be32(0x7FFFFFFF));  // mvhd's size
  const FormatValues read = ReadBytes(Ftyp() + moov);
  EXPECT_EQ(read.tags.artist, "");
  EXPECT_EQ(read.audio.sampleRate, 0);
  EXPECT_DOUBLE_EQ(read.audio.seconds, 10.0);
}

TEST(Mp4File, NotAnMp4File) {
  for (const std::string& bytes :
       {std::string(), std::string("ftyp"), std::string("RIFF\0\0\0\0WAVEfmt ", 16),
        std::string(64, '\0')}) {
    const FormatValues read = ReadBytes(bytes);
    EXPECT_FALSE(read.audio.known);
    EXPECT_EQ(read.tags.artist, "");
  }
}

TEST(EsdsAverageBitrate, TheDecoderConfiguration) {
  // Version and flags, ES descriptor with a length in four bytes, decoder configuration.
  std::string body(4, '\0');
  body += "\x03\x80\x80\x80\x19";
  body += std::string("\0\x01\0", 3);
  body += "\x04\x80\x80\x80\x11\x40\x15";
  body += std::string(3, '\0') + testing::Be32(320000) + testing::Be32(256000);
  EXPECT_EQ(EsdsAverageBitrate(body), 256000u);
  EXPECT_EQ(EsdsAverageBitrate(body.substr(0, 20)), 0u);
  EXPECT_EQ(EsdsAverageBitrate(""), 0u);
}

}  // namespace
}  // namespace quavora
