#include "search/textmatch.h"

#include <gtest/gtest.h>

#include <string>

namespace quavora {
namespace {

struct TextCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and made of ASCII
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  int mode;
  std::string field;
  std::string criterion;
  bool ignoreCase;
  bool expected;
};

class TextMatchTable : public ::testing::TestWithParam<TextCase> {};

void ExpectDecision(const TextCase& c, bool allLetters) {
  const TextFold fold{.ignoreCase = c.ignoreCase, .allLetters = allLetters};
  EXPECT_EQ(MatchText(c.mode, c.field, c.criterion, fold), c.expected)
      << "mode " << c.mode << " field '" << c.field << "' criterion '" << c.criterion << "'";
}

TEST_P(TextMatchTable, DecidesAsListed) { ExpectDecision(GetParam(), /*allLetters=*/false); }

const TextCase kCases[] = {
    {"Love_equals_Love", 0, "Love", "Love", false, true},
    {"Love_equals_love_case_kept", 0, "Love", "love", false, false},
    {"Love_equals_love_ignoring_case", 0, "Love", "love", true, true},
    {"Love_space_not_trimmed", 0, "Love ", "Love", false, false},
    {"Ete_accent_not_folded", 0, "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", true, false},
    {"Lovely_day_contains_Love", 1, "Lovely day", "Love", false, true},
    {"LOVELY_DAY_contains_love_ignoring_case", 1, "LOVELY DAY", "love", true, true},
    {"Lovely_day_no_word_Love", 2, "Lovely day", "Love", false, false},
    {"I_Love_you_word", 2, "I Love you", "Love", false, true},
    {"ILove_you_no_left_space", 2, "ILove you", "Love", false, false},
    {"I_Love_comma_space_you_word", 2, "I Love, you", "Love", false, true},
    {"I_Love_comma_you_no_space_after", 2, "I Love,you", "Love", false, false},
    {"I_Love_bang_word", 2, "I Love!", "Love", false, true},
    {"I_Love_bang_bang_two_separators", 2, "I Love!!", "Love", false, false},
    {"Songs_paren_Love_not_word", 2, "Songs (Love)", "Love", false, false},
    {"Love_alone_word", 2, "Love", "Love", false, true},
    {"Love_dot_word", 2, "Love.", "Love", false, true},
    {"lovely_love_first_occurrence_only", 2, "lovely love", "love", false, false},
    {"I_love_love_word", 2, "I love love", "love", false, true},
    {"Endless_starts_End", 3, "Endless", "End", false, true},
    {"The_End_not_start", 3, "The End", "End", false, false},
    {"Endless_no_start_word", 4, "Endless", "End", false, false},
    {"End_game_start_word", 4, "End game", "End", false, true},
    {"End_comma_game_start_word", 4, "End, game", "End", false, true},
    {"End_alone_start_word", 4, "End", "End", false, true},
    {"End_bang_start_word", 4, "End!", "End", false, true},
    {"The_End_ends", 5, "The End", "End", false, true},
    {"The_End_dot_ends", 5, "The End.", "End", false, true},
    {"The_End_space_ends", 5, "The End ", "End", false, true},
    {"The_End_two_dots_no", 5, "The End..", "End", false, false},
    {"The_End_bang_query_no", 5, "The End!?", "End", false, false},
    {"Weekend_ends_end", 5, "Weekend", "end", false, true},
    {"Weekend_no_end_word", 6, "Weekend", "end", false, false},
    {"The_End_dot_ends_word", 6, "The End.", "End", false, true},
    {"The_dash_End_no_word", 6, "The-End", "End", false, false},
    {"The_End_dot_x_no", 6, "The End.x", "End", false, false},
    {"End_alone_ends_word", 6, "End", "End", false, true},
    {"legend_and_end_final_occurrence", 6, "legend and end", "end", false, true},
    {"the_end_of_legend_final_in_word", 6, "the end of legend", "end", false, false},
    {"lovely_love_ends_word", 6, "lovely love", "love", false, true},
    {"empty_field_equal_x", 0, "", "x", false, false},
    {"empty_field_contains_x", 1, "", "x", false, false},
    {"empty_field_word_x", 2, "", "x", false, false},
    {"empty_field_starts_x", 3, "", "x", false, false},
    {"empty_field_starts_word_x", 4, "", "x", false, false},
    {"empty_field_ends_x", 5, "", "x", false, false},
    {"empty_field_ends_word_x", 6, "", "x", false, false},
    {"empty_criterion_never_found", 1, "Love", "", false, false},
    {"empty_criterion_not_in_empty_field", 3, "", "", false, false},
    {"mode_minus_one_never", -1, "Love", "Love", false, false},
    {"mode_minus_one_never_ignoring_case", -1, "Love", "love", true, false},
    {"mode_nine_never", 9, "Love", "Love", false, false},
    {"is_empty_on_an_empty_field", 7, "", "", false, true},
    {"is_empty_looks_not_at_the_criterion", 7, "", "Love", true, true},
    {"is_empty_not_on_a_field", 7, "Love", "", false, false},
    {"is_empty_not_on_a_blank", 7, " ", "", false, false},
    {"not_contains_Love_in_Lovely_day", 8, "Lovely day", "Love", false, false},
    {"not_contains_love_in_Lovely_day_case_kept", 8, "Lovely day", "love", false, true},
    {"not_contains_love_in_Lovely_day_ignoring_case", 8, "Lovely day", "love", true, false},
    {"not_contains_on_an_empty_field", 8, "", "feat.", false, true},
    {"not_contains_feat_in_an_artist", 8, "Queen", "feat.", true, true},
    {"not_contains_feat_in_a_featuring_artist", 8, "Jay feat. Kanye", "FEAT.", true, false},
    {"not_contains_accent_not_folded", 8, "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", true, true},
    {"not_contains_empty_criterion", 8, "Love", "", false, true},
    {"no_start_allowance_for_separator", 3, ".End", "End", false, false},
    {"ends_word_ignoring_case", 6, "THE END!", "end", true, true},
    {"long_field_folded", 1, std::string(300, 'A') + "LOVE", "love", true, true},
    {"long_criterion_folded", 0, std::string(300, 'b'), std::string(300, 'B'), true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextMatchTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With every letter folded: accents removed, case folded beyond A-Z where case is ignored, and
// words of every script bounded by whatever is no letter, digit or mark.
class FoldAllTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(FoldAllTable, DecidesAsListed) { ExpectDecision(GetParam(), /*allLetters=*/true); }

const TextCase kFoldAllCases[] = {
    {"bjork_contains_Bjork", 1, "Bj\xC3\xB6rk", "bjork", true, true},
    {"bjork_finds_Bjork_Ensemble", 3, "Bj\xC3\xB6rk Ensemble", "bjork", true, true},
    {"Bjork_equals_Bjork_case_kept", 0, "Bj\xC3\xB6rk", "Bjork", false, true},
    {"bjork_not_Bjork_case_kept", 0, "Bj\xC3\xB6rk", "bjork", false, false},
    {"strasse_equals_Strasse", 0,
     "Stra\xC3\x9F"
     "e",
     "strasse", true, true},
    {"STRASSE_equals_strasse", 0, "STRASSE",
     "stra\xC3\x9F"
     "e",
     true, true},
    {"sharp_s_not_ss_case_kept", 0,
     "Stra\xC3\x9F"
     "e",
     "Strasse", false, false},
    {"ROCK_equals_rock_umlaut", 0,
     "r\xC3\xB6"
     "ck",
     "ROCK", true, true},
    {"ROCK_umlaut_equals_rock_umlaut", 0,
     "R\xC3\x96"
     "CK",
     "r\xC3\xB6"
     "ck",
     true, true},
    {"capital_I_dot_starts_istanbul", 3, "\xC4\xB0stanbul", "istanbul", true, true},
    {"capital_I_dot_is_I_case_kept", 0, "\xC4\xB0stanbul", "Istanbul", false, true},
    {"dotless_i_is_not_i", 0, "\xC4\xB1", "i", true, false},
    {"capital_I_is_not_dotless_i", 0, "ISPARTA", "\xC4\xB1sparta", true, false},
    {"dotless_i_equals_itself", 0, "\xC4\xB1sparta", "\xC4\xB1SPARTA", true, true},
    {"final_sigma_equals_capital_sigma", 0,
     "\xCE\x9F\xCE\x94\xCE\xA5\xCE\xA3\xCE\xA3\xCE\x95\xCE\xA5\xCE\xA3",
     "\xCE\x9F\xCE\xB4\xCF\x85\xCF\x83\xCF\x83\xCE\xB5\xCF\x8D\xCF\x82", true, true},
    {"final_sigma_is_not_sigma_case_kept", 5,
     "\xCE\xBF\xCE\xB4\xCF\x85\xCF\x83\xCF\x83\xCE\xB5\xCF\x8D\xCF\x82", "\xCE\xB5\xCF\x85\xCF\x83",
     false, false},
    {"precomposed_field_decomposed_criterion", 0, "Caf\xC3\xA9", "Cafe\xCC\x81", false, true},
    {"decomposed_field_precomposed_criterion", 0, "Cafe\xCC\x81", "Caf\xC3\xA9", false, true},
    {"decomposed_field_contains_plain_e", 5, "Cafe\xCC\x81", "cafe", true, true},
    {"ga_is_not_ka", 0, "\xE3\x82\xAC", "\xE3\x82\xAB", true, false},
    {"ga_does_not_contain_ka", 1, "\xE3\x82\xAC\xE3\x82\xA4\xE3\x83\x89", "\xE3\x82\xAB", true,
     false},
    {"decomposed_ga_does_not_start_with_ka", 3, "\xE3\x82\xAB\xE3\x82\x99\xE3\x82\xA4\xE3\x83\x89",
     "\xE3\x82\xAB", true, false},
    {"decomposed_ga_equals_precomposed_ga", 0, "\xE3\x82\xAB\xE3\x82\x99", "\xE3\x82\xAC", false,
     true},
    {"combining_mark_alone_is_found_nowhere", 1, "Caf\xC3\xA9", "\xCC\x81", true, false},
    {"combining_mark_alone_starts_nothing", 3,
     "\xCC\x81"
     "abc",
     "\xCC\x81", true, false},
    {"combining_mark_alone_equals_only_nothing", 0, "e", "\xCC\x81", true, false},
    {"combining_mark_alone_equals_an_empty_value", 0, "", "\xCC\x81", true, true},
    {"indic_vowel_sign_stays", 0, "\xE0\xA4\x95\xE0\xA4\xBF", "\xE0\xA4\x95", true, false},
    {"invalid_byte_kept_rest_folded", 1, "Bj\xF6rk", "BJ\xF6RK", true, true},
    {"invalid_byte_is_no_o", 1, "Bj\xF6rk", "bjork", true, false},
    {"invalid_byte_at_the_end", 5, "CAF\xC3", "caf\xC3", true, true},
    {"replacement_character_kept", 1, "Bj\xEF\xBF\xBDrk", "bj\xEF\xBF\xBDrk", true, true},
    {"word_umlaut_letters", 2, "Die \xC3\x84rzte", "\xC3\xA4rzte", true, true},
    {"word_not_inside_umlaut_word", 2, "\xC3\x96lk\xC3\xA4nnchen", "kannchen", true, false},
    {"word_umlaut_continues_a_word", 2, "K\xC3\xB6ln", "k", true, false},
    {"word_guillemets_bound", 2,
     "\xC2\xAB"
     "Bj\xC3\xB6rk\xC2\xBB live",
     "bjork", true, true},
    {"word_em_dash_bounds", 2,
     "Caf\xC3\xA9\xE2\x80\x94"
     "Bar",
     "cafe", true, true},
    {"word_no_break_space_bounds", 2, "Ti\xC3\xABsto\xC2\xA0Live", "tiesto", true, true},
    {"word_ideographs_are_one_word", 2, "\xE6\x9D\xB1\xE4\xBA\xAC\xE4\xBA\x8B\xE5\xA4\x89",
     "\xE6\x9D\xB1\xE4\xBA\xAC", true, false},
    {"word_ideographic_space_bounds", 2, "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x80\x80\xE4\xBA\x8B",
     "\xE6\x9D\xB1\xE4\xBA\xAC", true, true},
    {"word_cyrillic", 2,
     "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE \xE2\x80\x94 "
     "\xD0\x93\xD1\x80\xD1\x83\xD0\xBF\xD0\xBF\xD0\xB0",
     "\xD0\xBA\xD0\xB8\xD0\xBD\xD0\xBE", true, true},
    {"word_vowel_sign_belongs_to_its_letter", 2, "\xE0\xA4\x95\xE0\xA4\xBF", "\xE0\xA4\x95", true,
     false},
    {"text_vowel_sign_after_the_letter", 1, "\xE0\xA4\x95\xE0\xA4\xBF", "\xE0\xA4\x95", true, true},
    {"word_digits_are_part_of_it", 2, "Blink-182", "blink", true, true},
    {"word_digit_continues", 2, "x2y", "2", true, false},
    {"word_parenthesis_bounds", 2, "Songs (Love)", "Love", false, true},
    {"word_two_separators_bound", 2, "I Love!!", "Love", false, true},
    {"word_comma_without_space_bounds", 2, "I Love,you", "Love", false, true},
    {"word_apostrophe_bounds", 2, "Don't Stop", "don", true, true},
    {"word_left_side_still_needed", 2, "ILove you", "Love", false, false},
    {"word_only_first_occurrence", 2, "lovely love", "love", false, false},
    {"word_criterion_with_its_own_punctuation", 2, "x(Love) y", "(love", true, true},
    {"word_invalid_byte_counts_as_letter", 2, "Caf\xE9 noir", "caf", true, false},
    {"word_replacement_character_bounds", 2, "Bj\xEF\xBF\xBDrk", "bj", true, true},
    {"starts_word_cedilla", 4,
     "\xC3\x87"
     "a va",
     "ca", true, true},
    {"starts_word_not_inside", 4,
     "\xC3\x87"
     "ava",
     "ca", true, false},
    {"ends_word_accented", 6, "Sigur R\xC3\xB3s", "ros", true, true},
    {"ends_word_dash", 6, "The-End", "End", false, true},
    {"ends_word_one_trailing_separator", 6, "The End.", "end", true, true},
    {"ends_word_not_two_trailing_separators", 6, "The End..", "end", true, false},
    {"ends_word_not_inside", 6, "Weekend", "end", true, false},
    {"empty_field_never_contains", 1, "", "x", true, false},
    {"mode_minus_one_never", -1, "Bj\xC3\xB6rk", "bjork", true, false},
    {"is_empty_not_on_a_field_that_folds", 7, "Bj\xC3\xB6rk", "bjork", true, false},
    {"does_not_contain_follows_the_fold", 8, "Bj\xC3\xB6rk", "BJORK", true, false},
    {"mode_nine_never", 9, "Bj\xC3\xB6rk", "bjork", true, false},
    {"long_field_folded_on_the_heap", 1, std::string(300, 'E') + "\xC3\x89LAN", "elan", true, true},
};

INSTANTIATE_TEST_SUITE_P(FoldAll, FoldAllTable, ::testing::ValuesIn(kFoldAllCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextMatch, WithoutTheOptionAccentsAndNonAsciiCaseStay) {
  const TextFold asciiCase{.ignoreCase = true};
  EXPECT_FALSE(MatchText(kTextContains, "Bj\xC3\xB6rk", "bjork", asciiCase));
  EXPECT_FALSE(MatchText(kTextEqual,
                         "R\xC3\x96"
                         "CK",
                         "r\xC3\xB6"
                         "ck",
                         asciiCase));
  EXPECT_FALSE(MatchText(kTextContainsWord, "Songs (Love)", "Love", asciiCase));
  EXPECT_TRUE(MatchText(kTextContains, "Bj\xC3\xB6rk", "bj\xC3\xB6rk", asciiCase));
}

// "Does not contain the text" is the exact negation of "contains the text", with case and
// without, for every field and criterion of the table.
TEST(TextMatch, NotContainsIsTheNegationOfContains) {
  for (const TextCase& c : kCases) {
    for (const bool ignoreCase : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (ignoreCase ? ", ignoring case" : ""));
      const TextFold fold{.ignoreCase = ignoreCase};
      EXPECT_NE(MatchText(kTextNotContains, c.field, c.criterion, fold),
                MatchText(kTextContains, c.field, c.criterion, fold));
    }
  }
}

TEST(TextMatch, WordSeparatorsAreTheSevenInOrder) {
  // Comparing the whole string fixes the order as well as the set. The space counts as a separator
  // too.
  EXPECT_EQ(std::string(WordSeparators.begin(), WordSeparators.end()), " .,;!?:");
}

}  // namespace
}  // namespace quavora
