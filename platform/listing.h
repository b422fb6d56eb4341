#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/fileformat.h"
#include "base/giveup.h"
#include "platform/filesystem.h"

namespace quavora {

class ReaderPool;

// The walk that lists the "*.mp3" files of a directory tree: the files and directories it
// reports, what it leaves out, and the reading of one directory, which several readers may do
// at once ahead of the walk.

// A directory that a listing read, with its stamp as the listing found it.
struct ListedDirectory {
  std::string path;         // as opened: the search directory's text, or a subdirectory's path
  std::string prefix;       // the directory prefix that the listed paths of its files begin with
  bool followLink = false;  // only the search directory itself may be a link
  DirStamp stamp;
};

// Why a directory below the search directory, or a file, is not in a listing or not read.
enum class SkipReason {
  Unreadable,   // it could not be read; the system's words come with it
  PathTooLong,  // its path is longer than the system allows, so no file in it can be opened
  LineBreak,    // its name holds a line break, which a line of the list file cannot hold
  DeviceName,   // Windows: its name is one the system keeps for a device (CON.mp3), so its
                // path opens the device and not the file
  Loop,         // a directory that is one of the directories above it on its path (a bind
                // mount of an ancestor): listing it would never end
};

// An open directory that its subdirectories and files are opened from, so that opening one
// costs the medium a look-up of its name alone and not of every directory above it (on a
// share, one round trip each). Shared by the reads of those subdirectories and files, and
// closed after the last. It is kept only within the process's descriptor budget
// (platform/descriptorbudget.h); without it a subdirectory is opened by its path below the
// search directory's, which is always kept, following no link on the way, and a file through
// its folder opened again (platform/listedfile.h).
struct OpenDirectory;

// Receives the files of a listing as they are found, in listing order, on the thread that
// walks.
class ListingVisitor {
 public:
  virtual ~ListingVisitor() = default;
  // One listed file's full path; false ends the walk there.
  virtual bool File(const std::string& path) = 0;
  // A directory below the search directory that could not be read or was left out;
  // `systemText` holds the system's words for an unreadable one, and for a loop the path of
  // the directory above it that it is. An entry whose kind could not be told (its status call
  // failed) in a recursive listing is told here too, as it may be a directory.
  virtual void Skipped(const std::string& dir, SkipReason reason, const std::string& systemText) {
    static_cast<void>(dir);
    static_cast<void>(reason);
    static_cast<void>(systemText);
  }
  // A file of the mask that the listing left out: because of its name (a line break, a
  // device's name), or Unreadable, with the system's words, when the status call that tells
  // whether it is a file failed (a link that leads nowhere); `path` is its full path.
  virtual void FileLeftOut(const std::string& path, SkipReason reason,
                           const std::string& systemText) {
    static_cast<void>(path);
    static_cast<void>(reason);
    static_cast<void>(systemText);
  }
  // A directory the listing read, stamped from its open handle.
  virtual void Directory(const ListedDirectory& dir) { static_cast<void>(dir); }
  // The same, told instead of Directory, with the directory still open when the walk kept it
  // for the files in it (within the process's descriptor budget; else null): a pass may open
  // those files from it (ListedTree::Reading), without opening the directory again.
  virtual void OpenedDirectory(const ListedDirectory& dir,
                               const std::shared_ptr<const OpenDirectory>& open) {
    static_cast<void>(open);
    Directory(dir);
  }
};

// A directory on the path from the search directory down to a directory of the listing, by
// identity; the chain runs up to the search directory. A directory that is one of those above
// it is a loop; one met before elsewhere in the tree is not (a sibling bind mount, or a
// directory that took the inode number of one removed during the walk), and is listed.
struct DirectoryAbove {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::size_t prefixLength = 0;  // its directory prefix is this long a start of the one below
  std::shared_ptr<const DirectoryAbove> up;
};

// One directory of a listing, read on its own so that several can be read at once: what the
// walk asks for, and what the read found. A read touches nothing but its record.
struct DirectoryRead {
  std::string prefix;  // the directory prefix that the paths of its files begin with
  // A subdirectory's own name, opened from `parent` when it is given (else by the prefix);
  // `opened` is the directory itself, for its subdirectories and files, while it has any.
  std::string name;
  std::shared_ptr<const OpenDirectory> parent;
  std::shared_ptr<const OpenDirectory> opened;  // kept for its subdirectories and its files
  // The search directory's open directory, and the length of its prefix: a subdirectory whose
  // parent was not kept open is opened from it by the rest of its prefix.
  std::shared_ptr<const OpenDirectory> topOpened;
  std::size_t topPrefixLength = 0;
  // The directories above it, for the walk's loop check; the read does not touch it.
  std::shared_ptr<const DirectoryAbove> above;
  bool top = false;        // the search directory itself, which alone may be a link
  bool recursive = false;  // its subdirectories are wanted
  ListedFormats formats = ListedFormats::kMp3;  // the files it takes
  std::vector<std::string> files;    // the names of its files of those formats, by their bytes
  std::vector<std::string> subdirs;  // the names of its subdirectories when recursive, sorted
  // Files of the mask and subdirectories that the listing leaves out, for their names or as
  // unreadable (their status call failed, `text` the system's words), in the order the walk
  // reports them.
  struct LeftOut {
    std::string name;
    bool isFile = false;
    SkipReason reason = SkipReason::LineBreak;
    std::string text;
  };
  std::vector<LeftOut> leftOut;
  std::optional<ListedDirectory> listed;  // the directory as opened, with its stamp
  std::string failure;  // the system's words when it could not be read, empty when it could
  bool pathTooLong = false;
};

// Reads the directory of `read.prefix` into the rest of the record, which it clears first.
// Names holding a line break (or, on Windows, naming a device) are left out; a link counts as the
// file it points to and a link to a directory is not followed, except at the search directory
// itself. A directory whose status call fails once it is open counts as unreadable, and so does
// an entry of the mask whose status call fails. Once `abandoned` says so, the read stops where
// it is (its record is then of no use), so that on a slow medium it ends without its remaining
// round trips. It takes its descriptors from the process's budget, waiting for them if need be.
void ReadListedDirectory(DirectoryRead& read, GiveUp abandoned = {});

// Every "*.mp3" file (case-insensitive) in `dir`, and below it when `recursive`, handed to
// `visitor` in listing order: depth first, each directory's files by name, then its
// subdirectories by name. Each path is the directory prefix of `dir` followed by the path
// below it. Names holding a line break (or, on Windows, naming a device) are left out and
// reported to the visitor, as unreadable subdirectories and entries are; directory links are
// not followed, and a directory that is one of the directories above it (a bind mount of an
// ancestor) is reported as a loop and not listed. Nothing is left out without a report. Returns
// the system's description when the search directory itself cannot be read, empty otherwise.
// With `formats` kAll the files of every format read are listed as "*.mp3" files are, by the
// same rules.
//
// With `readers`, the directories that the walk will come to next are read by the pool while
// it hands over the ones before; the visitor hears the same calls in the same order as
// without. The walk ends as soon as the visitor refuses a file, or once `stop` is set: the
// reads not yet started are not made and those in flight give up, and a stopped walk says so
// by nothing but its flag.
std::string VisitMp3Files(const std::string& dir, bool recursive, ListingVisitor& visitor,
                          ReaderPool* readers = nullptr, const std::atomic<bool>* stop = nullptr,
                          ListedFormats formats = ListedFormats::kMp3);

}  // namespace quavora
