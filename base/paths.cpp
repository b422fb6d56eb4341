#include "base/paths.h"

#include <algorithm>
#include <cstddef>

#include "base/asciifold.h"

namespace quavora {

namespace {

std::size_t LastSeparator(std::string_view line, PathStyle style) {
  // The index runs one ahead, so the unsigned counter stops at 0 instead of wrapping, and an empty
  // line is never read.
  for (std::size_t i = line.size(); i > 0; --i) {
    if (IsPathSeparator(line[i - 1], style)) return i - 1;
  }
  return std::string_view::npos;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string_view WithoutLeadingDot(std::string_view path, char separator) {
  while (path.size() >= 2 && path[0] == '.' && path[1] == separator) path.remove_prefix(2);
  return path;
}

std::string WindowsForm(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

std::string WindowsAbsolute(std::string_view given, std::string_view workingDir) {
  const std::string path = WindowsForm(given);
  const std::string dir = WindowsForm(workingDir);
  if (path.starts_with("\\\\") || (HasDrive(path) && path.size() >= 3 && path[2] == '\\'))
    return path;
  if (dir.empty()) return path;
  if (path.starts_with('\\')) return HasDrive(dir) ? dir.substr(0, 2) + path : path;
  if (HasDrive(path)) {
    // "C:name" is relative to the working directory of its drive, known only for the
    // working directory's own drive.
    if (!HasDrive(dir) || AsciiLower(path[0]) != AsciiLower(dir[0])) return path;
    return DirectoryPrefix(dir, PathStyle::Windows) +
           std::string(WithoutLeadingDot(std::string_view(path).substr(2), '\\'));
  }
  return DirectoryPrefix(dir, PathStyle::Windows) + std::string(WithoutLeadingDot(path, '\\'));
}

}  // namespace

bool IsPathSeparator(char c, PathStyle style) {
  if (style == PathStyle::Posix) return c == '/';
  return c == '\\' || c == '/' || c == ':';
}

char PrefixSeparator(PathStyle style) { return style == PathStyle::Posix ? '/' : '\\'; }

std::string DirectoryPrefix(std::string_view dir, PathStyle style) {
  std::string prefix(dir);
  const char sep = PrefixSeparator(style);
  if (prefix.empty() || prefix.back() != sep) prefix.push_back(sep);
  return prefix;
}

// The view points into the caller's text and lives no longer than it.
std::string_view LineDirectory(std::string_view line, PathStyle style) {
  const std::size_t last = LastSeparator(line, style);
  if (last == std::string_view::npos) return {};
  return line.substr(0, last + 1);
}

std::string_view FileNamePart(std::string_view line, PathStyle style) {
  const std::size_t last = LastSeparator(line, style);
  if (last == std::string_view::npos) return line;
  return line.substr(last + 1);
}

bool HasMp3Extension(std::string_view name) {
  return name.size() >= kMp3Extension.size() &&
         EqualIgnoringAsciiCase(name.substr(name.size() - kMp3Extension.size()), kMp3Extension);
}

bool HoldsLineBreak(std::string_view name) {
  return name.find_first_of("\r\n") != std::string_view::npos;
}

std::string RemoveFirstMp3(std::string_view name) {
  std::string result(name);
  // Adding on the left avoids an unsigned underflow for names shorter than the extension. Only the
  // first match goes: "a.MP3.mp3" gives "a.mp3".
  for (std::size_t i = 0; i + kMp3Extension.size() <= name.size(); ++i) {
    if (EqualIgnoringAsciiCase(name.substr(i, kMp3Extension.size()), kMp3Extension)) {
      result.erase(i, kMp3Extension.size());
      break;
    }
  }
  return result;
}

std::string AbsolutePath(std::string_view path, std::string_view workingDir, PathStyle style) {
  if (style == PathStyle::Windows) return WindowsAbsolute(path, workingDir);
  if (path.starts_with('/') || workingDir.empty()) return std::string(path);
  return DirectoryPrefix(workingDir, style) + std::string(WithoutLeadingDot(path, '/'));
}

std::string WithoutTrailingSeparator(std::string_view dir, PathStyle style) {
  const char sep = PrefixSeparator(style);
  if (style == PathStyle::Posix && dir == "/") return std::string(dir);
  if (!dir.empty() && dir.back() == sep) dir.remove_suffix(1);
  return std::string(dir);
}

std::string ParentDirectory(std::string_view dir, PathStyle style) {
  const std::size_t last = dir.rfind(PrefixSeparator(style));
  // A trailing separator stops the climb, so "C:\Music\" comes back whole while "C:\Music" gives
  // "C:".
  if (last == std::string_view::npos || last + 1 == dir.size()) return std::string(dir);
  // Below the Posix root the parent is the root itself, not an empty text.
  if (style == PathStyle::Posix && last == 0) return "/";
  return std::string(dir.substr(0, last));
}

bool LiesInTree(std::string_view dir, std::string_view listedDir, PathStyle style) {
  // Without this test an empty Posix directory would become the prefix "/", which matches every
  // absolute path.
  if (listedDir.empty()) return false;
  return DirectoryPrefix(dir, style).starts_with(DirectoryPrefix(listedDir, style));
}

std::string FallbackParent(PathStyle style) { return style == PathStyle::Posix ? "/" : "C:"; }

}  // namespace quavora
