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

// The system's description of a Win32 error code, without its line end.
std::string SystemErrorText(unsigned long code);

}  // namespace quavora
