#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/paths.h"
#include "platform/beneath_posix.h"
#include "platform/descriptorbudget.h"
#include "platform/directoryentries.h"
#include "platform/filesystem.h"
#include "platform/listedfile.h"
#include "platform/listing.h"

namespace quavora {

namespace {

constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr int kFirstDosYear = 1980;
constexpr int kLastDosYear = 2107;

// Some file systems keep any 64-bit time, beyond what a file time counts in 100-nanosecond
// steps (about 29,000 years either way of 1601). Such a time is held at the farthest one that
// can be counted; the DOS form holds neither, so the file gets the fallback date all the same.
constexpr std::int64_t kFarthestSeconds =
    std::numeric_limits<FileTime>::max() / kTicksPerSecond - kSecondsFrom1601To1970 - 1;

FileTime ToFileTime(std::int64_t seconds, std::int64_t nanoseconds) {
  seconds = std::clamp(seconds, -kFarthestSeconds, kFarthestSeconds);
  return (seconds + kSecondsFrom1601To1970) * kTicksPerSecond + nanoseconds / 100;
}

std::string SystemText(int err) { return std::generic_category().message(err); }

// What an entry is, or the errno code of the status call that was to tell it.
struct KindOrFailure {
  EntryKind kind = EntryKind::Other;
  int error = 0;
};

KindOrFailure Followed(int dirFd, const char* name) {
  struct stat st {};
  if (fstatat(dirFd, name, &st, 0) != 0) return {EntryKind::Other, errno};
  return {S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other, 0};
}

// Decides an entry by its d_type where the file system gives one, so most entries cost no
// stat. A link counts as the file it points to, so only a link of the mask is looked up; a
// link to a directory is not followed. A failed status call is told where the entry could
// have counted: a name of the mask, or any name in a recursive listing whose type is unknown.
// `entry` is the name as the system gave it, `name` the same as a view.
KindOrFailure KindOf(int dirFd, const char* entry, std::string_view name, unsigned char type,
                     bool recursive, ListedFormats formats) {
  switch (type) {
    case DT_REG:
      return {EntryKind::File, 0};
    case DT_DIR:
      return {EntryKind::Directory, 0};
    case DT_LNK:
      if (!IsListedName(name, formats)) return {};
      return Followed(dirFd, entry);
    case DT_UNKNOWN: {
      struct stat st {};
      if (fstatat(dirFd, entry, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return {EntryKind::Other, recursive || IsListedName(name, formats) ? errno : 0};
      if (S_ISREG(st.st_mode)) return {EntryKind::File, 0};
      if (S_ISDIR(st.st_mode)) return {EntryKind::Directory, 0};
      if (S_ISLNK(st.st_mode) && IsListedName(name, formats)) return Followed(dirFd, entry);
      return {};
    }
    default:
      return {};
  }
}

DirStamp StampOf(const struct stat& st) {
  return DirStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                  ToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec)};
}

// The path a directory prefix is opened by: a subdirectory's without its final separator, so
// that a link in its place is not followed.
std::string OpenPath(const std::string& prefix, bool isSubdir) {
  return isSubdir ? prefix.substr(0, prefix.size() - 1) : prefix;
}

// Whether a subdirectory is opened from the search directory by the path below it, as its
// parent was not kept open; that way of opening may take a descriptor more.
bool OpenedBeneath(const DirectoryRead& read) {
  return !read.top && read.parent == nullptr && read.topOpened != nullptr;
}

// The directory of the read, opened for reading its entries: the search directory by its path
// (it alone may be a link), a subdirectory from its parent by its name, or from the search
// directory by the path below it, following no link.
int OpenForEntries(const DirectoryRead& read, const std::string& path) {
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  if (read.top) return open(path.c_str(), flags);
  if (read.parent != nullptr && !read.name.empty())
    return openat(read.parent->fd, read.name.c_str(), flags | O_NOFOLLOW);
  if (OpenedBeneath(read)) {
    const std::string_view below =
        std::string_view(read.prefix)
            .substr(read.topPrefixLength, read.prefix.size() - read.topPrefixLength - 1);
    return OpenDirectoryBeneath(read.topOpened->fd, below, flags);
  }
  return open(path.c_str(), flags | O_NOFOLLOW);
}

#ifdef __linux__
// The entries in the kernel's own records, 32 KiB at a time as the C library reads them, without
// the status calls and the copy of the descriptor that a DIR stream costs.
constexpr std::size_t kEntriesBuffer = 32768;

template <class Each>
int ForEachEntry(int fd, GiveUp abandoned, Each each) {
  thread_local std::unique_ptr<char[]> buffer(new char[kEntriesBuffer]);
  for (;;) {
    if (abandoned.Now()) return 0;
    const ssize_t got = getdents64(fd, buffer.get(), kEntriesBuffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer.get() + at);
      each(entry->d_name, entry->d_type);
      at += entry->d_reclen;
    }
  }
}
#else
template <class Each>
int ForEachEntry(int fd, GiveUp abandoned, Each each) {
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return errno;
  DIR* dir = fdopendir(copy);
  if (dir == nullptr) {
    const int err = errno;
    close(copy);
    return err;
  }
  // Closed however the read ends, also by an allocation that fails.
  const std::unique_ptr<DIR, int (*)(DIR*)> closing(dir, closedir);
  int err = 0;
  for (;;) {
    if (abandoned.Now()) break;
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      err = errno;
      break;
    }
    each(entry->d_name, entry->d_type);
  }
  return err;
}
#endif

