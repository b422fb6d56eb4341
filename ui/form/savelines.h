#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quavora {

// The file name with the default suffix (".txt") added when its name has no extension.
std::string WithDefaultSuffix(const std::string& path, std::string_view suffix);

// Saved result lists end every line with CR LF on every system.
inline constexpr std::string_view kTextLineEnd = "\r\n";

// Writes the lines, each followed by `lineEnd`, in place of the file at `path`, where a plain,
// careful write of the user would write and keeping what the user had (see ReplacingWriter):
// no read-only file, pipe, device or socket, nor another user's link in a shared folder, is
// written through; the user's own file is replaced by a temporary file beside it only once
// that is complete; a file of another user, of several hard links or in a folder that may not
// be written is rewritten in place. Returns the description of a failure (the system's, or
// why the file may not be written), empty on success; a failure leaves no file behind and the
// old file as it was, but for a rewrite in place that failed midway, which the description
// names with the copy that holds the whole content. The text save and the playlist save both
// write through here.
std::string SaveLines(const std::string& path, const std::vector<std::string>& lines,
                      std::string_view lineEnd = kTextLineEnd);

}  // namespace quavora
