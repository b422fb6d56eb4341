#pragma once

#include <optional>
#include <string>

#include "search/outcome.h"

namespace quavora {

// What the windows ask of the desktop beyond their own controls: message dialogs, the two
// file dialogs and opening a file or directory with the application the system associates
// with it. Texts and paths are UTF-8. The program uses the toolkit's services; tests pass a
// double that answers and records.
class DesktopServices {
 public:
  virtual ~DesktopServices() = default;

  // A dialog of the kind with the title, the text and a single OK button.
  virtual void Message(DialogKind kind, const std::string& title, const std::string& text) = 0;

  // The select-directory dialog opened at `initialDir` with `current` as the chosen name;
  // the confirmed directory with the system's separators, or none when the user cancels.
  virtual std::optional<std::string> ChooseDirectory(const std::string& initialDir,
                                                     const std::string& current) = 0;

  // The save-file dialog with its title and initial directory (empty: the dialog's own
  // choice); the confirmed file name, or none when the user cancels. No overwrite question.
  virtual std::optional<std::string> ChooseSaveFile(const std::string& title,
                                                    const std::string& initialDir,
                                                    const std::string& defaultSuffix) = 0;

  // Opens the local file or directory with its associated application; the outcome is unused.
  virtual void OpenUrl(const std::string& localPath) = 0;
};

}  // namespace quavora
