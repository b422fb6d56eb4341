#pragma once

#include <cstdint>

namespace quavora {

// What the list file's writer recorded of the file it put in place: a later read trusts the
// file at the list file's name only when it is still that very file. On Windows `device` is
// the volume serial number, `inode` the file index and `modified` the last-write time.
struct ListFileIdentity {
  bool known = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds (POSIX) or 100-nanosecond ticks (Windows)
  // Test hook: accept whatever stands at the name, opened as a plain file would be, so that a
  // test can feed the list file through a named pipe.
  bool trustAnyFile = false;

  friend bool operator==(const ListFileIdentity&, const ListFileIdentity&) = default;
};

}  // namespace quavora
