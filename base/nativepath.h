#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quavora {

// The program's paths are UTF-8 bytes on every system; a plain char path would be read in the
// ANSI code page on Windows, so conversions go through char8_t both ways. On Windows the
// result may throw for text that is not UTF-8: no file has such a name there.
std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace quavora
