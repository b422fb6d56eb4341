#include "search/textmatch.h"

#include <gtest/gtest.h>

#include <string>

namespace quavora {
namespace {

struct TextCase {
  const char* name;
  int mode;
  std::string field;
  std::string criterion;
  bool ignoreCase;
  bool expected;
};

class TextMatchTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextMatchTable, DecidesAsListed) {
  const TextCase& c = GetParam();
  EXPECT_EQ(MatchText(c.mode, c.field, c.criterion, c.ignoreCase), c.expected)
      << "mode " << c.mode << " field '" << c.field << "' criterion '" << c.criterion << "'";
}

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

// "Does not contain the text" is the exact negation of "contains the text", with case and
// without, for every field and criterion of the table.
TEST(TextMatch, NotContainsIsTheNegationOfContains) {
  for (const TextCase& c : kCases) {
    for (const bool ignoreCase : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (ignoreCase ? ", ignoring case" : ""));
      EXPECT_NE(MatchText(kTextNotContains, c.field, c.criterion, ignoreCase),
                MatchText(kTextContains, c.field, c.criterion, ignoreCase));
    }
  }
}

TEST(TextMatch, WordSeparatorsAreTheSevenInOrder) {
  EXPECT_EQ(std::string(WordSeparators.begin(), WordSeparators.end()), " .,;!?:");
}

}  // namespace
}  // namespace quavora
