// Opening a path through the Windows shell as the program does: what the shell is handed, the
// dialog a refusal gives, and the manifest that lets long paths through.
#include "ui/win32/win32services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/longpath.h"
#include "base/nativepath.h"
#include "form/memoryview.h"
#include "platform/utf16_win.h"
#include "support/tempdir.h"
#include "ui/form/filesform.h"
#include "ui/form/filesmp3form.h"
#include "ui/win32/win32text.h"
#include "ui/win32/winapi.h"

namespace quavora {
namespace {

using V = std::vector<std::string>;

// A Unix path of the build as wine sees it, on its drive Z:.
std::wstring FromBuild(const char* unixPath) {
  std::wstring path = L"Z:" + Wide(unixPath);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

// Makes the directories of a path of any length and an empty file at its end.
void MakeFile(const std::wstring& path) {
  for (std::size_t at = path.find(L'\\', 3); at != std::wstring::npos;
       at = path.find(L'\\', at + 1))
    CreateDirectoryW(WithLongPathPrefix(path.substr(0, at)).c_str(), nullptr);
  HANDLE file = CreateFileW(WithLongPathPrefix(path).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}

// A path under `dir` of at least `length` units, in parts of 40.
std::wstring LongPath(const testing::TempDir& dir, std::size_t length, const std::wstring& name) {
  std::wstring path = dir.path().wstring();
  for (int part = 0; path.size() + name.size() + 1 < length; ++part)
    path += L"\\a directory with a long name, number " + std::to_wstring(part % 10);
  return path + L"\\" + name;
}

// The full long form of a path, to tell which file a short form names.
std::wstring LongForm(const std::wstring& path) {
  const std::wstring lookup = WithLongPathPrefix(path);
  std::wstring full(32768, L'\0');
  const DWORD length = GetLongPathNameW(lookup.c_str(), full.data(), 32768);
  full.resize(length);
  return full.starts_with(L"\\\\?\\") ? full.substr(4) : full;
}

// Hands every path to the shell's stand-in, which answers from a list of errors (0: taken)
// and records what it was given, as a path or as an ID list; the short forms are the
// system's, or none where the stand-in says the volume keeps none.
struct Shell {
  std::vector<unsigned long> answers;
  std::vector<std::wstring> given;
  bool shortNames = true;
  ShellWays ways() {
    auto answer = [this](std::wstring what) {
      given.push_back(std::move(what));
      const std::size_t n = given.size() - 1;
      return n < answers.size() ? answers[n] : 0ul;
    };
    return {[answer](const std::wstring& path) { return answer(path); },
            [answer](const std::wstring& path) { return answer(L"ID list of " + path); },
            [this](const std::wstring& path) {
              return shortNames ? ShortPathForm(path) : std::wstring();
            }};
  }
};

TEST(OpenLocalPath, AShortPathIsHandedOverOnceWithNativeSeparators) {
  Shell shell{{ERROR_NO_ASSOCIATION}, {}};
  EXPECT_EQ(OpenLocalPath("C:/Music/song.mp3", shell.ways()),
            SystemErrorText(ERROR_NO_ASSOCIATION));
  EXPECT_EQ(shell.given, std::vector<std::wstring>{L"C:\\Music\\song.mp3"});
}

TEST(OpenLocalPath, AMessageMadeToNameTheFileNamesThePath) {
  Shell shell{{ERROR_BAD_EXE_FORMAT}, {}};
  const std::string reason = OpenLocalPath("C:/Music/song.mp3", shell.ways());
  EXPECT_EQ(reason.find("%1"), std::string::npos) << reason;
  EXPECT_NE(reason.find("C:\\Music\\song.mp3"), std::string::npos) << reason;
}

TEST(OpenLocalPath, ALongFileTakenAsItIsIsNotShortened) {
  testing::TempDir dir;
  const std::wstring path = LongPath(dir, 300, L"song.mp3");
  MakeFile(path);
  Shell shell{{0}, {}};
  EXPECT_EQ(OpenLocalPath(Narrow(path), shell.ways()), "");
  EXPECT_EQ(shell.given, std::vector<std::wstring>{path});
}

// Refused as it is, a long file goes again in its 8.3 form, which fits in MAX_PATH and names
// the same file; the outcome is that of the second try.
TEST(OpenLocalPath, ALongFileRefusedGoesAgainInItsShortForm) {
  testing::TempDir dir;
  const std::wstring file = LongPath(dir, 300, L"the song with a long name.mp3");
  MakeFile(file);
  for (const unsigned long second : {0ul, static_cast<unsigned long>(ERROR_NO_ASSOCIATION)}) {
    Shell shell{{ERROR_PATH_NOT_FOUND, second}, {}};
    EXPECT_EQ(OpenLocalPath(Narrow(file), shell.ways()),
              second == 0 ? "" : SystemErrorText(second));
    ASSERT_EQ(shell.given.size(), 2u);
    EXPECT_EQ(shell.given[0], file);
    EXPECT_LT(shell.given[1].size(), kWindowsShortPathLimit);
    EXPECT_FALSE(shell.given[1].starts_with(L"\\\\?\\"));
    EXPECT_EQ(LongForm(shell.given[1]), file);
  }
}

TEST(OpenLocalPath, ALongFileWithoutAShortFormGivesTheFirstRefusal) {
  testing::TempDir dir;
  const std::wstring gone = LongPath(dir, 300, L"gone.mp3");
  Shell shell{{ERROR_FILE_NOT_FOUND}, {}};
  EXPECT_EQ(OpenLocalPath(Narrow(gone), shell.ways()),
            SystemErrorText(ERROR_FILE_NOT_FOUND) +
                " The path is longer than 259 characters, and no short form of it could be "
                "found.");
  EXPECT_EQ(shell.given, std::vector<std::wstring>{gone});
}

// The explorer takes a long directory as it is and then shows nothing, so a long directory
// never goes as it is: its short form first, where the volume keeps short names, then the
// shell's ID list of it, which names it whatever its length; the dialog names the path when
// neither opens.
struct DirectoryRow {
  const char* name;
  bool shortNames;
  std::vector<unsigned long> answers;
  std::vector<const char*> ways;  // "short" or "ID list", in the order they were tried
  bool opened;
};

class LongDirectory : public ::testing::TestWithParam<DirectoryRow> {};

TEST_P(LongDirectory, GoesInItsShortFormOrAsItsIdListNeverAsItIs) {
  const DirectoryRow& row = GetParam();
  testing::TempDir dir;
  const std::wstring file = LongPath(dir, 300, L"song.mp3");
  MakeFile(file);
  const std::wstring folder = file.substr(0, file.rfind(L'\\') + 1);
  for (const std::wstring& path : {folder, folder.substr(0, folder.size() - 1)}) {
    SCOPED_TRACE(Narrow(path));
    Shell shell{row.answers, {}, row.shortNames};
    const std::string reason = OpenLocalPath(Narrow(path), shell.ways());
    ASSERT_EQ(shell.given.size(), row.ways.size());
    for (std::size_t i = 0; i < row.ways.size(); ++i) {
      if (std::string(row.ways[i]) == "short") {
        EXPECT_LT(shell.given[i].size(), kWindowsShortPathLimit);
        EXPECT_EQ(LongForm(shell.given[i]), path);
      } else {
        EXPECT_EQ(shell.given[i], L"ID list of " + path);
      }
    }
    if (row.opened) {
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_EQ(reason, SystemErrorText(row.answers.back()) +
                            " The path is longer than 259 characters, and neither its short form "
                            "nor the shell's list of its names could be opened.");
    }
  }
}

const DirectoryRow kDirectoryRows[] = {
    {"short_form_opens", true, {0}, {"short"}, true},
    {"short_form_refused_then_the_id_list",
     true,
     {ERROR_ACCESS_DENIED, 0},
     {"short", "ID list"},
     true},
    {"no_short_names_the_id_list", false, {0}, {"ID list"}, true},
    {"neither_opens",
     true,
     {ERROR_ACCESS_DENIED, ERROR_PATH_NOT_FOUND},
     {"short", "ID list"},
     false},
};

INSTANTIATE_TEST_SUITE_P(OpenLocalPath, LongDirectory, ::testing::ValuesIn(kDirectoryRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The shell's answer reaches the user: the results window's buttons on the real services,
// with the dialogs recorded instead of shown.
class ShellWithRecordedDialogs final : public DesktopServices {
 public:
  void Message(DialogKind kind, const std::string& title, const std::string& text) override {
    messages.push_back(title + ": " + text);
    EXPECT_EQ(kind, DialogKind::Error);
  }
  std::optional<std::string> ChooseDirectory(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<SaveChoice> ChooseSaveFile(const std::string&, const std::string&,
                                           std::span<const FileType>) override {
    return std::nullopt;
  }
  std::string OpenUrl(const std::string& localPath) override { return real.OpenUrl(localPath); }

  Win32DesktopServices real;
  V messages;
};

bool NotFoundText(const std::string& reason) {
  return reason == SystemErrorText(ERROR_FILE_NOT_FOUND) ||
         reason == SystemErrorText(ERROR_PATH_NOT_FOUND);
}

TEST(Win32Services, APathThatCannotBeOpenedGivesTheDialogWithThePath) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  testing::TempDir dir;
  const std::string song = Narrow(dir.path().wstring() + L"\\gone\\Sn\u00f6 song.mp3");
  const std::string folder = Narrow(dir.path().wstring() + L"\\gone\\");
  ShellWithRecordedDialogs services;
  testing::MemoryView view{kFilesWindow, FilesMP3Controls()};
  FilesMP3Form form{view, services};
  view.changed = [&](std::string_view control) { form.UserChanged(control); };
  ResultsHandOver handOver;
  handOver.lines = {"the gone song"};
  handOver.paths = {song};
  handOver.hitCount = 1;
  form.ShowResultLines(std::move(handOver));
  view.Highlight("memoFiles", 1, "gone song");
  for (const auto& [button, title, path] : {std::tuple{"btPlay", "Play file", song},
                                            std::tuple{"btBrowse", "Open directory", folder}}) {
    SCOPED_TRACE(button);
    services.messages.clear();
    view.Click(button);
    ASSERT_EQ(services.messages.size(), 1u);
    const std::string start = std::string(title) + ": Cannot open \"" + path + "\": ";
    ASSERT_TRUE(services.messages[0].starts_with(start)) << services.messages[0];
    EXPECT_TRUE(NotFoundText(services.messages[0].substr(start.size()))) << services.messages[0];
  }
}

// A file type of the test's own, opened by a program that records the path it was given. It
// goes into HKEY_CLASSES_ROOT, which wine's shell reads (it does not look in the user's own
// classes).
class Association : public ::testing::Test {
 protected:
  static constexpr wchar_t kType[] = L".qvt";
  static constexpr wchar_t kProgram[] = L"Quavora.OpenTest";

  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring command = L"\"" + FromBuild(QUAVORA_OPEN_RECORDER) + L"\" \"%1\"";
    SetValue(kType, L"Quavora.OpenTest");
    SetValue(std::wstring(kProgram) + L"\\shell\\open\\command", command);
    SetEnvironmentVariableW(L"QUAVORA_OPEN_RECORD", record_.c_str());
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kType);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgram);
  }
  static void SetValue(const std::wstring& key, const std::wstring& value) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &handle, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
  }
  // What the associated program was given; it runs on its own, so it is waited for.
  std::string Recorded() const {
    for (int i = 0; i < 1200 && !std::filesystem::exists(std::filesystem::path(record_)); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(std::filesystem::path(record_), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  testing::TempDir dir_;
  std::wstring record_ = dir_.path().wstring() + L"\\opened";
};

TEST_F(Association, ThePathGoesToTheAssociatedApplication) {
  const std::wstring path = dir_.path().wstring() + L"\\\u0421\u043d\u0435\u0433 \u2603.qvt";
  MakeFile(path);
  EXPECT_EQ(Win32DesktopServices().OpenUrl(Narrow(path)), "");
  EXPECT_EQ(Recorded(), Narrow(path));
}

TEST_F(Association, ALongPathReachesTheApplicationNamingTheSameFile) {
  const std::wstring path = LongPath(dir_, 300, L"song.qvt");
  MakeFile(path);
  EXPECT_EQ(Win32DesktopServices().OpenUrl(Narrow(path)), "");
  EXPECT_EQ(LongForm(Wide(Recorded())), path);
}

// The explorer's window that shows the folder of the name, once it has come (within a minute);
// it is closed again.
bool ExplorerShows(const std::wstring& folderName) {
  for (int i = 0; i < 1200; ++i) {
    if (HWND shown = FindWindowW(L"ExplorerWClass", folderName.c_str())) {
      PostMessageW(shown, WM_CLOSE, 0, 0);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// A directory given as the shell's ID list, its names parsed one by one, opens in the explorer.
TEST(ExplorerOpens, TheIdListOfADirectory) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  testing::TempDir dir;
  const std::wstring name = L"\u0421\u043d\u0435\u0433 folder";
  const std::wstring folder = dir.path().wstring() + L"\\" + name;
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  EXPECT_EQ(ShellOpenIdList(folder), 0ul);
  EXPECT_TRUE(ExplorerShows(name));
}

// Open directory on a directory of more than 260 characters shows it in the explorer, which
// takes the long form as it is and shows nothing. (Wine's explorer shows no folder of more
// than about 300 characters in any form, so this one has 270.)
TEST(ExplorerOpens, ALongDirectory) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  testing::TempDir dir;
  std::wstring folder = dir.path().wstring();
  for (int part = 0; folder.size() < 220; ++part)
    folder += L"\\a directory with a long name, number " + std::to_wstring(part);
  const std::wstring last = L"the last directory " + std::wstring(269 - folder.size() - 20, L'y');
  folder += L"\\" + last + L"\\";
  ASSERT_EQ(folder.size(), 270u);
  MakeFile(folder + L"song.mp3");
  EXPECT_EQ(Win32DesktopServices().OpenUrl(Narrow(folder)), "");
  EXPECT_TRUE(ExplorerShows(last));
}

TEST(Manifest, QuavoraExeIsLongPathAware) {
  HMODULE exe = LoadLibraryExW(FromBuild(QUAVORA_EXE).c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(exe, nullptr);
  HRSRC found = FindResourceW(exe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr);
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(exe, found)));
  const std::string manifest(bytes, SizeofResource(exe, found));
  FreeLibrary(exe);
  EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                          "WindowsSettings\">true</longPathAware>"),
            std::string::npos)
      << manifest;
}

}  // namespace
}  // namespace quavora
