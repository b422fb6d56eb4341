#pragma once

#include <QString>
#include <optional>

#include "search/outcome.h"

namespace quavora {

// What the windows ask of the desktop beyond their own controls: message dialogs, the two
// file dialogs and opening a file or directory with the application the system associates
// with it. The program uses QtDesktopServices; tests pass a double that answers and records.
class DesktopServices {
 public:
  virtual ~DesktopServices() = default;

  // A dialog of the kind with the title, the text and a single OK button.
  virtual void Message(DialogKind kind, const QString& title, const QString& text) = 0;

  // The select-directory dialog opened at `initialDir` with `current` as the chosen name;
  // the confirmed directory, or none when the user cancels.
  virtual std::optional<QString> ChooseDirectory(const QString& initialDir,
                                                 const QString& current) = 0;

  // The save-file dialog with its title and initial directory (empty: the dialog's own
  // choice); the confirmed file name, or none when the user cancels. No overwrite question.
  virtual std::optional<QString> ChooseSaveFile(const QString& title, const QString& initialDir,
                                                const QString& defaultSuffix) = 0;

  // Opens the local file or directory with its associated application; the outcome is unused.
  virtual void OpenUrl(const QString& localPath) = 0;
};

}  // namespace quavora
