#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quavora {

// Texts this long or longer are never read as numbers.
inline constexpr std::size_t kMaxIntegerTextBytes = 256;

// Reads an integer text: optional leading blanks or tabs, an optional sign, an optional base
// prefix ("$", "x", "X", "0x", "0X" hexadecimal, "%" binary, "&" octal) and at least one
// digit of that base, nothing after (a zero byte ends the text). Decimal values must fit a
// signed 64-bit integer, prefixed ones an unsigned 64-bit one; the result is the low 32 bits
// taken as signed. Anything else gives no value.
std::optional<std::int32_t> ReadInteger(std::string_view text);

// The text of a conversion failure: the text in double quotes, then " is an invalid integer".
std::string InvalidIntegerMessage(std::string_view text);

}  // namespace quavora
