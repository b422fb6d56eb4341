// Preloaded into quavora-search by cli_interrupt_test: signals that arrive exactly while the
// program makes or removes its private directory, without any timing. Each call that makes
// (mkdtemp) or removes (unlink, unlinkat, rmdir, remove) a name in a directory whose name holds
// "quavora-search-" sends the program every signal listed in QUAVORA_SHIM_SIGNALS (numbers
// separated by commas), as another process would, while the program is in the middle of it.
// QUAVORA_SHIM_AT says when: "make" (once the directory is made) or "remove" (before and after
// each step of the clean-up).
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kMark = "quavora-search-";
constexpr std::size_t kPathBytes = 4096;

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool At(const char* stage) {
  const char* at = std::getenv("QUAVORA_SHIM_AT");
  return at != nullptr && std::strcmp(at, stage) == 0;
}

void SendSignals() {
  const char* list = std::getenv("QUAVORA_SHIM_SIGNALS");
  if (list == nullptr) return;
  for (const char* at = list; *at != '\0';) {
    char* end = nullptr;
    const long signal = std::strtol(at, &end, 10);
    if (end == at) return;
    kill(getpid(), static_cast<int>(signal));
    at = *end == ',' ? end + 1 : end;
  }
}

bool Marked(const char* path) { return path != nullptr && std::strstr(path, kMark) != nullptr; }

// Whether the directory of `fd` is a marked one.
bool MarkedDirectory(int fd) {
  if (fd == AT_FDCWD) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[kPathBytes];
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  return Marked(path);
}

// Sends the signals before and after a removal step, giving the step's errno back.
template <typename Step>
int Removing(bool marked, Step step) {
  const bool send = marked && At("remove");
  if (send) SendSignals();
  const int result = step();
  const int error = errno;
  if (send) SendSignals();
  errno = error;
  return result;
}

}  // namespace

extern "C" {

char* mkdtemp(char* pattern) {
  static const auto real = Next<char* (*)(char*)>("mkdtemp");
  char* made = real(pattern);
  const int error = errno;
  if (made != nullptr && Marked(made) && At("make")) SendSignals();
  errno = error;
  return made;
}

int unlink(const char* path) {
  static const auto real = Next<int (*)(const char*)>("unlink");
  return Removing(Marked(path), [&] { return real(path); });
}

int unlinkat(int fd, const char* path, int flags) {
  static const auto real = Next<int (*)(int, const char*, int)>("unlinkat");
  return Removing(Marked(path) || MarkedDirectory(fd), [&] { return real(fd, path, flags); });
}

int rmdir(const char* path) {
  static const auto real = Next<int (*)(const char*)>("rmdir");
  return Removing(Marked(path), [&] { return real(path); });
}

int remove(const char* path) {
  static const auto real = Next<int (*)(const char*)>("remove");
  return Removing(Marked(path), [&] { return real(path); });
}

}  // extern "C"
