#include "search/listfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "base/nativepath.h"

namespace quavora {

namespace {

constexpr std::size_t kListBufferBytes = 64 * 1024;
constexpr int kUniqueNameAttempts = 100;
constexpr std::size_t kInProgressBytes = 4096;

// The temporary file being written, for a signal handler: its first byte is set last, so a
// handler sees either an empty text or the whole name.
char gInProgress[kInProgressBytes] = {};

void SetInProgress(const std::string& path) {
  gInProgress[0] = '\0';
  if (path.empty() || path.size() >= kInProgressBytes) return;
  std::memcpy(gInProgress + 1, path.c_str() + 1, path.size());
  gInProgress[0] = path[0];
}

std::string Failure(const char* what, const std::string& path, const std::string& description) {
  return std::string(what) + " \"" + path + "\": " + description;
}

std::string ErrnoText(int err) { return std::generic_category().message(err); }

constexpr const char* kChangedText = "it is no longer the file that this program wrote";

// On Windows the C library opens non-ASCII names only in UTF-16.
std::filesystem::path NativePath(const std::string& path) { return PathFromUtf8(path); }

std::string UniqueSuffix(std::random_device& random) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix = ".";
  for (int i = 0; i < 8; ++i) suffix.push_back(kDigits[random() % (sizeof kDigits - 1)]);
  return suffix;
}

// The result of opening what stands at the list file's name for reading.
struct Opened {
  std::FILE* file = nullptr;
  ListFileStanding standing = ListFileStanding::Unopenable;
  int err = 0;
  ListFileIdentity identity;
};

#ifdef _WIN32
std::int64_t Ticks(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
}

Opened OpenForReading(const std::string& path, bool plain) {
  Opened opened;
  std::filesystem::path native;
  try {
    native = NativePath(path);
  } catch (...) {
    opened.err = ENOENT;  // not valid UTF-8: no file has this name
    return opened;
  }
  errno = 0;
  opened.file = _wfopen(native.c_str(), L"rb");
  if (opened.file == nullptr) {
    opened.err = errno ? errno : EIO;
    return opened;
  }
  if (plain) {
    opened.standing = ListFileStanding::Ours;
    return opened;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const DWORD attributes = GetFileAttributesW(native.c_str());
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(opened.file)));
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
      !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    opened.standing = ListFileStanding::Other;
    return opened;
  }
  opened.identity.known = true;
  opened.identity.device = info.dwVolumeSerialNumber;
  opened.identity.inode =
      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  opened.identity.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  opened.identity.modified = Ticks(info.ftLastWriteTime);
  opened.standing = ListFileStanding::Ours;
  return opened;
}

// A new file of that name, or -1 with errno set; an existing name (a link included) fails.
int CreateExclusive(const std::string& path) {
  try {
    return _wopen(NativePath(path).c_str(),
                  _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  } catch (...) {
    errno = ENOENT;
    return -1;
  }
}
#else
ListFileIdentity IdentityOf(const struct stat& st) {
  ListFileIdentity identity;
  identity.known = true;
  identity.device = static_cast<std::uint64_t>(st.st_dev);
  identity.inode = static_cast<std::uint64_t>(st.st_ino);
  identity.size = static_cast<std::uint64_t>(st.st_size);
  identity.modified =
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return identity;
}

Opened OpenForReading(const std::string& path, bool plain) {
  Opened opened;
  if (plain) {
    errno = 0;
    opened.file = std::fopen(path.c_str(), "rb");
    opened.err = errno ? errno : EIO;
    if (opened.file != nullptr) opened.standing = ListFileStanding::Ours;
    return opened;
  }
  // A link is not followed and a named pipe does not hold the open up.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    opened.err = errno;
    if (opened.err == ELOOP) opened.standing = ListFileStanding::Other;
    return opened;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    opened.err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    close(fd);
    return opened;
  }
  if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    opened.standing = ListFileStanding::Other;
    return opened;
  }
  opened.file = fdopen(fd, "rb");
  if (opened.file == nullptr) {
    opened.err = errno;
    close(fd);
    return opened;
  }
  opened.identity = IdentityOf(st);
  opened.standing = ListFileStanding::Ours;
  return opened;
}

int CreateExclusive(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  // The mode is exact whatever the umask.
  if (fd >= 0) fchmod(fd, 0600);
  return fd;
}
#endif

// Opens what stands at the name and tells whether it is the expected file; the file stays
// open only when it is.
Opened OpenChecked(const std::string& path, const ListFileIdentity& expected) {
  Opened opened = OpenForReading(path, expected.trustAnyFile);
  if (opened.standing != ListFileStanding::Ours || expected.trustAnyFile) return opened;
  if (!expected.known || opened.identity.device != expected.device ||
      opened.identity.inode != expected.inode || opened.identity.size != expected.size ||
      opened.identity.modified != expected.modified) {
    std::fclose(opened.file);
    opened.file = nullptr;
    opened.standing = ListFileStanding::Other;
  }
  return opened;
}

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

