#pragma once

#include <string>
#include <string_view>

namespace quavora {

// The "file://" URL of an absolute POSIX path, built from the path's own bytes: every byte
// but the unreserved ones and "/" is percent-encoded, so a name that is no UTF-8 reaches the
// system's opener as the very same name and not as one with U+FFFD in it.
std::string FileUrlFromPath(std::string_view absolutePath);

}  // namespace quavora
