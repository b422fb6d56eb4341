#include "tags/frametext.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "search/intread.h"
#include "tags/genretable.h"

namespace quavora {

namespace {

constexpr char kUtf16Encoding = 1;
constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsUtf16(std::string_view stored) { return !stored.empty() && stored[0] == kUtf16Encoding; }

void SetUtf8(bool* utf8, bool value) {
  if (utf8 != nullptr) *utf8 = value;
}

std::string_view Trimmed(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  // Stored texts end in up to 500 zero bytes; pass over them 8 at a time.
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  while (text.size() >= kWord) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + text.size() - kWord, kWord);
    if (word != 0) break;
    text.remove_suffix(kWord);
  }
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  return text;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

std::string DecodeUtf16(std::string_view stored) {
  std::string out;
  const std::size_t units = (stored.size() - 1) / 2;
  for (std::size_t k = 1; k <= units; ++k) {
    const auto low = static_cast<unsigned char>(stored[2 * k - 1]);
    const auto high = static_cast<unsigned char>(stored[2 * k]);
    const char32_t unit = static_cast<char32_t>(low | (high << 8));
    if (unit == 0) break;
    if (low == 0xFF) continue;  // drops the byte order mark FF FE
    // Units are converted one at a time, so a surrogate half never names a character.
    AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacementCharacter : unit);
  }
  return std::string(Trimmed(out));
}

}  // namespace

std::string FrameText(std::string_view stored, bool* utf8) {
  SetUtf8(utf8, IsUtf16(stored));
  if (IsUtf16(stored)) return DecodeUtf16(stored);
  return std::string(Trimmed(stored));
}

std::string FrameTextOr(std::string_view stored, std::string_view fallback, bool* utf8) {
  std::string text = FrameText(stored, utf8);
  return text.empty() ? FrameText(fallback, utf8) : text;
}

std::uint16_t TrackNumber(std::string_view stored) {
  const std::string text = FrameText(stored);
  const std::string_view number = std::string_view(text).substr(0, text.find('/'));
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
  SetUtf8(utf8, IsUtf16(stored));
  if (stored.empty()) return {};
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
  std::string text(1, encoding);
  text += rest;
  return FrameText(text, utf8);
}

}  // namespace quavora
