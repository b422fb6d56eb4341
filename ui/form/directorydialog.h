#pragma once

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

}  // namespace quavora
