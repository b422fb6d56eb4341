// Quavora.exe as it runs (RunProgram, the body of wWinMain), closed while its search is stuck
// where a read never returns: it runs in a child process of the test, whose run, held deaf to
// the stop, has the main window closed; the test checks that the window went before the run
// was asked to stop, that the process ended within a bound without waiting for the run, and
// that no list file is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/win32/program.h"
#include "search/runcontrol.h"
#include "search/searchstate.h"
#include "support/tempdir.h"
#include "ui/win32/win32text.h"
#include "ui/win32/win32windows.h"

namespace quavora {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr wchar_t kChildFlag[] = L"--close-child";
// How long the test gives the child from the close to its end: far more than the close's own
// bound, for a busy machine; a close that waits for the stuck run never ends at all.
constexpr ULONGLONG kEndBoundMs = 20000;

// The child's log, one line per event, flushed at once, so that it is there however the process
// ends.
std::FILE* gLog = nullptr;
void Log(const std::string& line) {
  std::fputs((line + "\n").c_str(), gLog);
  std::fflush(gLog);
}

// A run stuck at `stage` of the armed search, deaf to the stop: on getting there it closes
// the main window, and once the stop comes it tells whether the window had gone by then.
struct StuckRun {
  RunStage stage = RunStage::FirstPass;
  HWND window = nullptr;
  std::atomic<bool> armed{false};

  void At(RunStage at, const RunControl* control) {
    if (at != stage || !armed.exchange(false)) return;
    Log("held");
    Log("closing at " + std::to_string(GetTickCount64()));
    PostMessageW(window, WM_CLOSE, 0, 0);
    while (!control->StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Log(std::string("stop asked, window hidden: ") + (IsWindowVisible(window) ? "no" : "yes"));
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
};

// Runs the window's messages until its search has ended.
void AwaitSearchEnd(Win32Quavora& main) {
  while (main.Form().Searching()) {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (main.Form().Searching()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// argv: the flag, the stage, "first" to search once before, the work and home directories, the
// log.
int ChildMain(int argc, wchar_t** argv) {
  if (argc < 7) return 90;
  const std::wstring stage = argv[2];
  const bool searchFirst = std::wstring_view(argv[3]) == L"first";
  if (!SetCurrentDirectoryW(argv[4])) return 91;
  SetEnvironmentVariableW(L"USERPROFILE", argv[5]);
  gLog = _wfopen(argv[6], L"a");
  if (gLog == nullptr) return 92;
  StuckRun stuck;
  stuck.stage = stage == L"Listing"      ? RunStage::Listing
                : stage == L"SecondPass" ? RunStage::SecondPass
                                         : RunStage::FirstPass;
  return RunProgram([&](Win32Quavora& main, Win32FilesMP3&) {
    stuck.window = main.Window();
    main.Form().SetSearchHold(
        [&stuck](RunStage at, const RunControl* control) { stuck.At(at, control); });
    HWND search = main.View().Handle("btSearch");
    if (searchFirst) {
      SendMessageW(search, BM_CLICK, 0, 0);
      AwaitSearchEnd(main);
      Log("first search ended");
    }
    stuck.armed = true;
    SendMessageW(search, BM_CLICK, 0, 0);
  });
}

std::vector<std::string> LinesOf(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> ListFilesIn(const fs::path& work) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(work)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(kListFileName)) names.push_back(name);
  }
  return names;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

struct ChildRow {
  const char* name;
  const wchar_t* stage;
  bool searchFirst;
};

class ClosingTheProgramDuringAStuckRun : public ::testing::TestWithParam<ChildRow> {};

TEST_P(ClosingTheProgramDuringAStuckRun, HidesAtOnceEndsWithinTheBoundAndLeavesNoListFile) {
  const ChildRow& row = GetParam();
  TempDir work;
  TempDir home;
  for (const char* file : {"Music/a.mp3", "Music/b.mp3", "Music/Sub/c.mp3"})
    home.WriteSized(file, 10);
  const fs::path log = work.path().parent_path() / (work.path().filename().wstring() + L".log");
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring command = Quoted(self) + L" " + kChildFlag + L" " + row.stage + L" " +
                         (row.searchFirst ? L"first" : L"only") + L" " +
                         Quoted(work.path().wstring()) + L" " + Quoted(home.path().wstring()) +
                         L" " + Quoted(log.wstring());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  CloseHandle(process.hThread);
  const DWORD waited = WaitForSingleObject(process.hProcess, 120000);
  const ULONGLONG ended = GetTickCount64();
  if (waited != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 99);
    WaitForSingleObject(process.hProcess, INFINITE);
    ADD_FAILURE() << "the program did not end";
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);

  const std::vector<std::string> lines = LinesOf(log);
  fs::remove(log);
  std::string told;
  for (const std::string& line : lines) told += line + "\n";
  SCOPED_TRACE(told);
  EXPECT_EQ(status, 0u);
  long long closing = -1;
  for (const std::string& line : lines) {
    if (line.starts_with("closing at ")) closing = std::stoll(line.substr(11));
  }
  ASSERT_GE(closing, 0);
  EXPECT_LT(static_cast<long long>(ended) - closing, static_cast<long long>(kEndBoundMs));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "stop asked, window hidden: yes"), lines.end());
  EXPECT_EQ(ListFilesIn(work.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTheProgramDuringAStuckRun,
    ::testing::Values(ChildRow{"HeldWhileListing", L"Listing", false},
                      ChildRow{"HeldBeforeTheSecondPassAfterAListing", L"SecondPass", false},
                      ChildRow{"HeldReadingTheListFileOfAnEarlierSearch", L"FirstPass", true}),
    [](const ::testing::TestParamInfo<ChildRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavora

int wmain(int argc, wchar_t** argv) {
  if (argc > 1 && std::wstring_view(argv[1]) == quavora::kChildFlag)
    return quavora::ChildMain(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
