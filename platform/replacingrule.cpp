#include "platform/replacingrule.h"

#include <utility>

namespace quavora {

namespace {

SaveDecision Refused(std::string reason) { return {SaveWay::Refuse, std::move(reason)}; }

// Why nothing but a regular file is written; empty for one.
std::string_view NotARegularFile(FoundKind kind) {
  switch (kind) {
    case FoundKind::Nothing:
    case FoundKind::RegularFile:
      return {};
    case FoundKind::Directory:
      return "it is a folder, not a regular file";
    case FoundKind::NamedPipe:
      return "it is a named pipe (FIFO), not a regular file";
    case FoundKind::Device:
      return "it is a device, not a regular file";
    case FoundKind::Socket:
      return "it is a socket, not a regular file";
    case FoundKind::ReparsePoint:
      return "it is a reparse point other than a symbolic link, not a regular file";
    case FoundKind::OtherSpecial:
      break;
  }
  return "it is a special file, not a regular file";
}

// Windows' reparse tags (winnt.h), named here so that the rule is the same on every system.
constexpr std::uint32_t kSymlinkTag = 0xA000000C;
constexpr std::uint32_t kCloudTag = 0x9000001A;  // with any of the sixteen forms below
constexpr std::uint32_t kCloudFormMask = 0x0000F000;
constexpr std::uint32_t kPlainFileTags[] = {
    0x80000013,  // IO_REPARSE_TAG_DEDUP
    0x80000017,  // IO_REPARSE_TAG_WOF: a compressed file
    0xC0000004,  // IO_REPARSE_TAG_HSM
    0x80000006,  // IO_REPARSE_TAG_HSM2
    0x80000007,  // IO_REPARSE_TAG_SIS
    0x80000021,  // IO_REPARSE_TAG_ONEDRIVE
};

}  // namespace

ReparseMeaning MeaningOfReparseTag(std::uint32_t tag) {
  if (tag == kSymlinkTag) return ReparseMeaning::FollowedLink;
  if ((tag & ~kCloudFormMask) == kCloudTag) return ReparseMeaning::PlainFile;
  for (const std::uint32_t plain : kPlainFileTags)
    if (tag == plain) return ReparseMeaning::PlainFile;
  return ReparseMeaning::NotAFile;
}

bool MayFollowLink(const LinkFacts& link) {
  return !link.inSharedFolder || link.ownedByUser || link.ownedByFolderOwner;
}

SaveDecision DecideSave(const TargetFacts& target) {
  if (const std::string_view why = NotARegularFile(target.kind); !why.empty())
    return Refused(std::string(why));
  if (target.kind == FoundKind::Nothing) {
    if (!target.folderRefused.empty()) return Refused(target.folderRefused);
    return {SaveWay::Create, {}};
  }
  if (target.readOnly) return Refused("the file is read-only");
  if (!target.ownedByUser && target.inSharedFolder && !target.ownedByFolderOwner)
    return Refused("the file belongs to another user and stands in a shared folder");
  if (!target.writeRefused.empty()) {
    if (target.ownedByUser) return Refused(target.writeRefused);
    return Refused(target.writeRefused + " (the file belongs to another user)");
  }
  if (!target.ownedByUser || target.severalLinks || !target.folderRefused.empty())
    return {SaveWay::RewriteInPlace, {}};
  return {SaveWay::Replace, {}};
}

}  // namespace quavora
