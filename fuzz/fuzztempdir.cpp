/*
 * Gives fuzz code real files to work on: the first request creates one directory, writes go into
 * it, and a static object's destructor deletes it.
 */
#include "fuzz/fuzztempdir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace quavora::fuzzing {

namespace {

struct TempDirOwner {
  std::string path;
  TempDirOwner() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quavora-fuzz-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    path = pattern;
  }
  ~TempDirOwner() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

const std::string& FuzzTempDir() {
  static TempDirOwner owner;
  return owner.path;
}

std::string WriteFuzzFile(std::string_view name, std::string_view bytes) {
  std::string path = FuzzTempDir() + "/" + std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write failing only then still shows in the test below.
  out.close();
  if (!out) {
    std::perror(path.c_str());
    std::abort();
  }
  return path;
}

}  // namespace quavora::fuzzing