bool OpenListFile(ListFileHandle& handle, const std::string& path,
                  const ListFileIdentity& expected) {
  CloseListFile(handle);
  handle.error.clear();
  handle.path = path;
  const Opened opened = OpenChecked(path, expected);
  if (opened.standing != ListFileStanding::Ours) {
    handle.error =
        Failure("Cannot open the list file", path,
                opened.standing == ListFileStanding::Other ? kChangedText : ErrnoText(opened.err));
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

ListFileStanding StandingOf(const std::string& path, const ListFileIdentity& expected) {
  // A fed pipe must be opened once only, by the pass that reads it.
  if (expected.trustAnyFile) return ListFileStanding::Ours;
  const Opened opened = OpenChecked(path, expected);
  if (opened.file != nullptr) std::fclose(opened.file);
  return opened.standing;
}

std::string ListFileProblem(const std::string& path, const ListFileIdentity& expected) {
  if (expected.trustAnyFile) return {};
  ListFileHandle handle;
  if (!OpenListFile(handle, path, expected)) return handle.error;
  return {};
}

bool RemoveOwnListFile(const std::string& path, const ListFileIdentity& expected) {
  if (expected.trustAnyFile || StandingOf(path, expected) != ListFileStanding::Ours) return false;
  std::error_code ec;
  try {
    return std::filesystem::remove(NativePath(path), ec);
  } catch (...) {
    return false;
  }
}

ListFileIdentity AdoptListFile(const std::string& path) {
  Opened opened = OpenForReading(path, false);
  if (opened.file != nullptr) std::fclose(opened.file);
  return opened.standing == ListFileStanding::Ours ? opened.identity : ListFileIdentity{};
}

ListFileWriter::ListFileWriter(std::string path) : path_(std::move(path)) {
  std::random_device random;
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    temporary_ = path_ + UniqueSuffix(random);
    // Named before it exists, so a signal cannot come between its making and its naming.
    SetInProgress(temporary_);
    errno = 0;
    const int fd = CreateExclusive(temporary_);
    if (fd >= 0) {
#ifdef _WIN32
      out_ = _fdopen(fd, "wb");
#else
      out_ = fdopen(fd, "wb");
#endif
      if (out_ == nullptr) {
        Fail(errno ? errno : EIO);
#ifdef _WIN32
        _close(fd);
#else
        close(fd);
#endif
        Abandon();
        return;
      }
      std::setvbuf(out_, nullptr, _IOFBF, kListBufferBytes);
      return;
    }
    if (errno != EEXIST) break;
  }
  Fail(errno ? errno : EEXIST);
  SetInProgress({});
  temporary_.clear();
}

ListFileWriter::~ListFileWriter() { Abandon(); }

void ListFileWriter::Fail(int err) {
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
  if (!temporary_.empty()) {
    std::error_code ec;
    std::filesystem::remove(NativePath(temporary_), ec);
    temporary_.clear();
  }
  SetInProgress({});
}

std::string ListFileWriter::Commit(ListFileIdentity& written) {
  if (out_ != nullptr && error_ == 0) {
    errno = 0;
    if (std::fflush(out_) != 0) Fail(errno ? errno : EIO);
  }
#ifndef _WIN32
  struct stat st {};
  if (out_ != nullptr && error_ == 0 && fstat(fileno(out_), &st) != 0) Fail(errno);
#endif
  if (out_ != nullptr) {
    errno = 0;
    if (std::fclose(out_) != 0) Fail(errno ? errno : EIO);
    out_ = nullptr;
  }
  if (error_ != 0) {
    Abandon();
    return Failure("Cannot write the list file", path_, ErrnoText(error_));
  }
#ifdef _WIN32
  // The system may set the last-write time when the file is closed, so it is read after.
  written = AdoptListFile(temporary_);
#else
  written = IdentityOf(st);
#endif
  std::error_code ec;
  std::filesystem::rename(NativePath(temporary_), NativePath(path_), ec);
  if (ec) {
    const std::string description = ec.message();
    Abandon();
    written = ListFileIdentity{};
    return Failure("Cannot write the list file", path_, description);
  }
  temporary_.clear();
  SetInProgress({});
  return {};
}

const char* ListFileInProgress() { return gInProgress; }

std::string WriteListFile(const std::string& path, const std::vector<std::string>& lines,
                          ListFileIdentity* written) {
  ListFileWriter writer(path);
  for (const std::string& line : lines) writer.Add(line);
  ListFileIdentity identity;
  std::string failure = writer.Commit(identity);
  if (written != nullptr) *written = identity;
  return failure;
}

}  // namespace quavora
