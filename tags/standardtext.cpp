/*
 * Turns the data bytes of a tag frame into UTF-8 and finds where a leading description ends.
 * DecodeStandardText walks the bytes value by value, handing one index and one output string by
 * reference to the 8-bit or 16-bit reader, which appends its value and moves the index on.
 * UndoUnsynchronisation works on raw bytes and shares no state with the decoding.
 */
#include "tags/standardtext.h"

namespace quavora {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::string_view kValueJoin = " / ";

// Does not check for surrogates, so callers replace unpaired halves first. Code E9 takes the
// two-byte branch: E9 >> 6 is 3, giving C3, and its low six bits, 29, give A9.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Where char is signed, a byte such as E9 would otherwise be negative in the range tests and
// shifts.
unsigned char Byte(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

// The length of the valid UTF-8 sequence at `i`, 0 when there is none.
std::size_t ValidSequence(std::string_view bytes, std::size_t i) {
  const unsigned char lead = Byte(bytes, i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // Has to precede the read of the second byte; a sequence cut off by the end of the text counts
  // as invalid.
  if (i + length > bytes.size()) return 0;
  const unsigned char second = Byte(bytes, i + 1);
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((Byte(bytes, i + k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// One value of 8-bit text from `i` up to its terminator; `i` ends behind the terminator.
void EightBitValue(std::uint8_t encoding, std::string_view bytes, std::size_t& i,
                   std::string& out) {
  while (i < bytes.size() && bytes[i] != '\0') {
    if (encoding == kLatin1Encoding) {
      AppendUtf8(out, Byte(bytes, i));
      ++i;
      continue;
    }
    const std::size_t length = ValidSequence(bytes, i);
    if (length == 0) {
      // One byte is skipped, not a whole sequence, so E2 82 at the end of the text gives two
      // U+FFFD.
      AppendUtf8(out, kReplacement);
      ++i;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  // Without a terminator the index ends one past the size, which still stops the caller's loop.
  ++i;
}

// One value of 16-bit text from `i` up to its zero unit; `bigEndian` carries the byte order
// from value to value, as a byte order mark sets it.
void SixteenBitValue(std::string_view bytes, std::size_t& i, bool& bigEndian, std::string& out) {
  auto unitAt = [&](std::size_t k) {
    const char32_t a = Byte(bytes, k), b = Byte(bytes, k + 1);
    return bigEndian ? (a << 8) | b : (b << 8) | a;
  };
  // Looked for at the start of each value, in UTF-16BE too; a value without a mark keeps the order
  // of the one before.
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
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A next unit that is no low half
    // stays unconsumed and is read again on its own.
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
  // Reached without a zero unit; an odd last byte is dropped here.
  i = bytes.size();
}

}  // namespace

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) AppendUtf8(out, Byte(bytes, i));
  return out;
}

std::string DecodeStandardText(std::uint8_t encoding, std::string_view bytes, bool allValues) {
  if (encoding > kUtf8Encoding) return {};
  const bool sixteenBits = encoding == kUtf16BomEncoding || encoding == kUtf16BigEndianEncoding;
  bool bigEndian = encoding == kUtf16BigEndianEncoding;
  // Each value is decoded straight into the text, behind its join; an empty value takes its
  // join away again.
  std::string text;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t before = text.size();
    if (before > 0) text += kValueJoin;
    const std::size_t start = text.size();
    if (sixteenBits) {
      SixteenBitValue(bytes, i, bigEndian, text);
    } else {
      EightBitValue(encoding, bytes, i, text);
    }
    // Leaves after the first value even when it is empty and others follow.
    if (!allValues) break;
    // Latin-1 bytes 41 00 00 42 give "A / B": the empty second value cuts the text back to "A"
    // before the third adds its join.
    if (text.size() == start) text.resize(before);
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
