/*
 * Collects a directory walk into one Listing, which the visitor fills through a reference while
 * VisitMp3Files runs.
 */
#include "platform/filesystem.h"

namespace quavora {

namespace {

class CollectingVisitor : public ListingVisitor {
 public:
  CollectingVisitor(Listing& listing, std::size_t keepAtMost)
      : listing_(listing), keepAtMost_(keepAtMost) {}
  bool File(const std::string& path) override {
    // With keepAtMost 2 and five files, paths ends with two entries and count is 5.
    if (listing_.paths.size() < keepAtMost_) listing_.paths.push_back(path);
    ++listing_.count;
    return true;
  }
  void Directory(const ListedDirectory& dir) override { listing_.directories.push_back(dir); }

 private:
  Listing& listing_;
  std::size_t keepAtMost_;
};

}  // namespace

Listing ListMp3Files(const std::string& dir, bool recursive, std::size_t keepAtMost) {
  Listing listing;
  CollectingVisitor visitor(listing, keepAtMost);
  listing.error = VisitMp3Files(dir, recursive, visitor);
  // An error comes with no partial result, whatever the visitor had gathered.
  if (!listing.error.empty()) {
    listing.paths.clear();
    listing.count = 0;
    listing.directories.clear();
  }
  return listing;
}

}  // namespace quavora
