#include "platform/listing.h"

#include <memory>
#include <utility>

#include "base/orderedreadahead.h"
#include "base/paths.h"

namespace quavora {

namespace {

// The directory above that a directory of this stamp is, if any: the walk would go round it
// for ever. Only the chain of its own path counts; a directory met elsewhere before is listed
// again, as find lists it.
const DirectoryAbove* LoopOf(const DirectoryAbove* above, const DirStamp& stamp) {
  for (; above != nullptr; above = above->up.get()) {
    if (above->device == stamp.device && above->inode == stamp.inode) return above;
  }
  return nullptr;
}

}  // namespace

std::string VisitMp3Files(const std::string& dir, bool recursive, ListingVisitor& visitor,
                          ReaderPool* readers, const std::atomic<bool>* stop,
                          ListedFormats formats) {
  OrderedReadAhead<DirectoryRead> ahead(
      readers, stop, [](DirectoryRead& read, GiveUp giveUp) { ReadListedDirectory(read, giveUp); });
  const PathStyle style = NativePathStyle();
  const char separator = PrefixSeparator(style);
  DirectoryRead& first = ahead.Put();
  first.prefix = dir.empty() ? std::string() : DirectoryPrefix(dir, style);
  first.top = true;
  first.recursive = recursive;
  first.formats = formats;
  // Depth first: a directory's subdirectories come right after it, before the directories
  // that were waiting, while the readers are already at those that follow.
  while (DirectoryRead* read = ahead.Take()) {
    // Held while its subdirectories are put in line, then by their reads alone.
    const std::shared_ptr<const OpenDirectory> opened = std::move(read->opened);
    const std::shared_ptr<const DirectoryAbove> above = std::move(read->above);
    if (read->top && !read->failure.empty())
      return "Cannot read the directory \"" + dir + "\": " + read->failure;
    const std::string path = read->prefix.substr(0, read->prefix.size() - 1);
    if (read->listed) {
      if (const DirectoryAbove* same = LoopOf(above.get(), read->listed->stamp)) {
        visitor.Skipped(
            path, SkipReason::Loop,
            WithoutTrailingSeparator(read->prefix.substr(0, same->prefixLength), style));
        continue;
      }
    }
    if (!read->failure.empty()) {
      visitor.Skipped(path, read->pathTooLong ? SkipReason::PathTooLong : SkipReason::Unreadable,
                      read->failure);
    }
    if (read->listed) visitor.OpenedDirectory(*read->listed, opened);
    for (const DirectoryRead::LeftOut& left : read->leftOut) {
      if (left.isFile) {
        visitor.FileLeftOut(read->prefix + left.name, left.reason, left.text);
      } else {
        visitor.Skipped(read->prefix + left.name, left.reason, left.text);
      }
    }
    for (const std::string& name : read->files) {
      if (!visitor.File(read->prefix + name)) return {};
    }
    if (read->subdirs.empty() || !read->listed) continue;
    const auto here = std::make_shared<const DirectoryAbove>(DirectoryAbove{
        read->listed->stamp.device, read->listed->stamp.inode, read->prefix.size(), above});
    const std::shared_ptr<const OpenDirectory>& top = read->top ? opened : read->topOpened;
    const std::size_t topPrefixLength = read->top ? read->prefix.size() : read->topPrefixLength;
    for (const std::string& name : read->subdirs) {
      DirectoryRead& below = ahead.PutNext();
      below.prefix = read->prefix + name + separator;
      below.name = name;
      below.parent = opened;
      below.topOpened = top;
      below.topPrefixLength = topPrefixLength;
      below.above = here;
      below.top = false;
      below.recursive = recursive;
      below.formats = formats;
    }
  }
  return {};
}

}  // namespace quavora
