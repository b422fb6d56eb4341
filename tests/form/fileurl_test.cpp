/*
 * Turns paths into file URLs and compares the whole text. Letters, digits, "/", "-", "_", "." and
 * "~" stay, and other bytes become "%" with two capital hex digits, so a blank gives %20 and a
 * lone FF byte gives %FF, without any check for UTF-8.
 */
#include "ui/form/fileurl.h"

#include <gtest/gtest.h>

#include <string>

namespace quavora {
namespace {

TEST(FileUrlFromPath, EncodesThePathsOwnBytes) {
  struct Row {
    const char* name;
    std::string path;
    std::string url;
  };
  const Row rows[] = {
      {"plain path", "/music/a-b_c.d~e.mp3", "file:///music/a-b_c.d~e.mp3"},
      {"a byte that is no UTF-8 stays that byte", "/music/bad\xFF.mp3", "file:///music/bad%FF.mp3"},
      {"UTF-8 goes byte by byte", "/music/B\xC3\xA4r.mp3", "file:///music/B%C3%A4r.mp3"},
      {"characters with a meaning in URLs", "/m/a b#c?d%e;f+g.mp3",
       "file:///m/a%20b%23c%3Fd%25e%3Bf%2Bg.mp3"},
      {"a directory with its separator", "/music/queen/", "file:///music/queen/"},
  };
  for (const Row& row : rows) EXPECT_EQ(FileUrlFromPath(row.path), row.url) << row.name;
}

}  // namespace
}  // namespace quavora
