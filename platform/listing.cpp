#include "platform/listing.h"

#include <cstdint>
#include <set>
#include <utility>

#include "base/orderedreadahead.h"
#include "base/paths.h"

namespace quavora {

namespace {

// The directories a walk has listed, by identity: one reached again through a bind mount
// inside its own tree is listed once. The walk decides this in listing order, so the one kept
// is the one a walk in a single thread keeps.
class Visited {
 public:
  bool Again(const DirectoryRead& read) {
    if (!read.listed) return false;
    return !seen_.emplace(read.listed->stamp.device, read.listed->stamp.inode).second;
  }

 private:
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen_;
};

}  // namespace

std::string VisitMp3Files(const std::string& dir, bool recursive, ListingVisitor& visitor,
                          ReaderPool* readers, const std::atomic<bool>* stop) {
  OrderedReadAhead<DirectoryRead> ahead(
      readers, stop, [](DirectoryRead& read, GiveUp giveUp) { ReadListedDirectory(read, giveUp); });
  const char separator = PrefixSeparator(NativePathStyle());
  DirectoryRead& first = ahead.Put();
  first.prefix = dir.empty() ? std::string() : DirectoryPrefix(dir, NativePathStyle());
  first.top = true;
  first.recursive = recursive;
  Visited visited;
  // Depth first: a directory's subdirectories come right after it, before the directories
  // that were waiting, while the readers are already at those that follow.
  while (DirectoryRead* read = ahead.Take()) {
    // Held while its subdirectories are put in line, then by their reads alone.
    const std::shared_ptr<const OpenDirectory> opened = std::move(read->opened);
    if (read->top && !read->failure.empty())
      return "Cannot read the directory \"" + dir + "\": " + read->failure;
    if (visited.Again(*read)) continue;
    if (!read->failure.empty()) {
      visitor.Skipped(read->prefix.substr(0, read->prefix.size() - 1),
                      read->pathTooLong ? SkipReason::PathTooLong : SkipReason::Unreadable,
                      read->failure);
    }
    if (read->listed) visitor.Directory(*read->listed);
    for (const DirectoryRead::LeftOut& left : read->leftOut) {
      if (left.isFile) {
        visitor.FileLeftOut(read->prefix + left.name, left.reason);
      } else {
        visitor.Skipped(read->prefix + left.name, left.reason, {});
      }
    }
    for (const std::string& name : read->files) {
      if (!visitor.File(read->prefix + name)) return {};
    }
    for (const std::string& name : read->subdirs) {
      DirectoryRead& below = ahead.PutNext();
      below.prefix = read->prefix + name + separator;
      below.name = name;
      below.parent = opened;
      below.top = false;
      below.recursive = recursive;
    }
  }
  return {};
}

}  // namespace quavora
