#include "base/unicodefold.h"

#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"

namespace quavora {
namespace {

struct FoldCase {
  const char* name;
  std::string text;
  bool foldCase;
  std::string folded;
};

class FoldTable : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldTable, FoldsAsListed) {
  const FoldCase& c = GetParam();
  EXPECT_EQ(FoldUnicode(c.text, c.foldCase), c.folded) << "'" << c.text << "'";
}

const FoldCase kFolds[] = {
    {"ascii_kept", "Love, Peace & 42!", false, "Love, Peace & 42!"},
    {"ascii_case_folded", "LoVe, PEACE & 42!", true, "love, peace & 42!"},
    {"empty", "", true, ""},
    {"Bjork_accent_removed", "Bj\xC3\xB6rk", false, "Bjork"},
    {"Bjork_case_folded", "BJ\xC3\x96RK", true, "bjork"},
    {"Bjork_capital_accent_kept_case", "BJ\xC3\x96RK", false, "BJORK"},
    {"sharp_s_folds_to_ss",
     "Stra\xC3\x9F"
     "e",
     true, "strasse"},
    {"sharp_s_kept_with_case",
     "Stra\xC3\x9F"
     "e",
     false,
     "Stra\xC3\x9F"
     "e"},
    {"capital_sharp_s_folds_to_ss", "\xE1\xBA\x9E", true, "ss"},
    {"capital_I_dot_folds_to_i", "\xC4\xB0stanbul", true, "istanbul"},
    {"capital_I_dot_keeps_I_with_case", "\xC4\xB0stanbul", false, "Istanbul"},
    {"dotless_i_stays", "\xC4\xB1", true, "\xC4\xB1"},
    {"capital_I_folds_to_dotted_i", "I", true, "i"},
    {"final_sigma_folds_to_sigma",
     "\xCE\x9F\xCE\xB4\xCF\x85\xCF\x83\xCF\x83\xCE\xB5\xCF\x8D\xCF\x82", true,
     "\xCE\xBF\xCE\xB4\xCF\x85\xCF\x83\xCF\x83\xCE\xB5\xCF\x85\xCF\x83"},
    {"capital_sigma_folds_to_sigma", "\xCE\xA3", true, "\xCF\x83"},
    {"final_sigma_kept_with_case", "\xCF\x82", false, "\xCF\x82"},
    {"precomposed_e_acute", "\xC3\xA9t\xC3\xA9", false, "ete"},
    {"decomposed_e_acute", "e\xCC\x81te\xCC\x81", false, "ete"},
    {"capital_E_acute_case_folded", "\xC3\x89t\xC3\xA9", true, "ete"},
    {"several_marks_on_one_letter", "\xE1\xBB\x87", true, "e"},  // ệ
    {"ga_precomposed_stays", "\xE3\x82\xAC", true, "\xE3\x82\xAC"},
    {"ga_decomposed_is_composed", "\xE3\x82\xAB\xE3\x82\x99", true, "\xE3\x82\xAC"},
    {"ka_stays", "\xE3\x82\xAB", true, "\xE3\x82\xAB"},
    {"hiragana_pa_decomposed_is_composed", "\xE3\x81\xAF\xE3\x82\x9A", false, "\xE3\x81\xB1"},
    {"combining_acute_alone_is_removed", "\xCC\x81", true, ""},
    {"combining_mark_at_the_start_is_removed",
     "\xCC\x88"
     "a",
     true, "a"},
    {"voicing_mark_alone_stays", "\xE3\x82\x99", true, "\xE3\x82\x99"},
    {"indic_vowel_sign_stays", "\xE0\xA4\x95\xE0\xA4\xBF", true, "\xE0\xA4\x95\xE0\xA4\xBF"},
    {"excluded_composite_stays_decomposed", "\xE0\xA5\x98", true, "\xE0\xA4\x95\xE0\xA4\xBC"},
    {"nukta_composes_where_allowed", "\xE0\xA4\xA8\xE0\xA4\xBC", true, "\xE0\xA4\xA9"},
    {"hangul_syllable_stays", "\xED\x95\x9C", true, "\xED\x95\x9C"},
    {"hangul_jamo_are_composed", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", true, "\xED\x95\x9C"},
    {"marks_that_stay_in_canonical_order", "\xD7\x91\xD6\xBC\xD6\xB7", false,
     "\xD7\x91\xD6\xB7\xD6\xBC"},
    {"marks_already_in_canonical_order", "\xD7\x91\xD6\xB7\xD6\xBC", false,
     "\xD7\x91\xD6\xB7\xD6\xBC"},
    {"angstrom_sign_is_a", "\xE2\x84\xAB", true, "a"},
    {"kelvin_sign_is_K", "\xE2\x84\xAA", false, "K"},
    {"kelvin_sign_folds_to_k", "\xE2\x84\xAA", true, "k"},
    {"ligature_fi_folds_with_case", "\xEF\xAC\x81", true, "fi"},
    {"ligature_fi_kept_without_case", "\xEF\xAC\x81", false, "\xEF\xAC\x81"},
    {"fullwidth_letter_is_no_compatibility_fold", "\xEF\xBC\xA1", true, "\xEF\xBD\x81"},
    {"cjk_compatibility_ideograph_decomposes", "\xEF\xA4\x80", true, "\xE8\xB1\x88"},
    {"greek_iota_subscript_folds_to_iota", "\xE1\xBE\xB3", true, "\xCE\xB1\xCE\xB9"},
    {"greek_iota_subscript_removed_with_case", "\xE1\xBE\xB3", false, "\xCE\xB1"},
    {"cyrillic_case_folded", "\xD0\x9A\xD0\x98\xD0\x9D\xD0\x9E", true,
     "\xD0\xBA\xD0\xB8\xD0\xBD\xD0\xBE"},
    {"cyrillic_short_i_loses_its_breve", "\xD0\x99", true, "\xD0\xB8"},
    {"invalid_byte_stays_rest_folded", "BJ\xF6RK \xC3\x96", true, "bj\xF6rk o"},
    {"truncated_sequence_stays", "Caf\xC3", true, "caf\xC3"},
    {"stray_continuation_bytes_stay",
     "\x80\xBF"
     "A",
     true,
     "\x80\xBF"
     "a"},
    {"surrogate_bytes_stay",
     "\xED\xA0\x80"
     "\xC3\xA9",
     true,
     "\xED\xA0\x80"
     "e"},
    {"overlong_form_stays", "\xC0\xAF", true, "\xC0\xAF"},
    {"replacement_character_stays", "Bj\xEF\xBF\xBDrk", true, "bj\xEF\xBF\xBDrk"},
    {"nothing_composes_across_an_invalid_byte", "\xE3\x82\xAB\xFF\xE3\x82\x99", true,
     "\xE3\x82\xAB\xFF\xE3\x82\x99"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FoldTable, ::testing::ValuesIn(kFolds),
                         [](const auto& info) { return std::string(info.param.name); });

std::string Utf8(char32_t c) {
  std::string s;
  AppendUtf8(s, c);
  return s;
}

bool Surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

TEST(FoldUnicode, StaysWithinItsGrowthForEveryCodePoint) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (Surrogate(c)) continue;
    const std::string text = Utf8(c);
    for (bool foldCase : {false, true}) {
      ASSERT_LE(FoldUnicode(text, foldCase).size(), kMaxFoldGrowth * text.size())
          << "U+" << std::hex << static_cast<unsigned>(c);
    }
  }
}

TEST(FoldUnicode, FoldingTwiceChangesNothingForEveryCodePoint) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (Surrogate(c)) continue;
    for (bool foldCase : {false, true}) {
      const std::string once = FoldUnicode(Utf8(c), foldCase);
      ASSERT_EQ(FoldUnicode(once, foldCase), once) << "U+" << std::hex << static_cast<unsigned>(c);
    }
  }
}

