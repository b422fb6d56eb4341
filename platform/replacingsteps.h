#pragma once

// The steps of ReplacingWriter that each system takes its own way, one source per system;
// platform/replacingwriter.cpp puts them in order and platform/replacingrule.h decides from
// what they find. A step that can fail gives the system's description of the failure, empty
// on success. The copies are open as C library descriptors.

#include <string>
#include <string_view>

#include "platform/replacingrule.h"
#include "platform/replacingwriter.h"

namespace quavora {

// Follows `target`'s links to the file that the save writes, refusing a link that the rule for
// shared folders does not follow (MayFollowLink), and tells what stands there (`facts`, but
// for the folder's refusal, which only making the copy tells). `found.path` is set even on a
// failure.
std::string FindReplacedFile(const std::string& target, ReplacedFile& found, TargetFacts& facts);

// Creates the temporary copy at `name`, for reading and writing, only if nothing stands there,
// private until it is whole when it is to take the place of a file that exists (`replacing`).
// 0, or the errno code of the failure (EEXIST when the name is taken).
int CreateCopy(const std::string& name, bool replacing, int& fd);
// Whether a failure to create the copy says that the folder may not be written.
bool FolderRefuses(int error);
// The system's description of an errno code.
std::string ErrnoDescription(int error);
// The system's folder for temporary files, with its separator at the end.
std::string TemporaryFolder();

std::string WriteCopy(int fd, std::string_view bytes);
// Flushes the copy to the disk.
std::string FlushCopy(int fd);
std::string CloseCopy(int fd);
// Removes the copy at `name`, whose descriptor is closed.
void RemoveCopy(const std::string& name);

// Why a file is not rewritten in place: something else took its place after it was found.
inline constexpr std::string_view kFileChangedText =
    "another file took its place while the save was written";

// Rewrites the file itself with the whole content of the copy (or with `content`), cuts it to
// that length and flushes it; the file is opened only if it is still the regular file that
// FindReplacedFile found. `touched` is set once the file was opened for that.
std::string RewriteInPlace(int copy, const ReplacedFile& file, bool& touched);
std::string RewriteInPlace(std::string_view content, const ReplacedFile& file, bool& touched);

// Gives the open copy what the file it replaces had and the replacing would not carry over.
std::string KeepStanding(int copy, const ReplacedFile& replaced);
// Puts the closed copy at the name of the file it replaces.
std::string PutInPlace(const std::string& copy, const ReplacedFile& replaced);

}  // namespace quavora
