#include "ui/form/directorydialog.h"

#include "ui/form/controls.h"

namespace quavora {

namespace {

// The length of the root that begins the path: "/" on POSIX, "C:\" or "\" on Windows; 0 when
// the path begins with none.
std::size_t RootLength(std::string_view path, PathStyle style) {
  if (style == PathStyle::Posix) return path.starts_with('/') ? 1 : 0;
  if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 && path[2] == '\\' ? 3 : 2;
  return path.starts_with('\\') ? 1 : 0;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsSlash(char c) { return c == '\\' || c == '/'; }

}  // namespace

DirectoryDialogStart StartOfDirectoryDialog(std::string_view current, PathStyle style) {
  const char separator = PrefixSeparator(style);
  const std::size_t root = RootLength(current, style);
  if (current.size() > root && current.back() == separator) current.remove_suffix(1);
  if (current.size() <= root) {
    std::string openIn(current);
    // A drive without its separator ("C:") would name the drive's current folder.
    if (style == PathStyle::Windows && openIn.size() == 2 && openIn[1] == ':') openIn += '\\';
    return {openIn, {}};
  }
  const std::size_t last = current.rfind(separator);
  if (last == std::string_view::npos || last < root) {
    // Only a name, or a name right after a drive ("C:Music"): it lies in what precedes it.
    return {std::string(current.substr(0, root)), std::string(current.substr(root))};
  }
  const std::size_t holderEnd = last + 1 <= root ? root : last;
  return {std::string(current.substr(0, holderEnd)), std::string(current.substr(last + 1))};
}

std::optional<std::string> TypedDirectory(std::string_view typed, PathStyle style) {
  const std::string_view path = TrimmedBlanks(typed);
  bool absolute = false;
  if (style == PathStyle::Posix) {
    absolute = path.starts_with('/');
  } else {
    const bool drive = path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':';
    // "C:" alone is the drive's root, as the window shows a chosen "C:\"; "C:Music" lies in
    // the drive's current folder, which the program does not keep.
    absolute = (drive && (path.size() == 2 || IsSlash(path[2]))) ||
               (path.size() >= 2 && IsSlash(path[0]) && IsSlash(path[1]));
  }
  if (!absolute) return std::nullopt;
  return std::string(path);
}

std::string NoSuchDirectoryText(std::string_view typed) {
  return "The directory \"" + std::string(TrimmedBlanks(typed)) + "\" does not exist.";
}

}  // namespace quavora
