#include <algorithm>
#include <string>
#include <utility>

#include "base/fileformat.h"
#include "base/paths.h"
#include "platform/directoryentries.h"
#include "platform/listing.h"

namespace quavora {

void AddEntry(DirectoryRead& read, std::string_view name, EntryPlace place) {
  switch (place) {
    case EntryPlace::File:
      read.files.emplace_back(name);
      break;
    case EntryPlace::Subdirectory:
      read.subdirs.emplace_back(name);
      break;
    case EntryPlace::LeftOutFile:
      read.leftOut.push_back({std::string(name), true, SkipReason::LineBreak, {}});
      break;
    case EntryPlace::LeftOutSubdirectory:
      read.leftOut.push_back({std::string(name), false, SkipReason::LineBreak, {}});
      break;
    case EntryPlace::None:
      break;
  }
}

void AddUnknownEntry(DirectoryRead& read, std::string_view name, std::string text) {
  const bool isFile = IsListedName(name, read.formats);
  if (!isFile && !read.recursive) return;
  read.leftOut.push_back({std::string(name), isFile, SkipReason::Unreadable, std::move(text)});
}

void ReadListedDirectory(DirectoryRead& read, GiveUp abandoned) {
  read.files.clear();
  read.subdirs.clear();
  read.leftOut.clear();
  read.listed.reset();
  read.opened.reset();
  read.failure.clear();
  read.pathTooLong = false;
  // An empty text names no directory; its prefix, the root, would list a whole file system or
  // the current drive.
  const std::optional<EntriesFailure> failure =
      read.prefix.empty() ? NoDirectoryFailure() : ReadDirectoryEntries(read, abandoned);
  if (failure) {
    read.failure = failure->text;
    read.pathTooLong = failure->pathTooLong;
  }
  std::sort(read.files.begin(), read.files.end());
  std::sort(read.subdirs.begin(), read.subdirs.end());
}

}  // namespace quavora
