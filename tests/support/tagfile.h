#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/filetags.h"
#include "support/tempdir.h"
#include "tags/id3v2.h"

namespace quavora::testing {

// Some bytes of "audio" behind a tag, so that a tag is never the whole file by accident.
inline const std::string kAudio(64, '\xEE');

// Tests that read the tag of files written for them: each file gets a name of its own in a
// fresh directory, so a read never sees an earlier test's file.
class TagFileTest : public ::testing::Test {
 protected:
  // Writes `bytes` to a new file and returns its path.
  std::string Write(const std::string& bytes);
  // Writes `bytes` to a new file and reads its tag into `tag`.
  bool Read(const std::string& bytes) { return ReadFileTag(tag, Write(bytes)); }

  TempDir dir;
  TID3v2 tag;

 private:
  int files_ = 0;
};

}  // namespace quavora::testing
