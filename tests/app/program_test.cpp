// The program as it runs (RunProgram, the body of main), closed while a read of its search
// never returns: it runs in a child process of the test, which closes the main window once the
// run is stuck, and the test checks that the window went before the run was asked to stop,
// that the process ended within a bound without waiting for the run, and that no list file is
// left. The run is stuck in one of two ways: held by the test deaf to the stop at a stage, or
// in a file's open that waits for a named pipe's writer.
#include "app/program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "search/runcontrol.h"
#include "search/searchstate.h"
#include "support/tempdir.h"
#include "ui/qt/mainwindow.h"
#include "ui/qt/mp3files.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUAVORA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUAVORA_SANITIZED 1
#endif
#endif

namespace {

// The child's open of "Stall.mp3" waits for ever, as one on a stalled network or FUSE file
// system does: it becomes the open of the named pipe "Stall.mp3.pipe" beside it, for reading,
// whose writer never comes. Armed in the child only. A sanitizer keeps open for itself, so
// there this way is not taken.
std::atomic<bool> gStallArmed{false};
std::function<void()> gOnStall;

}  // namespace

#ifndef QUAVORA_SANITIZED
namespace {

int StallingOpen(int dir, const char* path, int flags, mode_t mode) {
  // By its path, or by its name from its folder's descriptor.
  const std::string_view name(path);
  if (gStallArmed.load() && (name == "Stall.mp3" || name.ends_with("/Stall.mp3"))) {
    if (gOnStall) gOnStall();
    const std::string pipe = std::string(path) + ".pipe";
    return static_cast<int>(syscall(SYS_openat, dir, pipe.c_str(), O_RDONLY | O_CLOEXEC));
  }
  return static_cast<int>(syscall(SYS_openat, dir, path, flags, mode));
}

mode_t ModeOf(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return StallingOpen(AT_FDCWD, path, flags, mode);
}
extern "C" int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return StallingOpen(dir, path, flags, mode);
}
#endif

namespace quavora {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr char kChildFlag[] = "--close-child";
// How long the test gives the child from the close to its end: far more than the close's
// own bound, for a busy machine; a close that waits for the stuck run never ends at all.
constexpr auto kEndBound = std::chrono::seconds(20);

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The child's log: one line per event, written whole at once, so that it is there however the
// process ends.
int gLog = -1;
void Log(const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t written = write(gLog, text.data(), text.size());
}

// A run stuck at `stage` of the second search (the first one lists, when `searchFirst`), deaf
// to the stop: on getting there it has the window closed, and once the stop comes it tells
// whether the window had gone by then.
struct StuckRun {
  RunStage stage = RunStage::FirstPass;
  std::atomic<bool> hidden{false};
  std::atomic<bool> armed{false};
  std::function<void()> close;

