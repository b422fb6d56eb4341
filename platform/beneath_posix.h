#pragma once

// POSIX only: the directories that the walk keeps open, and the opening of a directory below an
// open one that follows no link on the way, for the listed files (platform/listedfile.h) and
// the walk's directories whose parent it could not keep open (platform/listing.h).

#include <string_view>

#include "platform/descriptorbudget.h"

namespace quavora {

// A directory that the walk keeps open (platform/listing.h): its descriptor, given back to the
// budget as it closes when it was kept within it; the search directory's is one of the
// budget's margin.
struct OpenDirectory {
  OpenDirectory(int descriptor, bool budgeted) : fd(descriptor), inBudget(budgeted) {}
  ~OpenDirectory();
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;
  const int fd;
  const bool inBudget;
};

// Opens the directory `below` (a path relative to the open directory `top`, "/" between its
// names, none of them "." or "..") with `flags` (O_DIRECTORY and O_NOFOLLOW are added), and -1
// with errno set when it cannot: ELOOP or ENOTDIR where a link or something else than a
// directory stands on the way. With openat2, where the kernel has it, this is one call
// (RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS); elsewhere one openat per name, each from the last.
int OpenDirectoryBeneath(int top, std::string_view below, int flags);

// The same, one openat per name, whatever the kernel has; for the tests of both ways.
int OpenDirectoryBeneathByNames(int top, std::string_view below, int flags);

}  // namespace quavora
