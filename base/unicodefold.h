#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quavora {

// The fold writes at most this many bytes for each byte it reads (U+1D160, a musical note of
// four bytes, becomes three code points of four bytes each).
inline constexpr std::size_t kMaxFoldGrowth = 3;

// Accents and case beyond A-Z, folded the same way on every system from the build's tables:
// with foldCase, Unicode full case folding (CaseFolding.txt, statuses C and F: "ß" becomes
// "ss", "İ" "i̇", "ς" "σ"; the Turkic rules are left out, so dotless "ı" stays); then the
// canonical decomposition without the marks of the Combining Diacritical Marks blocks
// (U+0300-036F, 1AB0-1AFF, 1DC0-1DFF, 20D0-20FF, FE20-FE2F), composed again, so "é" and
// "e" + U+0301 both become "e" while "ガ" stays "ガ", precomposed or not, and Indic vowel
// signs stay. A byte that does not belong to well-formed UTF-8 is written as it is and the
// rest is still folded. ASCII comes out as it went in, but for A-Z with foldCase.
//
// Writes to `out`, which holds at least kMaxFoldGrowth * text.size() bytes, and returns how
// many it wrote. Allocates nothing.
std::size_t FoldUnicode(std::string_view text, bool foldCase, char* out);
std::string FoldUnicode(std::string_view text, bool foldCase);

// Whether a code point is a letter, a digit or a mark (general categories L*, N*, M*): the
// characters of a word when words are taken in every script.
bool IsWordCharacter(char32_t c);

// Whether the character that starts at `pos` of `text`, or ends just before it, is a word
// character. A byte outside well-formed UTF-8 counts as one: it is most likely a letter of
// another encoding, which the separator rule would not have taken as a boundary either. Both
// need a `pos` inside the text (After: below its size; Before: above 0).
bool IsWordCharacterAt(std::string_view text, std::size_t pos);
bool IsWordCharacterBefore(std::string_view text, std::size_t pos);

// The size of the fold's tables in bytes, and the version of Unicode they were made from
// ("15.0.0").
std::size_t UnicodeFoldTableBytes();
std::string_view UnicodeFoldVersion();

}  // namespace quavora
