#include "tags/frametext.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/intread.h"
#include "tags/genretable.h"
#include "tags/standardtext.h"

namespace quavora {

namespace {

constexpr char kUtf16Encoding = 1;
constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsUtf16(std::string_view stored) { return !stored.empty() && stored[0] == kUtf16Encoding; }

constexpr unsigned char kMarkerMask = 0xF8;
constexpr unsigned char kEncodingMask = 0x03;
constexpr std::size_t kLanguageBytes = 3;

bool IsStandard(std::string_view stored) {
  return !stored.empty() && (static_cast<unsigned char>(stored[0]) & kMarkerMask) == kStandardText;
}

bool IsUtf8(std::string_view stored) { return IsUtf16(stored) || IsStandard(stored); }

std::uint8_t EncodingOf(std::string_view stored) {
  return static_cast<unsigned char>(stored[0]) & kEncodingMask;
}

void SetUtf8(bool* utf8, bool value) {
  if (utf8 != nullptr) *utf8 = value;
}

std::string_view Trimmed(std::string_view text) {
  // A stored frame ends in a long zero fill: pass over it a block and then a word at a time
  // and find its last non-zero byte within the word; the blanks before that go one by one.
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  constexpr std::size_t kBlockWords = 8;
  auto wordBefore = [&](std::size_t end) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + end - kWord, kWord);
    return word;
  };
  std::size_t n = text.size();
  while (n >= kBlockWords * kWord) {
    std::uint64_t any = 0;
    for (std::size_t k = 0; k < kBlockWords; ++k) any |= wordBefore(n - k * kWord);
    if (any != 0) break;
    n -= kBlockWords * kWord;
  }
  while (n >= kWord && wordBefore(n) == 0) n -= kWord;
  if constexpr (std::endian::native == std::endian::little) {
    if (n >= kWord) n -= static_cast<std::size_t>(std::countl_zero(wordBefore(n))) / 8;
  }
  text = text.substr(0, n);
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The text trimmed in place: decoded text seldom has anything to trim.
std::string TrimmedText(std::string text) {
  const std::string_view kept = Trimmed(text);
  if (kept.size() == text.size()) return text;
  return std::string(kept);
}

// Writes the UTF-8 form of a character of the Basic Multilingual Plane; returns its length.
std::size_t AppendUtf8(char* out, char32_t code) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (code >> 12));
  out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (code & 0x3F));
  return 3;
}

// The UTF-8 text of 16-bit units (low byte first) that follow an encoding byte.
std::string DecodeUtf16Units(std::string_view units) {
  // A stored frame holds at most 249 units of at most 3 UTF-8 bytes each; longer input (a
  // caller's own text) goes through a string that grows.
  constexpr std::size_t kStackUnits = 256;
  char small[kStackUnits * 3];
  std::string large;
  const std::size_t count = units.size() / 2;
  char* out = small;
  if (count > kStackUnits) {
    large.resize(count * 3);
    out = large.data();
  }
  std::size_t length = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const auto low = static_cast<unsigned char>(units[2 * k]);
    const auto high = static_cast<unsigned char>(units[2 * k + 1]);
    const char32_t unit = static_cast<char32_t>(low | (high << 8));
    if (unit == 0) break;
    if (low == 0xFF) continue;  // drops the byte order mark FF FE
    // Units are converted one at a time, so a surrogate half never names a character.
    length +=
        AppendUtf8(out + length, unit >= 0xD800 && unit <= 0xDFFF ? kReplacementCharacter : unit);
  }
  return std::string(Trimmed(std::string_view(out, length)));
}

std::string DecodeUtf16(std::string_view stored) { return DecodeUtf16Units(stored.substr(1)); }

}  // namespace

std::string FrameText(std::string_view stored, bool* utf8) {
  SetUtf8(utf8, IsUtf8(stored));
  if (IsStandard(stored)) {
    return TrimmedText(DecodeStandardText(EncodingOf(stored), stored.substr(1)));
  }
  if (IsUtf16(stored)) return DecodeUtf16(stored);
  return std::string(Trimmed(stored));
}

std::string FrameTextOr(std::string_view stored, std::string_view fallback, bool* utf8) {
  std::string text = FrameText(stored, utf8);
  return text.empty() ? FrameText(fallback, utf8) : text;
}

std::uint16_t TrackNumber(std::string_view stored) { return TrackNumberOfText(FrameText(stored)); }

std::uint16_t TrackNumberOfText(std::string_view text) {
  const std::string_view number = text.substr(0, text.find('/'));
  const std::optional<std::int32_t> value = ReadInteger(number);
  return value ? static_cast<std::uint16_t>(static_cast<std::uint32_t>(*value) & 0xFFFF) : 0;
}

std::string ReleaseYear(std::string_view year, std::string_view date, bool* utf8) {
  std::string text = FrameText(year, utf8);
  if (!text.empty()) return text;
  return FrameText(date, utf8).substr(0, 4);
}

std::string GenreText(std::string_view stored, bool* utf8) {
  std::string text = FrameText(stored, utf8);
  const std::size_t close = text.find(')');
  if (close == std::string::npos || close != text.size() - 1) return text;
  std::string number = text.substr(0, close);
  if (const std::size_t open = number.find('('); open != std::string::npos) number.erase(open, 1);
  const std::optional<std::int32_t> value = ReadInteger(number);
  if (!value || *value < 0 || *value >= kGenreCount) return text;
  SetUtf8(utf8, true);
  return std::string(GenreTable[static_cast<std::size_t>(*value)]);
}

std::string DescribedText(std::string_view stored, bool withLanguage, bool* utf8) {
  SetUtf8(utf8, IsUtf8(stored));
  if (stored.empty()) return {};
  if (IsStandard(stored)) {
    const std::uint8_t encoding = EncodingOf(stored);
    std::string_view rest = stored.substr(1);
    if (withLanguage) rest.remove_prefix(std::min(kLanguageBytes, rest.size()));
    const std::optional<std::string_view> text = AfterDescription(encoding, rest);
    if (!text) return {};
    return TrimmedText(DecodeStandardText(withLanguage ? encoding : kLatin1Encoding, *text));
  }
  const char encoding = stored[0];
  std::string_view rest = stored.substr(std::min<std::size_t>(withLanguage ? 4 : 1, stored.size()));
  std::size_t end = std::string_view::npos;  // the description's terminator, included
  if (encoding == kUtf16Encoding) {
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2) {
      if (rest[i] == 0 && rest[i + 1] == 0) {
        end = i + 2;
        break;
      }
    }
  } else if (const std::size_t zero = rest.find('\0'); zero != std::string_view::npos) {
    end = zero + 1;
  }
  if (end != std::string_view::npos) rest.remove_prefix(end);
  // FrameText of the encoding byte followed by the rest, without building that text: a
  // 16-bit text is decoded from the rest, and an 8-bit one is the rest trimmed, since the
  // encoding byte (0) is itself trimmed away.
  if (encoding == kUtf16Encoding) return DecodeUtf16Units(rest);
  if (static_cast<unsigned char>(encoding) <= 32) return std::string(Trimmed(rest));
  std::string text(1, encoding);
  text += rest;
  return FrameText(text, utf8);
}

}  // namespace quavora