  void At(RunStage at, const RunControl* control) {
    if (!armed || at != stage || !armed.exchange(false)) return;
    Log("held");
    close();
    while (!control->StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Log(std::string("stop asked, window hidden: ") + (hidden ? "yes" : "no"));
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
};

// Notes the main window's going.
class HideWatch : public QObject {
 public:
  explicit HideWatch(std::atomic<bool>& hidden) : hidden_(hidden) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) {
      hidden_ = true;
      Log("main window hidden");
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::atomic<bool>& hidden_;
};

// argv: the flag, the way (a stage name or "pipe"), "first" to search once before, the work
// and home directories, the log.
int ChildMain(int argc, char** argv) {
  if (argc < 7) return 90;
  const std::string way = argv[2];
  const bool searchFirst = std::string_view(argv[3]) == "first";
  if (chdir(argv[4]) != 0) return 91;
  setenv("HOME", argv[5], 1);
  gLog = ::open(argv[6], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (gLog < 0) return 92;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  StuckRun stuck;
  stuck.stage = way == "Listing"      ? RunStage::Listing
                : way == "SecondPass" ? RunStage::SecondPass
                                      : RunStage::FirstPass;
  HideWatch watch(stuck.hidden);
  return RunProgram([&](TfQuavora& main, TfFilesMP3&) {
    main.installEventFilter(&watch);
    const auto close = [&main] {
      QMetaObject::invokeMethod(
          &main,
          [&main] {
            Log("closing at " + std::to_string(Now()));
            main.close();
          },
          Qt::QueuedConnection);
    };
    stuck.close = close;
    main.SetSearchHold([&stuck](RunStage at, const RunControl* control) { stuck.At(at, control); });
    auto* search = main.findChild<QPushButton*>(QStringLiteral("btSearch"));
    const auto stuckSearch = [&stuck, &way, close, search] {
      if (way == "pipe") {
        gOnStall = [close] {
          if (gStallArmed.exchange(false)) {
            Log("held");
            close();
          }
        };
        gStallArmed = true;
      } else {
        stuck.armed = true;
      }
      search->click();
    };
    if (!searchFirst) {
      QTimer::singleShot(0, &main, stuckSearch);
      return;
    }
    QTimer::singleShot(0, &main, [&main, search, stuckSearch] {
      search->click();
      auto* poll = new QTimer(&main);
      QObject::connect(poll, &QTimer::timeout, &main, [&main, poll, stuckSearch] {
        if (main.Searching()) return;
        poll->stop();
        Log("first search ended");
        stuckSearch();
      });
      poll->start(10);
    });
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

std::string SelfPath() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).string();
}

struct ChildRow {
  const char* name;
  const char* way;
  bool searchFirst;
};

class ClosingTheProgramDuringAStuckRun : public ::testing::TestWithParam<ChildRow> {};

TEST_P(ClosingTheProgramDuringAStuckRun, HidesAtOnceEndsWithinTheBoundAndLeavesNoListFile) {
  const ChildRow& row = GetParam();
#ifdef QUAVORA_SANITIZED
  if (std::string_view(row.way) == "pipe") GTEST_SKIP() << "a sanitizer keeps open for itself";
#endif
  TempDir work;
  TempDir home;
  for (const char* file : {"Music/a.mp3", "Music/b.mp3", "Music/Sub/c.mp3"})
    home.WriteSized(file, 10);
  if (std::string_view(row.way) == "pipe") {
    home.WriteSized("Music/Stall.mp3", 10);
    ASSERT_EQ(mkfifo(home.Str("Music/Stall.mp3.pipe").c_str(), 0600), 0);
  }
  const fs::path log = work.path().parent_path() / (work.path().filename().string() + ".log");
  const std::vector<std::string> args{
      SelfPath(), kChildFlag, row.way,     row.searchFirst ? "first" : "only",
      work.Str(), home.Str(), log.string()};
  std::vector<char*> argv;
  std::vector<std::string> text = args;
  for (std::string& arg : text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  ASSERT_GT(child, 0);

  int status = 0;
  std::int64_t ended = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > giveUp) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the program did not end";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ended = Now();
  const std::vector<std::string> lines = LinesOf(log);
  fs::remove(log);
  std::string told;
  for (const std::string& line : lines) told += line + "\n";
  SCOPED_TRACE(told);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  std::int64_t closing = -1;
  for (const std::string& line : lines) {
    if (line.starts_with("closing at ")) closing = std::stoll(line.substr(11));
  }
  ASSERT_GE(closing, 0);
  EXPECT_LT(ended - closing,
            std::chrono::duration_cast<std::chrono::milliseconds>(kEndBound).count());
  const auto has = [&lines](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("held"));
  EXPECT_TRUE(has("main window hidden"));
  if (std::string_view(row.way) != "pipe") {
    EXPECT_TRUE(has("stop asked, window hidden: yes"));
  }
  EXPECT_EQ(ListFilesIn(work.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTheProgramDuringAStuckRun,
    ::testing::Values(ChildRow{"HeldWhileListing", "Listing", false},
                      ChildRow{"HeldBeforeTheSecondPassAfterAListing", "SecondPass", false},
                      ChildRow{"HeldReadingTheListFileOfAnEarlierSearch", "FirstPass", true},
                      ChildRow{"InTheOpenOfANamedPipe", "pipe", false}),
    [](const ::testing::TestParamInfo<ChildRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavora

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], quavora::kChildFlag) == 0)
    return quavora::ChildMain(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
