#include "search/listfile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "base/nativepath.h"
#include "platform/ownfile.h"
#include "platform/uniquename.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace quavora {

namespace {

constexpr std::size_t kListBufferBytes = 64 * 1024;
constexpr std::size_t kInProgressBytes = 4096;

// The temporary file being written, for a signal handler: its first byte is set last, so a
// handler sees either an empty text or the whole name.
char gInProgress[kInProgressBytes] = {};

// The first byte as another thread sees it: its store publishes the bytes written before it.
std::atomic_ref<char> FirstInProgressByte() { return std::atomic_ref<char>(gInProgress[0]); }

void SetInProgress(const std::string& path) {
  FirstInProgressByte().store('\0');
  if (path.empty() || path.size() >= kInProgressBytes) return;
  std::memcpy(gInProgress + 1, path.c_str() + 1, path.size());
  FirstInProgressByte().store(path[0]);
}

// Removes a file without allocating, so also while memory runs out and in a destructor.
void RemoveQuietly(const char* path) noexcept {
#ifdef _WIN32
  try {
    std::error_code ec;
    std::filesystem::remove(PathFromUtf8(path), ec);
  } catch (...) {
  }
#else
  ::unlink(path);
#endif
}

std::string Failure(const char* what, const std::string& path, const std::string& description) {
  return std::string(what) + " \"" + path + "\": " + description;
}

std::string ErrnoText(int err) { return std::generic_category().message(err); }

constexpr const char* kChangedText = "it is no longer the file that this program wrote";

// On Windows the C library opens non-ASCII names only in UTF-16.
std::filesystem::path NativePath(const std::string& path) { return PathFromUtf8(path); }

// Opens what stands at the name and tells whether it is the expected file; the file stays
// open only when it is.
OpenedFile OpenChecked(const std::string& path, const ListFileIdentity& expected) {
  if (expected.trustAnyFile) return OpenAnyFile(path);
  OpenedFile opened = OpenOwnFile(path);
  if (opened.standing == FileStanding::Own &&
      !(expected.known && opened.identity == expected.file)) {
    std::fclose(opened.file);
    opened.file = nullptr;
    opened.standing = FileStanding::Other;
  }
  return opened;
}

}  // namespace

ListFileHandle::~ListFileHandle() {
  if (file != nullptr) std::fclose(file);
}

