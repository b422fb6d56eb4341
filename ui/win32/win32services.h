#pragma once

#include "ui/form/desktopservices.h"

namespace quavora {

// The desktop as Windows offers it: message boxes, the common item dialog for folders, the
// save dialog and ShellExecuteW's "open" on a path, never a command line. All text goes
// through the W functions, UTF-16 at the call and UTF-8 on either side of it.
class Win32DesktopServices final : public DesktopServices {
 public:
  void Message(DialogKind kind, const std::string& title, const std::string& text) override;
  std::optional<std::string> ChooseDirectory(const std::string& initialDir,
                                             const std::string& current) override;
  std::optional<SaveChoice> ChooseSaveFile(const std::string& title, const std::string& initialDir,
                                           std::span<const FileType> types) override;
  void OpenUrl(const std::string& localPath) override;
};

}  // namespace quavora
