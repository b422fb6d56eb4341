#pragma once

// The two halves of ReadListedDirectory (platform/listing.h): platform/directoryread.cpp
// holds the half every system shares, and each system's file-system source the reading of the
// entries.

#include <optional>
#include <string>
#include <string_view>

#include "platform/listednames.h"
#include "platform/listing.h"

namespace quavora {

// Why a directory could not be read: the system's words, and whether its path is longer than
// the system allows.
struct EntriesFailure {
  std::string text;
  bool pathTooLong = false;
};

// What the system says of a path that names no directory, for the empty text.
EntriesFailure NoDirectoryFailure();

// The system's half: reads the entries of the directory of `read.prefix` (not empty) into the
// record, which is clear, with its left-out names in the order the walk reports them. It gives
// up where it is once `abandoned` says so. None when the directory could be read.
std::optional<EntriesFailure> ReadDirectoryEntries(DirectoryRead& read, GiveUp abandoned);

// Puts an entry of the read's directory where PlaceOf says it goes.
void AddEntry(DirectoryRead& read, std::string_view name, EntryPlace place);

// An entry whose status call failed, so that it is not known to be a file or a directory: a
// name of the mask is told as a file that cannot be read, any other name in a recursive
// listing as a directory that cannot be read (it may be one), with the system's words.
// Nothing else is told: a name that is neither of the mask nor read recursively never counts.
void AddUnknownEntry(DirectoryRead& read, std::string_view name, std::string text);

}  // namespace quavora
