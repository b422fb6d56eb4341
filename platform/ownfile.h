#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace quavora {

// The files this program writes for itself and reads back later, such as the list file: made
// new under a name of their own, opened again without following a link and without waiting,
// and known again by their identity. A file that takes the place of one the user keeps is
// written by ReplacingWriter (platform/replacingwriter.h).

// Which file a name leads to and how it last stood: on Windows the volume serial number, the
// file index and the last-write time in 100-nanosecond ticks; elsewhere the device, the inode
// and the modification time in nanoseconds.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

enum class FileStanding {
  Own,         // a regular file of this user
  Other,       // something else: a link, a named pipe, a device, another user's file
  Unopenable,  // nothing can be opened at the name: gone, a directory, or not readable
};

// A file opened for reading, or why not.
struct OpenedFile {
  std::FILE* file = nullptr;  // open only when the standing is Own
  FileStanding standing = FileStanding::Unopenable;
  int error = 0;          // the errno code when Unopenable
  FileIdentity identity;  // when Own
};

// Opens what stands at `path` for reading without following a link and without waiting for
// the writer of a named pipe; the file stays open only when it is a regular file of this user.
OpenedFile OpenOwnFile(const std::string& path);
// Opens `path` for reading as any program would, following links and taking whatever stands
// there, with no identity: for a test that feeds the file through a named pipe.
OpenedFile OpenAnyFile(const std::string& path);

// Creates a file that did not exist, for writing: an existing name fails with EEXIST, a link
// among them, readable and writable by this user alone whatever the umask, and not handed
// to programs this one starts; another thread may delete it while it is being written. None, with
// `error` set and no file left, when it cannot be made.
std::FILE* CreateExclusive(const std::string& path, int& error);
// Flushes and closes a file made by CreateExclusive at `path`, and tells its identity as it
// stands closed (none when the system does not tell it). 0, or the errno code of a failure.
int CloseCreated(std::FILE* file, const std::string& path, std::optional<FileIdentity>& identity);

// Puts the file at `from` in the place of `to`, as rename does, whatever holds the file at `to`
// open to read it (another window reading its list file): elsewhere the rename replaces it as
// it stands; on Windows, which keeps the name of a file held open, it is first moved aside
// under a name of its own and deleted there, which the system finishes once the reader closes
// it. 0, or the errno code of a failure.
int ReplaceWith(const std::string& from, const std::string& to);

}  // namespace quavora
