#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/replacingrule.h"

namespace quavora {

// What a failed rewrite in place adds to the system's words: where the whole content is.
inline std::string PartlyRewritten(const std::string& copy) {
  return "; the file holds part of the new content, all of it is in \"" + copy + "\"";
}
// The same when no copy could be made anywhere, with the reason.
inline std::string PartlyRewrittenWithoutCopy(const std::string& why) {
  return "; the file holds part of the new content, and no copy of it could be kept (" + why + ")";
}

// The file that a save writes, as the save found it before writing.
struct ReplacedFile {
  std::string path;        // the target, or the file its symlinks lead to
  bool exists = false;     // a regular file stands there
  std::uint32_t mode = 0;  // the permission bits; on Windows the attributes
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t device = 0;  // which file it is: the device and inode; on Windows the volume's
  std::uint64_t inode = 0;   // serial number and the file index
};

// Writes a file that takes the place of one the user keeps (a saved list), where a plain,
// careful write of the user would write, and keeping what the user had. What it may write is
// decided by DecideSave (platform/replacingrule.h): a symlink is followed only as the kernel
// follows one in a shared folder, and only a regular file that the user may write is written
// (no read-only file, pipe, device or socket). The content goes to a temporary copy of a
// unique name ("….save~" and eight letters and digits), created exclusively, and only a whole,
// flushed content takes the file's place:
// - a symlink is followed to the file it names, which the save writes; the link stays;
// - the user's own file is replaced by the copy made beside it, which gets the file's
//   permission bits and, where the user may set it, its group (on Windows ReplaceFileW keeps
//   its attributes and ACL); where the group cannot be kept, the group gets no more than
//   others have;
// - a file of more than one hard link, a file of another user, and a file in a folder where
//   no copy can be made, are rewritten in place once the copy is whole and flushed, so that
//   every name sees the new content and the owner stays. Where the folder refuses the copy it
//   goes to the system's temporary folder, and where none can be made anywhere the content is
//   held in memory until then. Should the rewrite fail, the file holds part of the new content
//   and the copy is kept, named in the failure (or the failure says that there is none);
// - a new file gets 0666 less the umask (on Windows the folder's inherited ACL).
// A writer that is not committed removes its temporary copy. The steps that differ from one
// system to the other are in platform/replacingsteps.h.
class ReplacingWriter {
 public:
  explicit ReplacingWriter(const std::string& target);
  ~ReplacingWriter();
  ReplacingWriter(const ReplacingWriter&) = delete;
  ReplacingWriter& operator=(const ReplacingWriter&) = delete;

  // Appends bytes, unbuffered, so that a failure shows where it happens with the system's
  // own code; after a failure further bytes are dropped.
  void Write(std::string_view bytes);
  // Puts the content in place: the description of a failure (the system's, or why the save
  // may not write there), empty on success. Any failure before the file itself is touched
  // leaves it as it was and no temporary file.
  std::string Commit();

  // The file that the save writes: the target, or the file its symlinks lead to.
  const std::string& File() const { return replaced_.path; }

 private:
  // Keeps the first failure's description; an empty one is none.
  void Fail(std::string description);
  // Makes the copy at a unique name from `stem`; the errno code of a failure.
  int MakeCopy(const std::string& stem, bool replacing);
  // The folder refused the copy beside the file, which is then rewritten in place: the copy
  // goes to the temporary folder, or the content is held until the commit.
  void CopyElsewhere();
  std::string RewriteFile();
  // A rewrite in place failed: the file holds part of the new content, and the temporary copy,
  // which holds all of it, stays and is named in the failure.
  void KeepCopy();
  void RemoveTemporary();

  ReplacedFile replaced_;
  SaveWay way_ = SaveWay::Refuse;
  std::string temporary_;
  int fd_ = -1;
  bool holding_ = false;  // no copy anywhere: the content is held in `held_`
  std::string held_;
  std::string noCopy_;  // why no copy could be made
  std::string failure_;
};

}  // namespace quavora
