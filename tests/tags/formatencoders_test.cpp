// The FLAC, Ogg and MP4 readers on files that Debian's encoders make when the test runs (flac,
// vorbis-tools, opus-tools, speex, ffmpeg): a test whose encoder is missing is skipped with a
// message naming it. When the environment variable QUAVORA_KEEP_FORMAT_FIXTURES names a
// directory, the files are made there and kept, for bench/format_diff.sh.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "cli/programrun.h"
#include "platform/filebytesource.h"
#include "support/tempdir.h"
#include "tags/flacfile.h"
#include "tags/mp4file.h"
#include "tags/oggfile.h"

namespace quavora {
namespace {

std::filesystem::path FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  for (std::string_view rest = path; !rest.empty();) {
    const std::size_t colon = rest.find(':');
    const std::filesystem::path candidate =
        std::filesystem::path(std::string(rest.substr(0, colon))) / program;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

// A 440 Hz tone of `seconds`, 16-bit, as a WAV file.
void WriteTone(const std::filesystem::path& path, int rate, int channels, int seconds) {
  const std::uint32_t samples = static_cast<std::uint32_t>(rate * seconds);
  const std::uint32_t dataBytes = samples * static_cast<std::uint32_t>(channels) * 2;
  std::ofstream out(path, std::ios::binary);
  auto le = [&](std::uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) out.put(static_cast<char>((value >> (8 * k)) & 0xFF));
  };
  out << "RIFF";
  le(36 + dataBytes, 4);
  out << "WAVEfmt ";
  le(16, 4);
  le(1, 2);
  le(static_cast<std::uint32_t>(channels), 2);
  le(static_cast<std::uint32_t>(rate), 4);
  le(static_cast<std::uint32_t>(rate * channels * 2), 4);
  le(static_cast<std::uint32_t>(channels * 2), 2);
  le(16, 2);
  out << "data";
  le(dataBytes, 4);
  for (std::uint32_t k = 0; k < samples; ++k) {
    const auto value = static_cast<std::int16_t>(
        8000 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(k) / rate));
    for (int c = 0; c < channels; ++c) le(static_cast<std::uint16_t>(value), 2);
  }
}

class FormatEncoders : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* keep = std::getenv("QUAVORA_KEEP_FORMAT_FIXTURES");
    dir_ = keep != nullptr && *keep != '\0' ? std::filesystem::path(keep) : tmp_.path();
    std::filesystem::create_directories(dir_);
    tone_ = tmp_.path() / "tone.wav";
    WriteTone(tone_, 44100, 2, 3);
    tone16k_ = tmp_.path() / "tone16k.wav";
    WriteTone(tone16k_, 16000, 1, 3);
  }

  // The encoder's path; empty (and the test skipped by the caller) when it is not installed.
  std::string Tool(const std::string& name) {
    const std::filesystem::path found = FindOnPath(name);
    return found.string();
  }

  // Runs the encoder; `out` is a name in the fixture directory.
  std::string Encode(std::vector<std::string> args, const std::string& out) {
    const std::string path = (dir_ / out).string();
    for (std::string& arg : args) {
      if (arg == "OUT") arg = path;
      if (arg == "TONE") arg = tone_.string();
      if (arg == "TONE16K") arg = tone16k_.string();
    }
    const testing::ProgramRun run =
        testing::RunProgram(args, testing::EnvironmentWith({}), tmp_.path());
    EXPECT_EQ(run.exitCode, 0) << args[0] << ": " << run.err;
    return path;
  }

  testing::TempDir tmp_;
  std::filesystem::path dir_, tone_, tone16k_;
};

template <class Reader>
FormatValues ReadPath(const std::string& path, Reader reader) {
  FileByteSource file(path);
  return reader(file);
}