// Reads the directory's entries; an errno code on failure, 0 on success. The search directory
// itself may be a link; a subdirectory is opened only when it is none. Its descriptors come
// from the process's budget; it keeps the directory open for its subdirectories only within
// the budget (the search directory's always).
int ReadEntries(DirectoryRead& read, GiveUp abandoned) {
  const bool isSubdir = !read.top;
  const std::string path = OpenPath(read.prefix, isSubdir);
  // Opened from its parent it would be found, but none of its files could be opened by
  // their paths: it is left out as the system leaves out a path that long.
  if (path.size() >= PATH_MAX) return ENAMETOOLONG;
  DescriptorLease lease(DescriptorBudget::Process(), OpenedBeneath(read) ? 2 : 1, abandoned);
  if (!lease.Held()) return 0;
  const int fd = OpenForEntries(read, path);
  read.parent.reset();
  if (fd < 0) return errno;
  // Closed here unless the read keeps it, also when an allocation fails on the way.
  struct Owned {
    int fd;
    ~Owned() {
      if (fd >= 0) close(fd);
    }
  } owned{fd};
  // A stop that came while the open waited on a slow medium spares its remaining requests.
  if (abandoned.Now()) return 0;
  // Without its identity a directory could be neither checked for a loop nor stamped for the
  // stale-tree check: it counts as unreadable.
  struct stat self {};
  if (fstat(fd, &self) != 0) return errno;
  // Taken before the entries are read, so a change made while reading shows at the next check.
  read.listed = ListedDirectory{path, read.prefix, read.top, StampOf(self)};
  const int err = ForEachEntry(fd, abandoned, [&read, fd](const char* entry, unsigned char type) {
    const std::string_view name = entry;
    if (!KindMatters(name, read.recursive, read.formats)) return;
    const KindOrFailure kind = KindOf(fd, entry, name, type, read.recursive, read.formats);
    if (kind.error != 0) {
      AddUnknownEntry(read, name, SystemText(kind.error));
      return;
    }
    const EntryPlace place = PlaceOf(name, kind.kind, read.recursive, read.formats);
    if (place != EntryPlace::None) AddEntry(read, name, place);
  });
  const bool wanted = !read.subdirs.empty() || !read.files.empty();
  if (wanted && err == 0 && !abandoned.Now() && (read.top || lease.Keep())) {
    read.opened = std::make_shared<const OpenDirectory>(fd, !read.top);
    owned.fd = -1;
  }
  // Reported by name, files and subdirectories alike.
  std::sort(read.leftOut.begin(), read.leftOut.end(),
            [](const DirectoryRead::LeftOut& a, const DirectoryRead::LeftOut& b) {
              return a.name < b.name;
            });
  return err;
}

}  // namespace

EntriesFailure NoDirectoryFailure() { return EntriesFailure{SystemText(ENOENT), false}; }

std::optional<EntriesFailure> ReadDirectoryEntries(DirectoryRead& read, GiveUp abandoned) {
  const int err = ReadEntries(read, abandoned);
  if (err == 0) return std::nullopt;
  // A directory the system had no memory to read is no directory left out: the search ends.
  if (err == ENOMEM) throw std::bad_alloc();
  return EntriesFailure{SystemText(err), err == ENAMETOOLONG};
}

