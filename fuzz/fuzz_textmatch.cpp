// MatchText on arbitrary field and criterion bytes, every mode, both case settings, with and
// without the fold of every letter: no crash, and the modes keep the relations that hold
// between them by definition. The field also goes through the Latin-1 folding of tag text,
// which keeps ASCII as it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/unicodefold.h"
#include "base/utf8.h"
#include "fuzz/fuzzcheck.h"
#include "search/textmatch.h"
#include "tags/searchtags.h"

namespace {

std::string FoldAscii(std::string_view text) {
  std::string folded(text);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// Whether a text is well-formed UTF-8 throughout.
bool WellFormed(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = quavora::Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // First byte: mode -3..11 and the case flag; second byte: where the field ends, and whether
  // every letter is folded.
  const int extraMode = static_cast<int>(data[0] % 15) - 3;
  const bool ignoreCase = (data[0] & 0x80) != 0;
  const bool allLetters = (data[1] & 0x80) != 0;
  const quavora::TextFold fold{.ignoreCase = ignoreCase, .allLetters = allLetters};
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t split = (data[1] & 0x7F) % (rest.size() + 1);
  const std::string_view field = rest.substr(0, split);
  const std::string_view criterion = rest.substr(split);

  bool result[7];
  for (int mode = 0; mode < 7; ++mode) {
    result[mode] = quavora::MatchText(mode, field, criterion, fold);
    // Ignoring case is the same as comparing the folded texts.
    const bool folded = quavora::MatchText(mode, FoldAscii(field), FoldAscii(criterion), {});
    if (ignoreCase && !allLetters) QUAVORA_FUZZ_CHECK(result[mode] == folded);
  }
  if (extraMode < 0 || extraMode > quavora::kTextNotContains)
    QUAVORA_FUZZ_CHECK(!quavora::MatchText(extraMode, field, criterion, fold));
  // "Is empty" looks at the field alone; "does not contain the text" negates "contains".
  QUAVORA_FUZZ_CHECK(quavora::MatchText(quavora::kTextEmpty, field, criterion, fold) ==
                     field.empty());
  QUAVORA_FUZZ_CHECK(quavora::MatchText(quavora::kTextNotContains, field, criterion, fold) ==
                     !result[quavora::kTextContains]);

  std::string f, c;
  if (allLetters) {
    f = quavora::FoldUnicode(field, ignoreCase);
    c = quavora::FoldUnicode(criterion, ignoreCase);
    QUAVORA_FUZZ_CHECK(f.size() <= quavora::kMaxFoldGrowth * field.size());
    QUAVORA_FUZZ_CHECK(!WellFormed(field) || WellFormed(f));
    // ASCII folds as the case rule of A-Z alone does.
    bool ascii = true;
    for (char ch : field) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
    if (ascii) QUAVORA_FUZZ_CHECK(f == (ignoreCase ? FoldAscii(field) : std::string(field)));
  } else {
    f = ignoreCase ? FoldAscii(field) : std::string(field);
    c = ignoreCase ? FoldAscii(criterion) : std::string(criterion);
  }
  const bool found = !c.empty() && f.find(c) != std::string::npos;
  QUAVORA_FUZZ_CHECK(result[quavora::kTextEqual] == (f == c));
  QUAVORA_FUZZ_CHECK(result[quavora::kTextContains] == found);
  QUAVORA_FUZZ_CHECK(result[quavora::kTextStartsWith] == (found && f.find(c) == 0));
  // Starting with the word is starting with the text where that first occurrence is a word.
  QUAVORA_FUZZ_CHECK(result[quavora::kTextStartsWithWord] ==
                     (result[quavora::kTextStartsWith] && result[quavora::kTextContainsWord]));
  for (int mode = 2; mode < 7; ++mode)
    if (result[mode]) QUAVORA_FUZZ_CHECK(found);
  if (result[quavora::kTextEndsWithWord]) QUAVORA_FUZZ_CHECK(result[quavora::kTextEndsWith]);

  const std::string latin1 = quavora::FoldTagText(field);
  QUAVORA_FUZZ_CHECK(latin1.size() >= field.size() && latin1.size() <= 2 * field.size());
  bool ascii = true;
  for (char ch : field) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
  if (ascii) QUAVORA_FUZZ_CHECK(latin1 == field);
  return 0;
}
