#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/filesystem.h"
#include "platform/listing.h"

namespace quavora {

// A listed file is read through the directories that its listing read, never by its path
// alone. The search directory is opened as the listing opened it, each directory below it is
// opened from there following no link on the way, and the directory that holds the file must be
// the very one that the listing read (its device and inode; on Windows its volume and file
// index, each directory on the way held open and none of them a reparse point). So a directory
// replaced by a link or by another directory after the listing is not followed, and nothing
// outside the tree is read under a path inside it: such a file counts as one that cannot be
// read. The file itself may be a link, which is followed, as the listing counted it as the file
// it points to. Every read of a listed file goes this way: the evaluation pass, the second
// pass, the playlist and the JSON lines.

// The error (FileByteSource::Error) of a listed file whose directory, or one above it, is no
// longer the one its listing read, or that no directory of its listing holds.
inline constexpr int kNotTheListedDirectory = -2;
inline constexpr std::string_view kNotTheListedDirectoryText =
    "its directory is no longer the one that was listed";

// The search directory of a listing, opened once for every folder below it.
struct ListedTop;

// One directory of a listing, which the files listed in it are opened from: opened by the first
// read that needs it, on any thread, and closed when the last reference goes, so that each
// file costs one look-up of its name. The descriptor is kept within the process's budget
// (platform/descriptorbudget.h); beyond it each file's read opens the folder for itself.
class ListedFolder {
 public:
  // `open`: the directory as the walk keeps it open, or null.
  ListedFolder(std::shared_ptr<ListedTop> top, ListedDirectory record,
               std::shared_ptr<const OpenDirectory> open = nullptr);
  ~ListedFolder();
  ListedFolder(const ListedFolder&) = delete;
  ListedFolder& operator=(const ListedFolder&) = delete;

  // The directory as its listing read it.
  const ListedDirectory& Record() const { return record_; }

#ifdef _WIN32
  // Holds the directory and those above it up to the search directory open, checked, so that
  // the path of a file in it leads through them while the folder lives: false with an errno
  // code, or kNotTheListedDirectory, when that cannot be.
  bool Hold(int& error);
#else
  // The folder's open directory, for the *at calls, or -1 with an errno code or
  // kNotTheListedDirectory. The caller has taken 2 descriptors of the budget for its read:
  // `kept` is set when one of them went to the folder (whose descriptor is then the folder's),
  // `temporary` when the budget kept none for the folder and the descriptor is the caller's to
  // close.
  int Descriptor(int& error, bool& kept, bool& temporary);
#endif

 private:
  std::shared_ptr<ListedTop> top_;
  ListedDirectory record_;
  std::shared_ptr<const OpenDirectory> open_;
  std::mutex mutex_;
  int error_ = 0;  // a failure that every file of the folder shares
#ifdef _WIN32
  std::vector<void*> held_;  // HANDLEs, the search directory's first
  bool holding_ = false;
#else
  // Kept open within the budget; set once, under the lock, and read without it.
  std::atomic<int> fd_{-1};
#endif
};

// The folders of one listing, which a pass hands to the reads of its files, on the thread that
// takes the lines. A listing tells each directory before its files (Reading); a pass over a
// kept listing finds each line's directory among the listing's records, in listing order, so
// a pass in list order finds each one after the last.
class ListedTree {
 public:
  // `records`: the directories of a kept listing, the search directory first, as a listing
  // gives them (FileListCache::listedDirs); they must outlive the tree. Null: only the
  // directories told by Reading.
  explicit ListedTree(const std::vector<ListedDirectory>* records = nullptr);

  // The directory that a listing has just read, whose files come next, with the walk's open
  // directory when it kept one. Once told of one, the tree takes its folders from the listing
  // alone.
  void Reading(const ListedDirectory& dir, std::shared_ptr<const OpenDirectory> open = nullptr);
  // The folder of a listed file's path; null when none of the listing's directories holds it.
  std::shared_ptr<ListedFolder> FolderOf(std::string_view path);
  // The search directory as its listing read it; none before it is known.
  const ListedDirectory* Top() const;

 private:
  std::shared_ptr<ListedFolder> FromRecords(std::string_view prefix);

  const std::vector<ListedDirectory>* records_;
  bool listing_ = false;
  std::size_t cursor_ = 0;
  std::unordered_map<std::string_view, std::size_t> index_;  // made at the first line out of order
  std::shared_ptr<ListedTop> top_;
  std::shared_ptr<ListedFolder> current_;
};

// Where the name of a listed file begins in its path: after its folder's prefix, whose last
// character is a separator of this system. Found from the end, as every read asks it.
inline std::size_t ListedNameStart(std::string_view path) {
#if defined(_WIN32)
  const std::size_t last = path.find_last_of("\\/:");
  return last == std::string_view::npos ? 0 : last + 1;
#elif defined(__GLIBC__)
  const void* last = memrchr(path.data(), '/', path.size());
  return last == nullptr
             ? 0
             : static_cast<std::size_t>(static_cast<const char*>(last) - path.data()) + 1;
#else
  const std::size_t last = path.rfind('/');
  return last == std::string_view::npos ? 0 : last + 1;
#endif
}

// The search directory's handle for its folders.
std::shared_ptr<ListedTop> MakeListedTop(const ListedDirectory& record);

// The directory entry of a listed file, as LookupEntry gives it, looked up through its folder;
// none, with the words in `problem`, when the folder is null or no longer the listed one.
std::optional<DirEntry> LookupEntry(ListedFolder* folder, const std::string& path,
                                    std::string* problem = nullptr);

// The words for a failure of a listed file's opening or read (FileByteSource::Error): the
// system's description, or what kNotARegularFile and kNotTheListedDirectory stand for.
std::string ListedFileErrorText(int error);

}  // namespace quavora
