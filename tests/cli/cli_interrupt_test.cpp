// Ctrl+C in the middle of a search, with the readers at work: the program ends by SIGINT (a
// shell shows status 130), takes its list file and directory with it, and its signal handler
// leaves errno as the interrupted code had it (ThreadSanitizer reports a handler that does not,
// and ends the program with its own status instead). Signals that come while the program makes
// or removes its private directory leave nothing behind either.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "programrun.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::Id3v23;
using testing::TempDir;

// The search is held at a known point without any timing: each directory whose name holds a
// line break gets a line on standard error while its parent is listed, and standard error is
// a pipe that nobody reads until the signal is sent. There are many more lines than the pipe
// holds, so the program is still listing when the pipe is full.
constexpr int kHeldDirectories = 300;
constexpr std::size_t kNameBytes = 200;
constexpr int kTaggedFiles = 64;
constexpr int kPipeBytes = 4096;

TEST(CliInterrupt, SigintDuringASearchEndsItCleanlyAndTakesTheListFile) {
  TempDir tree;
  const std::filesystem::path tmp = tree.MakeDir("tmp");
  for (int i = 0; i < kTaggedFiles; ++i) {
    tree.WriteBytes("music/" + std::to_string(i) + ".mp3", Id3v23({{"TPE1", "Artist"}}));
  }
  const std::string padding(kNameBytes, 'n');
  for (int i = 0; i < kHeldDirectories; ++i) {
    tree.MakeDir("music/" + padding + "\n" + std::to_string(i));
  }

  int err[2];
  ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
  fcntl(err[0], F_SETPIPE_SZ, kPipeBytes);
  const int capacity = fcntl(err[0], F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);

  // The test's environment (a sanitizer's options among it) with a home and a temporary
  // directory of the test's own.
  const pid_t pid = testing::StartProgram(
      {QUAVORA_SEARCH_BINARY, "--artist", "nobody", tree.Str("music")},
      testing::EnvironmentWith(
          {{"TMPDIR", tmp.string()}, {"LC_ALL", "C.UTF-8"}, {"HOME", tree.Str()}}),
      -1, err[1]);
  ASSERT_GT(pid, 0);
  close(err[1]);

  // Full means that the next line cannot go in whole, so the program waits in its write.
  const int lineBytes = static_cast<int>(tree.Str("music").size() + kNameBytes + 96);
  int held = 0;
  int status = 0;
  while (ioctl(err[0], FIONREAD, &held) == 0 && held < capacity - lineBytes) {
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended before it was held";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(std::filesystem::is_empty(tmp)) << "the list file's directory should exist";
  ASSERT_EQ(kill(pid, SIGINT), 0);

  std::string messages;
  char buffer[4096];
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) messages.append(buffer, n);
  close(err[0]);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);

  // The status a shell shows: 128 and the signal's number for an end by a signal.
  const int shown = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  EXPECT_EQ(shown, 128 + SIGINT);
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
  EXPECT_EQ(messages.find("ThreadSanitizer"), std::string::npos)
      << messages.substr(messages.find("ThreadSanitizer"));
  EXPECT_NE(messages.find("is left out: its name holds a line break"), std::string::npos);
}

// A signal that comes while the private directory is made, or while it and the list file are
// removed at the end, is held until that is done: the program then ends by the signal, as it
// would have, and leaves nothing behind. A preloaded shim sends the signals from inside the
// very calls that make and remove the directory (tests/cli/cleanupsignals_shim.cpp), so no
// timing decides where they come.
struct CleanupCase {
  const char* name;
  const char* at;  // "make" or "remove"
  std::vector<int> signals;
};

void PrintTo(const CleanupCase& c, std::ostream* out) { *out << c.name; }

class CliCleanup : public ::testing::TestWithParam<CleanupCase> {};

constexpr int kCleanupRounds = 5;

TEST_P(CliCleanup, ASignalMeanwhileLeavesNothingBehind) {
  const CleanupCase& c = GetParam();
  TempDir tree;
  const std::filesystem::path tmp = tree.MakeDir("tmp");
  tree.WriteBytes("music/a.mp3", Id3v23({{"TPE1", "Artist"}}));
  tree.WriteBytes("music/b.mp3", Id3v23({{"TPE1", "Other"}}));
  std::string list;
  for (const int signal : c.signals) list += (list.empty() ? "" : ",") + std::to_string(signal);
  const std::vector<std::string> env =
      testing::EnvironmentWith({{"TMPDIR", tmp.string()},
                                {"LC_ALL", "C.UTF-8"},
                                {"HOME", tree.Str()},
                                {"LD_PRELOAD", QUAVORA_CLEANUP_SHIM},
                                {"QUAVORA_SHIM_AT", c.at},
                                {"QUAVORA_SHIM_SIGNALS", list}});
  for (int round = 0; round < kCleanupRounds; ++round) {
    const std::filesystem::path errFile = tree.path() / "err.txt";
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(err, 0);
    const pid_t pid = testing::StartProgram(
        {QUAVORA_SEARCH_BINARY, "--artist", "artist", tree.Str("music")}, env, -1, err);
    close(err);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string messages = tree.ReadBytes("err.txt");
    ASSERT_TRUE(WIFSIGNALED(status))
        << "round " << round << ": ended with status " << WEXITSTATUS(status) << "\n"
        << messages;
    EXPECT_NE(std::find(c.signals.begin(), c.signals.end(), WTERMSIG(status)), c.signals.end())
        << "ended by signal " << WTERMSIG(status);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp))
      left.push_back(entry.path().string());
    ASSERT_TRUE(left.empty()) << "round " << round << " left " << left[0];
    EXPECT_EQ(messages.find("Sanitizer"), std::string::npos) << messages;
  }
}

INSTANTIATE_TEST_SUITE_P(
    CliInterrupt, CliCleanup,
    ::testing::Values(CleanupCase{"AlarmDuringTheCleanUp", "remove", {SIGALRM}},
                      CleanupCase{"TerminationDuringTheCleanUp", "remove", {SIGTERM}},
                      CleanupCase{"EveryEndingSignalDuringTheCleanUp",
                                  "remove",
                                  {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM,
                                   SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF}},
                      CleanupCase{"AlarmAsTheDirectoryIsMade", "make", {SIGALRM}},
                      CleanupCase{
                          "InterruptAndHangupAsTheDirectoryIsMade", "make", {SIGINT, SIGHUP}}),
    [](const ::testing::TestParamInfo<CleanupCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavora
