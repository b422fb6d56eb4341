#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/listing.h"

namespace quavora {

enum class DialogKind { None, Error, Warning, Plain };

enum class OutcomeKind {
  Hits,               // the result lines went to the results sink
  NoHits,             // plain message box
  CriteriaInvalid,    // "Invalid input data"
  ConversionFailure,  // a number text that cannot be read
  TooManyFiles,       // "Program error"
  TooManyHits,        // "Program error"
  ListFileError,      // the list file could not be written, opened or read
  Stopped,            // the window asked the run to stop: no message and no results
  DirectoryRefused,   // the search directory's path cannot go into the list file
  OutOfMemory,        // the system gave the run no more memory: NotEnoughMemoryText
};

// What a run could not take into account, each directory and file counted once.
struct SkipCounts {
  std::int32_t filesNotRead = 0;        // listed files that could not be opened or looked up
  std::int32_t filesLeftOut = 0;        // "*.mp3" files left out of the listing for their names
  std::int32_t directoriesLeftOut = 0;  // directories that could not be read or were left out

  bool Any() const { return filesNotRead > 0 || filesLeftOut > 0 || directoriesLeftOut > 0; }
  friend bool operator==(const SkipCounts&, const SkipCounts&) = default;
};

// A directory that a run could not read or left out, or a file it left out or could not read.
struct SkippedEntry {
  std::string path;
  SkipReason reason = SkipReason::Unreadable;
  std::string text;  // the system's words for what could not be read
  bool isFile = false;
};

// A run names at most this many of what it could not take into account; it counts them all.
// A tree of unreadable files names its first ones, so the names stay small in memory.
inline constexpr std::size_t kMostNamedSkips = 1000;

// How a run ended, as the window shows it: a dialog of a kind, with a title and a text.
struct RunEnd {
  OutcomeKind kind = OutcomeKind::Hits;
  DialogKind dialog = DialogKind::None;
  std::string title;
  std::string text;
};

// How a run ended, and what it did on the way.
struct SearchOutcome : RunEnd {
  bool listed = false;  // the run listed the disk instead of reading the list file
  SkipCounts skipped;   // told to the environment one by one as the run met them
  // The first kMostNamedSkips of them, in the order the run met them.
  std::vector<SkippedEntry> skippedNamed;
};

RunEnd MessageEnd(OutcomeKind kind, DialogKind dialog, std::string title, std::string text);
// The list file could not be written, opened or read: an error dialog with the system's text.
RunEnd ListFileFailure(std::string text);
// The run ended at the window's request.
RunEnd StoppedEnd();
// "Not enough memory to search "<directory>"": the directory as the request gives it.
std::string NotEnoughMemoryText(std::string_view directory);
// The run could not get the memory it needed: an error dialog with NotEnoughMemoryText.
RunEnd OutOfMemoryEnd(std::string_view directory);

}  // namespace quavora