bool OpenListFile(ListFileHandle& handle, const std::string& path,
                  const ListFileIdentity& expected) {
  CloseListFile(handle);
  handle.error.clear();
  handle.path = path;
  const OpenedFile opened = OpenChecked(path, expected);
  if (opened.standing != FileStanding::Own) {
    handle.error =
        Failure("Cannot open the list file", path,
                opened.standing == FileStanding::Other ? kChangedText : ErrnoText(opened.error));
    return false;
  }
  handle.file = opened.file;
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
  const bool readAny = ReadThroughLineFeed(handle.file, handle.lineBuffer, line);
  if (std::ferror(handle.file)) {
    if (errno == ENOMEM) throw std::bad_alloc();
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

bool ListLines::Next() {
  for (;;) {
    ReadNextListLine(handle_, line_);
    if (handle_.atEnd) return false;
    if (line_.empty()) continue;
    if (number_ == allowed_) return false;
    ++number_;
    return true;
  }
}

bool ListLines::SkipTo(std::int32_t number) {
  while (number_ < number) {
    if (!Next()) return false;
  }
  return number_ == number;
}

void CloseListFile(ListFileHandle& handle) {
  if (handle.file != nullptr) {
    std::fclose(handle.file);
    handle.file = nullptr;
  }
  handle.atEnd = true;
}

bool RewindListFile(ListFileHandle& handle) {
  if (handle.file == nullptr || std::fseek(handle.file, 0, SEEK_SET) != 0) return false;
  std::clearerr(handle.file);
  handle.error.clear();
  handle.atEnd = false;
  return true;
}

FileStanding StandingOf(const std::string& path, const ListFileIdentity& expected) {
  // A fed pipe must be opened once only, by the pass that reads it.
  if (expected.trustAnyFile) return FileStanding::Own;
  const OpenedFile opened = OpenChecked(path, expected);
  if (opened.file != nullptr) std::fclose(opened.file);
  return opened.standing;
}

bool RemoveOwnListFile(const std::string& path, const ListFileIdentity& expected) {
  if (expected.trustAnyFile || StandingOf(path, expected) != FileStanding::Own) return false;
  std::error_code ec;
  try {
    return std::filesystem::remove(NativePath(path), ec);
  } catch (...) {
    return false;
  }
}

ListFileIdentity AdoptListFile(const std::string& path) {
  const OpenedFile opened = OpenOwnFile(path);
  if (opened.file != nullptr) std::fclose(opened.file);
  ListFileIdentity identity;
  if (opened.standing == FileStanding::Own) {
    identity.known = true;
    identity.file = opened.identity;
  }
  return identity;
}

ListFileWriter::ListFileWriter(std::string path) : path_(std::move(path)) {
  const int err = CreateUnderUniqueName(
      path_ + ".",
      [this](const std::string& name) {
        // Named before it exists, so a signal cannot come between its making and its naming.
        SetInProgress(name);
        int error = 0;
        out_ = CreateExclusive(name, error);
        return error;
      },
      temporary_);
  if (out_ != nullptr) {
    std::setvbuf(out_, nullptr, _IOFBF, kListBufferBytes);
    return;
  }
  SetInProgress({});
  temporary_.clear();
  Fail(err);
}

ListFileWriter::~ListFileWriter() { Abandon(); }

// Memory that runs out while the list is written ends the search as memory that runs out
// anywhere does, rather than as a file that cannot be written.
void ListFileWriter::Fail(int err) {
  if (err == ENOMEM) {
    Abandon();
    throw std::bad_alloc();
  }
  if (error_ == 0) error_ = err;
}

void ListFileWriter::Add(std::string_view line) {
  if (out_ == nullptr || error_ != 0) return;
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() ||
      std::fwrite("\r\n", 1, 2, out_) != 2) {
    Fail(errno ? errno : EIO);
  }
}

void ListFileWriter::Abandon() {
  if (out_ != nullptr) {
    std::fclose(out_);
    out_ = nullptr;
  }
  // The name is cleared only once the file is gone, so a program ending meanwhile finds it.
  if (!temporary_.empty()) RemoveQuietly(temporary_.c_str());
  SetInProgress({});
  temporary_.clear();
}

std::string ListFileWriter::Commit(ListFileIdentity& written) {
  std::optional<FileIdentity> identity;
  if (out_ != nullptr) {
    const int err = CloseCreated(out_, temporary_, identity);
    out_ = nullptr;
    if (err != 0) Fail(err);
  }
  if (error_ != 0) {
    Abandon();
    return Failure("Cannot write the list file", path_, ErrnoText(error_));
  }
  written = ListFileIdentity{};
  if (identity) {
    written.known = true;
    written.file = *identity;
  }
  if (const int err = ReplaceWith(temporary_, path_); err != 0) {
    Abandon();
    written = ListFileIdentity{};
    if (err == ENOMEM) throw std::bad_alloc();
    return Failure("Cannot write the list file", path_, ErrnoText(err));
  }
  temporary_.clear();
  SetInProgress({});
  return {};
}

const char* ListFileInProgress() { return gInProgress; }

void RemoveListFileInProgress() {
  if (FirstInProgressByte().load() == '\0') return;
  char name[kInProgressBytes];
  std::memcpy(name, gInProgress, kInProgressBytes);
  name[kInProgressBytes - 1] = '\0';
  if (name[0] != '\0') RemoveQuietly(name);
}

}  // namespace quavora
