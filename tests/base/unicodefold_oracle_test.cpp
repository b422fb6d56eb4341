// The fold beside utf8proc's case folding, decomposition, mark stripping and composition, over
// every code point where the two rules agree: utf8proc strips every mark, the fold only those
// of the Combining Diacritical Marks blocks, so code points whose decomposition holds another
// mark are left out, and so is the one mark that case folding changes. utf8proc is a Linux
// package; elsewhere the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/unicodefold.h"
#include "base/utf8.h"

#ifdef QUAVORA_HAVE_UTF8PROC
#include <utf8proc.h>
#endif

namespace quavora {
namespace {

#ifdef QUAVORA_HAVE_UTF8PROC

bool StrippedBlock(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE20 && c <= 0xFE2F);
}

bool IsMark(utf8proc_int32_t c) {
  const utf8proc_category_t category = utf8proc_category(c);
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC ||
         category == UTF8PROC_CATEGORY_ME;
}

std::string Map(const std::string& text, int options) {
  utf8proc_uint8_t* out = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.c_str()), 0, &out,
                   static_cast<utf8proc_option_t>(UTF8PROC_NULLTERM | UTF8PROC_STABLE | options));
  std::string result;
  if (length >= 0) result.assign(reinterpret_cast<const char*>(out), length);
  std::free(out);
  return result;
}

// Whether the code points of a UTF-8 text hold a mark outside the stripped blocks.
bool HoldsOtherMark(const std::string& text) {
  for (utf8proc_ssize_t i = 0; i < static_cast<utf8proc_ssize_t>(text.size());) {
    utf8proc_int32_t c = 0;
    const utf8proc_ssize_t n =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()) + i,
                         static_cast<utf8proc_ssize_t>(text.size()) - i, &c);
    if (n <= 0) return true;
    if (IsMark(c) && !StrippedBlock(static_cast<char32_t>(c))) return true;
    i += n;
  }
  return false;
}

class Utf8procOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    if (UnicodeFoldVersion() != utf8proc_unicode_version()) {
      GTEST_SKIP() << "utf8proc knows Unicode " << utf8proc_unicode_version()
                   << ", the tables were made from " << UnicodeFoldVersion();
    }
  }
};

TEST_F(Utf8procOracle, FoldsEveryCodePointAsUtf8procWhereTheRulesAgree) {
  int compared = 0;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) ||
        utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_CN) {
      continue;
    }
    std::string text;
    AppendUtf8(text, c);
    for (bool foldCase : {false, true}) {
      const int caseOption = foldCase ? UTF8PROC_CASEFOLD : 0;
      if (HoldsOtherMark(Map(text, UTF8PROC_DECOMPOSE | caseOption))) continue;
      // utf8proc strips a mark before it folds its case, the fold after: the Greek
      // ypogegrammeni U+0345 becomes iota in the fold, nothing in utf8proc.
      if (foldCase && Map(text, UTF8PROC_DECOMPOSE).find("\xCD\x85") != std::string::npos) {
        continue;
      }
      const std::string expected = Map(text, UTF8PROC_COMPOSE | UTF8PROC_STRIPMARK | caseOption);
      ASSERT_EQ(FoldUnicode(text, foldCase), expected)
          << "U+" << std::hex << static_cast<unsigned>(c) << (foldCase ? ", case folded" : "");
      ++compared;
    }
  }
  // Most of the assigned code points, both ways.
  EXPECT_GT(compared, 500000);
}

TEST_F(Utf8procOracle, ComposesDecomposedTextAsUtf8proc) {
  // Each code point whose decomposition keeps a mark, written decomposed, composes to what
  // utf8proc composes (marks of the stripped blocks aside, which the fold removes).
  int compared = 0;
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) ||
        utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_CN) {
      continue;
    }
    std::string text;
    AppendUtf8(text, c);
    const std::string decomposed = Map(text, UTF8PROC_DECOMPOSE);
    if (decomposed == text || !HoldsOtherMark(decomposed)) continue;
    bool stripped = false;
    for (std::size_t i = 0; i < decomposed.size();) {
      utf8proc_int32_t d = 0;
      i += utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(decomposed.data()) + i,
                            static_cast<utf8proc_ssize_t>(decomposed.size() - i), &d);
      stripped = stripped || StrippedBlock(static_cast<char32_t>(d));
    }
    if (stripped) continue;
    ASSERT_EQ(FoldUnicode(decomposed, false), Map(decomposed, UTF8PROC_COMPOSE))
        << "U+" << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(FoldUnicode(decomposed, false), FoldUnicode(text, false))
        << "U+" << std::hex << static_cast<unsigned>(c);
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

TEST_F(Utf8procOracle, TakesTheLettersDigitsAndMarksOfUtf8procAsWordCharacters) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
    const bool word = category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_NO;
    ASSERT_EQ(IsWordCharacter(c), word) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

#else

TEST(Utf8procOracle, Skipped) {
  GTEST_SKIP() << "utf8proc (libutf8proc-dev) was not found when the tests were built";
}

#endif

}  // namespace
}  // namespace quavora
