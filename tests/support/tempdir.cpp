#include "support/tempdir.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

#include "base/nativepath.h"

namespace quavora::testing {

namespace {

// Separators are made native for Windows.
std::filesystem::path FromUtf8(std::string_view text) {
  return PathFromUtf8(text).make_preferred();
}

}  // namespace

TempDir::TempDir() {
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("quavora-test-" + std::to_string(rd()));
    // Returns false when the name is already taken, so a directory that exists is not adopted and
    // another random name is tried; other errors throw.
    if (std::filesystem::create_directory(candidate)) {
      root_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  // The error-code overloads keep file system errors from throwing out of the destructor.
  std::error_code ec;
  // Tests may take permissions away; give them back so everything can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(
           root_, std::filesystem::directory_options::skip_permission_denied, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // is_directory follows links, so without the symlink test the permission change would reach a
    // target outside the tree. A directory is visited before its contents, so it is opened up
    // before the iterator descends into it.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  // The iteration visits only what lies below root_, so root_ itself is handled here.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(root_, ec);
}

std::string TempDir::Str(std::string_view relative) const {
  // Appending an empty path would leave a trailing separator, so the root is returned as it is.
  return Utf8FromPath(relative.empty() ? root_ : root_ / FromUtf8(relative));
}

std::filesystem::path TempDir::MakeDir(std::string_view relative) const {
  auto dir = root_ / FromUtf8(relative);
  std::filesystem::create_directories(dir);
  return dir;
}

std::filesystem::path TempDir::WriteBytes(std::string_view relative, std::string_view bytes) const {
  auto file = root_ / FromUtf8(relative);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Catches a file that did not open as well as a failed write.
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

std::string TempDir::ReadBytes(std::string_view relative) const {
  std::ifstream in(root_ / FromUtf8(relative), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path TempDir::WriteSized(std::string_view relative, std::uintmax_t size) const {
  auto file = WriteBytes(relative, {});
  // Extending the empty file fills it with zeros without holding that many bytes in memory.
  std::filesystem::resize_file(file, size);
  return file;
}

std::time_t LocalNoon(const CivilDate& date) {
  std::tm local{};
  local.tm_year = date.year - 1900;
  local.tm_mon = date.month - 1;
  local.tm_mday = date.day;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

void SetModificationDate(const std::filesystem::path& file, const CivilDate& date) {
  const std::time_t when = LocalNoon(date);
#ifdef _WIN32
  // The C library behind std::filesystem cannot date a directory on Windows; the system can.
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  const auto ticks = static_cast<std::uint64_t>((when + kSecondsFrom1601To1970) * 10000000);
  const FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
  HANDLE handle = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const bool set = handle != INVALID_HANDLE_VALUE && SetFileTime(handle, nullptr, nullptr, &time);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (!set) throw std::runtime_error("cannot set the date of " + file.string());
#else
  const auto sys = std::chrono::system_clock::from_time_t(when);
  std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(sys));
#endif
}

}  // namespace quavora::testing
