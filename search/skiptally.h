#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/listing.h"
#include "search/outcome.h"
#include "search/searchstate.h"

namespace quavora {

// The words for a tag read's error (FileByteSource::Error): the system's description, or that
// something else than a regular file stands at the name.
std::string ReadErrorText(int error);

// The words for an entry that a run could not take into account, as the command line and the
// results window give them: "cannot read "…": <the system's words>", "the directory "…" is left
// out: its name holds a line break".
std::string SkipText(const SkippedEntry& entry);

// What one run could not take into account: the directories that the listing could not read
// or left out, the files it left out for their names, and the listed files that could not be
// opened or looked up. Each is told to the environment, counted once per run and, up to
// kMostNamedSkips, kept by name. It is used on the thread that decides the files, never by the
// readers.
class SkipTally {
 public:
  explicit SkipTally(const SearchEnvironment& env) : env_(env) {}
  SkipTally(const SkipTally&) = delete;
  SkipTally& operator=(const SkipTally&) = delete;

  void Directory(const std::string& dir, SkipReason reason, const std::string& text);
  // A file the listing left out; one left out as Unreadable counts as a file that cannot be
  // read, with the system's words in `text`.
  void FileLeftOut(const std::string& path, SkipReason reason, const std::string& text = {});
  // A file that both passes (or the tag and the entry) could not read is told only once.
  void CannotRead(const std::string& path, const std::string& text);

  const SkipCounts& Counts() const { return counts_; }
  // The named ones, in the order the run met them; once.
  std::vector<SkippedEntry> TakeNamed() { return std::move(named_); }

 private:
  void Name(SkippedEntry entry);

  const SearchEnvironment& env_;
  std::set<std::string> notRead_;
  SkipCounts counts_;
  std::vector<SkippedEntry> named_;
};

}  // namespace quavora
