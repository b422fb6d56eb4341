// The list-file reading on an arbitrary file: no crash, no endless reading, no line end left
// in a line. A search over the root directory then reads the same file as a list file edited
// from outside: both passes, the numbering of the hits and the result lines must agree. Then the
// lines of the input (split at line feeds, carriage returns dropped) are written as a list file and
// must read back exactly (empty lines left out: a listing never holds an empty path).
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzztempdir.h"
#include "search/listfile.h"
#include "search/listinfo.h"
#include "search/searchrun.h"

namespace {

std::vector<std::string> ReadAll(const std::string& path, std::size_t maxLines,
                                 const quavora::ListFileIdentity& identity) {
  quavora::ListFileHandle handle;
  std::vector<std::string> lines;
  if (!quavora::OpenListFile(handle, path, identity)) return lines;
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

class CountingSink : public quavora::ResultsSink {
 public:
  void ShowResultLines(quavora::ResultsHandOver handOver) override {
    ++calls;
    lines = handOver.lines.size();
    paths = handOver.paths.size();
  }
  int calls = 0;
  std::size_t lines = 0;
  std::size_t paths = 0;
};

// The raw file as the list file of an earlier listing of "/" (or of "C:" with Windows path
// rules): every line that begins with that prefix is in scope; no criterion is on, so each is
// a hit without a look at the disk, and the file-information lines look up whatever the
// lines name.
void SearchOver(const std::string& listFile, std::uint8_t flags) {
  const bool windows = (flags & 4) != 0;
  quavora::SearchRequest request;
  request.directory = windows ? "C:" : "/";
  request.options.showFileInfo = (flags & 1) != 0;
  request.options.showFullPath = (flags & 2) != 0;
  quavora::SearchEnvironment env;
  env.listFilePath = listFile;
  env.today = quavora::CivilDate{2025, 6, 15};
  env.pathStyle = windows ? quavora::PathStyle::Windows : quavora::PathStyle::Posix;
  quavora::SearchState state;
  state.cache.listedDir = request.directory;
  state.cache.listedWithSubdirs = true;
  state.cache.needsRescan = false;
  // The raw file stands as the list file that this run itself wrote.
  state.cache.listFile = quavora::AdoptListFile(listFile);
  QUAVORA_FUZZ_CHECK(quavora::WriteListInfo(quavora::ListInfoPath(listFile), quavora::ListInfo{},
                                            state.cache.listInfo)
                         .empty());
  CountingSink sink;

  const quavora::SearchOutcome outcome = quavora::SearchRun(request, env, state, sink);

  QUAVORA_FUZZ_CHECK(!outcome.listed);
  QUAVORA_FUZZ_CHECK(state.hitCount >= 0);
  if (outcome.kind != quavora::OutcomeKind::Hits) {
    QUAVORA_FUZZ_CHECK(sink.calls == 0);
    return;
  }
  QUAVORA_FUZZ_CHECK(sink.calls == 1);
  QUAVORA_FUZZ_CHECK(state.hitCount >= 1 && state.hitCount <= quavora::kMaxHits);
  QUAVORA_FUZZ_CHECK(sink.lines == static_cast<std::size_t>(state.hitCount));
  QUAVORA_FUZZ_CHECK(sink.paths == sink.lines);
  std::set<std::int32_t> lineNumbers;
  for (std::int32_t k = 1; k <= state.hitCount; ++k) {
    const std::int32_t n = state.resultToFile[static_cast<std::size_t>(k)];
    QUAVORA_FUZZ_CHECK(n >= 1 && n <= quavora::kMaxListedFiles);
    QUAVORA_FUZZ_CHECK(state.fileToResult[static_cast<std::size_t>(n)] != -1);
    QUAVORA_FUZZ_CHECK(lineNumbers.insert(n).second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string raw = quavora::fuzzing::WriteFuzzFile("raw.temp", bytes);
  std::size_t total = 0;
  for (const auto& line : ReadAll(raw, size + 1, quavora::AdoptListFile(raw))) {
    QUAVORA_FUZZ_CHECK(line.find('\n') == std::string::npos);
    total += line.size();
  }
  QUAVORA_FUZZ_CHECK(total <= size);
  SearchOver(raw, size > 0 ? data[0] : 0);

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
  quavora::ListFileWriter writer(written);
  for (const std::string& line : lines) writer.Add(line);
  quavora::ListFileIdentity identity;
  QUAVORA_FUZZ_CHECK(writer.Commit(identity).empty());
  QUAVORA_FUZZ_CHECK(ReadAll(written, lines.size() + 1, identity) == lines);
  return 0;
}
