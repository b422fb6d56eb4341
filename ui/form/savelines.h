#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quavora {

// The file name with the default suffix (".txt") added when its name has no extension.
std::string WithDefaultSuffix(const std::string& path, std::string_view suffix);

// Saved result lists end every line with CR LF on every system.
inline constexpr std::string_view kTextLineEnd = "\r\n";

// Writes the lines, each followed by `lineEnd`, in place of the file at `path`, keeping what
// the user had (its mode, owner and group, a symlink, hard links; see ReplacingWriter): a
// temporary file beside it takes its place only once complete. Returns the system's
// description of a failure, empty on success; a failure leaves no file behind and the old file
// as it was, but for a file of several hard links whose rewrite failed, which the description
// names. The text save and the playlist save both write through here.
std::string SaveLines(const std::string& path, const std::vector<std::string>& lines,
                      std::string_view lineEnd = kTextLineEnd);

}  // namespace quavora
