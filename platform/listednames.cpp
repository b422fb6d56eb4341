#include "platform/listednames.h"

#include "base/paths.h"

namespace quavora {

bool KindMatters(std::string_view name, bool recursive) {
  if (name == "." || name == "..") return false;
  return recursive || HasMp3Extension(name);
}

EntryPlace PlaceOf(std::string_view name, EntryKind kind, bool recursive) {
  if (name == "." || name == "..") return EntryPlace::None;
  const bool lineBreak = HoldsLineBreak(name);
  if (kind == EntryKind::File && HasMp3Extension(name))
    return lineBreak ? EntryPlace::LeftOutFile : EntryPlace::File;
  if (kind == EntryKind::Directory && recursive)
    return lineBreak ? EntryPlace::LeftOutSubdirectory : EntryPlace::Subdirectory;
  return EntryPlace::None;
}

}  // namespace quavora
