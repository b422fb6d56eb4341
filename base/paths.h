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

inline constexpr std::string_view kMp3Extension = ".mp3";

// Whether a file name matches the listing's mask "*.mp3", regardless of case.
bool HasMp3Extension(std::string_view name);
// Whether a name holds a line break, so that it cannot be one line of the list file.
bool HoldsLineBreak(std::string_view name);
// The name with the first ".mp3", looked for regardless of case, removed.
std::string RemoveFirstMp3(std::string_view name);

// The path made absolute from the working directory when it is relative, in the system's own
// form (Windows separators are "\"). Its bytes are kept as they are otherwise.
std::string AbsolutePath(std::string_view path, std::string_view workingDir, PathStyle style);

// A chosen directory without one trailing prefix separator ("C:\" gives "C:"); the Posix
// root "/" stays "/".
std::string WithoutTrailingSeparator(std::string_view dir, PathStyle style);
// The directory without its last component (split at the prefix separator only); the
// directory itself when it has no separator or nothing follows its last one.
std::string ParentDirectory(std::string_view dir, PathStyle style);
// Whether `dir` is `listedDir` or lies below it; never when nothing was listed.
bool LiesInTree(std::string_view dir, std::string_view listedDir, PathStyle style);
// The parent the start-up rule takes when the home directory has no "Music": "C:" or "/".
std::string FallbackParent(PathStyle style);

}  // namespace quavora
