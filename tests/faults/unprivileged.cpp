/*
 * Runs a piece of work in a forked child that has shed root and carries the string it returns back
 * through a pipe. The parent reads to end of file, then waits for the child and turns its exit
 * status into the report, a failure text or nullopt. A caller that is not root gets the work run
 * in place, with no fork.
 */
#include "unprivileged.h"

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>

namespace quavora::testing {

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kCannotDropRoot = 77;

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::optional<std::string> RunUnprivileged(const std::function<std::string()>& work) {
  if (geteuid() != 0) return work();

  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "cannot make a pipe";
  const pid_t child = fork();
  if (child < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return "cannot fork";
  }
  if (child == 0) {
    close(pipeFds[0]);
    // The groups go first, because after setuid the process may no longer change them.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0 ||
        geteuid() == 0)
      _exit(kCannotDropRoot);
    std::string report;
    try {
      report = work();
    } catch (const std::exception& e) {
      report = std::string("exception: ") + e.what();
    }
    WriteAll(pipeFds[1], report);
    close(pipeFds[1]);
    _exit(0);
  }
  // While the parent holds this end open, its read loop would never see end of file.
  close(pipeFds[1]);
  std::string report;
  char buffer[4096];
  // Reading comes before waitpid: a child blocked on a full pipe would never exit.
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    report.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropRoot) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the unprivileged child failed (wait status " + std::to_string(status) + ")";
  return report;
}

}  // namespace quavora::testing
