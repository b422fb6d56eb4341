#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/paths.h"

namespace quavora {

// Where the select-directory dialog opens: in the folder that holds the current search
// directory, with that directory selected, so that confirming at once chooses it. A search
// directory given with its final separator (the home folder at start) is the same directory;
// opened inside it, the dialog would offer its own name there, which names nothing.
struct DirectoryDialogStart {
  std::string openIn;
  std::string select;  // a name in `openIn`; empty for a root, which is chosen as it is
  bool operator==(const DirectoryDialogStart&) const = default;
};

DirectoryDialogStart StartOfDirectoryDialog(std::string_view current, PathStyle style);

// A path typed into the directory edit, without the blanks at either end, when it is absolute
// ("/music", "C:\Music", "C:" for the drive's root as the window shows it, "\\server\share");
// none for a relative path or an empty text. Whether it names a directory is the caller's
// question to the file system.
std::optional<std::string> TypedDirectory(std::string_view typed, PathStyle style);

// What the error dialog says of a typed path that names no directory.
std::string NoSuchDirectoryText(std::string_view typed);
inline constexpr std::string_view kNoSuchDirectoryTitle = "Invalid input data";

}  // namespace quavora