#define QUAVORA_NEED(tool, package)                                                                \
  const std::string tool = Tool(#tool);                                                            \
  if (tool.empty()) {                                                                              \
    GTEST_SKIP() << #tool " is not installed (Debian package " package                             \
                          ", scripts/packages.sh TEST_PACKAGES): the files it makes are not read"; \
  }

TEST_F(FormatEncoders, Flac) {
  QUAVORA_NEED(flac, "flac");
  const std::string path = Encode({flac,
                                   "--silent",
                                   "-f",
                                   "-T",
                                   "ARTIST=First",
                                   "-T",
                                   "artist=Second",
                                   "-T",
                                   "album=Lower Case",
                                   "-T",
                                   "TITLE=Tone",
                                   "-T",
                                   "GENRE=Rock",
                                   "-T",
                                   "DATE=2004-05-12",
                                   "-T",
                                   "TRACKNUMBER=3/12",
                                   "-T",
                                   "ALBUMARTIST=Band",
                                   "-T",
                                   "COMPOSER=Writer",
                                   "-T",
                                   "COMMENT=Note",
                                   "-o",
                                   "OUT",
                                   "TONE"},
                                  "flac-tags.flac");
  const FormatValues read = ReadPath(path, ReadFlacFile);
  EXPECT_EQ(read.tags.artist, "First / Second");
  EXPECT_EQ(read.tags.album, "Lower Case");
  EXPECT_EQ(read.tags.title, "Tone");
  EXPECT_EQ(read.tags.genre, "Rock");
  EXPECT_EQ(read.tags.year, "2004");
  EXPECT_EQ(read.tags.track, "3");
  EXPECT_EQ(read.tags.albumArtist, "Band");
  EXPECT_EQ(read.tags.composer, "Writer");
  EXPECT_EQ(read.tags.comment, "Note");
  ASSERT_TRUE(read.audio.known);
  EXPECT_DOUBLE_EQ(read.audio.seconds, 3.0);
  EXPECT_EQ(read.audio.sampleRate, 44100);
  EXPECT_GT(read.audio.bitrate, 0);
}

TEST_F(FormatEncoders, OggFlac) {
  QUAVORA_NEED(flac, "flac");
  const std::string path = Encode(
      {flac, "--silent", "-f", "--ogg", "-T", "ARTIST=Ogg Flac", "-o", "OUT", "TONE"}, "flac.oga");
  const FormatValues read = ReadPath(path, ReadOggFile);
  EXPECT_EQ(read.tags.artist, "Ogg Flac");
  EXPECT_DOUBLE_EQ(read.audio.seconds, 3.0);
  EXPECT_EQ(read.audio.sampleRate, 44100);
}

TEST_F(FormatEncoders, Vorbis) {
  QUAVORA_NEED(oggenc, "vorbis-tools");
  const std::string path =
      Encode({oggenc, "-Q", "-a", "Vorbis Artist", "-l", "Album", "-t", "Title", "-G", "Jazz", "-d",
              "1999", "-N", "7", "-c", "ALBUMARTIST=Band", "-o", "OUT", "TONE"},
             "vorbis.ogg");
  const FormatValues read = ReadPath(path, ReadOggFile);
  EXPECT_EQ(read.tags.artist, "Vorbis Artist");
  EXPECT_EQ(read.tags.album, "Album");
  EXPECT_EQ(read.tags.genre, "Jazz");
  EXPECT_EQ(read.tags.year, "1999");
  EXPECT_EQ(read.tags.track, "7");
  EXPECT_EQ(read.tags.albumArtist, "Band");
  EXPECT_DOUBLE_EQ(read.audio.seconds, 3.0);
  EXPECT_EQ(read.audio.sampleRate, 44100);
  EXPECT_GT(read.audio.bitrate, 0);
}

TEST_F(FormatEncoders, VorbisCommentOverSeveralPages) {
  QUAVORA_NEED(oggenc, "vorbis-tools");
  const std::string path =
      Encode({oggenc, "-Q", "-a", "Before", "-c", "DESCRIPTION=" + std::string(100000, 'd'), "-c",
              "COMPOSER=After", "-o", "OUT", "TONE"},
             "vorbis-long-comment.ogg");
  const FormatValues read = ReadPath(path, ReadOggFile);
  EXPECT_EQ(read.tags.artist, "Before");
  EXPECT_EQ(read.tags.composer, "After");
  EXPECT_DOUBLE_EQ(read.audio.seconds, 3.0);
}

TEST_F(FormatEncoders, Opus) {
  QUAVORA_NEED(opusenc, "opus-tools");
  const std::string path =
      Encode({opusenc, "--quiet", "--artist", "Opus Artist", "--title", "Title", "--date",
              "2020-01-02", "--comment", "TRACKNUMBER=9", "TONE", "OUT"},
             "opus.opus");
  const FormatValues read = ReadPath(path, ReadOggFile);
  EXPECT_EQ(read.tags.artist, "Opus Artist");
  EXPECT_EQ(read.tags.year, "2020");
  EXPECT_EQ(read.tags.track, "9");
  ASSERT_TRUE(read.audio.known);
  EXPECT_NEAR(read.audio.seconds, 3.0, 0.001);
  EXPECT_EQ(read.audio.sampleRate, 48000);

  // Two files one after the other: a chained file, whose first stream gives the length.
  const std::string second =
      Encode({opusenc, "--quiet", "--artist", "Second", "TONE16K", "OUT"}, "opus-second.opus");
  std::ofstream chained(dir_ / "opus-chained.opus", std::ios::binary);
  for (const std::string& part : {path, second}) {
    std::ifstream in(part, std::ios::binary);
    chained << in.rdbuf();
  }
  chained.close();
  const FormatValues chain = ReadPath((dir_ / "opus-chained.opus").string(), ReadOggFile);
  EXPECT_EQ(chain.tags.artist, "Opus Artist");
  EXPECT_NEAR(chain.audio.seconds, 3.0, 0.001);
}

TEST_F(FormatEncoders, Speex) {
  QUAVORA_NEED(speexenc, "speex");
  const std::string path =
      Encode({speexenc, "--quiet", "--title", "Speex Title", "TONE16K", "OUT"}, "speex.ogg");
  const FormatValues read = ReadPath(path, ReadOggFile);
  EXPECT_EQ(read.tags.title, "Speex Title");
  ASSERT_TRUE(read.audio.known);
  EXPECT_NEAR(read.audio.seconds, 3.0, 0.05);
  EXPECT_EQ(read.audio.sampleRate, 16000);
}

TEST_F(FormatEncoders, AacAndAlacInMp4) {
  QUAVORA_NEED(ffmpeg, "ffmpeg");
  const std::vector<std::string> tags = {
      "-metadata",       "artist=M4A Artist", "-metadata",   "album=Album",       "-metadata",
      "title=Title",     "-metadata",         "genre=Pop",   "-metadata",         "date=2011-03-04",
      "-metadata",       "track=4/9",         "-metadata",   "album_artist=Band", "-metadata",
      "composer=Writer", "-metadata",         "comment=Note"};
  struct Case {
    const char* name;
    std::vector<std::string> codec;
    double seconds;
  };
  const Case cases[] = {
      {"aac-moov-after-mdat.m4a", {"-c:a", "aac", "-b:a", "96k"}, 3.0},
      {"aac-faststart.m4a", {"-c:a", "aac", "-b:a", "96k", "-movflags", "+faststart"}, 3.0},
      {"alac.m4a", {"-c:a", "alac"}, 3.0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {ffmpeg, "-nostdin", "-v", "error", "-y", "-i", "TONE"};
    args.insert(args.end(), c.codec.begin(), c.codec.end());
    args.insert(args.end(), tags.begin(), tags.end());
    args.push_back("OUT");
    const FormatValues read = ReadPath(Encode(args, c.name), ReadMp4File);
    EXPECT_EQ(read.tags.artist, "M4A Artist") << c.name;
    EXPECT_EQ(read.tags.album, "Album") << c.name;
    EXPECT_EQ(read.tags.title, "Title") << c.name;
    EXPECT_EQ(read.tags.genre, "Pop") << c.name;
    EXPECT_EQ(read.tags.year, "2011") << c.name;
    EXPECT_EQ(read.tags.track, "4") << c.name;
    EXPECT_EQ(read.tags.albumArtist, "Band") << c.name;
    EXPECT_EQ(read.tags.composer, "Writer") << c.name;
    EXPECT_EQ(read.tags.comment, "Note") << c.name;
    ASSERT_TRUE(read.audio.known) << c.name;
    // AAC adds its priming samples to the track's duration.
    EXPECT_NEAR(read.audio.seconds, c.seconds, 0.05) << c.name;
    EXPECT_EQ(read.audio.sampleRate, 44100) << c.name;
    EXPECT_GT(read.audio.bitrate, 0) << c.name;
  }
}

TEST_F(FormatEncoders, FfmpegsOggAndFlac) {
  QUAVORA_NEED(ffmpeg, "ffmpeg");
  const std::vector<std::string> tags = {"-metadata", "artist=Ffmpeg", "-metadata", "track=2"};
  struct Case {
    const char* name;
    std::vector<std::string> codec;
    FormatValues (*reader)(ByteSource&);
  };
  const Case cases[] = {
      {"ffmpeg-vorbis.ogg", {"-c:a", "libvorbis"}, ReadOggFile},
      {"ffmpeg-opus.opus", {"-c:a", "libopus"}, ReadOggFile},
      {"ffmpeg.flac", {"-c:a", "flac"}, ReadFlacFile},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {ffmpeg, "-nostdin", "-v", "error", "-y", "-i", "TONE"};
    args.insert(args.end(), c.codec.begin(), c.codec.end());
    args.insert(args.end(), tags.begin(), tags.end());
    args.push_back("OUT");
    const FormatValues read = ReadPath(Encode(args, c.name), c.reader);
    EXPECT_EQ(read.tags.artist, "Ffmpeg") << c.name;
    EXPECT_EQ(read.tags.track, "2") << c.name;
    ASSERT_TRUE(read.audio.known) << c.name;
    EXPECT_NEAR(read.audio.seconds, 3.0, 0.001) << c.name;
  }
}

}  // namespace
}  // namespace quavora
