#pragma once

// The text rules of the standard reading: frame text in any of the four encodings to UTF-8,
// and the undoing of unsynchronisation. Pure functions of the bytes given.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quavora {

// The text encodings of a frame's first data byte.
inline constexpr std::uint8_t kLatin1Encoding = 0;
inline constexpr std::uint8_t kUtf16BomEncoding = 1;
inline constexpr std::uint8_t kUtf16BigEndianEncoding = 2;
inline constexpr std::uint8_t kUtf8Encoding = 3;

// ISO-8859-1 to UTF-8, every character.
std::string Latin1ToUtf8(std::string_view bytes);

// The text of frame data (without its encoding byte) in `encoding`, as UTF-8. A terminator
// (a zero byte, or a zero unit in UTF-16) ends a value; the result is the first value or,
// with `allValues`, every non-empty value joined by " / ". UTF-16 follows its byte order mark
// (FF FE or FE FF) and is read low byte first without one, UTF-16BE high byte first; paired
// surrogates become one character, and an unpaired half, like every invalid UTF-8 sequence,
// becomes U+FFFD. An encoding above 3 gives nothing.
std::string DecodeStandardText(std::uint8_t encoding, std::string_view bytes, bool allValues);

// What follows the terminated description at the start of `bytes` (a zero byte, or an aligned
// zero unit in UTF-16); nothing when the description has no terminator.
std::optional<std::string_view> AfterDescription(std::uint8_t encoding, std::string_view bytes);

// Undoes unsynchronisation in place (every FF 00 becomes FF) and returns the new length.
std::size_t UndoUnsynchronisation(char* bytes, std::size_t count);

}  // namespace quavora
