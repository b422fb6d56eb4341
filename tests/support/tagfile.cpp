/*
 * Writes each test's bytes under a numbered name, starting with file1.mp3.
 */
#include "support/tagfile.h"

namespace quavora::testing {

std::string TagFileTest::Write(const std::string& bytes) {
  return dir.WriteBytes("file" + std::to_string(++files_) + ".mp3", bytes).string();
}

}  // namespace quavora::testing
