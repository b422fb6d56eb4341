#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/filesystem.h"
#include "platform/listing.h"
#include "search/listfile.h"
#include "search/listinfo.h"
#include "search/searchstate.h"

namespace quavora::testing {

// A listing collected whole, for tests of the walk.
struct Listing {
  std::vector<std::string> paths;  // full paths, at most the `keepAtMost` first ones
  std::size_t count = 0;           // every matching file found, also past `keepAtMost`
  std::string error;               // the system's description when the directory can't be read
  std::vector<ListedDirectory> directories;  // every directory read, stamped from its handle
};

class CollectingVisitor : public ListingVisitor {
 public:
  CollectingVisitor(Listing& listing, std::size_t keepAtMost)
      : listing_(listing), keepAtMost_(keepAtMost) {}
  bool File(const std::string& path) override {
    if (listing_.paths.size() < keepAtMost_) listing_.paths.push_back(path);
    ++listing_.count;
    return true;
  }
  void Directory(const ListedDirectory& dir) override { listing_.directories.push_back(dir); }

 private:
  Listing& listing_;
  std::size_t keepAtMost_;
};

// The listing of VisitMp3Files collected, on the walking thread alone: the first `keepAtMost`
// paths and the count of all of them; nothing but the error when the directory can't be read.
inline Listing ListMp3Files(const std::string& dir, bool recursive, std::size_t keepAtMost) {
  Listing listing;
  CollectingVisitor visitor(listing, keepAtMost);
  listing.error = VisitMp3Files(dir, recursive, visitor);
  if (!listing.error.empty()) {
    listing.paths.clear();
    listing.count = 0;
    listing.directories.clear();
  }
  return listing;
}

// A kept listing's stale-tree check passed over, as a change within one tick of the file
// system's clock passes it: each listed directory's time is taken again, and a directory that
// is still the one listed keeps its identity, so the next search reads the list file and reads
// its files through the directories that the listing read.
inline void StampListingAgain(FileListCache& cache) {
  for (ListedDirectory& dir : cache.listedDirs) {
    const std::optional<DirStamp> now = StampDirectory(dir.path, dir.followLink);
    if (now && now->device == dir.stamp.device && now->inode == dir.stamp.inode)
      dir.stamp.modified = now->modified;
  }
}

// A list file put in place by hand taken as the cache's own listing of `formats`: its companion
// is written beside it, as a listing writes it, and both are adopted. False when the companion
// cannot be written.
inline bool AdoptListing(FileListCache& cache, const std::string& listFilePath,
                         ListedFormats formats = ListedFormats::kMp3) {
  if (!cache.listFile.trustAnyFile) cache.listFile = AdoptListFile(listFilePath);
  return WriteListInfo(ListInfoPath(listFilePath), ListInfo{formats, cache.listedCount},
                       cache.listInfo)
      .empty();
}

}  // namespace quavora::testing
