// The list-file reading on an arbitrary file: no crash, no endless reading, no line end left
// in a line. Then the lines of the input (split at line feeds, carriage returns dropped) are
// written as a list file and must read back exactly (empty lines left out: a listing never
// holds an empty path).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzztempdir.h"
#include "search/listfile.h"

namespace {

std::vector<std::string> ReadAll(const std::string& path, std::size_t maxLines) {
  quavora::ListFileHandle handle;
  std::vector<std::string> lines;
  if (!quavora::OpenListFile(handle, path)) return lines;
  std::string line;
  for (;;) {
    quavora::ReadNextListLine(handle, line);
    if (handle.atEnd) break;
    lines.push_back(line);
    // More lines than bytes would mean the reading goes round in circles.
    QUAVORA_FUZZ_CHECK(lines.size() <= maxLines);
  }
  quavora::CloseListFile(handle);
  QUAVORA_FUZZ_CHECK(handle.atEnd);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string raw = quavora::fuzzing::WriteFuzzFile("raw.temp", bytes);
  std::size_t total = 0;
  for (const auto& line : ReadAll(raw, size + 1)) {
    QUAVORA_FUZZ_CHECK(line.find('\n') == std::string::npos);
    total += line.size();
  }
  QUAVORA_FUZZ_CHECK(total <= size);

  std::vector<std::string> lines;
  std::string current;
  for (char c : bytes) {
    if (c == '\n') {
      if (!current.empty()) lines.push_back(current);
      current.clear();
    } else if (c != '\r') {
      current.push_back(c);
    }
  }
  if (!current.empty()) lines.push_back(current);

  const std::string written = quavora::fuzzing::FuzzTempDir() + "/Quavora.temp";
  QUAVORA_FUZZ_CHECK(quavora::WriteListFile(written, lines).empty());
  QUAVORA_FUZZ_CHECK(ReadAll(written, lines.size() + 1) == lines);
  return 0;
}
