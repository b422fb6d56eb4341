#pragma once

#include <array>
#include <string_view>

namespace quavora {

// The position of the selected entry of a text comparison list; -1 means nothing selected.
enum TextMode : int {
  kTextEqual = 0,           // "is equal to"
  kTextContains = 1,        // "contains the text"
  kTextContainsWord = 2,    // "contains the word"
  kTextStartsWith = 3,      // "starts with the text"
  kTextStartsWithWord = 4,  // "starts with the word"
  kTextEndsWith = 5,        // "ends with the text"
  kTextEndsWithWord = 6,    // "ends with the word"
  // Appended to the seven: the value is empty (the criterion's text is not looked at), and the
  // exact negation of "contains the text".
  kTextEmpty = 7,        // "is empty"
  kTextNotContains = 8,  // "does not contain the text"
};

// The space is the only character that can stand before a word; the other six may stand
// directly after one when a space (or the end of the field) follows them.
inline constexpr std::array<char, 7> WordSeparators{' ', '.', ',', ';', '!', '?', ':'};

// How both texts are folded before they are compared.
struct TextFold {
  // Case ignored: ASCII A-Z alone, or with allLetters Unicode full case folding.
  bool ignoreCase = false;
  // Accents removed and case beyond A-Z folded (base/unicodefold.h), and words made of the
  // letters, digits and marks of every script.
  bool allLetters = false;
};

// Whether `field` satisfies `criterion` under `mode` (a TextMode, or any other integer,
// which never matches). Byte comparisons of the two texts as `fold` folds them; without
// allLetters only ASCII A-Z is folded, and only the WordSeparators bound a word. Neither text
// is changed: folding works on the function's own copies. "Is empty" holds for an empty field
// whatever the criterion; "does not contain the text" holds exactly where "contains the text"
// does not, so an empty field meets it for every criterion.
bool MatchText(int mode, std::string_view field, std::string_view criterion, TextFold fold);

}  // namespace quavora