std::optional<DirStamp> StampDirectory(const std::string& path, bool followLink) {
  struct stat st {};
  if (fstatat(AT_FDCWD, path.c_str(), &st, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISDIR(st.st_mode))
    return std::nullopt;
  return StampOf(st);
}

namespace {

// The entry of `path`, relative to the directory `at`, links followed.
std::optional<DirEntry> EntryAt(int at, const char* path, std::string* problem) {
  const auto fail = [problem](int err) -> std::optional<DirEntry> {
    if (problem != nullptr) *problem = err == 0 ? std::string(kNotAFileText) : SystemText(err);
    return std::nullopt;
  };
  // Only a file is the listed file: a directory that took its name means the file is gone.
  DirEntry entry;
#if defined(__linux__) && defined(STATX_BTIME)
  struct statx sx {};
  const unsigned mask = STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME;
  if (statx(at, path, 0, mask, &sx) == 0) {
    if (!S_ISREG(sx.stx_mode)) return fail(S_ISDIR(sx.stx_mode) ? EISDIR : 0);
    entry.size = sx.stx_size;
    entry.lastWrite = ToFileTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    entry.creation = (sx.stx_mask & STATX_BTIME)
                         ? ToFileTime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                         : entry.lastWrite;
    return entry;
  }
  if (errno != ENOSYS) return fail(errno);
#endif
  struct stat st {};
  if (fstatat(at, path, &st, 0) != 0) return fail(errno);
  if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? EISDIR : 0);
  entry.size = static_cast<std::uint64_t>(st.st_size);
  entry.lastWrite = ToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  entry.creation = entry.lastWrite;
  return entry;
}

}  // namespace

std::optional<DirEntry> LookupEntry(const std::string& path, std::string* problem) {
  return EntryAt(AT_FDCWD, path.c_str(), problem);
}

std::optional<DirEntry> LookupEntry(ListedFolder* folder, const std::string& path,
                                    std::string* problem) {
  const auto fail = [problem](int err) -> std::optional<DirEntry> {
    if (problem != nullptr) *problem = ListedFileErrorText(err);
    return std::nullopt;
  };
  if (folder == nullptr) return fail(kNotTheListedDirectory);
  // As FileByteSource: the path itself must be one the system opens.
  if (path.size() >= PATH_MAX) return fail(ENAMETOOLONG);
  // The folder, when the budget keeps none for it.
  DescriptorLease lease(DescriptorBudget::Process(), 1);
  int error = 0;
  bool kept = false;
  bool temporary = false;
  const int at = folder->Descriptor(error, kept, temporary);
  if (kept) lease.Kept();
  if (at < 0) return fail(error);
  std::optional<DirEntry> entry = EntryAt(at, path.c_str() + ListedNameStart(path), problem);
  if (temporary) close(at);
  return entry;
}

DescriptorLimit ProcessDescriptorLimit() {
  // Without a limit to tell, the usual one of a desktop session.
  constexpr int kUsualLimit = 1024;
  constexpr int kMostCounted = 1 << 20;
  DescriptorLimit limit{0, kUsualLimit};
  rlimit rl{};
  if (getrlimit(RLIMIT_NOFILE, &rl) == 0) {
    limit.most = rl.rlim_cur == RLIM_INFINITY || rl.rlim_cur > static_cast<rlim_t>(kMostCounted)
                     ? kMostCounted
                     : static_cast<int>(rl.rlim_cur);
  }
  // Those open now, less the one that lists them; without /proc, the lowest ones that answer.
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(fds)) {
      if (entry->d_name[0] != '.') ++limit.open;
    }
    closedir(fds);
    limit.open = std::max(0, limit.open - 1);
  } else {
    constexpr int kLowestAsked = 256;
    for (int fd = 0; fd < std::min(limit.most, kLowestAsked); ++fd) {
      if (fcntl(fd, F_GETFD) != -1) ++limit.open;
    }
  }
  return limit;
}

CivilDate DosDateOf(FileTime time) {
  // Long before 1601 the difference below could not be counted either.
  if (time < std::numeric_limits<FileTime>::min() + kSecondsFrom1601To1970 * kTicksPerSecond)
    return kDosFallbackDate;
  std::int64_t ticks = time - kSecondsFrom1601To1970 * kTicksPerSecond;
  std::int64_t seconds = ticks / kTicksPerSecond;
  if (ticks % kTicksPerSecond < 0) --seconds;
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return kDosFallbackDate;
  const int year = local.tm_year + 1900;
  if (year < kFirstDosYear || year > kLastDosYear) return kDosFallbackDate;
  return CivilDate{year, local.tm_mon + 1, local.tm_mday};
}

CivilDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return CivilDate{1970, 1, 1};
  return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string HomeDirectory() {
  std::string home;
  if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
    home = env;
  } else {
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir != nullptr)
      home = found->pw_dir;
  }
  return DirectoryPrefix(home, PathStyle::Posix);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

}  // namespace quavora
