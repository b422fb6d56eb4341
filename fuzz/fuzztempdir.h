#pragma once

#include <string>
#include <string_view>

namespace quavora::fuzzing {

// A directory of this process's own under the system's temporary directory, made on first
// use and removed when the process ends normally.
const std::string& FuzzTempDir();

// Writes `bytes` to `name` in FuzzTempDir(), replacing it; returns the full path.
std::string WriteFuzzFile(std::string_view name, std::string_view bytes);

}  // namespace quavora::fuzzing
