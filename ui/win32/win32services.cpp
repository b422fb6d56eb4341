#include "ui/win32/win32services.h"

#include <string>
#include <vector>

#include "base/longpath.h"
#include "base/paths.h"
#include "platform/utf16_win.h"
#include "ui/form/directorydialog.h"
#include "ui/win32/win32text.h"
#include "ui/win32/winapi.h"

namespace quavora {

namespace {

constexpr wchar_t kProgramName[] = L"Quavora";
// Long enough for a long path with its \\?\ form.
constexpr std::size_t kSaveNameRoom = 32768;

template <class T>
struct Released {
  T* p = nullptr;
  ~Released() {
    if (p != nullptr) p->Release();
  }
};

// The system's words for an error; a message made to name the file ("%1 is not a valid Win32
// application.") names the path.
std::string ErrorText(unsigned long error, const std::string& path) {
  std::string text = SystemErrorText(error);
  for (std::size_t at = text.find("%1"); at != std::string::npos;
       at = text.find("%1", at + path.size()))
    text.replace(at, 2, path);
  return text;
}

// The root that the shell parses a path's names from: "C:\" or "\\server\share\"; empty for
// a path of another form.
std::wstring RootOf(const std::wstring& path) {
  if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return path.substr(0, 3);
  if (!path.starts_with(L"\\\\")) return {};
  const std::size_t server = path.find(L'\\', 2);
  if (server == std::wstring::npos) return {};
  const std::size_t share = path.find(L'\\', server + 1);
  return share == std::wstring::npos ? path + L'\\' : path.substr(0, share + 1);
}

// The ID list of the path, parsed name by name from its root; null with the failure in `result`.
PIDLIST_ABSOLUTE IdListOf(const std::wstring& path, HRESULT& result) {
  const std::wstring root = RootOf(path);
  if (root.empty()) {
    result = HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME);
    return nullptr;
  }
  PIDLIST_ABSOLUTE list = nullptr;
  result = SHParseDisplayName(root.c_str(), nullptr, &list, 0, nullptr);
  if (FAILED(result)) return nullptr;
  Released<IShellFolder> desktop;
  result = SHGetDesktopFolder(&desktop.p);
  for (std::size_t at = root.size(); SUCCEEDED(result) && at < path.size();) {
    std::size_t end = path.find(L'\\', at);
    if (end == std::wstring::npos) end = path.size();
    std::wstring name = path.substr(at, end - at);
    at = end + 1;
    if (name.empty()) continue;
    Released<IShellFolder> folder;
    result = desktop.p->BindToObject(list, nullptr, IID_PPV_ARGS(&folder.p));
    PIDLIST_RELATIVE child = nullptr;
    if (SUCCEEDED(result))
      result = folder.p->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &child, nullptr);
    if (SUCCEEDED(result)) {
      PIDLIST_ABSOLUTE longer = ILCombine(list, child);
      if (longer == nullptr) result = E_OUTOFMEMORY;
      CoTaskMemFree(child);
      CoTaskMemFree(list);
      list = longer;
    }
  }
  if (FAILED(result)) {
    CoTaskMemFree(list);
    return nullptr;
  }
  return list;
}

