#pragma once

// The text rules of the standard reading: frame text in any of the four encodings to UTF-8,
// and the undoing of unsynchronisation. Pure functions of the bytes given.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quavora {

// The text encodings of a frame's first data byte.
inline constexpr std::uint8_t kLatin1Encoding = 0;
inline constexpr std::uint8_t kUtf16BomEncoding = 1;
inline constexpr std::uint8_t kUtf16BigEndianEncoding = 2;
inline constexpr std::uint8_t kUtf8Encoding = 3;

// ISO-8859-1 to UTF-8, every character.
std::string Latin1ToUtf8(std::string_view bytes);

// How text is decoded, in each encoding, as UTF-8: UTF-16 follows its byte order mark (FF FE
// or FE FF) and is read low byte first without one, UTF-16BE high byte first; paired
// surrogates become one character, and an unpaired half, like every invalid UTF-8 sequence,
// becomes U+FFFD. A terminator (a zero byte, or a zero unit in UTF-16) ends a value. An
// encoding above 3 gives nothing.

// The first value of frame data (without its encoding byte).
std::string DecodeStandardText(std::uint8_t encoding, std::string_view bytes);

// How the end of a text frame's text is found.
enum class TextEnd : bool {
  kPadded,      // versions 2 and 3 pad text with zeros: every terminator at the end goes
  kTerminated,  // version 4: one terminator at the end ends the text, those before it count
};

// Every value of a text frame's data (without its encoding byte). The terminators at the end
// that `end` says add no value, an empty value inside is kept; data of terminators only is one
// empty value, and data without a byte has none.
std::vector<std::string> StandardTextValues(std::uint8_t encoding, std::string_view bytes,
                                            TextEnd end);

// The values of a repeated frame added to those of the frames before it: the first frame's
// values (when `into` is empty) all, a later frame's in order but each only when it is not
// there already.
void MergeValues(std::vector<std::string>& into, std::vector<std::string> values);

// The non-empty values joined by " / ", cut to at most `limit` bytes where a character begins.
std::string JoinValues(const std::vector<std::string>& values, std::size_t limit);

// What follows the terminated description at the start of `bytes` (a zero byte, or an aligned
// zero unit in UTF-16); nothing when the description has no terminator.
std::optional<std::string_view> AfterDescription(std::uint8_t encoding, std::string_view bytes);

// Undoes unsynchronisation in place (every FF 00 becomes FF) and returns the new length.
std::size_t UndoUnsynchronisation(char* bytes, std::size_t count);

}  // namespace quavora
