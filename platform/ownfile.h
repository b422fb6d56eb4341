#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace quavora {

// The files this program writes for itself and reads back later, such as the list file: made
// new under a name of their own, opened again without following a link and without waiting,
// and known again by their identity. A file that must take the place of one the user keeps
// (with its mode, owner and links) belongs here too, beside CreateExclusive.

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
// to programs this one starts. None, with `error` set and no file left, when it cannot be made.
std::FILE* CreateExclusive(const std::string& path, int& error);
// Flushes and closes a file made by CreateExclusive at `path`, and tells its identity as it
// stands closed (none when the system does not tell it). 0, or the errno code of a failure.
int CloseCreated(std::FILE* file, const std::string& path, std::optional<FileIdentity>& identity);

// What a failed rewrite in place adds to the system's words: where the whole content is.
inline std::string PartlyRewritten(const std::string& copy) {
  return "; the file holds part of the new content, all of it is in \"" + copy + "\"";
}

// Writes a file that takes the place of one the user keeps (a saved list), keeping what the
// user had. The content goes to a temporary file of a unique name beside the file, created
// exclusively, and only a whole, flushed content takes the file's place:
// - a symlink is followed to the file it names, which the save replaces; the link stays;
// - a file that exists keeps its permission bits and, where the user may set them, its owner
//   and group (on Windows ReplaceFileW keeps its attributes and ACL); where the group cannot be
//   kept, the group gets no more than others have;
// - a file of more than one hard link is rewritten in place once the temporary copy is whole
//   and flushed, so that every name sees the new content; should that rewrite fail, the file
//   holds part of the new content and the temporary copy is kept, named in the failure;
// - a new file gets 0666 less the umask (on Windows the folder's inherited ACL).
// A writer that is not committed removes its temporary file.
class ReplacingWriter {
 public:
  explicit ReplacingWriter(const std::string& target);
  ~ReplacingWriter();
  ReplacingWriter(const ReplacingWriter&) = delete;
  ReplacingWriter& operator=(const ReplacingWriter&) = delete;

  // Appends bytes, unbuffered, so that a failure shows where it happens with the system's
  // own code; after a failure further bytes are dropped.
  void Write(std::string_view bytes);
  // Puts the content in place: the system's description of a failure, empty on success. Any
  // failure before the file itself is touched leaves it as it was and no temporary file.
  std::string Commit();

  // The file that the save writes: the target, or the file its symlinks lead to.
  const std::string& File() const { return file_; }

 private:
  // Keeps the first failure's description.
  void Fail(std::string description);
  // A rewrite in place failed: the file holds part of the new content, and the temporary copy,
  // which holds all of it, stays and is named in the failure.
  void KeepCopy();
  void RemoveTemporary();

  std::string file_;
  std::string temporary_;
  int fd_ = -1;
  std::string failure_;
  bool exists_ = false;
  bool inPlace_ = false;
  std::uint32_t mode_ = 0;  // the permission bits; on Windows the attributes
  std::uint32_t owner_ = 0;
  std::uint32_t group_ = 0;
};

}  // namespace quavora
