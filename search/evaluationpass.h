#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/orderedreadahead.h"
#include "platform/filesystem.h"
#include "platform/listedfile.h"
#include "search/criteria.h"
#include "search/searchrequest.h"
#include "search/searchscope.h"
#include "search/searchstate.h"
#include "search/skiptally.h"
#include "tags/searchtags.h"

namespace quavora {

// The validated criteria of the groups that the request searches: one of them, or both.
struct ValidCriteria {
  bool byFile = true;
  bool byTags = false;
  FileCriteria file;
  TagCriteria tags;
};

// The decisions of one search, made strictly in list order, one at a time, as the lines come:
// from the list file, or from the listing as it finds the files. Lines out of scope, and
// names that fail, are passed over when they come (the name criterion is pure); the tag or
// directory entry that the decision of a line needs is read ahead by the pool while the lines
// before it are decided. With both groups the file criteria come first: the reader looks the
// entry up and reads the tag only of a file whose entry meets them. Hits are numbered into the
// state; a file that cannot be opened or looked up goes to the tally when its line is decided.
// Each file in scope counts as done in the run's progress once it is read, or decided without
// a read. The reads stop with the run: after a stop nothing more is read, and nothing that
// needs a read is decided.
class EvaluationPass {
 public:
  // What is still pending when the pass goes is dropped. Without `pool` the files are read on
  // the thread that decides them.
  EvaluationPass(const SearchRequest& request, const SearchScope& scope,
                 const ValidCriteria& criteria, const SearchEnvironment& env, SearchState& state,
                 ReaderPool* pool, SkipTally& tally);
  EvaluationPass(const EvaluationPass&) = delete;
  EvaluationPass& operator=(const EvaluationPass&) = delete;

  // The next non-empty list line, numbered from 1 in the order given; false once the pass
  // takes no more, its reads having been stopped.
  bool Add(std::string_view line);
  // Decides every line still pending, or as many as a stop leaves.
  void Finish();
  // Whether a decision needs its file read (its tag, or its directory entry).
  bool Reads() const { return ahead_.has_value(); }
  // The directory that the listing has just read, whose files come next, with the walk's
  // open directory when it kept one; without it the files are read through the directories
  // of the kept listing (platform/listedfile.h).
  void Reading(const ListedDirectory& dir, std::shared_ptr<const OpenDirectory> open) {
    if (Reads()) tree_.Reading(dir, std::move(open));
  }

 private:
  // A line on its way to its decision.
  struct Pending {
    std::int32_t n = 0;
    std::string path;
    std::shared_ptr<ListedFolder> folder;  // the file is read through it; let go once read
    std::optional<LazyTagValues> tags;     // a tag search: the file's tag
    std::optional<DirEntry> entry;         // a date or size criterion, unless sizeFromOpening_
    bool factsMet = true;                  // the entry meets the date and size criteria
    std::string problem;                   // why the read failed, in the system's words
  };

  void Read(Pending& pending, GiveUp giveUp) const;
  void Decide(Pending& pending);

  const SearchOptions& options_;
  const ValidCriteria& criteria_;
  const SearchEnvironment& env_;
  SearchState& state_;
  SkipTally& tally_;
  const SearchScope& scope_;
  bool tagSearch_;
  bool needsEntry_;
  bool sizeFromOpening_;  // both groups, and the size the only file criterion after the name
  TagReading reading_;
  // The formats listed: with every format, each file is read by the reader of its own.
  ListedFormats formats_;
  // A play-time or bitrate criterion reads each file's audio stream beside its tag.
  AudioStream stream_;
  TagFields keptFields_;
  std::int32_t allowedHits_;
  ListedTree tree_;
  // The lines whose decision needs a read; none when no decision does.
  std::optional<OrderedReadAhead<Pending>> ahead_;
  std::int32_t n_ = 0;
};

}  // namespace quavora
