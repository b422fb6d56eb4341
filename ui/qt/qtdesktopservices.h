#pragma once

#include "ui/form/desktopservices.h"

namespace quavora {

// The desktop services of the running program: Qt's message boxes and file dialogs, and
// QDesktopServices with a local-file URL (never a shell command line).
class QtDesktopServices final : public DesktopServices {
 public:
  void Message(DialogKind kind, const std::string& title, const std::string& text) override;
  std::optional<std::string> ChooseDirectory(const std::string& initialDir,
                                             const std::string& current) override;
  std::optional<SaveChoice> ChooseSaveFile(const std::string& title, const std::string& initialDir,
                                           std::span<const FileType> types) override;
  void OpenUrl(const std::string& localPath) override;
};

}  // namespace quavora
