// The listed files on Windows: a folder holds open the directories from the search directory
// down to itself, each checked to be a directory and no reparse point, and itself the one the
// walk read; opened without FILE_SHARE_DELETE, none of them can be renamed, removed or replaced
// while it holds them, so the path of a file in it leads through them.

#include <windows.h>

#include <cerrno>
#include <utility>

#include "platform/handleinfo_win.h"
#include "platform/listedfile.h"
#include "platform/utf16_win.h"

namespace quavora {

namespace {

// An errno code for a failed opening of a directory on the way.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
      return EBUSY;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EIO;
  }
}

// A failure of the moment, which the next file of the folder may not meet.
bool Lasting(int error) { return error != EBUSY && error != ENOMEM && error != EMFILE; }

// Opens a directory on the way and checks it: a directory, no reparse point unless it is the
// search directory (whose link the listing followed), and, when `stamp` is given, the one
// listed. INVALID_HANDLE_VALUE with the error otherwise.
HANDLE HoldDirectory(const std::string& path, bool followLink, const DirStamp* stamp, int& error) {
  const auto wide = WidePath(path);
  if (!wide || wide->empty()) {
    error = ENOENT;
    return INVALID_HANDLE_VALUE;
  }
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE dir = CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, flags, nullptr);
  if (dir == INVALID_HANDLE_VALUE) {
    error = ErrnoOf(GetLastError());
    return INVALID_HANDLE_VALUE;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(dir, &info)) {
    error = ErrnoOf(GetLastError());
  } else if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
             (!followLink && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
    error = kNotTheListedDirectory;
  } else if (stamp != nullptr && (info.dwVolumeSerialNumber != stamp->device ||
                                  ((static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                                   info.nFileIndexLow) != stamp->inode)) {
    error = kNotTheListedDirectory;
  } else {
    return dir;
  }
  CloseHandle(dir);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

struct ListedTop {
  explicit ListedTop(ListedDirectory dir) : record(std::move(dir)) {}
  ~ListedTop() {
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  }
  ListedTop(const ListedTop&) = delete;
  ListedTop& operator=(const ListedTop&) = delete;

  // Held once, as the listing opened it, while the tree and its folders live.
  bool Hold(int& err) {
    const std::lock_guard<std::mutex> lock(mutex);
    if (held == INVALID_HANDLE_VALUE && error == 0) {
      int failure = 0;
      held = HoldDirectory(record.path, record.followLink, &record.stamp, failure);
      if (held == INVALID_HANDLE_VALUE) {
        if (!Lasting(failure)) {
          err = failure;
          return false;
        }
        error = failure;
      }
    }
    err = error;
    return held != INVALID_HANDLE_VALUE;
  }

  const ListedDirectory record;
  std::mutex mutex;
  HANDLE held = INVALID_HANDLE_VALUE;
  int error = 0;
};

std::shared_ptr<ListedTop> MakeListedTop(const ListedDirectory& record) {
  return std::make_shared<ListedTop>(record);
}

ListedFolder::~ListedFolder() {
  for (void* handle : held_) CloseHandle(static_cast<HANDLE>(handle));
}

bool ListedFolder::Hold(int& error) {
  if (!top_->Hold(error)) return false;
  if (record_.followLink) return true;
  const std::lock_guard<std::mutex> lock(mutex_);
  if (holding_) return true;
  if (error_ != 0) {
    error = error_;
    return false;
  }
  const std::string& topPrefix = top_->record.prefix;
  int failure = 0;
  std::vector<void*> held;
  if (!record_.prefix.starts_with(topPrefix) || record_.prefix.size() <= topPrefix.size()) {
    failure = kNotTheListedDirectory;
  } else {
    // Each directory below the search directory, down to the folder itself.
    for (std::size_t end = record_.prefix.find('\\', topPrefix.size()); end != std::string::npos;
         end = record_.prefix.find('\\', end + 1)) {
      const bool last = end + 1 == record_.prefix.size();
      HANDLE dir = HoldDirectory(record_.prefix.substr(0, end), false,
                                 last ? &record_.stamp : nullptr, failure);
      if (dir == INVALID_HANDLE_VALUE) break;
      held.push_back(dir);
    }
  }
  if (failure != 0) {
    for (void* handle : held) CloseHandle(static_cast<HANDLE>(handle));
    if (Lasting(failure)) error_ = failure;
    error = failure;
    return false;
  }
  held_ = std::move(held);
  holding_ = true;
  return true;
}

std::optional<DirEntry> LookupEntry(ListedFolder* folder, const std::string& path,
                                    std::string* problem) {
  int error = folder == nullptr ? kNotTheListedDirectory : 0;
  if (folder != nullptr && folder->Hold(error)) return LookupEntry(path, problem);
  if (problem != nullptr) *problem = ListedFileErrorText(error);
  return std::nullopt;
}

}  // namespace quavora
