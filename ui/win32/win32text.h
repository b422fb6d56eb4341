#pragma once

#include <string>
#include <string_view>

namespace quavora {

// Texts are UTF-8 inside the program and UTF-16 at the Windows API only. A text that cannot be
// converted (not UTF-8, or an unpaired surrogate) is shown and read as empty.
std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);

// A lone carriage return or line feed as CR LF, which a Win32 edit or static needs to break a
// line.
std::string WithLineEnds(std::string_view text);

}  // namespace quavora