TEST(FoldUnicode, WritesWellFormedTextForWellFormedText) {
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (Surrogate(c)) continue;
    const std::string folded = FoldUnicode("A" + Utf8(c) + "\xC3\x89", true);
    for (std::size_t i = 0; i < folded.size();) {
      const std::size_t length = Utf8SequenceLength(folded, i);
      ASSERT_NE(length, 0u) << "U+" << std::hex << static_cast<unsigned>(c);
      i += length;
    }
  }
}

TEST(FoldUnicode, WritesIntoTheCallersRoom) {
  const std::string text = "\xF0\x9D\x85\xA0";  // U+1D160, which grows the most
  char room[kMaxFoldGrowth * 4 + 1];
  room[sizeof room - 1] = '#';
  const std::size_t length = FoldUnicode(text, true, room);
  EXPECT_EQ(length, kMaxFoldGrowth * text.size());
  EXPECT_EQ(room[sizeof room - 1], '#');
}

TEST(FoldUnicode, ALongRunOfMarksThatStayIsKeptWhole) {
  // Hebrew points stay; forty of them, beyond the run that is ordered at once.
  std::string text = "\xD7\x91";
  for (int i = 0; i < 40; ++i) text += "\xD6\xB7";
  EXPECT_EQ(FoldUnicode(text, true), text);
}

