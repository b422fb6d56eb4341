#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "search/outcome.h"

namespace quavora {

// A file type the save dialog offers: its name and the suffix of its files (".txt").
struct FileType {
  std::string_view name;
  std::string_view suffix;
};

// The type as a dialog lists it: "Text files (*.txt)".
inline std::string FilterText(const FileType& type) {
  return std::string(type.name) + " (*" + std::string(type.suffix) + ")";
}

// A confirmed save dialog: the file name and the number (from 0) of the file type chosen.
struct SaveChoice {
  std::string path;
  std::size_t fileType = 0;
};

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

  // The save-file dialog with its title, initial directory (empty: the dialog's own choice)
  // and file types, the first chosen at the start and its suffix added to a bare name; the
  // confirmed choice, or none when the user cancels. No overwrite question.
  virtual std::optional<SaveChoice> ChooseSaveFile(const std::string& title,
                                                   const std::string& initialDir,
                                                   std::span<const FileType> types) = 0;

  // Opens the local file or directory with its associated application: empty when the
  // system took it, else the system's words for why it could not.
  virtual std::string OpenUrl(const std::string& localPath) = 0;
};

// Opens `path`; a failure is an error dialog titled after the command (`title`) that names
// the path and says why, since a click that does nothing would leave the user guessing.
inline void OpenOrReport(DesktopServices& services, std::string_view title,
                         const std::string& path) {
  const std::string failure = services.OpenUrl(path);
  if (!failure.empty())
    services.Message(DialogKind::Error, std::string(title),
                     "Cannot open \"" + path + "\": " + failure);
}

}  // namespace quavora
