#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/linereader.h"
#include "platform/ownfile.h"
#include "search/listfileidentity.h"
#include "search/searchlimits.h"

namespace quavora {

// A reading handle of the list file: the open file and an end mark. Each reader holds its
// own; reading is buffered and strictly forward.
struct ListFileHandle {
  std::FILE* file = nullptr;
  bool atEnd = true;
  std::string error;  // the system's description when opening or reading failed
  std::string path;   // the file's name, for the error texts
  LineBuffer lineBuffer;
  ListFileHandle() = default;
  ListFileHandle(const ListFileHandle&) = delete;
  ListFileHandle& operator=(const ListFileHandle&) = delete;
  ~ListFileHandle();
};

// Opens the list file at its first line and clears the end mark, without following a link
// and without waiting; the file must be the one `expected` describes (a regular file of this
// user, of the recorded identity). False (with `error` set and the end mark set) otherwise.
bool OpenListFile(ListFileHandle& handle, const std::string& path,
                  const ListFileIdentity& expected);
// At the end of the file sets the end mark and leaves `line` as it was; otherwise replaces
// `line` with the next line without its line end. A read failure sets `error` and the end mark.
void ReadNextListLine(ListFileHandle& handle, std::string& line);
void CloseListFile(ListFileHandle& handle);
// Puts an open list file back at its first line and clears the end mark and the error; false,
// with nothing read, for a file that cannot go back (a pipe) or that is not open.
bool RewindListFile(ListFileHandle& handle);

// The non-empty lines of an opened list file, read forward and numbered from 1, as both passes
// and the result lines number them. A file edited from outside may hold empty lines, which are
// passed over, or more lines than a listing ever writes, of which none after the `allowed`-th
// is given.
class ListLines {
 public:
  explicit ListLines(ListFileHandle& handle, std::int32_t allowed = kLargestCount)
      : handle_(handle), allowed_(allowed) {}

  // The next line; false at the end of the file, after a failure (the handle's error), or
  // past the allowed lines.
  bool Next();
  // Reads on to line `number`; false when the file ends, or fails, before it.
  bool SkipTo(std::int32_t number);

  // The line read last, without its line end; the caller may take its bytes, as the next read
  // replaces them.
  std::string& line() { return line_; }
  std::int32_t number() const { return number_; }

 private:
  ListFileHandle& handle_;
  std::int32_t allowed_;
  std::int32_t number_ = 0;
  std::string line_;
};

// What stands at the list file's name, told without following links and without waiting:
// Own is the file the identity describes; Other anything else there, a link, a pipe, another
// user's or another program's file.
FileStanding StandingOf(const std::string& path, const ListFileIdentity& expected);

// Deletes the list file only while it is still the file the identity describes.
bool RemoveOwnListFile(const std::string& path, const ListFileIdentity& expected);

// Test hook: the identity of the file that stands at `path` now, as if this program had
// written it, for tests and the fuzzer that edit or replace the list file.
ListFileIdentity AdoptListFile(const std::string& path);

// Streams a new list file: the lines go to a temporary file of a unique name beside it,
// created exclusively (no link followed, mode 0600), which replaces the list file only when
// it is whole. A writer that is not committed removes its temporary file.
class ListFileWriter {
 public:
  explicit ListFileWriter(std::string path);
  ~ListFileWriter();
  ListFileWriter(const ListFileWriter&) = delete;
  ListFileWriter& operator=(const ListFileWriter&) = delete;

  // Appends one line and its CRLF. After a failure further lines are dropped and the
  // failure stays for Commit to report.
  void Add(std::string_view line);
  // Puts the file in place; the system's description of a failure, empty on success, with
  // the identity of the file that now holds the list.
  std::string Commit(ListFileIdentity& written);
  // Removes the temporary file; the old list file stays as it was.
  void Abandon();

 private:
  void Fail(int err);
  std::string path_;
  std::string temporary_;
  std::FILE* out_ = nullptr;
  int error_ = 0;
};

// The temporary file that a writer is filling now, or an empty text: kept in a fixed buffer
// so that a signal handler can remove it.
const char* ListFileInProgress();
// Removes that temporary file, from any thread: for a program that ends without waiting for a
// writer that cannot go on.
void RemoveListFileInProgress();

}  // namespace quavora
