#pragma once

#include <functional>
#include <string>

#include "ui/form/desktopservices.h"

namespace quavora {

// How a path is handed to the shell: 0 when it was taken, else the system's error code.
using ShellOpener = std::function<unsigned long(const std::wstring& path)>;

// ShellExecuteExW's "open" on the path, with no dialog of the shell's own.
unsigned long ShellOpen(const std::wstring& path);
// The same on the shell's ID list of the path, made from the path's names one at a time (each
// folder parses the next name), so that no part of the shell is handed the whole path, whatever
// its length.
unsigned long ShellOpenIdList(const std::wstring& path);
// The 8.3 form of a long path, in the ordinary form; empty when none shorter is found (the
// volume keeps no short names, or the path is gone).
std::wstring ShortPathForm(const std::wstring& path);

// The shell's ways to a path; tests put stand-ins in their place.
struct ShellWays {
  ShellOpener open = ShellOpen;
  ShellOpener openIdList = ShellOpenIdList;
  std::function<std::wstring(const std::wstring&)> shortForm = ShortPathForm;
};

// Opens a local path (UTF-8, "/" taken as "\\"). A path shorter than kWindowsShortPathLimit
// goes as it is. A longer file goes as it is first, which Windows with long paths enabled opens
// for an application aware of them, and when that fails in its 8.3 short form. A longer
// directory never goes as it is, since the explorer, which is not aware of long paths, takes it
// and then shows nothing: it goes in its short form where that is short enough, else as the
// shell's ID list. Empty when one was taken, else the system's words for the last failure.
std::string OpenLocalPath(const std::string& localPath, const ShellWays& shell = {});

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
