#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace quavora {

// A reading handle of the list file: the open file and an end mark. Each reader holds its
// own; reading is buffered and strictly forward.
struct ListFileHandle {
  std::FILE* file = nullptr;
  bool atEnd = true;
  std::string error;  // the system's description when opening or reading failed
  std::string path;   // the file's name, for the error texts
  // The bytes of the line being read, kept from line to line so that reading allocates
  // nothing once the longest line has been met.
  char* lineBuffer = nullptr;
  std::size_t lineCapacity = 0;
  ListFileHandle() = default;
  ListFileHandle(const ListFileHandle&) = delete;
  ListFileHandle& operator=(const ListFileHandle&) = delete;
  ~ListFileHandle();
};

// Opens the list file at its first line and clears the end mark; false (with `error` set
// and the end mark set) when it cannot be opened.
bool OpenListFile(ListFileHandle& handle, const std::string& path);
// At the end of the file sets the end mark and leaves `line` as it was; otherwise replaces
// `line` with the next line without its line end. A read failure sets `error` and the end mark.
void ReadNextListLine(ListFileHandle& handle, std::string& line);
void CloseListFile(ListFileHandle& handle);

// Writes the paths as the new list file, CRLF after every line, through a temporary file
// beside it that is renamed into place, so a failed write leaves the old file as it was.
// Returns the system's description of a failure, empty on success.
std::string WriteListFile(const std::string& path, const std::vector<std::string>& lines);

}  // namespace quavora
