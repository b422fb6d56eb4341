#pragma once

#include "platform/ownfile.h"

namespace quavora {

// What the list file's writer recorded of the file it put in place: a later read trusts the
// file at the list file's name only when it is still that very file.
struct ListFileIdentity {
  bool known = false;
  FileIdentity file;
  // Test hook: accept whatever stands at the name, opened as a plain file would be, so that a
  // test can feed the list file through a named pipe.
  bool trustAnyFile = false;

  friend bool operator==(const ListFileIdentity&, const ListFileIdentity&) = default;
};

}  // namespace quavora
