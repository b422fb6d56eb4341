// What quavora-search says of what it cannot search: a search directory whose path holds a line
// break is refused with one message, and each file left out of the listing or that cannot be
// read gets one line on standard error, once, with its line breaks shown as "?" on a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "programrun.h"
#include "rawterminal.h"
#include "support/tempdir.h"

namespace quavora {
namespace {

using testing::ProgramRun;
using testing::TempDir;

class CliReports : public ::testing::Test {
 protected:
  CliReports() {
    tmp_ = tree_.MakeDir("tmp");
    scratch_ = tree_.MakeDir("scratch");
  }

  std::vector<std::string> Env() const {
    return testing::EnvironmentWith({{"TMPDIR", tmp_.string()},
                                     {"HOME", tree_.Str()},
                                     {"LC_ALL", "C.UTF-8"},
                                     {"LANG", "C.UTF-8"}});
  }

  ProgramRun Run(std::vector<std::string> args, const std::filesystem::path& workDir = {}) {
    args.insert(args.begin(), QUAVORA_SEARCH_BINARY);
    ProgramRun run = testing::RunProgram(args, Env(), scratch_, workDir);
    EXPECT_TRUE(std::filesystem::is_empty(tmp_)) << "the list file's directory was left behind";
    return run;
  }

  TempDir tree_;
  std::filesystem::path tmp_;
  std::filesystem::path scratch_;
};

// Every line the program would print begins with the directory's path: nothing is listed or
// printed, one message says why, and the status is 4, for the path given and for "." or a
// directory below from inside it.
TEST_F(CliReports, ASearchDirectoryWhosePathHoldsALineBreakIsRefused) {
  for (const std::string name : {"evil\nhttp:__evil.example_x.mp3", "with\rreturn"}) {
    SCOPED_TRACE(name);
    tree_.WriteBytes(name + "/one.mp3", "1");
    tree_.WriteBytes(name + "/sub/two.mp3", "2");
    const std::string dir = tree_.Str(name);
    struct Case {
      std::vector<std::string> args;
      std::filesystem::path workDir;
      std::string named;
    };
    const std::vector<Case> cases{{{"--paths", dir}, {}, dir},
                                  {{"--m3u8", "."}, dir, dir},
                                  {{"--json", "sub"}, dir, dir + "/sub"},
                                  {{"--file-info", dir + "/sub"}, {}, dir + "/sub"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.args[0]);
      const ProgramRun run = Run(c.args, c.workDir);
      EXPECT_EQ(run.exitCode, 4);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "The directory \"" + c.named +
                             "\" cannot be searched: its path holds a line break\n");
    }
  }
}

TEST_F(CliReports, FilesWithLineBreaksInTheirNamesGetALineOnStandardError) {
  tree_.WriteBytes("music/a.mp3", "a");
  tree_.WriteBytes("music/b\nc.mp3", "b");
  tree_.WriteBytes("music/d\r.mp3", "d");
  tree_.WriteBytes("music/sub/e\n.MP3", "e");
  tree_.WriteBytes("music/not an mp3\n", "n");
  const ProgramRun run = Run({"--paths", tree_.Str("music")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, tree_.Str("music/a.mp3") + "\n");
  const auto line = [&](const std::string& file) {
    return "quavora-search: the file \"" + tree_.Str(file) +
           "\" is left out: its name holds a line break\n";
  };
  EXPECT_EQ(run.err, line("music/b\nc.mp3") + line("music/d\r.mp3") + line("music/sub/e\n.MP3"));
}

// A file that the listing finds but whose full path is longer than the system opens: the
// search goes on without it and says so once, also when both passes and the JSON output try it.
TEST_F(CliReports, AListedFileThatCannotBeReadGetsOneLineOnce) {
  const std::string part(200, 'd');
  std::string below = "music";
  while (tree_.Str(below).size() + part.size() + 1 < PATH_MAX - 100) below += "/" + part;
  below += "/" + std::string(PATH_MAX - 100 - tree_.Str(below).size() - 1, 'e');
  const std::string name(150, 'f');
  // Made from the open directory, since its path is too long to be opened whole.
  std::filesystem::create_directories(tree_.path() / below);
  const int dirFd = open(tree_.Str(below).c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dirFd, 0);
  close(openat(dirFd, (name + ".mp3").c_str(), O_WRONLY | O_CREAT, 0600));
  close(dirFd);
  tree_.WriteBytes("music/a.mp3", "a");
  const std::string unreadable = tree_.Str(below) + "/" + name + ".mp3";
  ASSERT_GE(unreadable.size(), static_cast<std::size_t>(PATH_MAX));
  const std::string told =
      "quavora-search: cannot read \"" + unreadable + "\": File name too long\n";

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  const std::string a = tree_.Str("music/a.mp3") + "\n";
  const std::vector<Case> cases{
      // The result line looks the file up.
      {{"--file-info"}, 0, told},
      // The line reads its tag, the JSON output looks it up.
      {{"--json"}, 0, told},
      // The tag search reads it and finds no year.
      {{"--year", "1900", "--year-mode", "after", "--file-info"},
       1,
       told + "No MP3 files found whith selected search criteria!\n"},
      // The size criterion looks it up, and it is no hit.
      {{"--size", "1", "--size-mode", "smaller", "--paths"}, 0, told},
      // A name search reads no file: nothing to tell.
      {{"--name", "a", "--paths"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> args = c.args;
    args.push_back(tree_.Str("music"));
    const ProgramRun run = Run(args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    if (c.args.back() == "--paths") {
      EXPECT_EQ(run.out, a);
    }
    EXPECT_EQ(run.err, c.err);
  }
  const ProgramRun lines = Run({"--file-info", "--names-only", tree_.Str("music")});
  EXPECT_NE(lines.out.find(name + " (? MB, last modified ?)\n"), std::string::npos) << lines.out;
}

// A link named "*.mp3" that leads nowhere, or round in a circle, is a file that cannot be
// read, told once whatever the output; a link to a directory is no file, as for find -type f.
// A directory that holds itself (a bind mount of an ancestor) is told too, elsewhere
// (tests/faults/walk_faults_test.cpp).
TEST_F(CliReports, ALinkOfTheMaskThatLeadsNowhereGetsOneLine) {
  tree_.WriteBytes("music/a.mp3", "a");
  tree_.MakeDir("music/dir");
  std::filesystem::create_symlink("gone.mp3", tree_.path() / "music" / "nowhere.mp3");
  std::filesystem::create_symlink("round.mp3", tree_.path() / "music" / "round.mp3");
  std::filesystem::create_symlink("dir", tree_.path() / "music" / "dir.mp3");
  const std::string told = "quavora-search: cannot read \"" + tree_.Str("music/nowhere.mp3") +
                           "\": No such file or directory\n" + "quavora-search: cannot read \"" +
                           tree_.Str("music/round.mp3") + "\": Too many levels of symbolic links\n";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--paths"}, {"--json"}, {"--file-info"}, {"--artist", "x", "--no-subdirs"}}) {
    SCOPED_TRACE(args[0]);
    std::vector<std::string> withDir = args;
    withDir.push_back(tree_.Str("music"));
    const ProgramRun run = Run(withDir);
    const bool hits = args[0] != "--artist";
    EXPECT_EQ(run.exitCode, hits ? 0 : 1);
    if (args[0] == "--paths") {
      EXPECT_EQ(run.out, tree_.Str("music/a.mp3") + "\n");
    }
    EXPECT_EQ(run.err, told + (hits ? "" : "No MP3 files found whith selected search criteria!\n"));
  }
}

// On a terminal a line break in a name is shown as "?", so each report stays one line.
TEST_F(CliReports, ATerminalIsShownLineBreaksInNamesAsQuestionMarks) {
  tree_.WriteBytes("music/a.mp3", "a");
  tree_.WriteBytes("music/b\nc.mp3", "b");
  tree_.WriteBytes("music/dir\nbreak/d.mp3", "d");
  tree_.WriteBytes("line\nfeed/e.mp3", "e");
  const testing::RawTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  const auto runOnTerminal = [&](const std::string& dir) {
    const pid_t pid = testing::StartProgram({QUAVORA_SEARCH_BINARY, "--paths", dir}, Env(), -1,
                                            terminal.terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    return terminal.Drain();
  };
  EXPECT_EQ(runOnTerminal(tree_.Str("music")),
            "quavora-search: the file \"" + tree_.Str("music/b?c.mp3") +
                "\" is left out: its name holds a line break\n"
                "quavora-search: the directory \"" +
                tree_.Str("music/dir?break") + "\" is left out: its name holds a line break\n");
  EXPECT_EQ(runOnTerminal(tree_.Str("line\nfeed")),
            "The directory \"" + tree_.Str("line?feed") +
                "\" cannot be searched: its path holds a line break\n");
}

}  // namespace
}  // namespace quavora
