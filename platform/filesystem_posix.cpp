#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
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
#include "platform/directoryentries.h"
#include "platform/filesystem.h"
#include "platform/listing.h"

namespace quavora {

struct OpenDirectory {
  explicit OpenDirectory(int descriptor) : fd(descriptor) {}
  ~OpenDirectory() { close(fd); }
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;
  const int fd;
};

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

// Decides an entry by its d_type where the file system gives one, so most entries cost no
// stat. A link counts as the file it points to; a link to a directory is not followed.
EntryKind KindOf(int dirFd, const dirent& entry) {
  struct stat st {};
  switch (entry.d_type) {
    case DT_REG:
      return EntryKind::File;
    case DT_DIR:
      return EntryKind::Directory;
    case DT_LNK:
      if (fstatat(dirFd, entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) return EntryKind::File;
      return EntryKind::Other;
    case DT_UNKNOWN:
      if (fstatat(dirFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Other;
      if (S_ISREG(st.st_mode)) return EntryKind::File;
      if (S_ISDIR(st.st_mode)) return EntryKind::Directory;
      if (S_ISLNK(st.st_mode) && fstatat(dirFd, entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
        return EntryKind::File;
      return EntryKind::Other;
    default:
      return EntryKind::Other;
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

// Reads the directory's entries; an errno code on failure, 0 on success. The search directory
// itself may be a link; a subdirectory is opened only when it is none.
int ReadEntries(DirectoryRead& read, GiveUp abandoned) {
  const bool isSubdir = !read.top;
  const std::string path = OpenPath(read.prefix, isSubdir);
  // Opened from its parent it would be found, but none of its files could be opened by
  // their paths: it is left out as the system leaves out a path that long.
  if (path.size() >= PATH_MAX) return ENAMETOOLONG;
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isSubdir ? O_NOFOLLOW : 0);
  const int fd = isSubdir && read.parent != nullptr && !read.name.empty()
                     ? openat(read.parent->fd, read.name.c_str(), flags)
                     : open(path.c_str(), flags);
  read.parent.reset();
  if (fd < 0) return errno;
  // A stop that came while the open waited on a slow medium spares its remaining requests.
  if (abandoned.Now()) {
    close(fd);
    return 0;
  }
  struct stat self {};
  if (fstat(fd, &self) != 0) {
    close(fd);
    return 0;
  }
  // Taken before the entries are read, so a change made while reading shows at the next check.
  try {
    read.listed = ListedDirectory{path, read.prefix, read.top, StampOf(self)};
  } catch (const std::bad_alloc&) {
    close(fd);
    throw;
  }
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    const int err = errno;
    close(fd);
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
    const std::string_view name = entry->d_name;
    if (!KindMatters(name, read.recursive)) continue;
    const EntryPlace place = PlaceOf(name, KindOf(dirfd(dir), *entry), read.recursive);
    if (place != EntryPlace::None) AddEntry(read, name, place);
  }
  if (!read.subdirs.empty() && err == 0) {
    const int kept = fcntl(dirfd(dir), F_DUPFD_CLOEXEC, 0);
    try {
      if (kept >= 0) read.opened = std::make_shared<const OpenDirectory>(kept);
    } catch (const std::bad_alloc&) {
      close(kept);
      throw;
    }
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

std::optional<DirEntry> LookupEntry(const std::string& path, std::string* problem) {
  const auto fail = [problem](int err) -> std::optional<DirEntry> {
    if (problem != nullptr) *problem = err == 0 ? std::string(kNotAFileText) : SystemText(err);
    return std::nullopt;
  };
  // Only a file is the listed file: a directory that took its name means the file is gone.
  DirEntry entry;
#if defined(__linux__) && defined(STATX_BTIME)
  struct statx sx {};
  const unsigned mask = STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME;
  if (statx(AT_FDCWD, path.c_str(), 0, mask, &sx) == 0) {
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
  if (stat(path.c_str(), &st) != 0) return fail(errno);
  if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? EISDIR : 0);
  entry.size = static_cast<std::uint64_t>(st.st_size);
  entry.lastWrite = ToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  entry.creation = entry.lastWrite;
  return entry;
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
