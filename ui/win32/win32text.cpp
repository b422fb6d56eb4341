/*
 * Converts between the program's UTF-8 and Windows' UTF-16, and normalises line breaks for
 * controls.
 */
#include "ui/win32/win32text.h"

#include "platform/utf16_win.h"

namespace quavora {

std::wstring Wide(std::string_view text) { return Utf8ToWide(text).value_or(std::wstring{}); }

std::string Narrow(std::wstring_view text) { return WideToUtf8(text).value_or(std::string{}); }

std::string WithLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // Skips the line feed of an existing pair, so "a\r\nb" keeps one break instead of gaining a
      // second.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace quavora
