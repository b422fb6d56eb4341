#include "platform/linereader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::TempDir;

// Every line that ReadThroughLineFeed gives for a file of `bytes`, each read into the same
// string and buffer; `last` is what the string holds after the read that found the end.
std::vector<std::string> LinesOf(const std::string& bytes, std::string* last = nullptr) {
  TempDir dir;
  const std::filesystem::path path = dir.WriteBytes("lines.txt", bytes);
#ifdef _WIN32
  std::FILE* file = _wfopen(path.c_str(), L"rb");
#else
  std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return {};
  LineBuffer buffer;
  std::vector<std::string> lines;
  std::string line = "before";
  while (ReadThroughLineFeed(file, buffer, line)) lines.push_back(line);
  std::fclose(file);
  if (last != nullptr) *last = line;
  return lines;
}

TEST(LineReaderTest, ReadsEachLineWithItsLineFeed) {
  const std::string longLine(1000, 'x');
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Row> rows = {
      {"lines ending in LF", "one\ntwo\n", {"one\n", "two\n"}},
      {"a CR stays with its line", "one\r\ntwo\r\n", {"one\r\n", "two\r\n"}},
      {"a last line without a line feed", "one\ntwo", {"one\n", "two"}},
      {"empty lines", "\n\nend\n", {"\n", "\n", "end\n"}},
      {"a NUL byte is a byte of its line", std::string("a\0b\n", 4), {std::string("a\0b\n", 4)}},
      {"a line longer than any room kept yet",
       "short\n" + longLine + "\nshort\n",
       {"short\n", longLine + "\n", "short\n"}},
      {"an empty file", "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LinesOf(row.bytes), row.lines);
  }
}

// At the end the string keeps the last line read, or what it held before the first read.
TEST(LineReaderTest, AtTheEndTheLineStaysAsItWas) {
  std::string last;
  LinesOf("one\ntwo\n", &last);
  EXPECT_EQ(last, "two\n");
  LinesOf("", &last);
  EXPECT_EQ(last, "before");
}

}  // namespace
}  // namespace quavora
