#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/descriptorbudget.h"
#include "platform/filebytesource.h"
#include "platform/listedfile.h"

namespace quavora {

namespace {

// Only a regular file can hold a tag. It is opened without waiting: opening a named pipe
// waits for a writer that may never come, so a pipe (or a device) is refused before that.
// The check tells the file's length too, which the read asks for next. `at` is the directory
// that a relative `path` is opened from.
int OpenRegularFile(int at, const char* path, std::int64_t& length, int& error, GiveUp abandon) {
  const int fd = ::openat(at, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  // A stop that came while the open waited on a slow medium spares the check's round trip;
  // the source is then unopened without an error, as one abandoned before its opening.
  if (abandon.Now()) {
    ::close(fd);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = errno;
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : kNotARegularFile;
    ::close(fd);
    return -1;
  }
  length = static_cast<std::int64_t>(info.st_size);
  // Only the tag is read, not the audio behind it: without the system's read-ahead a cold
  // disk fetches the pages asked for and not the next tens of kilobytes of each file.
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  return fd;
}

}  // namespace

// The opening tells the length too; set in the body, since a member initialiser would
// reset the length after the opening.
FileByteSource::FileByteSource(const std::string& path, GiveUp abandon) : abandon_(abandon) {
  if (!Abandoned()) fd_ = OpenRegularFile(AT_FDCWD, path.c_str(), length_, error_, abandon_);
}

FileByteSource::FileByteSource(ListedFolder* folder, const std::string& path, GiveUp abandon)
    : abandon_(abandon) {
  if (Abandoned()) return;
  if (folder == nullptr) {
    error_ = kNotTheListedDirectory;
    return;
  }
  // Its folder would open it, but a path longer than the system opens is one that no player or
  // file manager given the path could open: it counts as unreadable, as by its path.
  if (path.size() >= PATH_MAX) {
    error_ = ENAMETOOLONG;
    return;
  }
  // The file, and the folder when the budget keeps none for it.
  DescriptorLease lease(DescriptorBudget::Process(), 2, abandon_);
  if (!lease.Held()) return;
  bool kept = false;
  bool temporary = false;
  const int at = folder->Descriptor(error_, kept, temporary);
  if (kept) lease.Kept();
  if (at < 0) return;
  fd_ = OpenRegularFile(at, path.c_str() + ListedNameStart(path), length_, error_, abandon_);
  if (temporary) ::close(at);
  if (fd_ >= 0) {
    lease.PassOn();
    budgeted_ = true;
  }
}

FileByteSource::~FileByteSource() {
  if (fd_ >= 0) ::close(fd_);
  if (budgeted_) DescriptorBudget::Process().Give(1);
}

bool FileByteSource::IsOpen() const { return fd_ >= 0; }

std::int64_t FileByteSource::Length() { return fd_ < 0 ? -1 : length_; }

std::int64_t FileByteSource::ReadAt(std::int64_t offset, char* buffer, std::int64_t count) {
  if (fd_ < 0 || offset < 0 || count <= 0 || Abandoned()) return 0;
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd_, buffer + done, static_cast<std::size_t>(count - done),
                                static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && error_ == 0) error_ = errno;
    if (got <= 0) break;
    done += got;
    // A read that reached the end the opening told has all there is: asking again past it
    // would cost a request that returns nothing.
    if (length_ >= 0 && offset + done >= length_) break;
  }
  return done;
}

}  // namespace quavora
