#include "cli/privatedir.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace quavora::cli {
namespace {

constexpr std::size_t kMaxPathBytes = 4096;
constexpr const char* kTemplateName = "quavora-search-XXXXXX";

// Fixed buffers, so the signal handler touches no allocator.
char gDirectory[kMaxPathBytes] = {};
char gTrackedFile[kMaxPathBytes] = {};

void RemoveOnSignal(int signal) {
  if (gTrackedFile[0] != '\0') unlink(gTrackedFile);
  if (gDirectory[0] != '\0') rmdir(gDirectory);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

bool CopyInto(char (&buffer)[kMaxPathBytes], const std::string& text) {
  if (text.size() >= kMaxPathBytes) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

PrivateDirectory::PrivateDirectory() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / kTemplateName).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    error_ = pattern + ": " + std::strerror(errno);
    return;
  }
  path_ = buffer.data();
  CopyInto(gDirectory, path_);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, RemoveOnSignal);
}

PrivateDirectory::~PrivateDirectory() {
  if (path_.empty()) return;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
  gDirectory[0] = '\0';
  gTrackedFile[0] = '\0';
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string PrivateDirectory::File(const std::string& name) const { return path_ + "/" + name; }

void PrivateDirectory::Track(const std::string& name) {
  if (!CopyInto(gTrackedFile, File(name))) gTrackedFile[0] = '\0';
}

}  // namespace quavora::cli
