#pragma once

// Windows only: what a file or directory says of itself through a handle opened for its
// attributes alone, which neither locks it nor needs the right to read it.

#include <windows.h>

#include <optional>
#include <string>

namespace quavora {

// A link in the path's place is followed to what it leads to, unless not `followLink`; none
// when nothing can be opened there or it says nothing (GetLastError tells why).
std::optional<BY_HANDLE_FILE_INFORMATION> HandleInformation(const std::wstring& path,
                                                            bool followLink);

}  // namespace quavora
