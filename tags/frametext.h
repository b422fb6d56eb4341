#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quavora {

inline constexpr unsigned char kStandardText = 0x10;

// The rules that turn a stored frame text into a field. A stored text is empty (no frame of
// its kind was kept) or the frame's first bytes, beginning with its encoding byte (0 for
// ISO-8859-1, 1 for UTF-16), zero-filled to 500 bytes.
//
// The standard reading stores, behind the marker kStandardText plus an encoding, either text
// or a frame's data in place of its encoding byte: the values of a text frame and its repeats,
// joined, as UTF-8 (encoding 3); the data of COMM and WXXX as it came; an ID3v1 field. Its
// text is decoded by the rules of tags/standardtext.h, and is UTF-8.
//
// Every rule that yields text can also say whether that text is UTF-8 already (it came from a
// 16-bit frame or the genre table) rather than the bytes of an 8-bit frame.

// The decoded text of one frame, trimmed of the bytes 0 to 32 at both ends. 16-bit text is
// read low byte first whatever its byte order mark says; a zero unit ends it, units whose low
// byte is 255 are dropped, and each other unit becomes its character in UTF-8 on its own (a
// surrogate half becomes U+FFFD). 8-bit text keeps its bytes.
std::string FrameText(std::string_view stored, bool* utf8 = nullptr);

// FrameText of `stored`, or of `fallback` when that is empty.
std::string FrameTextOr(std::string_view stored, std::string_view fallback, bool* utf8 = nullptr);

// The number before the first "/" of the text ("3/12" gives 3), modulo 65536; 0 when it is
// not a whole number.
std::uint16_t TrackNumber(std::string_view stored);
// The same rule on a text that FrameText has decoded already.
std::uint16_t TrackNumberOfText(std::string_view text);

// The year text, or else the first 4 bytes of the date text.
std::string ReleaseYear(std::string_view year, std::string_view date, bool* utf8 = nullptr);

// The genre text, where "(n)" or "n)" with n from 0 to 147 is replaced by GenreTable's name.
std::string GenreText(std::string_view stored, bool* utf8 = nullptr);

// The text of a frame laid out as encoding, [3-byte language,] description, terminator, text.
// In the standard reading the text of a frame without language (the link of WXXX) is always
// ISO-8859-1, and a description without terminator leaves no text.
std::string DescribedText(std::string_view stored, bool withLanguage, bool* utf8 = nullptr);

}  // namespace quavora
