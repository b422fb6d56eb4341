#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/paths.h"
#include "base/regional.h"
#include "platform/listing.h"
#include "search/listfileidentity.h"
#include "search/outcome.h"
#include "search/runcontrol.h"
#include "search/searchlimits.h"
#include "tags/searchtags.h"

namespace quavora {

inline constexpr const char* kListFileName = "Quavora.temp";

// What the list file holds, kept for the life of the program.
struct FileListCache {
  std::string listedDir;
  bool listedWithSubdirs = false;
  bool needsRescan = true;
  // The number of paths the listing wrote. Kept as the cache's record of that listing; the two
  // passes count the lines they read instead, because a list file changed from outside can
  // hold other lines than the listing wrote.
  std::int32_t listedCount = 0;
  // Every directory the listing read, with the stamp it had then. A later search in the tree
  // checks those in its scope, one status call each, and lists again when one has gone or
  // changed, so a file added, removed or renamed since the listing is never missed.
  std::vector<ListedDirectory> listedDirs;
  // The list file that the last listing wrote; a file of any other identity is listed again.
  ListFileIdentity listFile;
  // What the last listing could not read or left out (directories, and files for their
  // names), in the order it met them, so that a later search in its scope tells of it again.
  std::vector<SkippedEntry> skipped;
  // The list file's companion that the last listing wrote (search/listinfo.h): which formats
  // the listing holds. A listing serves a search only when its companion is this file and
  // names the search's formats.
  ListFileIdentity listInfo;
};

// Entries are numbered from 1 as the list file's lines and the result lines are; entry 0 is
// unused. -1 marks an empty entry. They grow with the lines a run reads and the hits it
// numbers, up to the limits of its search.
using FileToResult = std::vector<std::int32_t>;
using ResultToFile = std::vector<std::int32_t>;

// The state that lives from one run to the next, owned by the main window (or the command
// line): allocated once, overwritten by every run that passes validation.
struct SearchState {
  FileListCache cache;
  std::int32_t hitCount = 0;
  // By list-file line: the result number the evaluation pass gave the line, or -1. The second
  // pass follows resultToFile, which names the same lines in the same order, and the tag values
  // of the results move with the sorted lines, so nothing in the program reads this after the
  // run; it is kept as the by-line record of the hits, which the tests and the list-file fuzzer
  // check the numbering against.
  FileToResult fileToResult = FileToResult(kMaxListedFiles + 1, -1);
  // By result number: the list-file line of the hit. Filled in line order by the evaluation
  // pass, then moved with the sorted result lines, so entry k is the file of result line k.
  ResultToFile resultToFile = ResultToFile(kMaxHits + 1, -1);
  // keptTags[k - 1] holds the tag values of result k as a tag search read them, so the
  // album/track lines need no second read of each tag. Emptied at every reset; left empty
  // by a file-data search; handed over, in the lines' order, to a sink that takes them.
  std::vector<TagValues> keptTags;
  // hitPaths[k - 1] holds the path of result k as the evaluation pass read it from its line, so
  // that the second pass builds the lines from what the run read and never opens the list file
  // again: another window in the same folder may have put its own list file in its place
  // meanwhile, or removed it. Emptied at every reset; handed over with the lines.
  std::vector<std::string> hitPaths;
};

// The stages a run tells of as it comes to them: the listing once it has given its first file,
// the evaluation pass before it decides its first file, the second pass before it builds its
// first line.
enum class RunStage { Listing, FirstPass, SecondPass };

// What a run needs from its surroundings, given as values so tests choose them.
struct SearchEnvironment {
  std::string listFilePath = kListFileName;
  // Told of each directory that a listing could not read or left out; the command line
  // reports them, the window counts them (SearchOutcome::skipped).
  std::function<void(const std::string& dir, SkipReason reason, const std::string& text)> onSkipped;
  // Told, once per file and run, of each "*.mp3" file that the listing left out for its name
  // (LineBreak, DeviceName) and of each listed file that could not be opened or looked up
  // (Unreadable, with the system's words). Called on the thread that runs the search.
  std::function<void(const std::string& path, SkipReason reason, const std::string& text)>
      onFileSkipped;
  RegionalSettings regional;
  CivilDate today;
  PathStyle pathStyle = NativePathStyle();
  // The threads that read files ahead of the decisions, and as many that read the directories
  // ahead of the listing; 0 counts them from the CPUs the process may run on, 1 reads each
  // file and directory when it comes to it. Tests choose it.
  int readers = 0;
  // The window's stop and progress; none on the command line, whose run goes to its end.
  RunControl* control = nullptr;
  // Test hook: told of each stage as the run comes to it, on the run's thread, with the run's
  // control; a test holds the run there by not returning (tests/support/searchhold.h).
  std::function<void(RunStage, const RunControl*)> onStage;

  // The run's stop: its steps look at it between them, and the read-aheads take the flag.
  bool StopRequested() const { return control != nullptr && control->StopRequested(); }
  const std::atomic<bool>* StopFlag() const {
    return control != nullptr ? &control->StopFlag() : nullptr;
  }
  void TellStage(RunStage stage) const {
    if (onStage) onStage(stage, control);
  }
};

}  // namespace quavora
