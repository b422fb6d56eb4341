#pragma once

// POSIX only: a piece of a test run in a child process of its own, for what must not touch the
// test's process (a limit set with setrlimit, a mount namespace, a budget taken from the limit
// once per process).

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace quavora::testing {

// Runs `piece` in a forked child and returns the text it gave, or why none came. The child
// makes no threads before the piece runs, and ends without the test's own clean-up.
inline std::string InChild(const std::function<std::string()>& piece) {
  int pipe[2];
  if (::pipe(pipe) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no child";
  if (child == 0) {
    ::close(pipe[0]);
    const std::string text = piece();
    const ssize_t written = ::write(pipe[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  ::close(pipe[1]);
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
    got.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed: " + got;
  return got;
}

}  // namespace quavora::testing
