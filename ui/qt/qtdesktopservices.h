#pragma once

#include <string>

#include "ui/form/desktopservices.h"

class QFileDialog;

namespace quavora {

// Sets up the select-directory dialog: directories only, opened in the folder that holds
// `current` with `current` selected, so the search directory can be chosen at once.
void PrepareDirectoryDialog(QFileDialog& dialog, const std::string& initialDir,
                            const std::string& current);

// Why a path could not be opened when the desktop has no opener (xdg-open or its like) that
// could be started.
inline constexpr const char* kNoOpener = "no program to open it could be started";

// The desktop services of the running program: Qt's message boxes and file dialogs, and
// QDesktopServices with a local-file URL (never a shell command line).
class QtDesktopServices final : public DesktopServices {
 public:
  void Message(DialogKind kind, const std::string& title, const std::string& text) override;
  std::optional<std::string> ChooseDirectory(const std::string& initialDir,
                                             const std::string& current) override;
  std::optional<SaveChoice> ChooseSaveFile(const std::string& title, const std::string& initialDir,
                                           std::span<const FileType> types) override;
  std::string OpenUrl(const std::string& localPath) override;
};

}  // namespace quavora
