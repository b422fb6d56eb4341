#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace quavora::testing {

// A pseudo-terminal in raw mode, so that a program's output arrives byte for byte: the
// program writes to `terminal`, the test reads what came with Drain().
class RawTerminal {
 public:
  RawTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    terminal = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (terminal < 0) return;
    termios mode{};
    tcgetattr(terminal, &mode);
    cfmakeraw(&mode);
    tcsetattr(terminal, TCSANOW, &mode);
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~RawTerminal() {
    if (terminal >= 0) close(terminal);
    if (master_ >= 0) close(master_);
  }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  bool ok() const { return terminal >= 0; }
  // What the program has written so far.
  std::string Drain() const {
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    return got;
  }

  int terminal = -1;

 private:
  int master_ = -1;
};

}  // namespace quavora::testing
