#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quavora {

// What a failed rewrite in place adds to the system's words: where the whole content is.
inline std::string PartlyRewritten(const std::string& copy) {
  return "; the file holds part of the new content, all of it is in \"" + copy + "\"";
}

// The file that a save replaces, as the save found it before writing.
struct ReplacedFile {
  std::string path;           // the target, or the file its symlinks lead to
  bool exists = false;        // a file stands there whose place the new content takes
  bool severalLinks = false;  // it has more than one hard link, so it is rewritten in place
  std::uint32_t mode = 0;     // the permission bits; on Windows the attributes
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
};

// Writes a file that takes the place of one the user keeps (a saved list), keeping what the
// user had. The content goes to a temporary file of a unique name beside the file ("….save~"
// and eight letters and digits), created exclusively, and only a whole, flushed content takes
// the file's place:
// - a symlink is followed to the file it names, which the save replaces; the link stays;
// - a file that exists keeps its permission bits and, where the user may set them, its owner
//   and group (on Windows ReplaceFileW keeps its attributes and ACL); where the group cannot be
//   kept, the group gets no more than others have;
// - a file of more than one hard link is rewritten in place once the temporary copy is whole
//   and flushed, so that every name sees the new content; should that rewrite fail, the file
//   holds part of the new content and the temporary copy is kept, named in the failure;
// - a new file gets 0666 less the umask (on Windows the folder's inherited ACL).
// A writer that is not committed removes its temporary file. The steps that differ from one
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
  // Puts the content in place: the system's description of a failure, empty on success. Any
  // failure before the file itself is touched leaves it as it was and no temporary file.
  std::string Commit();

  // The file that the save writes: the target, or the file its symlinks lead to.
  const std::string& File() const { return replaced_.path; }

 private:
  // Keeps the first failure's description; an empty one is none.
  void Fail(std::string description);
  // A rewrite in place failed: the file holds part of the new content, and the temporary copy,
  // which holds all of it, stays and is named in the failure.
  void KeepCopy();
  void RemoveTemporary();

  ReplacedFile replaced_;
  std::string temporary_;
  int fd_ = -1;
  std::string failure_;
};

}  // namespace quavora
