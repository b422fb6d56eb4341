#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#if defined(__linux__) && __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#include <sys/syscall.h>
#define QUAVORA_HAS_OPENAT2 1
#endif

#include "platform/beneath_posix.h"
#include "platform/descriptorbudget.h"
#include "platform/listedfile.h"

namespace quavora {

namespace {

#ifdef O_PATH
// A directory opened only to open what is in it: no read of its own, and on a share no open
// request of its own.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

#ifdef QUAVORA_HAS_OPENAT2
// Whether the kernel takes openat2: unknown until the first call tells.
enum class Openat2 { Unknown, Works, Missing };
std::atomic<Openat2> openat2State{Openat2::Unknown};
#endif

// Whether the folder's failure is one that every file of it shares, not one of the moment
// (descriptors or memory short, a signal).
bool Lasting(int error) {
  return error != EMFILE && error != ENFILE && error != ENOMEM && error != EINTR && error != EAGAIN;
}

// A link or a file on the way, found by the opening, or the directory is another one.
int FolderError(int error) {
  return error == ELOOP || error == ENOTDIR || error == EXDEV ? kNotTheListedDirectory : error;
}

bool SameDirectory(int fd, const DirStamp& stamp, int& error) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = errno;
    return false;
  }
  if (!S_ISDIR(st.st_mode) || static_cast<std::uint64_t>(st.st_dev) != stamp.device ||
      static_cast<std::uint64_t>(st.st_ino) != stamp.inode) {
    error = kNotTheListedDirectory;
    return false;
  }
  return true;
}

}  // namespace

int OpenDirectoryBeneathByNames(int top, std::string_view below, int flags) {
  int at = top;
  std::string name;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(below.find('/', start), below.size());
    name.assign(below.substr(start, end - start));
    const bool last = end == below.size();
    if (name.empty() || name == "." || name == "..") {
      if (at != top) ::close(at);
      errno = ENOENT;
      return -1;
    }
#ifdef O_PATH
    const int stepFlags = last ? flags : O_PATH | O_CLOEXEC;
#else
    const int stepFlags = last ? flags : O_RDONLY | O_CLOEXEC;
#endif
    const int next = ::openat(at, name.c_str(), stepFlags | O_DIRECTORY | O_NOFOLLOW);
    const int err = errno;
    if (at != top) ::close(at);
    if (next < 0) {
      errno = err;
      return -1;
    }
    if (last) return next;
    at = next;
    start = end + 1;
  }
}

int OpenDirectoryBeneath(int top, std::string_view below, int flags) {
#ifdef QUAVORA_HAS_OPENAT2
  if (openat2State.load(std::memory_order_relaxed) != Openat2::Missing) {
    const std::string path(below);
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_DIRECTORY | O_NOFOLLOW);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    const long fd = ::syscall(SYS_openat2, top, path.c_str(), &how, sizeof how);
    if (fd >= 0) {
      openat2State.store(Openat2::Works, std::memory_order_relaxed);
      return static_cast<int>(fd);
    }
    // A kernel before 5.6, or a sandbox that refuses the call: one openat per name from now on.
    const bool missing = errno == ENOSYS || errno == EPERM || errno == E2BIG ||
                         (errno == EINVAL && openat2State.load() == Openat2::Unknown);
    if (!missing) return -1;
    openat2State.store(Openat2::Missing, std::memory_order_relaxed);
  }
#endif
  return OpenDirectoryBeneathByNames(top, below, flags);
}

OpenDirectory::~OpenDirectory() {
  ::close(fd);
  if (inBudget) DescriptorBudget::Process().GiveKept();
}

struct ListedTop {
  explicit ListedTop(ListedDirectory dir) : record(std::move(dir)) {}
  ~ListedTop() {
    if (fd >= 0) ::close(fd);
  }
  ListedTop(const ListedTop&) = delete;
  ListedTop& operator=(const ListedTop&) = delete;

  // Opened once, as the listing opened it (a link followed), and kept while the tree and its
  // folders live: one descriptor of the budget's margin.
  int Descriptor(int& err) {
    if (const int known = fd.load(std::memory_order_acquire); known >= 0) return known;
    const std::lock_guard<std::mutex> lock(mutex);
    if (fd < 0 && error == 0) {
      const int opened =
          ::open(record.path.c_str(), kFolderFlags | (record.followLink ? 0 : O_NOFOLLOW));
      int failure = opened < 0 ? FolderError(errno) : 0;
      if (opened >= 0 && !SameDirectory(opened, record.stamp, failure)) ::close(opened);
      if (failure == 0) {
        fd.store(opened, std::memory_order_release);
      } else if (Lasting(failure)) {
        error = failure;
      } else {
        err = failure;
        return -1;
      }
    }
    if (fd < 0) err = error;
    return fd;
  }

  const ListedDirectory record;
  std::mutex mutex;
  std::atomic<int> fd{-1};
  int error = 0;  // under the lock
};

std::shared_ptr<ListedTop> MakeListedTop(const ListedDirectory& record) {
  return std::make_shared<ListedTop>(record);
}

ListedFolder::~ListedFolder() {
  if (fd_ >= 0) {
    ::close(fd_.load());
    DescriptorBudget::Process().GiveKept();
  }
}

int ListedFolder::Descriptor(int& error, bool& kept, bool& temporary) {
  kept = false;
  temporary = false;
  // The walk's own descriptor of the directory it read, while it keeps it.
  if (open_ != nullptr) return open_->fd;
  if (record_.followLink) return top_->Descriptor(error);
  if (const int known = fd_.load(std::memory_order_acquire); known >= 0) return known;
  const std::lock_guard<std::mutex> lock(mutex_);
  if (const int known = fd_.load(std::memory_order_relaxed); known >= 0) return known;
  if (error_ != 0) {
    error = error_;
    return -1;
  }
  const int top = top_->Descriptor(error);
  if (top < 0) return -1;
  const std::string& topPrefix = top_->record.prefix;
  int failure = 0;
  int fd = -1;
  if (!record_.prefix.starts_with(topPrefix) || record_.prefix.size() <= topPrefix.size()) {
    failure = kNotTheListedDirectory;
  } else {
    const std::string_view below =
        std::string_view(record_.prefix)
            .substr(topPrefix.size(), record_.prefix.size() - topPrefix.size() - 1);
    fd = OpenDirectoryBeneath(top, below, kFolderFlags);
    if (fd < 0) failure = FolderError(errno);
  }
  if (fd >= 0 && !SameDirectory(fd, record_.stamp, failure)) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    if (Lasting(failure)) error_ = failure;
    error = failure;
    return -1;
  }
  if (DescriptorBudget::Process().Keep()) {
    fd_.store(fd, std::memory_order_release);
    kept = true;
    return fd;
  }
  temporary = true;
  return fd;
}

}  // namespace quavora
