#pragma once

// Windows only: the engine's paths and texts are UTF-8 byte strings, the Windows API takes
// UTF-16. These convert at the API and nowhere else.

#include <optional>
#include <string>
#include <string_view>

namespace quavora {

// None when the text is not valid UTF-8 (such a path cannot name any file).
std::optional<std::wstring> Utf8ToWide(std::string_view text);
// None when the text holds an unpaired surrogate (no UTF-8 text names it).
std::optional<std::string> WideToUtf8(std::wstring_view text);
// A UTF-8 path for the Win32 calls: UTF-16, in the "\\?\" form when it is too long for the
// short one; none when the text is not UTF-8.
std::optional<std::wstring> WidePath(std::string_view utf8);

// The system's description of a Win32 error code, without its line end.
std::string SystemErrorText(unsigned long code);

}  // namespace quavora
