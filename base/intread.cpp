#include "base/intread.h"

#include <limits>

namespace quavora {
namespace {

// The value of `c` as a digit of `base`, or -1.
int DigitValue(char c, unsigned base) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  }
  return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

}  // namespace

std::optional<std::int32_t> ReadInteger(std::string_view text) {
  if (text.size() >= kMaxIntegerTextBytes) return std::nullopt;
  text = text.substr(0, text.find('\0'));

  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;

  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  unsigned base = 10;
  const std::string_view rest = text.substr(i);
  if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
    base = 16;
    i += 1;
  } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
    base = 16;
    i += 2;
  } else if (rest.starts_with('%')) {
    base = 2;
    i += 1;
  } else if (rest.starts_with('&')) {
    base = 8;
    i += 1;
  }

  if (i >= text.size()) return std::nullopt;
  // Decimal values must fit a signed 64-bit integer (one more for a negative one);
  // prefixed values an unsigned 64-bit one.
  constexpr std::uint64_t kMaxUnsigned = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t limit =
      base != 10 ? kMaxUnsigned
                 : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) +
                       (negative ? 1 : 0);
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) return std::nullopt;
    const auto d = static_cast<std::uint64_t>(digit);
    if (value > (limit - d) / base) return std::nullopt;
    value = value * base + d;
  }

  // Negation in unsigned arithmetic wraps as two's complement; the low 32 bits are kept.
  if (negative) value = 0 - value;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::string InvalidIntegerMessage(std::string_view text) {
  std::string message = "\"";
  message.append(text);
  message += "\" is an invalid integer";
  return message;
}

}  // namespace quavora
