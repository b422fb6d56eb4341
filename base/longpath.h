#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quavora {

// Paths of this many UTF-16 units or more need the "\\?\" form on Windows, which opens paths up
// to 32,767 units.
inline constexpr std::size_t kWindowsShortPathLimit = 260;

// The "\\?\" form of a Windows path of kWindowsShortPathLimit units or more: "\\?\C:\..." for a
// drive path, "\\?\UNC\server\share\..." for a network one, "/" turned into "\". Shorter paths,
// relative ones, ones with "." or ".." parts (which the long form does not resolve) and ones
// already in that form stay as they are.
std::wstring WithLongPathPrefix(std::wstring_view path);

}  // namespace quavora
