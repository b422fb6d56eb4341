// ReadInteger on arbitrary bytes: no crash, and the answers agree with the plain rules that
// need no second implementation of the reading.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/intread.h"
#include "fuzz/fuzzcheck.h"

namespace {

bool AllDecimalDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = quavora::ReadInteger(text);
  const bool hasZero = text.find('\0') != std::string_view::npos;

  if (!hasZero && size >= quavora::kMaxIntegerTextBytes) QUAVORA_FUZZ_CHECK(!value);

  // Up to 18 decimal digits always fit: the value is the low 32 bits of the number.
  if (AllDecimalDigits(text) && size <= 18) {
    const unsigned long long full = std::strtoull(std::string(text).c_str(), nullptr, 10);
    QUAVORA_FUZZ_CHECK(value &&
                       *value == static_cast<std::int32_t>(static_cast<std::uint32_t>(full)));
  }

  // One more leading blank changes nothing, as long as the text stays short enough.
  if (!hasZero && size + 1 < quavora::kMaxIntegerTextBytes) {
    const auto blanked = quavora::ReadInteger(" " + std::string(text));
    QUAVORA_FUZZ_CHECK(blanked == value);
  }

  const std::string message = quavora::InvalidIntegerMessage(text);
  const std::string_view tail = "\" is an invalid integer";
  if (!hasZero) QUAVORA_FUZZ_CHECK(message.size() == size + 1 + tail.size());
  QUAVORA_FUZZ_CHECK(!message.empty() && message.front() == '"');
  QUAVORA_FUZZ_CHECK(message.compare(message.size() - tail.size(), tail.size(), tail) == 0);
  return 0;
}
