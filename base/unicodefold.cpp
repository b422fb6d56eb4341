#include "base/unicodefold.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "base/asciifold.h"
#include "base/unicodefoldtables.h"
#include "base/utf8.h"

namespace quavora {
namespace {

using unicodefold::FoldRecord;

// A run of more combining marks than this, after those the fold removes, is ordered and
// composed in pieces of this length; real text holds a handful at most.
inline constexpr std::size_t kMaxMarks = 32;

constexpr char32_t kHangulFirst = 0xAC00;
constexpr char32_t kLeadFirst = 0x1100;
constexpr char32_t kVowelFirst = 0x1161;
constexpr char32_t kTrailBase = 0x11A7;  // one before the first trailing consonant
constexpr char32_t kLeadCount = 19, kVowelCount = 21, kTrailCount = 28;
constexpr char32_t kHangulCount = kLeadCount * kVowelCount * kTrailCount;

const FoldRecord& RecordOf(char32_t c) {
  using namespace unicodefold;
  if (c >= kFoldEnd) return kRecords[0];
  const unsigned block = kFoldStage1[c >> kFoldShift];
  return kRecords[kFoldStage2[(block << kFoldShift) + (c & ((1u << kFoldShift) - 1))]];
}

char32_t Decode(std::string_view text, std::size_t i, std::size_t length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  if (length == 1) return byte(0);
  static constexpr unsigned char kLeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
  char32_t c = byte(0) & kLeadMask[length];
  for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (byte(k) & 0x3F);
  return c;
}

char* WriteUtf8(char* out, char32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The composite of two code points, 0 when they do not compose.
char32_t ComposePair(char32_t first, char32_t second) {
  if (first >= kLeadFirst && first < kLeadFirst + kLeadCount && second >= kVowelFirst &&
      second < kVowelFirst + kVowelCount) {
    return kHangulFirst + ((first - kLeadFirst) * kVowelCount + second - kVowelFirst) * kTrailCount;
  }
  if (first >= kHangulFirst && first < kHangulFirst + kHangulCount &&
      (first - kHangulFirst) % kTrailCount == 0 && second > kTrailBase &&
      second < kTrailBase + kTrailCount) {
    return first + (second - kTrailBase);
  }
  const unicodefold::CompositionPair* begin = unicodefold::kPairs;
  const unicodefold::CompositionPair* end = begin + unicodefold::kPairCount;
  const auto* at = std::lower_bound(begin, end, std::pair{first, second},
                                    [](const unicodefold::CompositionPair& p, const auto& key) {
                                      return std::pair{p.first, p.second} < key;
                                    });
  return at != end && at->first == first && at->second == second ? at->composite : 0;
}

// Canonical composition (as in NFC) of the folded code points, written as UTF-8 as each
// starter is settled: a starter waits for the marks after it, which are put in canonical order
// and join it where the pair table says so, and for the next starter, which may join it too.
class Composer {
 public:
  explicit Composer(char* out) : begin_(out), out_(out) {}

  // ASCII, which composes with nothing: written at once, after what waits.
  void PutAscii(char c) {
    Settle();
    *out_++ = c;
  }

  void Put(char32_t c, const FoldRecord& record) {
    if (record.combiningClass != 0) {
      // The marks beyond a full run start a run of their own, without a starter.
      if (marks_ == kMaxMarks) Settle();
      mark_[marks_] = c;
      class_[marks_] = record.combiningClass;
      ++marks_;
      return;
    }
    Compose();
    if (hasStarter_ && marks_ == 0 && (record.flags & unicodefold::kComposesSecond) != 0) {
      if (const char32_t composite = ComposePair(starter_, c); composite != 0) {
        starter_ = composite;
        return;
      }
    }
    Write();
    starter_ = c;
    hasStarter_ = true;
  }

  // A byte outside well-formed UTF-8: it stays, and nothing composes across it.
  void PutByte(char b) {
    Settle();
    *out_++ = b;
  }

  std::size_t Finish() {
    Settle();
    return static_cast<std::size_t>(out_ - begin_);
  }

 private:
  // Writes what waits; nothing waits afterwards.
  void Settle() {
    if (!hasStarter_ && marks_ == 0) return;
    Compose();
    Write();
  }

  // Puts the waiting marks in canonical order (a stable sort by class) and lets each join the
  // starter unless a kept mark of the same class stands between them.
  void Compose() {
    if (marks_ == 0) return;
    for (std::size_t i = 1; i < marks_; ++i) {
      const char32_t c = mark_[i];
      const std::uint8_t k = class_[i];
      std::size_t j = i;
      for (; j > 0 && class_[j - 1] > k; --j) {
        mark_[j] = mark_[j - 1];
        class_[j] = class_[j - 1];
      }
      mark_[j] = c;
      class_[j] = k;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < marks_; ++i) {
      const bool blocked = kept > 0 && class_[kept - 1] >= class_[i];
      if (hasStarter_ && !blocked) {
        if (const char32_t composite = ComposePair(starter_, mark_[i]); composite != 0) {
          starter_ = composite;
          continue;
        }
      }
      mark_[kept] = mark_[i];
      class_[kept] = class_[i];
      ++kept;
    }
    marks_ = kept;
  }

  void Write() {
    if (hasStarter_) out_ = WriteUtf8(out_, starter_);
    for (std::size_t i = 0; i < marks_; ++i) out_ = WriteUtf8(out_, mark_[i]);
    hasStarter_ = false;
    marks_ = 0;
  }

  char* begin_;
  char* out_;
  char32_t starter_ = 0;
  bool hasStarter_ = false;
  std::array<char32_t, kMaxMarks> mark_{};
  std::array<std::uint8_t, kMaxMarks> class_{};
  std::size_t marks_ = 0;
};

// The length of the ASCII that starts the text, eight bytes at a time.
std::size_t AsciiPrefix(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

void PutFolded(Composer& composer, char32_t c) {
  if (c < 0x80) {
    composer.PutAscii(static_cast<char>(c));
  } else {
    composer.Put(c, RecordOf(c));
  }
}

}  // namespace

std::size_t FoldUnicode(std::string_view text, bool foldCase, char* out) {
  // The ASCII before the first other byte folds alone: ASCII composes with nothing.
  const std::size_t ascii = AsciiPrefix(text);
  const auto end = text.begin() + static_cast<std::ptrdiff_t>(ascii);
  if (foldCase) {
    std::transform(text.begin(), end, out, AsciiLower);
  } else {
    std::copy(text.begin(), end, out);
  }
  if (ascii == text.size()) return ascii;
  std::size_t i = ascii;
  Composer composer(out + i);
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      composer.PutAscii(foldCase ? AsciiLower(text[i]) : text[i]);
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      composer.PutByte(text[i]);
      ++i;
      continue;
    }
    const char32_t c = Decode(text, i, length);
    i += length;
    const FoldRecord& record = RecordOf(c);
    const std::uint16_t mapping = foldCase ? record.caseFolded : record.caseKept;
    if (mapping == unicodefold::kIdentity) {
      composer.Put(c, record);
      continue;
    }
    const char32_t* folded = unicodefold::kPool + (mapping & unicodefold::kMappingOffsetMask);
    const std::size_t count = mapping >> unicodefold::kMappingLengthShift;
    for (std::size_t k = 0; k < count; ++k) PutFolded(composer, folded[k]);
  }
  return ascii + composer.Finish();
}

std::string FoldUnicode(std::string_view text, bool foldCase) {
  std::string out(text.size() * kMaxFoldGrowth, '\0');
  out.resize(FoldUnicode(text, foldCase, out.data()));
  return out;
}

bool IsWordCharacter(char32_t c) {
  using namespace unicodefold;
  if (c >= kWordEnd) return false;
  const char32_t word = c / 64;
  const unsigned block = kWordStage1[word >> kWordShift];
  const std::uint64_t bits = kWordStage2[(block << kWordShift) + (word & ((1u << kWordShift) - 1))];
  return ((bits >> (c % 64)) & 1) != 0;
}

bool IsWordCharacterAt(std::string_view text, std::size_t pos) {
  const std::size_t length = Utf8SequenceLength(text, pos);
  return length == 0 || IsWordCharacter(Decode(text, pos, length));
}

bool IsWordCharacterBefore(std::string_view text, std::size_t pos) {
  // A well-formed character is at most four bytes long and starts with a byte that does not
  // continue one.
  for (std::size_t length = 1; length <= 4 && length <= pos; ++length) {
    const std::size_t start = pos - length;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) continue;
    return Utf8SequenceLength(text, start) != length ||
           IsWordCharacter(Decode(text, start, length));
  }
  return true;  // a byte that continues nothing
}

std::size_t UnicodeFoldTableBytes() { return unicodefold::kTableBytes; }

std::string_view UnicodeFoldVersion() { return unicodefold::kVersion; }

}  // namespace quavora
