#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/giveup.h"
#include "base/readerpool.h"
#include "platform/filesystem.h"
#include "platform/listedfile.h"
#include "search/outcome.h"
#include "search/resultssink.h"
#include "search/searchoptions.h"
#include "search/searchstate.h"
#include "search/skiptally.h"
#include "tags/searchtags.h"

namespace quavora {

// The second pass: the result lines of a run's hits, ordered and handed to a results sink. The
// evaluation pass kept the path of each hit it numbered (SearchState::hitPaths, in the order of
// resultToFile), so the pass needs nothing more of the list file: what the run read stays what
// it shows, whatever takes the list file's place meanwhile. What a line needs of its file (its
// directory entry, or its tag when the evaluation pass kept none) is read ahead by the pool
// while the lines before it are built; a file that cannot be opened or looked up for its line
// goes to the tally when one is given. For a sink that takes the audio stream's properties,
// each hit's stream is read too, unless the evaluation pass kept it with the tag. The reads
// stop with the run.
class ResultPass {
 public:
  // Without `pool` the files are read on the thread that builds the lines. The tags read for
  // the lines give `tagFields` to the sink.
  ResultPass(const std::string& searchDir, const SearchOptions& options,
             const SearchEnvironment& env, SearchState& state, ReaderPool* pool = nullptr,
             SkipTally* tally = nullptr, TagFields tagFields = TagFields::kLines);
  ResultPass(const ResultPass&) = delete;
  ResultPass& operator=(const ResultPass&) = delete;

  // Builds the lines, orders them and hands them to `sink`, with the kept paths: an end of kind
  // Hits. After a stop a Stopped end; the sink is then not called.
  RunEnd Show(ResultsSink& sink);

 private:
  // A hit on its way to its result line.
  struct Pending {
    std::string path;
    std::shared_ptr<ListedFolder> folder;  // the file is read through it; let go once read
    std::optional<DirEntry> entry;
    TagValues tags;
    std::optional<AudioProperties> audio;  // read for a kept tag that lacks it
    std::string problem;                   // why the file could not be read, in the system's words
  };

  // False after a stop.
  bool Build(ResultsHandOver& handOver, std::vector<TagValues>* read);
  void Read(Pending& pending, GiveUp giveUp) const;
  std::string Line(Pending& pending, std::int32_t k, std::vector<TagValues>* read) const;

  const std::string& searchDir_;
  const SearchOptions& options_;
  const SearchEnvironment& env_;
  SearchState& state_;
  ReaderPool* pool_;
  SkipTally* tally_;
  TagReading reading_;
  ListedFormats formats_;
  TagFields tagFields_;
  std::int32_t hitCount_;
  // Every hit's tag values, as a tag search kept them for album/track lines.
  bool tagsKept_;
  ListedTree tree_;
  // Set by Show: the sink takes each hit's audio stream, which is read where it is not kept.
  AudioStream stream_ = AudioStream::kSkipped;
  bool keptLackAudio_ = false;
};

}  // namespace quavora
