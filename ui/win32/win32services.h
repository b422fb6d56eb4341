#pragma once

#include <functional>
#include <string>

#include "ui/form/desktopservices.h"

namespace quavora {

// How a path is handed to the shell: 0 when it was taken, else the system's error code.
using ShellOpener = std::function<unsigned long(const std::wstring& path)>;

// ShellExecuteExW's "open" on the path, with no dialog of the shell's own.
unsigned long ShellOpen(const std::wstring& path);

// Opens a local path (UTF-8, "/" taken as "\\") through `open`: as it is first, and when that
// fails for a path too long for Windows without long-path support, in its 8.3 short form.
// Empty when one was taken, else the system's words for the last failure.
std::string OpenLocalPath(const std::string& localPath, const ShellOpener& open);

// The desktop as Windows offers it: message boxes, the common item dialog for folders, the
// save dialog and ShellExecuteExW's "open" on a path, never a command line. All text goes
// through the W functions, UTF-16 at the call and UTF-8 on either side of it.
class Win32DesktopServices final : public DesktopServices {
 public:
  void Message(DialogKind kind, const std::string& title, const std::string& text) override;
  std::optional<std::string> ChooseDirectory(const std::string& initialDir,
                                             const std::string& current) override;
  std::optional<SaveChoice> ChooseSaveFile(const std::string& title, const std::string& initialDir,
                                           std::span<const FileType> types) override;
  std::string OpenUrl(const std::string& localPath) override;
};

}  // namespace quavora
