#pragma once

#include <string_view>

#include "base/fileformat.h"
#include "base/paths.h"

namespace quavora {

// The name rules of a listed directory: which entries a listing takes, and which it leaves out
// for their names. The same on every system; each system tells the kind of an entry its own
// way.

// What an entry is, as far as a listing cares: a file or a link to one, a directory that is no
// link, or anything else (a link to a directory, a link that leads nowhere, a pipe, a device).
enum class EntryKind { Other, File, Directory };

// Where an entry goes in the read of its directory.
enum class EntryPlace {
  None,                 // neither listed nor reported
  File,                 // a listed file of the listing's formats
  Subdirectory,         // a subdirectory, read next when the listing is recursive
  LeftOutFile,          // a file of those formats whose name holds a line break
  LeftOutSubdirectory,  // a subdirectory whose name holds a line break
};

// Whether the kind of an entry of this name matters at all, so that it is worth looking up:
// never for "." and "..", else only for a name of the listed formats or in a recursive listing.
inline bool KindMatters(std::string_view name, bool recursive,
                        ListedFormats formats = ListedFormats::kMp3) {
  if (name == "." || name == "..") return false;
  return recursive || IsListedName(name, formats);
}

// Where an entry of this name and kind goes. Only a file of the listed formats ("*.mp3", or
// every format read) is listed, and a subdirectory only when the listing is `recursive`; either
// is left out when its name holds a line break, which a line of the list file cannot hold.
// Inline, as a listing asks it for every entry.
inline EntryPlace PlaceOf(std::string_view name, EntryKind kind, bool recursive,
                          ListedFormats formats = ListedFormats::kMp3) {
  if (kind == EntryKind::File && IsListedName(name, formats))
    return HoldsLineBreak(name) ? EntryPlace::LeftOutFile : EntryPlace::File;
  if (kind == EntryKind::Directory && recursive && name != "." && name != "..")
    return HoldsLineBreak(name) ? EntryPlace::LeftOutSubdirectory : EntryPlace::Subdirectory;
  return EntryPlace::None;
}

}  // namespace quavora
