#pragma once

#include <QString>
#include <string>
#include <vector>

namespace quavora {

// The file name with the default suffix (".txt") added when its name has no extension.
QString WithDefaultSuffix(const QString& path, const QString& suffix);

// Writes the lines, each followed by CR LF, through a temporary file that replaces `path`
// only once it is complete. Returns the system's description of a failure, empty on success.
QString SaveLines(const QString& path, const std::vector<std::string>& lines);

}  // namespace quavora
