#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quavora {

// Where a save may write, decided from what it found (the steps in platform/replacingsteps.h
// gather the facts): a save writes only where a plain, careful write of the user would, and
// never takes a file away from its owner.

// What stands at the name that a save writes, once its symbolic links are followed.
enum class FoundKind {
  Nothing,  // no file yet, or nothing that can be looked at
  RegularFile,
  Directory,
  NamedPipe,  // a FIFO; on Windows a pipe of the device namespace
  Device,     // a character or block device; on Windows a name such as NUL or COM1
  Socket,
  ReparsePoint,  // Windows: a reparse point that is neither a symbolic link nor a plain file
  OtherSpecial,  // anything else that is no regular file
};

// A symbolic link met on the way to the file.
struct LinkFacts {
  bool inSharedFolder = false;      // its folder is sticky and writable by all, as /tmp is
  bool ownedByUser = false;         // the link belongs to the user who saves
  bool ownedByFolderOwner = false;  // the link belongs to the owner of its folder
};

// The kernel's rule for links in shared folders (Linux's fs.protected_symlinks): a link in a
// sticky, world-writable folder is followed only when it belongs to the user or to the
// folder's owner, so that nobody can point another user's save at a file of that user. The
// save keeps the rule also where the kernel does not.
bool MayFollowLink(const LinkFacts& link);
inline constexpr std::string_view kForeignLinkReason =
    "it is a symbolic link that another user made in a shared folder, which a save does not "
    "follow";

// Windows: what a reparse point is to a save, by its tag: a symbolic link is followed to its
// file, a regular file that the system stores its own way (a cloud placeholder, a
// deduplicated or compressed file, one in hierarchical storage) is that file, and any other (a
// pipe, socket or device of the Linux subsystem, an app execution alias, a tag not known here)
// is no file that a save writes.
enum class ReparseMeaning { FollowedLink, PlainFile, NotAFile };
ReparseMeaning MeaningOfReparseTag(std::uint32_t tag);

// What stands at the name and around it.
struct TargetFacts {
  FoundKind kind = FoundKind::Nothing;
  // Of a regular file: no write permission for anyone (mode 0444, 0400, ...); on Windows the
  // read-only attribute.
  bool readOnly = false;
  // The system's words when the user may not open the file for writing; empty when they may.
  std::string writeRefused;
  bool ownedByUser = true;         // Windows has no owner the save looks at
  bool ownedByFolderOwner = true;  // the file belongs to the owner of its folder
  bool inSharedFolder = false;     // its folder is sticky and writable by all
  bool severalLinks = false;       // more than one hard link
  // The system's words when no file can be made in the folder (it may not be written); empty
  // when it can, or before that was tried.
  std::string folderRefused;
};

enum class SaveWay {
  Refuse,
  Create,          // a new file: the whole content is put in place under the name
  Replace,         // the user's own file: a whole copy beside it takes its place
  RewriteInPlace,  // the file itself is written over, so that it stays what it is
};

struct SaveDecision {
  SaveWay way = SaveWay::Refuse;
  std::string reason;  // why a save is refused, as the dialog's text ends

  friend bool operator==(const SaveDecision&, const SaveDecision&) = default;
};

// The way a save writes:
// - only a regular file is written, nothing else that stands at the name (a pipe, a device, a
//   socket, a folder) is read or replaced;
// - a read-only file is not written, even by one who could (root, or the owner by changing
//   the mode first), as editors keep it;
// - a file of another user in a shared folder is not written (Linux's fs.protected_regular);
// - a file that the user may not write is not written;
// - a file of another user, one of several hard links, or one in a folder where no copy can
//   be made beside it, is rewritten in place, so that it stays the owner's, every name sees
//   the new content, and no file has to be made in the folder;
// - the user's own file is replaced by a whole copy; a new one is made where the folder lets.
SaveDecision DecideSave(const TargetFacts& target);

}  // namespace quavora
