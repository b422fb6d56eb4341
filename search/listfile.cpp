#include "search/listfile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace quavora {

namespace {

std::string Failure(const char* what, const std::string& path, const std::string& description) {
  return std::string(what) + " \"" + path + "\": " + description;
}

std::string ErrnoText(int err) { return std::generic_category().message(err); }

// The path is UTF-8; on Windows the C library opens non-ASCII names only in UTF-16.
std::filesystem::path NativePath(const std::string& path) {
#ifdef _WIN32
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
#else
  return std::filesystem::path(path);
#endif
}

std::FILE* OpenFile(const std::string& path, bool forWriting) {
#ifdef _WIN32
  try {
    return _wfopen(NativePath(path).c_str(), forWriting ? L"wb" : L"rb");
  } catch (...) {
    errno = ENOENT;  // not valid UTF-8: no file has this name
    return nullptr;
  }
#else
  return std::fopen(path.c_str(), forWriting ? "wb" : "rb");
#endif
}

}  // namespace

ListFileHandle::~ListFileHandle() {
  if (file != nullptr) std::fclose(file);
}

bool OpenListFile(ListFileHandle& handle, const std::string& path) {
  CloseListFile(handle);
  handle.error.clear();
  handle.path = path;
  errno = 0;
  handle.file = OpenFile(path, false);
  if (handle.file == nullptr) {
    handle.error = Failure("Cannot open the list file", path, ErrnoText(errno ? errno : EIO));
    return false;
  }
  handle.atEnd = false;
  return true;
}

void ReadNextListLine(ListFileHandle& handle, std::string& line) {
  if (handle.file == nullptr || handle.atEnd) {
    handle.atEnd = true;
    return;
  }
  std::string next;
  bool readAny = false;
  errno = 0;
  for (int c = std::getc(handle.file); c != EOF; c = std::getc(handle.file)) {
    readAny = true;
    if (c == '\n') break;
    next.push_back(static_cast<char>(c));
  }
  if (std::ferror(handle.file)) {
    handle.error =
        Failure("Cannot read the list file", handle.path, ErrnoText(errno ? errno : EIO));
    handle.atEnd = true;
    return;
  }
  if (!readAny) {
    handle.atEnd = true;
    return;
  }
  // Lines end in CRLF; a bare LF (a file edited elsewhere) ends one as well.
  if (!next.empty() && next.back() == '\r') next.pop_back();
  line = std::move(next);
}

void CloseListFile(ListFileHandle& handle) {
  if (handle.file != nullptr) {
    std::fclose(handle.file);
    handle.file = nullptr;
  }
  handle.atEnd = true;
}

std::string WriteListFile(const std::string& path, const std::vector<std::string>& lines) {
  // The new list goes to a file beside the old one and replaces it only when it is whole.
  const std::string temporary = path + ".new";
  errno = 0;
  std::FILE* out = OpenFile(temporary, true);
  if (out == nullptr)
    return Failure("Cannot write the list file", path, ErrnoText(errno ? errno : EIO));
  int err = 0;
  for (const std::string& line : lines) {
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() ||
        std::fwrite("\r\n", 1, 2, out) != 2) {
      err = errno ? errno : EIO;
      break;
    }
  }
  if (err == 0 && std::fflush(out) != 0) err = errno ? errno : EIO;
  if (std::fclose(out) != 0 && err == 0) err = errno ? errno : EIO;
  std::error_code ec;
  if (err != 0) {
    std::filesystem::remove(NativePath(temporary), ec);
    return Failure("Cannot write the list file", path, ErrnoText(err));
  }
  std::filesystem::rename(NativePath(temporary), NativePath(path), ec);
  if (ec) {
    const std::string description = ec.message();
    std::filesystem::remove(NativePath(temporary), ec);
    return Failure("Cannot write the list file", path, description);
  }
  return {};
}

}  // namespace quavora