struct WordCase {
  const char* name;
  char32_t c;
  bool word;
};

class WordTable : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordTable, LettersDigitsAndMarks) {
  EXPECT_EQ(IsWordCharacter(GetParam().c), GetParam().word);
}

const WordCase kWords[] = {
    {"latin_small", U'a', true},
    {"latin_capital", U'Z', true},
    {"ascii_digit", U'7', true},
    {"space", U' ', false},
    {"hyphen", U'-', false},
    {"apostrophe", U'\'', false},
    {"underscore", U'_', false},
    {"o_umlaut", U'\u00F6', true},
    {"sharp_s", U'\u00DF', true},
    {"dotless_i", U'\u0131', true},
    {"final_sigma", U'\u03C2', true},
    {"cjk_ideograph", U'\u6771', true},
    {"cjk_extension_b", U'\U00020000', true},
    {"katakana_ga", U'\u30AC', true},
    {"hangul_syllable", U'\uD55C', true},
    {"arabic_indic_digit", U'\u0663', true},
    {"roman_numeral_twelve", U'\u216B', true},
    {"vulgar_fraction_half", U'\u00BD', true},
    {"combining_acute", U'\u0301', true},
    {"devanagari_vowel_sign_i", U'\u093F', true},
    {"variation_selector_17", U'\U000E0100', true},
    {"no_break_space", U'\u00A0', false},
    {"ideographic_space", U'\u3000', false},
    {"ideographic_full_stop", U'\u3002', false},
    {"left_guillemet", U'\u00AB', false},
    {"em_dash", U'\u2014', false},
    {"right_single_quotation_mark", U'\u2019', false},
    {"replacement_character", U'\uFFFD', false},
    {"private_use", U'\uE000', false},
    {"unassigned", U'\U0003FFFD', false},
    {"last_code_point", U'\U0010FFFF', false},
};

INSTANTIATE_TEST_SUITE_P(Cases, WordTable, ::testing::ValuesIn(kWords),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WordCharacterAt, ReadsTheCharacterOnEitherSide) {
  const std::string text =
      "a\xC3\xB6 \xE2\x80\x94\xFF"
      "b";  // a ö space — <FF> b
  EXPECT_TRUE(IsWordCharacterAt(text, 0));
  EXPECT_TRUE(IsWordCharacterAt(text, 1));
  EXPECT_TRUE(IsWordCharacterBefore(text, 3));  // ö
  EXPECT_FALSE(IsWordCharacterAt(text, 3));     // the space
  EXPECT_FALSE(IsWordCharacterBefore(text, 4));
  EXPECT_FALSE(IsWordCharacterAt(text, 4));  // the dash
  EXPECT_FALSE(IsWordCharacterBefore(text, 7));
  // A byte outside well-formed UTF-8 counts as a letter, as it most likely is one.
  EXPECT_TRUE(IsWordCharacterAt(text, 7));
  EXPECT_TRUE(IsWordCharacterBefore(text, 8));
  // Inside a character, or after bytes that continue nothing.
  EXPECT_TRUE(IsWordCharacterAt(text, 2));
  EXPECT_TRUE(IsWordCharacterBefore(std::string("-\x80\x80"), 3));
  EXPECT_TRUE(IsWordCharacterBefore(std::string("\x80\x80\x80\x80\x80"), 5));
  EXPECT_FALSE(IsWordCharacterBefore(std::string("a\xE2\x80\x94"), 4));
}

TEST(UnicodeFoldTables, AreSmall) {
  EXPECT_GT(UnicodeFoldTableBytes(), 0u);
  EXPECT_LT(UnicodeFoldTableBytes(), 80u * 1024);
  EXPECT_FALSE(UnicodeFoldVersion().empty());
}

}  // namespace
}  // namespace quavora
