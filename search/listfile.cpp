#include "search/listfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/nativepath.h"

namespace quavora {

namespace {

std::string Failure(const char* what, const std::string& path, const std::string& description) {
  return std::string(what) + " \"" + path + "\": " + description;
}

std::string ErrnoText(int err) { return std::generic_category().message(err); }

// On Windows the C library opens non-ASCII names only in UTF-16.
std::filesystem::path NativePath(const std::string& path) { return PathFromUtf8(path); }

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

constexpr std::size_t kListBufferBytes = 64 * 1024;

// Reads the bytes up to and including the next line feed (or up to the end of the file) into
// `out`; false when the file was already at its end or failed before a byte came.
bool ReadThroughLineFeed(ListFileHandle& handle, std::string& out) {
  std::FILE* file = handle.file;
#ifdef _WIN32
  bool readAny = false;
  std::string bytes;
  char chunk[256];
  std::size_t held = 0;
  for (int c = _getc_nolock(file); c != EOF; c = _getc_nolock(file)) {
    readAny = true;
    chunk[held++] = static_cast<char>(c);
    if (c == '\n' || held == sizeof chunk) {
      bytes.append(chunk, held);
      held = 0;
      if (c == '\n') break;
    }
  }
  bytes.append(chunk, held);
  if (readAny && !std::ferror(file)) out = std::move(bytes);
  return readAny;
#else
  const ssize_t got = getdelim(&handle.lineBuffer, &handle.lineCapacity, '\n', file);
  if (got > 0) out.assign(handle.lineBuffer, static_cast<std::size_t>(got));
  return got > 0;
#endif
}

}  // namespace

ListFileHandle::~ListFileHandle() {
  if (file != nullptr) std::fclose(file);
  std::free(lineBuffer);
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
  // Fewer, larger reads: a listing of thousands of paths is read in a few dozen of them.
  std::setvbuf(handle.file, nullptr, _IOFBF, kListBufferBytes);
  handle.atEnd = false;
  return true;
}

void ReadNextListLine(ListFileHandle& handle, std::string& line) {
  if (handle.file == nullptr || handle.atEnd) {
    handle.atEnd = true;
    return;
  }
  errno = 0;
  // The line receives the bytes only when some came, so at the end it stays as it was; it
  // keeps its own room from the line before.
  const bool readAny = ReadThroughLineFeed(handle, line);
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
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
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
