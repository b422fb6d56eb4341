#pragma once

// Tag tests whose files are kept as well, under the test's name, when the environment variable
// QUAVORA_KEEP_TAG_FIXTURES names a directory: bench/standard_diff.sh reads the tests' tag
// fixtures there with other tag readers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/tagfile.h"

namespace quavora::testing {

class KeptTagFileTest : public TagFileTest {
 protected:
  std::string Write(const std::string& bytes) {
    std::string path = TagFileTest::Write(bytes);
    const char* dir = std::getenv("QUAVORA_KEEP_TAG_FIXTURES");
    if (dir != nullptr && *dir != '\0') {
      const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
      const std::string name = std::string(test->test_suite_name()) + "." + test->name() + "." +
                               std::to_string(++kept_) + ".mp3";
      std::ofstream out(std::filesystem::path(dir) / name, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return path;
  }
  bool Read(const std::string& bytes) { return ReadFileTag(tag, Write(bytes)); }

 private:
  int kept_ = 0;
};

}  // namespace quavora::testing
