#pragma once

#include <string>
#include <string_view>

namespace quavora {

// Windows: "\", "/" and ":" separate, "\" ends a directory prefix, the fallback parent is
// "C:". Posix: "/" alone separates and ends a prefix, the root "/" is its own parent and
// the fallback parent is "/".
enum class PathStyle { Windows, Posix };

constexpr PathStyle NativePathStyle() {
#ifdef _WIN32
  return PathStyle::Windows;
#else
  return PathStyle::Posix;
#endif
}

bool IsPathSeparator(char c, PathStyle style);
char PrefixSeparator(PathStyle style);

// The directory text followed by the prefix separator, unless it already ends with it.
std::string DirectoryPrefix(std::string_view dir, PathStyle style);
// The line up to and including its last separator (empty when it has none).
std::string_view LineDirectory(std::string_view line, PathStyle style);
// The part of the line after its last separator.
std::string_view FileNamePart(std::string_view line, PathStyle style);
// The name with the first ".mp3", looked for regardless of case, removed.
std::string RemoveFirstMp3(std::string_view name);
// Whether a list line lies in the directory of `dirPrefix` (or below it, with subdirectories).
bool InScope(std::string_view line, std::string_view dirPrefix, bool includeSubdirs,
             PathStyle style);

}  // namespace quavora
