// The tag reader on files that are broken in every way a file can be: frame sizes at and
// beyond the limits, tags and frames that run off the end, 16-bit text that does not pair up,
// files cut anywhere, files that are no files or cannot be read. The reader must always come
// back, never read a frame's data beyond 500 bytes, and give sane fields.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/permissions_apply.h"
#include "support/filetags.h"
#include "support/tagbuilder.h"
#include "support/tagfile.h"
#include "tags/id3v2.h"
#include "tags/searchtags.h"

namespace quavora {
namespace {

using testing::BigEndianBytes;
using testing::EncodedData;
using testing::kAudio;
using testing::Latin1Data;
using testing::ReadFileTag;
using testing::SearchFileTags;
using testing::TagBuilder;
using testing::Utf16Data;

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80         ? 1
                               : (c >> 5) == 6  ? 2
                               : (c >> 4) == 14 ? 3
                               : (c >> 3) == 30 ? 4
                                                : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
    i += length;
  }
  return true;
}

class TagFaults : public testing::TagFileTest {};

struct FrameSizeCase {
  const char* name;
  std::uint8_t version;
  std::uint32_t declaredSize;  // what the frame header says
  std::size_t dataBytes;       // how much data really follows it in the file
  bool titleKept;              // the frame is kept with its first min(size, 500) bytes
  bool nextFrameRead;          // the frame after it (at its declared end) is read
};

class FrameSizeFaults : public TagFaults, public ::testing::WithParamInterface<FrameSizeCase> {};

