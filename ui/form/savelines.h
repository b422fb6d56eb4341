#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quavora {

// The file name with the default suffix (".txt") added when its name has no extension.
std::string WithDefaultSuffix(const std::string& path, std::string_view suffix);

// Writes the lines, each followed by CR LF, to a temporary file beside `path` that replaces
// `path` only once it is complete. Returns the system's description of a failure, empty on
// success; a failure leaves no file behind.
std::string SaveLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace quavora
