#include "tags/standardtext.h"

#include <algorithm>
#include <utility>

#include "base/utf8.h"

namespace quavora {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::string_view kValueJoin = " / ";

// Where char is signed, a byte such as E9 would otherwise be negative in the range tests and
// shifts.
unsigned char Byte(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

// One value of 8-bit text from `i` up to its terminator; `i` ends behind the terminator, or
// one past the end when there is none.
void EightBitValue(std::uint8_t encoding, std::string_view bytes, std::size_t& i,
                   std::string& out) {
  while (i < bytes.size() && bytes[i] != '\0') {
    if (encoding == kLatin1Encoding) {
      AppendUtf8(out, Byte(bytes, i));
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(bytes, i);
    if (length == 0) {
      AppendUtf8(out, kReplacement);
      ++i;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  ++i;
}

// One value of 16-bit text from `i` up to its zero unit, `i` as for 8-bit text; `bigEndian`
// carries the byte order from value to value, as a byte order mark sets it.
void SixteenBitValue(std::string_view bytes, std::size_t& i, bool& bigEndian, std::string& out) {
  auto unitAt = [&](std::size_t k) {
    const char32_t a = Byte(bytes, k), b = Byte(bytes, k + 1);
    return bigEndian ? (a << 8) | b : (b << 8) | a;
  };
  if (i + 1 < bytes.size()) {
    const unsigned char a = Byte(bytes, i), b = Byte(bytes, i + 1);
    if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF)) {
      bigEndian = a == 0xFE;
      i += 2;
    }
  }
  while (i + 1 < bytes.size()) {
    const char32_t unit = unitAt(i);
    i += 2;
    if (unit == 0) return;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < bytes.size()) {
      const char32_t next = unitAt(i);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
  }
  i = bytes.size() + 1;  // past the end, as behind a terminator there
}

}  // namespace

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) AppendUtf8(out, Byte(bytes, i));
  return out;
}

std::string DecodeStandardText(std::uint8_t encoding, std::string_view bytes) {
  std::string text;
  if (encoding > kUtf8Encoding) return text;
  std::size_t i = 0;
  if (encoding == kUtf16BomEncoding || encoding == kUtf16BigEndianEncoding) {
    bool bigEndian = encoding == kUtf16BigEndianEncoding;
    SixteenBitValue(bytes, i, bigEndian, text);
  } else {
    EightBitValue(encoding, bytes, i, text);
  }
  return text;
}

std::vector<std::string> StandardTextValues(std::uint8_t encoding, std::string_view bytes,
                                            TextEnd textEnd) {
  std::vector<std::string> values;
  if (encoding > kUtf8Encoding || bytes.empty()) return values;
  const bool sixteenBits = encoding == kUtf16BomEncoding || encoding == kUtf16BigEndianEncoding;
  const std::size_t unit = sixteenBits ? 2 : 1;
  std::size_t end = bytes.size() - bytes.size() % unit;
  auto terminatorAtEnd = [&] {
    return end >= unit && bytes[end - 1] == '\0' && bytes[end - unit] == '\0';
  };
  if (textEnd == TextEnd::kTerminated) {
    if (terminatorAtEnd()) end -= unit;
  } else {
    while (terminatorAtEnd()) end -= unit;
  }
  const std::string_view text = bytes.substr(0, end);
  bool bigEndian = encoding == kUtf16BigEndianEncoding;
  std::size_t i = 0;
  do {
    std::string& value = values.emplace_back();
    if (sixteenBits) {
      SixteenBitValue(text, i, bigEndian, value);
    } else {
      EightBitValue(encoding, text, i, value);
    }
  } while (i <= text.size());  // a terminator at the very end still begins a value
  return values;
}

void MergeValues(std::vector<std::string>& into, std::vector<std::string> values) {
  if (into.empty()) {
    into = std::move(values);
    return;
  }
  for (std::string& value : values) {
    if (std::find(into.begin(), into.end(), value) == into.end()) into.push_back(std::move(value));
  }
}

std::string JoinValues(const std::vector<std::string>& values, std::size_t limit) {
  std::string text;
  bool first = true;
  for (std::size_t k = 0; k < values.size() && text.size() <= limit; ++k) {
    // An empty value (the terminator that a tagger writes after the last value of a 2.4
    // frame) adds no separator of its own.
    if (values[k].empty()) continue;
    if (!first) text += kValueJoin;
    text += values[k];
    first = false;
  }
  if (text.size() > limit) {
    std::size_t cut = limit;
    while (cut > 0 && (Byte(text, cut) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  return text;
}

std::optional<std::string_view> AfterDescription(std::uint8_t encoding, std::string_view bytes) {
  if (encoding == kUtf16BomEncoding || encoding == kUtf16BigEndianEncoding) {
    // Steps by whole units, so the two zero bytes inside 41 00 00 42 are not taken for a
    // terminator.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      if (bytes[i] == '\0' && bytes[i + 1] == '\0') return bytes.substr(i + 2);
    }
    return std::nullopt;
  }
  const std::size_t zero = bytes.find('\0');
  if (zero == std::string_view::npos) return std::nullopt;
  return bytes.substr(zero + 1);
}

// The write index never passes the read index, which makes working in place possible. FF 00 00
// becomes FF 00: the zero after FF is skipped, the next one is copied.
std::size_t UndoUnsynchronisation(char* bytes, std::size_t count) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < count; ++i) {
    bytes[out++] = bytes[i];
    if (static_cast<unsigned char>(bytes[i]) == 0xFF && i + 1 < count && bytes[i + 1] == '\0') {
      ++i;
    }
  }
  return out;
}

}  // namespace quavora