// A title frame of the given size, then an album frame where its declared size says it ends.
TEST_P(FrameSizeFaults, KeepAtMost500BytesAndNeverGoBack) {
  const FrameSizeCase& c = GetParam();
  const std::string data =
      c.dataBytes == 0 ? std::string() : Latin1Data(std::string(c.dataBytes - 1, 'a'));
  const int sizeBytes = c.version == 2 ? 3 : 4;
  TagBuilder builder(c.version);
  builder.FrameWithSize(c.version == 2 ? "TT2" : "TIT2", BigEndianBytes(c.declaredSize, sizeBytes),
                        data);
  builder.Frame(c.version == 2 ? "TAL" : "TALB", Latin1Data("next")).Padding(32);

  ASSERT_TRUE(Read(builder.Bytes() + kAudio));

  EXPECT_TRUE(tag.HasTag);
  const std::size_t kept = std::min<std::size_t>(c.declaredSize, MaxFrameData);
  EXPECT_EQ(tag.Title, c.titleKept ? std::string(kept == 0 ? 0 : kept - 1, 'a') : "");
  EXPECT_EQ(tag.Album, c.nextFrameRead ? "next" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FrameSizeFaults,
    ::testing::Values(
        FrameSizeCase{"v3_size_0", 3, 0, 0, true, true},
        FrameSizeCase{"v3_size_499", 3, 499, 499, true, true},
        FrameSizeCase{"v3_size_500", 3, 500, 500, true, true},
        FrameSizeCase{"v3_size_501", 3, 501, 501, true, true},
        FrameSizeCase{"v3_size_7FFFFFFF_with_10_bytes", 3, 0x7FFFFFFF, 10, false, false},
        FrameSizeCase{"v3_size_7FFFFFFF_with_600_bytes", 3, 0x7FFFFFFF, 600, true, false},
        FrameSizeCase{"v3_size_80000000", 3, 0x80000000, 600, false, false},
        FrameSizeCase{"v3_size_FFFFFFFF", 3, 0xFFFFFFFF, 600, false, false},
        FrameSizeCase{"v3_size_minus_10", 3, 0xFFFFFFF6, 600, false, false},
        FrameSizeCase{"v4_size_0", 4, 0, 0, true, true},
        FrameSizeCase{"v4_size_501", 4, 501, 501, true, true},
        FrameSizeCase{"v4_size_7FFFFFFF_with_600_bytes", 4, 0x7FFFFFFF, 600, true, false},
        FrameSizeCase{"v4_size_80000000", 4, 0x80000000, 600, false, false},
        FrameSizeCase{"v2_size_0", 2, 0, 0, true, true},
        FrameSizeCase{"v2_size_499", 2, 499, 499, true, true},
        FrameSizeCase{"v2_size_500", 2, 500, 500, true, true},
        FrameSizeCase{"v2_size_501", 2, 501, 501, true, true},
        FrameSizeCase{"v2_size_FFFFFF_with_600_bytes", 2, 0xFFFFFF, 600, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TagFaults, HeaderSizeBytesAllFFInASmallFileGiveSize0) {
  // Each byte enters with its whole value: far more than the file, not an overflow.
  ASSERT_TRUE(Read(TagBuilder(3)
                       .SizeBytes("\xFF\xFF\xFF\xFF")
                       .Flags(0x10)
                       .Frame("TIT2", Latin1Data("x"))
                       .Bytes() +
                   kAudio));
  EXPECT_TRUE(tag.HasTag);
  EXPECT_EQ(tag.TagSize, 0);
  EXPECT_EQ(tag.Title, "");
}

TEST_F(TagFaults, AFileCutInsideAFrameHeaderKeepsTheFramesBefore) {
  const std::string whole =
      TagBuilder(3).Frame("TIT2", Latin1Data("Whole")).Frame("TPE1", Latin1Data("Cut")).Bytes();
  const std::size_t secondHeader = whole.find("TPE1");
  for (std::size_t cut = secondHeader + 1; cut < secondHeader + 10; ++cut) {
    // The header's tag size no longer fits the file, so a size that fits is given instead.
    std::string file = whole.substr(0, cut);
    const std::string fitting = TagBuilder(3).SizeBytes(BigEndianBytes(cut - 10, 4)).Bytes();
    file.replace(0, 10, fitting.substr(0, 10));
    ASSERT_TRUE(Read(file)) << cut;
    EXPECT_EQ(tag.Title, "Whole") << cut;
    EXPECT_EQ(tag.Artist, "") << cut;
  }
}

TEST_F(TagFaults, AFileCutAtAnyByteIsReadWithoutFault) {
  const std::string whole =
      TagBuilder(3)
          .Frame("TIT2", Utf16Data(u"Title \u263A"))
          .Frame("TPE1", Latin1Data("Artist"))
          .Frame("COMM", EncodedData(1, std::string("eng\xFF\xFE\0\0x\0", 10)))
          .Frame("APIC", std::string(700, '\x01'))
          .Frame("TALB", Latin1Data("Album"))
          .Padding(20)
          .Bytes() +
      kAudio;
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    const bool read = Read(whole.substr(0, cut));
    ASSERT_EQ(read, cut >= 10) << cut;
    EXPECT_EQ(tag.HasTag, cut >= 10) << cut;
    // The whole tag is there, or its size says more than the file holds: then nothing is read.
    EXPECT_TRUE(tag.TagSize == 0 || static_cast<std::size_t>(tag.TagSize) <= cut) << cut;
    EXPECT_TRUE(tag.Title.empty() || tag.Title == "Title \xE2\x98\xBA") << cut;
    EXPECT_TRUE(tag.Album.empty() || tag.Album == "Album") << cut;
  }
}

TEST_F(TagFaults, SixteenBitFramesOfOddLength) {
  struct Row {
    const char* name;
    std::string data;
    std::string title;
  };
  // Stored frames are zero-filled to 500 bytes, so a trailing odd byte meets a zero.
  std::string full = std::string("\x01\xFF\xFE", 3);
  for (int k = 0; k < 248; ++k) full += std::string("A\0", 2);
  full += "Z";  // byte 499 of the 500: never part of a unit
  const std::vector<Row> rows = {
      {"one byte after the mark",
       std::string("\x01\xFF\xFE"
                   "A",
                   4),
       "A"},
      {"odd byte after a unit",
       std::string("\x01\xFF\xFE"
                   "A\0"
                   "B",
                   6),
       "AB"},
      {"500 bytes, the last one odd", full, std::string(248, 'A')},
      {"encoding byte alone", std::string("\x01", 1), ""},
      {"half a mark", std::string("\x01\xFF", 2), ""},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(Read(TagBuilder(3).Frame("TIT2", row.data).Bytes() + kAudio)) << row.name;
    EXPECT_EQ(tag.Title, row.title) << row.name;
  }
}

TEST_F(TagFaults, ALoneByteOrderMarkIsAnEmptyTextAndTheFallbackServes) {
  ASSERT_TRUE(Read(TagBuilder(3)
                       .Frame("TIT2", std::string("\x01\xFF\xFE", 3))
                       .Frame("TIT1", Latin1Data("Group"))
                       .Frame("TPE1", std::string("\x01\xFF\xFE\0\0", 5))
                       .Bytes() +
                   kAudio));
  EXPECT_EQ(tag.Title, "Group");
  EXPECT_EQ(tag.Artist, "");
}

TEST_F(TagFaults, UnpairedSurrogatesGiveValidUtf8AndKeepTheirNeighbours) {
  struct Row {
    const char* name;
    std::u16string text;
  };
  const std::vector<Row> rows = {
      {"high half alone", u"a\xD800z"},       {"low half alone", u"a\xDC00z"},
      {"two high halves", u"a\xD83D\xD83Dz"}, {"pair reversed", u"a\xDE00\xD83Dz"},
      {"high half at the end", u"az\xDBFF"},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(Read(TagBuilder(4).Frame("TIT2", Utf16Data(row.text)).Bytes() + kAudio))
        << row.name;
    EXPECT_TRUE(IsUtf8(tag.Title)) << row.name;
    EXPECT_EQ(tag.Title.front(), 'a') << row.name;
    EXPECT_NE(tag.Title.find('z'), std::string::npos) << row.name;
  }
  // A surrogate half as the last unit a 500-byte frame holds.
  std::string data = std::string("\x01\xFF\xFE", 3);
  for (int k = 0; k < 247; ++k) data += std::string("b\0", 2);
  data += std::string("\x00\xD8", 2);
  ASSERT_TRUE(Read(TagBuilder(3).Frame("TIT2", data).Bytes() + kAudio));
  EXPECT_TRUE(IsUtf8(tag.Title));
  EXPECT_EQ(tag.Title.substr(0, 247), std::string(247, 'b'));
}

TEST_F(TagFaults, PictureFramesOf300KilobytesArePassedOverInEveryVersion) {
  const std::string picture =
      EncodedData(0, "image/jpeg\0\x03\0" + std::string(300 * 1024, '\xD8'));
  // Versions 3 and 4 with sizes of 8 bits a byte, as the reader takes them.
  for (std::uint8_t version : {3, 4}) {
    ASSERT_TRUE(Read(TagBuilder(version)
                         .Frame("APIC", picture)
                         .Frame("APIC", picture)
                         .Frame("TIT2", Latin1Data("After"))
                         .Bytes() +
                     kAudio));
    EXPECT_EQ(tag.Title, "After") << int{version};
  }
  ASSERT_TRUE(
      Read(TagBuilder(2).Frame("PIC", picture).Frame("TT2", Latin1Data("After")).Bytes() + kAudio));
  EXPECT_EQ(tag.Title, "After");
  // A version-4 writer's syncsafe size reads as a larger size that runs off the file: the
  // walk ends there, and nothing after the picture is taken.
  ASSERT_TRUE(Read(TagBuilder(4)
                       .SyncsafeFrameSizes()
                       .Frame("TPE1", Latin1Data("Before"))
                       .Frame("APIC", picture)
                       .Frame("TIT2", Latin1Data("After"))
                       .Bytes() +
                   kAudio));
  EXPECT_EQ(tag.Artist, "Before");
  EXPECT_EQ(tag.Title, "");
}

TEST_F(TagFaults, FilesThatAreNoTagFilesGiveFalseAndEmptyFields) {
  struct Row {
    const char* name;
    std::string path;
  };
  TID3v2 empty;
  const std::string header = TagBuilder(3).Frame("TIT2", Latin1Data("x")).Bytes();
  std::vector<Row> rows = {
      {"0-byte file", Write("")},
      {"cut inside the header", Write(header.substr(0, 9))},
      {"only the marker", Write("ID3")},
      {"missing file", dir.Str("missing.mp3")},
      {"directory named x.mp3", dir.MakeDir("x.mp3").string()},
  };
  for (const Row& row : rows) {
    // What an earlier read left must go too.
    ASSERT_TRUE(ReadFileTag(tag, Write(header + kAudio))) << row.name;
    EXPECT_FALSE(ReadFileTag(tag, row.path)) << row.name;
    EXPECT_FALSE(tag.HasTag) << row.name;
    EXPECT_EQ(tag.Title, "") << row.name;
    EXPECT_EQ(tag.TagSize, 0) << row.name;
    const TagValues values = SearchFileTags(row.path);
    EXPECT_EQ(values.title, "") << row.name;
    EXPECT_EQ(values.track, "0") << row.name;
  }
}

TEST_F(TagFaults, ANamedPipeIsNoFileToWaitFor) {
  // Opening a pipe for reading waits for a writer that never comes; the reader must not.
  const std::string path = dir.Str("pipe.mp3");
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no named pipes in the file system";
#else
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
#endif

  EXPECT_FALSE(ReadFileTag(tag, path));
  EXPECT_FALSE(tag.HasTag);
  EXPECT_EQ(SearchFileTags(path).track, "0");
}

TEST_F(TagFaults, AFileWithoutReadPermissionGivesFalse) {
  const std::string path =
      Write(TagBuilder(3).Frame("TIT2", Latin1Data("Secret")).Bytes() + kAudio);
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  testing::PermissionsApply apply;
  if (!apply.active()) GTEST_SKIP() << "file permissions do not bind in this process";

  EXPECT_FALSE(ReadFileTag(tag, path));
  EXPECT_FALSE(tag.HasTag);
  EXPECT_EQ(tag.Title, "");
  EXPECT_EQ(SearchFileTags(path).title, "");
}

}  // namespace
}  // namespace quavora
