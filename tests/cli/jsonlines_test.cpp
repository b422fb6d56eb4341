#include "cli/jsonlines.h"

#include <gtest/gtest.h>

#include <string>

namespace quavora::cli {
namespace {

TEST(JsonString, EscapesWhatJsonAndTerminalsNeedAndKeepsTheRest) {
  struct Row {
    const char* name;
    std::string text;
    std::string json;
  };
  const Row rows[] = {
      {"plain", "So What", "\"So What\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"short escapes", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {"other C0, DEL", std::string("\x1B[2J\x7F\0", 6), "\"\\u001b[2J\\u007f\\u0000\""},
      {"UTF-8 kept", "Bj\xC3\xB6rk \xE2\x82\xAC \xF0\x9F\x8E\xB5",
       "\"Bj\xC3\xB6rk \xE2\x82\xAC \xF0\x9F\x8E\xB5\""},
      {"C1 in UTF-8",
       "a\xC2\x9B"
       "b",
       "\"a\\u009bb\""},
      {"line separator",
       "a\xE2\x80\xA8"
       "b",
       "\"a\\u2028b\""},
      {"stray bytes as Latin-1", "Caf\xE9 \x9B\xA0", "\"Caf\xC3\xA9 \\u009b\xC2\xA0\""},
      {"overlong and surrogate as Latin-1", "\xC0\xAF\xED\xA0\x80",
       "\"\xC3\x80\xC2\xAF\xC3\xAD\xC2\xA0\\u0080\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(JsonString(row.text), row.json);
  }
}

TEST(JsonString, Utf8IsTheWellFormedKind) {
  EXPECT_TRUE(IsUtf8(""));
  EXPECT_TRUE(IsUtf8("Bj\xC3\xB6rk \xF4\x8F\xBF\xBF"));
  for (const char* bad : {"caf\xE9", "\xC3", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                          "\xF8\x88\x80\x80\x80"}) {
    EXPECT_FALSE(IsUtf8(bad)) << bad;
  }
}

TEST(JsonLine, DateTimesCarryTheirOffset) {
  EXPECT_EQ(IsoDateTime({{2021, 11, 3}, 18, 30, 5, 60}), "2021-11-03T18:30:05+01:00");
  EXPECT_EQ(IsoDateTime({{1999, 1, 2}, 3, 4, 5, -210}), "1999-01-02T03:04:05-03:30");
  EXPECT_EQ(IsoDateTime({{2000, 12, 31}, 0, 0, 0, 0}), "2000-12-31T00:00:00+00:00");
}

TEST(JsonLine, MembersInOrderNumbersOrNull) {
  JsonHit hit;
  hit.path = "/music/Jazz/So What.mp3";
  hit.tags =
      TagValues{"Miles Davis", "Kind of Blue",        "So What",     "1",          "Jazz",
                "1959",        "Miles Davis Quintet", "Miles Davis", "Take \"1\"", std::nullopt};
  hit.tags.audio = AudioProperties{true, 562.4605, 256, 44100};
  hit.size = 8892000;
  hit.date = LocalDateTime{{2021, 11, 3}, 18, 30, 0, 60};
  EXPECT_EQ(JsonLine(hit, PathStyle::Posix),
            R"({"path":"/music/Jazz/So What.mp3","name":"So What.mp3","artist":"Miles Davis",)"
            R"("album":"Kind of Blue","title":"So What","genre":"Jazz","track":1,"year":1959,)"
            R"("size":8892000,"date":"2021-11-03T18:30:00+01:00","length":562.461,)"
            R"("bitrate":256,"sample_rate":44100,"album_artist":"Miles Davis Quintet",)"
            R"("composer":"Miles Davis","comment":"Take \"1\""})");

  JsonHit bare;
  bare.path = "C:\\Music\\caf\xC3\xA9.mp3";
  bare.tags.year = "abc";
  EXPECT_EQ(JsonLine(bare, PathStyle::Windows),
            R"({"path":"C:\\Music\\café.mp3","name":"café.mp3","artist":"","album":"",)"
            R"("title":"","genre":"","track":null,"year":null,"size":null,"date":null,)"
            R"("length":null,"bitrate":null,"sample_rate":null,)"
            R"("album_artist":"","composer":"","comment":""})");
  // A stream that was read but holds no valid frame is unknown as well.
  bare.tags.audio = AudioProperties{};
  EXPECT_NE(JsonLine(bare, PathStyle::Windows)
                .find(R"("length":null,"bitrate":null,"sample_rate":null,)"),
            std::string::npos);
}

TEST(JsonLine, SecondsHaveThreeDecimalsAndAPoint) {
  for (const auto& [seconds, text] :
       {std::pair{0.0, "0.000"}, std::pair{120.0, "120.000"}, std::pair{119.5, "119.500"},
        std::pair{180.4, "180.400"}, std::pair{1.2277551, "1.228"}, std::pair{0.0004, "0.000"},
        std::pair{86399.9996, "86400.000"}}) {
    EXPECT_EQ(SecondsText(seconds), text) << seconds;
  }
}

TEST(JsonLine, APathThatIsNotUtf8IsWrittenAsLatin1AndSaysSo) {
  JsonHit hit;
  hit.path = "/music/caf\xE9/\xC3\xA9t\xE9.mp3";
  hit.size = 0;
  const std::string line = JsonLine(hit, PathStyle::Posix);
  // Whole: even the sequence that would have been UTF-8 is read as two Latin-1 characters,
  // so the path's bytes come back by writing each character as one byte.
  EXPECT_TRUE(line.starts_with(
      "{\"path\":\"/music/caf\xC3\xA9/\xC3\x83\xC2\xA9t\xC3\xA9.mp3\",\"path_utf8\":false,"
      "\"name\":\"\xC3\x83\xC2\xA9t\xC3\xA9.mp3\",\"artist\""))
      << line;
  EXPECT_NE(line.find("\"size\":0,"), std::string::npos);
}

}  // namespace
}  // namespace quavora::cli
