#pragma once

// The steps of ReplacingWriter that each system takes its own way, one source per system;
// platform/replacingwriter.cpp puts them in order. A step that can fail gives the system's
// description of the failure, empty on success. The temporary copy is open as a C library
// descriptor.

#include <string>
#include <string_view>

#include "platform/replacingwriter.h"

namespace quavora {

// Follows `target`'s links to the file that the save writes and tells how that file stands.
// `found.path` is set even on a failure; a directory is no file to replace.
std::string FindReplacedFile(const std::string& target, ReplacedFile& found);

// Creates the temporary copy at `name`, for reading and writing, only if nothing stands there,
// private until it is whole when it is to take the place of a file that exists (`replacing`).
// 0, or the errno code of the failure (EEXIST when the name is taken).
int CreateCopy(const std::string& name, bool replacing, int& fd);

std::string WriteCopy(int fd, std::string_view bytes);
// Flushes the copy to the disk.
std::string FlushCopy(int fd);
std::string CloseCopy(int fd);
// Removes the copy at `name`, whose descriptor is closed.
void RemoveCopy(const std::string& name);

// Rewrites the file itself with the whole content of the copy; `touched` is set once the file
// was opened for that.
std::string RewriteInPlace(int copy, const std::string& file, bool& touched);

// Gives the open copy what the file it replaces had and the replacing would not carry over.
std::string KeepStanding(int copy, const ReplacedFile& replaced);
// Puts the closed copy at the name of the file it replaces.
std::string PutInPlace(const std::string& copy, const ReplacedFile& replaced);

}  // namespace quavora
