// The program's machine-readable outputs end to end: --json prints one valid JSON object per
// hit (read back by a strict reader of the test's own), --paths -0 ends each path with a NUL
// byte, and -h is --help.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "programrun.h"
#include "support/mpegbuilder.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::Id3v23;
using testing::ProgramRun;
using testing::TempDir;

// One member of a JSON object: its kind ('s' string, 'n' number, '0' null, 'b' true or false)
// and its text, a string decoded to UTF-8.
struct Member {
  char kind = 0;
  std::string text;
  bool operator==(const Member&) const = default;
};

using Object = std::vector<std::pair<std::string, Member>>;

// A strict reading of one line as a flat JSON object (RFC 8259): well-formed UTF-8, every
// control character escaped, no member twice, nothing after the closing brace.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  std::optional<Object> ReadObject() {
    Object object;
    if (!Take('{')) return std::nullopt;
    if (!Take('}')) {
      do {
        std::optional<std::string> name = ReadString();
        if (!name || !Take(':')) return std::nullopt;
        std::optional<Member> value = ReadValue();
        if (!value) return std::nullopt;
        for (const auto& [seen, _] : object) {
          if (seen == *name) return std::nullopt;
        }
        object.emplace_back(std::move(*name), std::move(*value));
      } while (Take(','));
      if (!Take('}')) return std::nullopt;
    }
    if (at_ != text_.size()) return std::nullopt;
    return object;
  }

 private:
  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  std::optional<Member> ReadValue() {
    for (const auto& [word, kind] : {std::pair{"null", '0'}, {"true", 'b'}, {"false", 'b'}}) {
      if (text_.substr(at_).starts_with(word)) {
        at_ += std::string_view(word).size();
        return Member{kind, word};
      }
    }
    if (at_ < text_.size() && text_[at_] == '"') {
      std::optional<std::string> s = ReadString();
      if (!s) return std::nullopt;
      return Member{'s', *s};
    }
    const std::size_t start = at_;
    Take('-');
    if (Take('0')) {
    } else if (at_ < text_.size() && text_[at_] >= '1' && text_[at_] <= '9') {
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    } else {
      return std::nullopt;
    }
    // A fraction, as the play time has it: a point and at least one digit.
    if (Take('.')) {
      const std::size_t digits = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      if (at_ == digits) return std::nullopt;
    }
    return Member{'n', std::string(text_.substr(start, at_ - start))};
  }

  static void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  std::optional<std::uint32_t> ReadHex4() {
    if (at_ + 4 > text_.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text_[at_++];
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    return value;
  }

  // One UTF-8 sequence, checked as strictly as a JSON reader must.
  bool CopySequence(std::string& out) {
    const auto lead = static_cast<unsigned char>(text_[at_]);
    int length = lead < 0x80                    ? 1
                 : lead >= 0xC2 && lead <= 0xDF ? 2
                 : lead >= 0xE0 && lead <= 0xEF ? 3
                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                : 0;
    if (length == 0 || at_ + length > text_.size()) return false;
    std::uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text_[at_ + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    out.append(text_.substr(at_, length));
    at_ += length;
    return true;
  }

  std::optional<std::string> ReadString() {
    if (!Take('"')) return std::nullopt;
    std::string out;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '"') {
        ++at_;
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        if (!CopySequence(out)) return std::nullopt;
        continue;
      }
      if (++at_ >= text_.size()) return std::nullopt;
      const char e = text_[at_++];
      const std::string_view simple = "\"\\/bfnrt";
      const std::string_view meant = "\"\\/\b\f\n\r\t";
      if (const std::size_t k = simple.find(e); k != std::string_view::npos) {
        out += meant[k];
      } else if (e == 'u') {
        std::optional<std::uint32_t> unit = ReadHex4();
        if (!unit) return std::nullopt;
        std::uint32_t c32 = *unit;
        if (c32 >= 0xD800 && c32 <= 0xDBFF) {
          if (!Take('\\') || !Take('u')) return std::nullopt;
          std::optional<std::uint32_t> low = ReadHex4();
          if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
          c32 = 0x10000 + ((c32 - 0xD800) << 10) + (*low - 0xDC00);
        } else if (c32 >= 0xDC00 && c32 <= 0xDFFF) {
          return std::nullopt;
        }
        AppendUtf8(out, c32);
      } else {
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// Each line of the output read as a JSON object; a line that is not one fails the test.
std::vector<Object> ReadJsonLines(const std::string& out) {
  std::vector<Object> objects;
  EXPECT_TRUE(out.empty() || out.back() == '\n');
  for (std::size_t start = 0; start < out.size();) {
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    std::optional<Object> object = JsonReader(line).ReadObject();
    EXPECT_TRUE(object.has_value()) << "not a JSON object: " << line;
    if (object) objects.push_back(std::move(*object));
    start = end == std::string::npos ? out.size() : end + 1;
  }
  return objects;
}

Member S(std::string text) { return {'s', std::move(text)}; }
Member N(std::string text) { return {'n', std::move(text)}; }
const Member kNull{'0', "null"};

class CliOutput : public ::testing::Test {
 protected:
  CliOutput() : tmp_(tree_.MakeDir("tmp")) {}

  // The program run in the tree with the test's environment, a temporary directory of its
  // own and the time zone `zone`.
  ProgramRun Run(const std::vector<std::string>& args, const std::string& zone = "UTC0") {
    std::vector<std::string> argv{QUAVORA_SEARCH_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProgramRun run = testing::RunProgram(argv,
                                               testing::EnvironmentWith({{"TMPDIR", tmp_.string()},
                                                                         {"HOME", tree_.Str()},
                                                                         {"LC_ALL", "C.UTF-8"},
                                                                         {"TZ", zone}}),
                                               tree_.path(), tree_.path());
    EXPECT_TRUE(std::filesystem::is_empty(tmp_));
    return run;
  }

  // Sets the file's modification time to `seconds` after 1970-01-01 00:00 UTC.
  static void SetTime(const std::filesystem::path& file, std::int64_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  }

  TempDir tree_;
  std::filesystem::path tmp_;
};

// 2021-11-03 18:30:05 UTC.
constexpr std::int64_t kSoWhatTime = 1635964205;
// 1999-12-31 23:59:59 UTC.
constexpr std::int64_t kUntitledTime = 946684799;

TEST_F(CliOutput, JsonOfATagSearchHoldsEveryMemberInResultLineOrder) {
  // 100 frames of MPEG-1 layer III at 128 kbit/s and 44.1 kHz: 41700 bytes, 2.606 s.
  const auto soWhat =
      tree_.WriteBytes("Music/Jazz/So What.mp3", Id3v23({{"TPE1", "Miles Davis"},
                                                         {"TALB", "Kind of Blue"},
                                                         {"TIT2", "So What"},
                                                         {"TRCK", "1/5"},
                                                         {"TCON", "Jazz"},
                                                         {"TYER", "1959"},
                                                         {"TPE2", "Miles Davis"},
                                                         {"TCOM", "Miles Davis"}}) +
                                                     testing::Frames({3, 3, 9, 0, false, 1}, 100));
  // No track number, no year, no audio; the title then shows in no line, but the tag holds it.
  const auto untitled = tree_.WriteBytes(
      "Music/Jazz/Untitled.mp3",
      Id3v23({{"TPE1", "Miles Davis"}, {"TALB", "Sessions \"B\""}, {"TIT2", "Take\t2"}}));
  tree_.WriteBytes("Music/Rock/1.mp3", Id3v23({{"TPE1", "Beatles"}}));
  SetTime(soWhat, kSoWhatTime);
  SetTime(untitled, kUntitledTime);
  const ProgramRun r = Run({"--json", "--artist", "Davis", "Music"}, "XYZ-02:30");
  // A relative directory still gives full paths, from the working directory as the system names it.
  const std::filesystem::path root = std::filesystem::canonical(tree_.path());
  const auto full = [&](const char* relative) { return (root / relative).string(); };
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  const std::vector<Object> objects = ReadJsonLines(r.out);
  const std::uint64_t untitledSize = std::filesystem::file_size(untitled);
  EXPECT_EQ(objects,
            (std::vector<Object>{{{"path", S(full("Music/Jazz/So What.mp3"))},
                                  {"name", S("So What.mp3")},
                                  {"artist", S("Miles Davis")},
                                  {"album", S("Kind of Blue")},
                                  {"title", S("So What")},
                                  {"genre", S("Jazz")},
                                  {"track", N("1")},
                                  {"year", N("1959")},
                                  {"size", N(std::to_string(std::filesystem::file_size(soWhat)))},
                                  {"date", S("2021-11-03T21:00:05+02:30")},
                                  {"length", N("2.606")},
                                  {"bitrate", N("128")},
                                  {"sample_rate", N("44100")},
                                  {"album_artist", S("Miles Davis")},
                                  {"composer", S("Miles Davis")},
                                  {"comment", S("")}},
                                 {{"path", S(full("Music/Jazz/Untitled.mp3"))},
                                  {"name", S("Untitled.mp3")},
                                  {"artist", S("Miles Davis")},
                                  {"album", S("Sessions \"B\"")},
                                  {"title", S("Take\t2")},
                                  {"genre", S("")},
                                  {"track", kNull},
                                  {"year", kNull},
                                  {"size", N(std::to_string(untitledSize))},
                                  {"date", S("2000-01-01T02:29:59+02:30")},
                                  {"length", kNull},
                                  {"bitrate", kNull},
                                  {"sample_rate", kNull},
                                  {"album_artist", S("")},
                                  {"composer", S("")},
                                  {"comment", S("")}}}));
  // West of Greenwich the offset is negative.
  const ProgramRun west = Run({"--json", "--title", "so", "Music"}, "ABC+05");
  const std::vector<Object> one = ReadJsonLines(west.out);
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(one[0].size(), 16u);
  EXPECT_EQ(one[0][9], (std::pair<std::string, Member>{"date", S("2021-11-03T13:30:05-05:00")}));
}

TEST_F(CliOutput, JsonOfAFileSearchReadsTheTagsAndWritesAnOddPathAsLatin1) {
  tree_.WriteBytes("Music/caf\xE9.mp3",
                   testing::TagBuilder(3)
                           .Frame("TPE1", testing::Latin1Data("Bj\xF6rk"))
                           .Frame("TYER", testing::Latin1Data("1997"))
                           .Frame("TPE2", testing::Latin1Data("Bj\xF6rk"))
                           .Frame("COMM", testing::DescribedData(0, "eng", "", "Caf\xE9 \"live\""))
                           .Bytes() +
                       std::string(32, '\xEE'));
  tree_.WriteSized("Music/b.mp3", 10);
  const ProgramRun r = Run({"--json", "--size", "1", "--size-mode", "smaller", tree_.Str("Music")});
  EXPECT_EQ(r.exitCode, 0);
  const std::vector<Object> objects = ReadJsonLines(r.out);
  ASSERT_EQ(objects.size(), 2u);
  // The album/track lines: ", "" ( , ) " for b.mp3 before "Björk, ...".
  EXPECT_EQ(objects[0][0], (std::pair<std::string, Member>{"path", S(tree_.Str("Music/b.mp3"))}));
  EXPECT_EQ(objects[0][1].first, "name");
  EXPECT_EQ(objects[1][0].second, S(tree_.Str("Music/caf") + "\xC3\xA9.mp3"));
  EXPECT_EQ(objects[1][1], (std::pair<std::string, Member>{"path_utf8", Member{'b', "false"}}));
  EXPECT_EQ(objects[1][2].second, S("caf\xC3\xA9.mp3"));
  EXPECT_EQ(objects[1][3], (std::pair<std::string, Member>{"artist", S("Bj\xC3\xB6rk")}));
  EXPECT_EQ(objects[1][8], (std::pair<std::string, Member>{"year", N("1997")}));
  // The values that no line shows, read for the JSON lines alone.
  ASSERT_EQ(objects[1].size(), 17u);
  EXPECT_EQ(objects[1][14], (std::pair<std::string, Member>{"album_artist", S("Bj\xC3\xB6rk")}));
  EXPECT_EQ(objects[1][15], (std::pair<std::string, Member>{"composer", S("")}));
  EXPECT_EQ(objects[1][16], (std::pair<std::string, Member>{"comment", S("Caf\xC3\xA9 \"live\"")}));
}

TEST_F(CliOutput, JsonAndPrint0RefuseOtherOutputs) {
  tree_.WriteSized("Music/a.mp3", 0);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--json", "--paths"},
                                             {"--json", "--m3u8"},
                                             {"--json", "--file-info"},
                                             {"-0"},
                                             {"--print0", "--json"},
                                             {"--json=yes"}}) {
    const ProgramRun r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("quavora-search: ")) << r.err;
  }
}

TEST_F(CliOutput, Print0EndsEachPathWithANulByte) {
  // The artists give the order of the result lines.
  tree_.WriteBytes("Music/b.mp3", Id3v23({{"TPE1", "A"}}));
  tree_.WriteSized("Music/line\nbreak.mp3", 0);  // left out: a list line cannot hold it
  tree_.WriteBytes("Music/sub/a b.mp3", Id3v23({{"TPE1", "B"}}));
  const ProgramRun r = Run({"--paths", "-0", "Music"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, std::string("Music/b.mp3\0Music/sub/a b.mp3\0", 30));
  // A name with a line end is left out with -0 too, and says so.
  EXPECT_EQ(r.err,
            "quavora-search: the file \"Music/line\nbreak.mp3\" is left out: its name holds a line "
            "break\n");
  EXPECT_EQ(Run({"--print0", "--paths", "--no-subdirs", "Music"}).out,
            std::string("Music/b.mp3\0", 12));
}

TEST_F(CliOutput, PlayTimeAndBitrateCriteria) {
  tree_.WriteBytes("Music/a.mp3", Id3v23({{"TPE1", "A"}}) + testing::TimedStream(150000));
  tree_.WriteBytes("Music/b.mp3", Id3v23({{"TPE1", "B"}}) + testing::TimedStream(200000));
  tree_.WriteBytes("Music/c.mp3", Id3v23({{"TPE1", "C"}}) + std::string(2000, '\0'));
  // Each hit's length, bitrate and sample rate, the hit of 3:20 left out.
  const ProgramRun shorter =
      Run({"--length", "3:00", "--length-mode", "shorter", "--json", "Music"});
  EXPECT_EQ(shorter.exitCode, 0);
  const std::vector<Object> objects = ReadJsonLines(shorter.out);
  ASSERT_EQ(objects.size(), 1u);
  ASSERT_EQ(objects[0].size(), 16u);
  EXPECT_EQ(objects[0][1], (std::pair<std::string, Member>{"name", S("a.mp3")}));
  EXPECT_EQ(objects[0][10], (std::pair<std::string, Member>{"length", N("150.000")}));
  EXPECT_EQ(objects[0][11], (std::pair<std::string, Member>{"bitrate", N("128")}));
  EXPECT_EQ(objects[0][12], (std::pair<std::string, Member>{"sample_rate", N("48000")}));

  struct Row {
    std::vector<std::string> args;
    const char* out;
  };
  for (const Row& row : {
           Row{{"--length", "2", "--length2", "3", "--length-mode", "between"},
               "Music/a.mp3\nMusic/b.mp3\n"},
           Row{{"--length", "3:20", "--length-mode", "equal to"}, "Music/b.mp3\n"},
           Row{{"--length", "0:02:30", "--length-mode", "0"}, "Music/a.mp3\n"},
           Row{{"--length", "2:30"}, "Music/b.mp3\n"},
           Row{{"--length", "2:31", "--artist", "A", "--length-mode", "shorter"}, "Music/a.mp3\n"},
           Row{{"--bitrate", "100", "--bitrate-mode", "more"}, "Music/a.mp3\nMusic/b.mp3\n"},
           Row{{"--bitrate", "128", "--bitrate-mode", "equal"}, "Music/a.mp3\nMusic/b.mp3\n"},
           Row{{"--bitrate", "64", "--bitrate2", "320", "--bitrate-mode", "between"},
               "Music/a.mp3\nMusic/b.mp3\n"},
       }) {
    std::vector<std::string> args = row.args;
    args.insert(args.end(), {"--paths", "Music"});
    const ProgramRun r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << args[0] << " " << args[1];
    EXPECT_EQ(r.out, row.out) << args[0] << " " << args[1];
  }
  const ProgramRun none = Run({"--bitrate", "128", "--bitrate-mode", "less", "Music"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.err, "No MP3 files found whith selected search criteria!\n");
}

TEST_F(CliOutput, PlayTimeAndBitrateMessages) {
  tree_.WriteBytes("Music/a.mp3", Id3v23({{"TPE1", "A"}}));
  struct Row {
    std::vector<std::string> args;
    const char* err;
  };
  for (const Row& row : {
           Row{{"--length", ""}, "No play time specified!\n"},
           Row{{"--length-mode", "longer"}, "No play time specified!\n"},
           Row{{"--length", "3:5"}, "The play time's format is different from m:ss!\n"},
           Row{{"--length", "2", "--length-mode", "between"},
               "The end play time's format is different from m:ss!\n"},
           Row{{"--length", "2", "--length2", "3.5", "--length-mode", "between"},
               "The end play time's format is different from m:ss!\n"},
           Row{{"--year", "", "--length", ""}, "No album year specified!\n"},
           Row{{"--bitrate", "0"}, "Bitrate must be greater than 0!\n"},
           Row{{"--bitrate", "96", "--bitrate-mode", "between"},
               "End bitrate must be greater than 0!\n"},
           Row{{"--bitrate", "x"}, "\"x\" is an invalid integer\n"},
           Row{{"--length-mode", "sideways"},
               "quavora-search: unknown comparison 'sideways' for --length-mode (use equal, "
               "longer, shorter, between or 0 to 3)\nTry 'quavora-search --help' for more "
               "information.\n"},
           Row{{"--bitrate-mode", "longer"},
               "quavora-search: unknown comparison 'longer' for --bitrate-mode (use equal, more, "
               "less, between or 0 to 3)\nTry 'quavora-search --help' for more information.\n"},
       }) {
    std::vector<std::string> args = row.args;
    args.push_back("Music");
    const ProgramRun r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_EQ(r.err, row.err) << args[0];
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(CliOutput, ShortHelpAndVersion) {
  const ProgramRun help = Run({"-h"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out, Run({"--help"}).out);
  EXPECT_EQ(Run({"-V"}).out, Run({"--version"}).out);
}

}  // namespace
}  // namespace quavora