bool IsDirectory(const std::wstring& path) {
  if (!path.empty() && path.back() == L'\\') return true;
  const DWORD attributes = GetFileAttributesW(WithLongPathPrefix(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::wstring ShortPathForm(const std::wstring& path) {
  const std::wstring lookup = WithLongPathPrefix(path);
  const DWORD needed = GetShortPathNameW(lookup.c_str(), nullptr, 0);
  if (needed == 0) return {};
  std::wstring shortForm(needed, L'\0');
  const DWORD length = GetShortPathNameW(lookup.c_str(), shortForm.data(), needed);
  if (length == 0 || length >= needed) return {};
  shortForm.resize(length);
  if (shortForm.starts_with(L"\\\\?\\UNC\\")) {
    shortForm = L"\\\\" + shortForm.substr(8);
  } else if (shortForm.starts_with(L"\\\\?\\")) {
    shortForm.erase(0, 4);
  }
  return shortForm.size() < path.size() ? shortForm : std::wstring();
}

void Win32DesktopServices::Message(DialogKind kind, const std::string& title,
                                   const std::string& text) {
  UINT icon = 0;
  if (kind == DialogKind::Error) icon = MB_ICONERROR;
  if (kind == DialogKind::Warning) icon = MB_ICONWARNING;
  // A plain message box without a title of its own carries the program's name.
  const std::wstring shownTitle = title.empty() ? std::wstring(kProgramName) : Wide(title);
  MessageBoxW(GetActiveWindow(), Wide(text).c_str(), shownTitle.c_str(), MB_OK | icon);
}

std::optional<std::string> Win32DesktopServices::ChooseDirectory(const std::string& initialDir,
                                                                 const std::string& current) {
  Released<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&dialog.p))))
    return std::nullopt;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog.p->GetOptions(&options);
  dialog.p->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog.p->SetTitle(L"Search directory");
  // Opened in the folder that holds the search directory, with that directory selected.
  const DirectoryDialogStart start = StartOfDirectoryDialog(current, PathStyle::Windows);
  const std::wstring folder = Wide(start.openIn.empty() ? initialDir : start.openIn);
  Released<IShellItem> item;
  if (SUCCEEDED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&item.p))))
    dialog.p->SetFolder(item.p);
  if (!start.select.empty()) dialog.p->SetFileName(Wide(start.select).c_str());
  if (dialog.p->Show(GetActiveWindow()) != S_OK) return std::nullopt;
  Released<IShellItem> result;
  if (FAILED(dialog.p->GetResult(&result.p))) return std::nullopt;
  PWSTR path = nullptr;
  if (FAILED(result.p->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::nullopt;
  std::string chosen = Narrow(path);
  CoTaskMemFree(path);
  return chosen;
}

std::optional<SaveChoice> Win32DesktopServices::ChooseSaveFile(const std::string& title,
                                                               const std::string& initialDir,
                                                               std::span<const FileType> types) {
  // "Text files (*.txt)\0*.txt\0...\0\0", as the dialog takes its file types.
  std::wstring filter;
  for (const FileType& type : types) {
    filter += Wide(FilterText(type));
    filter += L'\0';
    filter += L"*" + Wide(type.suffix);
    filter += L'\0';
  }
  filter += L'\0';
  // The first type's suffix, without its dot, is added to a name that has none; the dialog
  // takes the suffix of the type chosen when that type has one.
  std::wstring defaultExt;
  if (!types.empty()) {
    defaultExt = Wide(types.front().suffix);
    if (!defaultExt.empty() && defaultExt.front() == L'.') defaultExt.erase(0, 1);
  }
  std::vector<wchar_t> name(kSaveNameRoom, L'\0');
  const std::wstring wideTitle = Wide(title);
  const std::wstring wideDir = Wide(initialDir);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = GetActiveWindow();
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrInitialDir = wideDir.empty() ? nullptr : wideDir.c_str();
  dialog.lpstrTitle = wideTitle.c_str();
  dialog.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
  // No overwrite question; the working directory stays where the list file is.
  dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&dialog)) return std::nullopt;
  const std::size_t chosen = dialog.nFilterIndex == 0 ? 0 : dialog.nFilterIndex - 1;
  return SaveChoice{Narrow(name.data()), chosen};
}

unsigned long ShellOpen(const std::wstring& path) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = path.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&info)) return 0;
  // The function sets the error whenever it fails; should it ever not, no application took
  // the path.
  const DWORD error = GetLastError();
  return error != 0 ? error : ERROR_NO_ASSOCIATION;
}

unsigned long ShellOpenIdList(const std::wstring& path) {
  HRESULT result = S_OK;
  PIDLIST_ABSOLUTE list = IdListOf(path, result);
  if (list == nullptr)
    return HRESULT_FACILITY(result) == FACILITY_WIN32
               ? static_cast<unsigned long>(HRESULT_CODE(result))
               : static_cast<unsigned long>(ERROR_PATH_NOT_FOUND);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_IDLIST | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpIDList = list;
  info.nShow = SW_SHOWNORMAL;
  const bool taken = ShellExecuteExW(&info) != FALSE;
  const DWORD error = taken ? 0 : GetLastError();
  CoTaskMemFree(list);
  if (taken) return 0;
  return error != 0 ? error : ERROR_NO_ASSOCIATION;
}

std::string OpenLocalPath(const std::string& localPath, const ShellWays& shell) {
  std::wstring path = Wide(localPath);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  const std::string shown = Narrow(path);
  if (path.size() < kWindowsShortPathLimit) {
    const unsigned long error = shell.open(path);
    return error == 0 ? std::string() : ErrorText(error, shown);
  }
  const std::string tooLong =
      " The path is longer than " + std::to_string(kWindowsShortPathLimit - 1) + " characters";
  const std::wstring shortForm = shell.shortForm(path);
  if (!IsDirectory(path)) {
    // A long path opens where long paths are enabled and the application is aware of them;
    // elsewhere its 8.3 form may be short enough, where the volume keeps short names.
    const unsigned long error = shell.open(path);
    if (error == 0) return {};
    if (shortForm.empty())
      return ErrorText(error, shown) + tooLong + ", and no short form of it could be found.";
    const unsigned long shortError = shell.open(shortForm);
    return shortError == 0 ? std::string() : ErrorText(shortError, shown);
  }
  // The explorer takes a long directory and shows nothing: it gets the short form, where the
  // volume keeps short names and that is short enough, else the ID list, which it opens
  // whatever the length.
  if (!shortForm.empty() && shortForm.size() < kWindowsShortPathLimit) {
    if (shell.open(shortForm) == 0) return {};
  }
  const unsigned long error = shell.openIdList(path);
  return error == 0 ? std::string()
                    : ErrorText(error, shown) + tooLong +
                          ", and neither its short form nor the shell's list of its names could "
                          "be opened.";
}

std::string Win32DesktopServices::OpenUrl(const std::string& localPath) {
  return OpenLocalPath(localPath);
}

}  // namespace quavora
