#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/listing.h"
#include "search/outcome.h"
#include "tags/searchtags.h"

namespace quavora {

// Everything the results window is given at the end of a run with hits.
struct ResultsHandOver {
  std::string caption;
  std::string saveTitle;
  std::vector<std::string> lines;  // lines[k - 1] is result line k
  // paths[k - 1] is the full path of the file of line k, the file that entry k of the run's
  // resultToFile names: the window opens these, so it needs neither the array nor the list file.
  std::vector<std::string> paths;
  // tags[k - 1] holds the tag values of the file of line k, for a sink that takes them (a
  // playlist names each file by its artist and title). Empty otherwise, and after
  // file-information lines, whose tags were never read: a playlist reads them itself.
  std::vector<TagValues> tags;
  // How the search read the tags, so that a playlist reads those it was not given alike.
  TagReading tagReading = TagReading::kClassic;
  // Which formats the search read, so that a file of each is read by its own reader.
  ListedFormats formats = ListedFormats::kMp3;
  // The directories that the hits were listed in, as their listing read them, the search
  // directory first: a playlist or the JSON lines read the files through them
  // (platform/listedfile.h).
  std::vector<ListedDirectory> folders;
  std::int32_t hitCount = 0;
  // What the run could not take into account, counted and (the first ones) named, for a
  // window that tells of them beside the lines; the run's owner adds them once the run has
  // ended, since the second pass may still find a file it cannot read.
  SkipCounts skipped;
  std::vector<SkippedEntry> skippedNamed;
};

// Where the result lines of a run go: the results window, or the command line.
class ResultsSink {
 public:
  virtual ~ResultsSink() = default;
  virtual void ShowResultLines(ResultsHandOver handOver) = 0;
  // Whether the hand-over is to carry the tag values of the lines; a sink that never writes
  // a playlist leaves the run without that work.
  virtual bool TakesTagValues() const { return false; }
  // Whether the tag values it takes are to carry the audio stream's properties too (an output
  // that shows each file's play time); the stream is then read for every hit that lacks them.
  virtual bool TakesAudioProperties() const { return false; }
};

}  // namespace quavora
