#pragma once

#include "ui/desktopservices.h"

namespace quavora {

// The desktop services of the running program: Qt's message boxes and file dialogs, and
// QDesktopServices with a local-file URL (never a shell command line).
class QtDesktopServices final : public DesktopServices {
 public:
  void Message(DialogKind kind, const QString& title, const QString& text) override;
  std::optional<QString> ChooseDirectory(const QString& initialDir,
                                         const QString& current) override;
  std::optional<QString> ChooseSaveFile(const QString& title, const QString& initialDir,
                                        const QString& defaultSuffix) override;
  void OpenUrl(const QString& localPath) override;
};

}  // namespace quavora
