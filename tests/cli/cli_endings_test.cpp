// How quavora-search ends when it is interrupted: by a signal while it holds its list file, by
// a reader that went away, and what a terminal is shown. Nothing may stay in the temporary
// directory, and a terminal is sent no control characters.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "programrun.h"
#include "rawterminal.h"
#include "support/tagbuilder.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::Id3v23;
using testing::TempDir;

class CliEndings : public ::testing::Test {
 protected:
  CliEndings() {
    tmp_ = tree_.MakeDir("tmp");
    tree_.MakeDir("music");
  }

  // Starts the program on the music tree with `out` as its standard output.
  pid_t Start(int out, const std::vector<std::string>& extra = {}, int err = -1) {
    std::vector<std::string> env{"TMPDIR=" + tmp_.string(), "LC_ALL=C.UTF-8", "LANG=C.UTF-8",
                                 "HOME=" + tree_.Str()};
    std::vector<std::string> args{QUAVORA_SEARCH_BINARY};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(tree_.Str("music"));
    return testing::StartProgram(args, env, out, err);
  }

  static int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return status;
  }

  bool TmpEmpty() const { return std::filesystem::is_empty(tmp_); }

  TempDir tree_;
  std::filesystem::path tmp_;
};

TEST_F(CliEndings, EverySignalThatEndsTheProgramTakesTheListFileAndItsDirectory) {
  // Enough long result lines to fill a pipe that nobody reads: the program then waits in its
  // output with the list file still in place.
  const std::string padding(120, 'p');
  for (int i = 0; i < 2500; ++i)
    tree_.WriteBytes("music/" + padding + std::to_string(i) + ".mp3", "");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                           SIGPROF, SIGXCPU, SIGXFSZ}) {
    SCOPED_TRACE(strsignal(signal));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = Start(fds[1], {"--paths"});
    close(fds[1]);
    const int capacity = fcntl(fds[0], F_GETPIPE_SZ);
    int held = 0;
    while (ioctl(fds[0], FIONREAD, &held) == 0 && held < capacity) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(TmpEmpty()) << "the list file's directory should exist while printing";
    kill(pid, signal);
    const int status = Wait(pid);
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_TRUE(TmpEmpty());
  }
}

TEST_F(CliEndings, AReaderThatWentAwayEndsTheProgramBySigpipe) {
  tree_.WriteBytes("music/a.mp3", "");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  const pid_t pid = Start(fds[1]);
  close(fds[1]);
  const int status = Wait(pid);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
  EXPECT_TRUE(TmpEmpty());
}

TEST_F(CliEndings, ATerminalIsShownNoControlCharactersAFileGetsTheBytes) {
  // The tag's Latin-1 text: ESC ] 0 ; ... BEL sets a terminal's title, ESC [ 2 J clears its
  // screen, and 0x9B is the C1 form of CSI, U+009B.
  tree_.WriteBytes("music/a.mp3", Id3v23({{"TPE1", "Evil\x1B]0;owned\x07 \x1B[2J"},
                                          {"TALB",
                                           "Al\x9B"
                                           "bum"}}));
  const std::string raw =
      "Evil\x1B]0;owned\x07 \x1B[2J, \"Al\x9B"
      "bum\" ( , ) \n";
  const std::string shown = "Evil?]0;owned? ?[2J, \"Al?bum\" ( , ) \n";

  {
    const testing::RawTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    ASSERT_EQ(Wait(Start(terminal.terminal, {"--artist", "evil", "--artist-mode", "contains"})), 0);
    EXPECT_EQ(terminal.Drain(), shown);
  }

  const std::filesystem::path file = tree_.path() / "out.txt";
  const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_EQ(Wait(Start(out, {"--artist", "evil", "--artist-mode", "contains"})), 0);
  close(out);
  std::string written(std::filesystem::file_size(file), '\0');
  const int in = open(file.c_str(), O_RDONLY);
  ASSERT_EQ(read(in, written.data(), written.size()), static_cast<ssize_t>(written.size()));
  close(in);
  EXPECT_EQ(written, raw);
  EXPECT_TRUE(TmpEmpty());
}

TEST_F(CliEndings, DirectoriesLeftOutAreReportedOneLineEachAndTheStatusStays) {
  tree_.WriteBytes("music/a.mp3", "");
  tree_.WriteBytes("music/with\nbreak/b.mp3", "");
  // A chain of directories whose path outgrows what the system opens, built step by step
  // from open directories.
  const std::string part(200, 'd');
  int fd = open(tree_.Str("music").c_str(), O_RDONLY | O_DIRECTORY);
  std::string path = tree_.Str("music");
  std::string tooLong;
  for (int depth = 0; depth < 25; ++depth) {
    ASSERT_EQ(mkdirat(fd, part.c_str(), 0700), 0);
    const int below = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    ASSERT_GE(below, 0);
    fd = below;
    path += "/" + part;
    if (tooLong.empty() && path.size() >= PATH_MAX) tooLong = path;
  }
  close(openat(fd, "deep.mp3", O_WRONLY | O_CREAT, 0600));
  close(fd);

  const std::filesystem::path outFile = tree_.path() / "out.txt";
  const std::filesystem::path errFile = tree_.path() / "err.txt";
  const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int status = Wait(Start(out, {"--paths"}, err));
  close(out);
  close(err);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(tree_.ReadBytes("out.txt"), tree_.Str("music/a.mp3") + "\n");
  // The directory's own subdirectories in name order: the one with a line break is met
  // while its parent is read, the deep one when the walk gets there.
  EXPECT_EQ(tree_.ReadBytes("err.txt"), "quavora-search: the directory \"" +
                                            tree_.Str("music/with\nbreak") +
                                            "\" is left out: its name holds a line break\n"
                                            "quavora-search: the directory \"" +
                                            tooLong + "\" is left out: path too long\n");
  EXPECT_TRUE(TmpEmpty());
}

}  // namespace
}  // namespace quavora
