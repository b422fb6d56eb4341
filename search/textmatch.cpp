#include "search/textmatch.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "base/asciifold.h"
#include "base/unicodefold.h"

namespace quavora {
namespace {

// Fields and criteria are usually short; fold those on the stack so the per-file test does
// not allocate.
inline constexpr std::size_t kStackFoldBytes = 256;

// A folded copy of a text, held on the stack when it is short: lower-cased (ASCII A-Z only),
// or folded in every letter.
class FoldedText {
 public:
  FoldedText(std::string_view text, TextFold fold) {
    const std::size_t room = fold.allLetters ? text.size() * kMaxFoldGrowth : text.size();
    char* out = small_;
    if (room > sizeof small_) {
      large_.resize(room);
      out = large_.data();
    }
    std::size_t length = text.size();
    if (fold.allLetters) {
      length = FoldUnicode(text, fold.ignoreCase, out);
    } else {
      std::transform(text.begin(), text.end(), out, AsciiLower);
    }
    view_ = std::string_view(out, length);
  }
  FoldedText(const FoldedText&) = delete;
  FoldedText& operator=(const FoldedText&) = delete;

  std::string_view view() const { return view_; }

 private:
  char small_[kStackFoldBytes * kMaxFoldGrowth];
  std::string large_;
  std::string_view view_;
};

bool IsWordSeparator(char c) {
  return std::find(WordSeparators.begin(), WordSeparators.end(), c) != WordSeparators.end();
}

// What bounds a word.
enum class WordRule {
  kSeparators,   // the WordSeparators alone, as below
  kEveryScript,  // whatever is no letter, digit or mark of any script
};

// The occurrence neither continues a word that stands before it nor one that follows it.
bool StandsAsWord(std::string_view field, std::size_t pos, std::size_t length) {
  const std::size_t end = pos + length;
  const bool left =
      pos == 0 || !IsWordCharacterBefore(field, pos) || !IsWordCharacterAt(field, pos);
  const bool right =
      end >= field.size() || !IsWordCharacterAt(field, end) || !IsWordCharacterBefore(field, end);
  return left && right;
}

// With the separators, only a space can stand before a word; after it a space, or one
// separator followed by a space. Positions beyond the end of the field count as spaces.
bool PassesWordTest(std::string_view field, std::size_t pos, std::size_t length, WordRule words) {
  if (words == WordRule::kEveryScript) return StandsAsWord(field, pos, length);
  if (pos > 0 && field[pos - 1] != ' ') return false;
  const std::size_t after = pos + length;
  const char c1 = after < field.size() ? field[after] : ' ';
  const char c2 = after + 1 < field.size() ? field[after + 1] : ' ';
  return c1 == ' ' || (IsWordSeparator(c1) && c2 == ' ');
}

// Where the criterion ends the field, or ends it but for one last word separator (at most
// one is allowed); npos when neither holds. The exact ending is preferred.
std::size_t EndingOccurrence(std::string_view field, std::string_view criterion) {
  const std::size_t n = criterion.size();
  if (n == 0 || field.size() < n) return std::string_view::npos;
  if (field.ends_with(criterion)) return field.size() - n;
  if (field.size() > n && IsWordSeparator(field.back()) &&
      field.substr(field.size() - 1 - n, n) == criterion) {
    return field.size() - 1 - n;
  }
  return std::string_view::npos;
}

bool Decide(int mode, std::string_view field, std::string_view criterion, WordRule words) {
  constexpr std::size_t npos = std::string_view::npos;
  const std::size_t n = criterion.size();
  // An empty criterion is never found, not even in an empty field.
  const auto first = [&] { return n == 0 ? npos : field.find(criterion); };
  const auto starts = [&] { return n > 0 && field.starts_with(criterion); };

  switch (mode) {
    case kTextEqual:
      return field == criterion;
    case kTextContains:
      return first() != npos;
    case kTextContainsWord: {
      // Only the first occurrence counts, even when a later one stands alone.
      const std::size_t pos = first();
      return pos != npos && PassesWordTest(field, pos, n, words);
    }
    case kTextStartsWith:
      return starts();
    case kTextStartsWithWord:
      return starts() && PassesWordTest(field, 0, n, words);
    case kTextEndsWith:
      return EndingOccurrence(field, criterion) != npos;
    case kTextEndsWithWord: {
      // The occurrence at the end is tested, not the first one.
      const std::size_t pos = EndingOccurrence(field, criterion);
      return pos != npos && PassesWordTest(field, pos, n, words);
    }
    default:
      return false;
  }
}

}  // namespace

bool MatchText(int mode, std::string_view field, std::string_view criterion, TextFold fold) {
  if (mode == kTextEmpty) return field.empty();
  if (mode == kTextNotContains) return !MatchText(kTextContains, field, criterion, fold);
  if (mode < kTextEqual || mode > kTextEndsWithWord) return false;
  const WordRule words = fold.allLetters ? WordRule::kEveryScript : WordRule::kSeparators;
  if (!fold.ignoreCase && !fold.allLetters) return Decide(mode, field, criterion, words);
  const FoldedText foldedField(field, fold);
  const FoldedText foldedCriterion(criterion, fold);
  return Decide(mode, foldedField.view(), foldedCriterion.view(), words);
}

}  // namespace quavora
