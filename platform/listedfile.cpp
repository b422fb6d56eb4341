#include "platform/listedfile.h"

#include <system_error>
#include <utility>

#include "base/paths.h"
#include "platform/filebytesource.h"

namespace quavora {

ListedFolder::ListedFolder(std::shared_ptr<ListedTop> top, ListedDirectory record,
                           std::shared_ptr<const OpenDirectory> open)
    : top_(std::move(top)), record_(std::move(record)), open_(std::move(open)) {}

ListedTree::ListedTree(const std::vector<ListedDirectory>* records) : records_(records) {
  if (records_ != nullptr && !records_->empty() && records_->front().followLink)
    top_ = MakeListedTop(records_->front());
}

void ListedTree::Reading(const ListedDirectory& dir, std::shared_ptr<const OpenDirectory> open) {
  if (!listing_) {
    listing_ = true;
    top_.reset();
  }
  if (dir.followLink) top_ = MakeListedTop(dir);
  current_ = top_ != nullptr ? std::make_shared<ListedFolder>(top_, dir, std::move(open)) : nullptr;
}

const ListedDirectory* ListedTree::Top() const {
  if (listing_) return nullptr;
  return top_ != nullptr && records_ != nullptr ? &records_->front() : nullptr;
}

std::shared_ptr<ListedFolder> ListedTree::FolderOf(std::string_view path) {
  const std::string_view prefix = path.substr(0, ListedNameStart(path));
  if (current_ != nullptr && current_->Record().prefix == prefix) return current_;
  if (listing_ || top_ == nullptr) return nullptr;
  current_ = FromRecords(prefix);
  return current_;
}

std::shared_ptr<ListedFolder> ListedTree::FromRecords(std::string_view prefix) {
  const std::vector<ListedDirectory>& records = *records_;
  std::size_t found = records.size();
  if (index_.empty()) {
    // In list order each line's directory comes at or after the last one's.
    for (std::size_t k = cursor_; k < records.size(); ++k) {
      if (records[k].prefix == prefix) {
        found = k;
        break;
      }
    }
    if (found == records.size()) {
      for (std::size_t k = 0; k < records.size(); ++k) index_.emplace(records[k].prefix, k);
    }
  }
  if (!index_.empty()) {
    const auto at = index_.find(prefix);
    if (at != index_.end()) found = at->second;
  }
  if (found == records.size()) return nullptr;
  cursor_ = found;
  return std::make_shared<ListedFolder>(top_, records[found]);
}

std::string ListedFileErrorText(int error) {
  if (error == kNotARegularFile) return std::string(kNotAFileText);
  if (error == kNotTheListedDirectory) return std::string(kNotTheListedDirectoryText);
  return std::generic_category().message(error);
}

}  // namespace quavora
