// MatchText on arbitrary field and criterion bytes, every mode and both case settings: no
// crash, and the modes keep the relations that hold between them by definition. The field
// also goes through the Latin-1 folding of tag text, which keeps ASCII as it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // First byte: mode -3..11 and the case flag; second byte: where the field ends.
  const int extraMode = static_cast<int>(data[0] % 15) - 3;
  const bool ignoreCase = (data[0] & 0x80) != 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t split = data[1] % (rest.size() + 1);
  const std::string_view field = rest.substr(0, split);
  const std::string_view criterion = rest.substr(split);

  bool result[7];
  for (int mode = 0; mode < 7; ++mode) {
    result[mode] = quavora::MatchText(mode, field, criterion, ignoreCase);
    // Ignoring case is the same as comparing the folded texts.
    const bool folded =
        quavora::MatchText(mode, FoldAscii(field), FoldAscii(criterion), /*ignoreCase=*/false);
    if (ignoreCase) QUAVORA_FUZZ_CHECK(result[mode] == folded);
  }
  if (extraMode < 0 || extraMode > quavora::kTextNotContains)
    QUAVORA_FUZZ_CHECK(!quavora::MatchText(extraMode, field, criterion, ignoreCase));
  // "Is empty" looks at the field alone; "does not contain the text" negates "contains".
  QUAVORA_FUZZ_CHECK(quavora::MatchText(quavora::kTextEmpty, field, criterion, ignoreCase) ==
                     field.empty());
  QUAVORA_FUZZ_CHECK(quavora::MatchText(quavora::kTextNotContains, field, criterion, ignoreCase) ==
                     !result[quavora::kTextContains]);

  const std::string f = ignoreCase ? FoldAscii(field) : std::string(field);
  const std::string c = ignoreCase ? FoldAscii(criterion) : std::string(criterion);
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
