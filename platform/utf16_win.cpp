#include "platform/utf16_win.h"

#include <windows.h>

#include "base/longpath.h"

namespace quavora {

std::optional<std::wstring> Utf8ToWide(std::string_view text) {
  // The API treats a zero length as an error, so without this an empty text would come back as
  // none.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int needed =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), needed);
  return wide;
}

std::optional<std::string> WideToUtf8(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, nullptr,
                                         0, nullptr, nullptr);
  if (needed <= 0) return std::nullopt;
  std::string utf8(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, utf8.data(), needed,
                      nullptr, nullptr);
  return utf8;
}

std::optional<std::wstring> WidePath(std::string_view utf8) {
  std::optional<std::wstring> wide = Utf8ToWide(utf8);
  if (wide) *wide = WithLongPathPrefix(*wide);
  return wide;
}

std::string SystemErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length > 0 ? std::wstring(buffer, length) : std::wstring();
  // FORMAT_MESSAGE_ALLOCATE_BUFFER leaves the buffer to the caller, so it is freed once copied.
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
    text.pop_back();
  auto utf8 = WideToUtf8(text);
  // If code 5 had no message, the result would be "system error 5"; it is never empty.
  if (!utf8 || utf8->empty()) return "system error " + std::to_string(code);
  return *utf8;
}

}  // namespace quavora
