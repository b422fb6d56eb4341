#include "cli/privatedir.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "base/nativepath.h"
#include "base/signalmask.h"
#include "search/listfile.h"

namespace quavora::cli {
namespace {

constexpr std::size_t kMaxPathBytes = 4096;
constexpr const char* kNamePrefix = "quavora-search-";

// Fixed buffers, so the signal handler touches no allocator.
char gDirectory[kMaxPathBytes] = {};
// The list file and its companion (search/listinfo.h).
constexpr std::size_t kMostTrackedFiles = 2;
char gTrackedFiles[kMostTrackedFiles][kMaxPathBytes] = {};

// Only calls that a signal handler may make: the names sit in fixed buffers.
void RemoveEverything() {
  const char* inProgress = ListFileInProgress();
#ifdef _WIN32
  if (inProgress[0] != '\0') std::remove(inProgress);
  for (const char* tracked : gTrackedFiles) {
    if (tracked[0] != '\0') std::remove(tracked);
  }
  if (gDirectory[0] != '\0') _rmdir(gDirectory);
#else
  if (inProgress[0] != '\0') unlink(inProgress);
  for (const char* tracked : gTrackedFiles) {
    if (tracked[0] != '\0') unlink(tracked);
  }
  if (gDirectory[0] != '\0') rmdir(gDirectory);
#endif
}

// The interrupted code may be about to read errno, which unlink and rmdir set; the handler
// gives it back before it re-raises, and again should raise return (the signal is blocked
// while its handler runs, so the default action may come only once the handler returns).
void RemoveOnSignal(int signal) {
  const int interrupted = errno;
  RemoveEverything();
  std::signal(signal, SIG_DFL);
  errno = interrupted;
  std::raise(signal);
  errno = interrupted;
}

#ifdef _WIN32
// Ctrl+C, Ctrl+Break and the console window being closed (or the session ending) come on a
// thread of their own; the files go, then the system's default ends the process.
// errno belongs to each thread, so this one's own is all the removal changes.
BOOL WINAPI RemoveOnConsoleEvent(DWORD event) {
  static_cast<void>(event);
  RemoveEverything();
  return FALSE;
}
#endif

bool CopyInto(char (&buffer)[kMaxPathBytes], const std::string& text) {
  if (text.size() >= kMaxPathBytes) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

std::filesystem::path TemporaryBase() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : base;
}

#ifdef _WIN32
// Windows has no mkdtemp: try fresh random names until one can be created.
std::string MakeUniqueDirectory(std::string& error) {
  constexpr int kAttempts = 100;
  std::random_device random;
  const std::filesystem::path base = TemporaryBase();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::filesystem::path candidate = base / (kNamePrefix + std::to_string(random()));
    std::error_code ec;
    if (std::filesystem::create_directory(candidate, ec)) return Utf8FromPath(candidate);
    if (ec) {
      error = Utf8FromPath(candidate) + ": " + ec.message();
      return {};
    }
  }
  error = Utf8FromPath(base) + ": no unused directory name found";
  return {};
}
#else
std::string MakeUniqueDirectory(std::string& error) {
  const std::string pattern = Utf8FromPath(TemporaryBase() / (std::string(kNamePrefix) + "XXXXXX"));
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    error = pattern + ": " + std::strerror(errno);
    return {};
  }
  return buffer.data();
}
#endif

}  // namespace

// The handlers are in place before a signal that came while the directory was made takes its
// action, so that it finds the directory to remove.
PrivateDirectory::PrivateDirectory() {
  const EndingSignalsHeld held;
  path_ = MakeUniqueDirectory(error_);
  if (path_.empty()) return;
  CopyInto(gDirectory, path_);
  for (const int signal : kEndingSignals) std::signal(signal, RemoveOnSignal);
#ifdef _WIN32
  SetConsoleCtrlHandler(RemoveOnConsoleEvent, TRUE);
#endif
}

// The handlers stay until the directory and its files are gone, and a signal that comes
// meanwhile is held until then: it ends the program as it would have, with nothing left.
PrivateDirectory::~PrivateDirectory() {
  if (path_.empty()) return;
  const EndingSignalsHeld held;
  std::error_code ec;
  std::filesystem::remove_all(PathFromUtf8(path_), ec);
  for (const int signal : kEndingSignals) std::signal(signal, SIG_DFL);
#ifdef _WIN32
  SetConsoleCtrlHandler(RemoveOnConsoleEvent, FALSE);
#endif
  gDirectory[0] = '\0';
  for (char* tracked : gTrackedFiles) tracked[0] = '\0';
}

std::string PrivateDirectory::File(const std::string& name) const {
  return Utf8FromPath(PathFromUtf8(path_) / PathFromUtf8(name));
}

void PrivateDirectory::Track(const std::string& name) {
  for (auto& tracked : gTrackedFiles) {
    if (tracked[0] != '\0') continue;
    if (!CopyInto(tracked, File(name))) tracked[0] = '\0';
    return;
  }
}

}  // namespace quavora::cli
