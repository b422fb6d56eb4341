/*
 * Checks which bytes TerminalSafe replaces before text is shown on a terminal and which it must
 * pass through unchanged, by comparing its result with a table of expected strings.
 */
#include "cli/terminaltext.h"

#include <gtest/gtest.h>

#include <string>

namespace quavora::cli {
namespace {

TEST(TerminalSafe, ControlCharactersBecomeQuestionMarksAndTheRestStays) {
  struct Row {
    const char* name;
    std::string text;
    std::string shown;
  };
  // A C1 character in UTF-8 is two bytes but becomes one question mark: C2 9B gives "?". The NUL
  // row passes its length of 7, because a plain literal would end at the NUL.
  const Row rows[] = {
      {"plain text", "Abba, \"Gold\" (Pop , 1992)", "Abba, \"Gold\" (Pop , 1992)"},
      {"a title sequence ended by BEL",
       "\x1B]0;owned\x07"
       "Abba",
       "?]0;owned?Abba"},
      {"clear screen", "\x1B[2JQueen", "?[2JQueen"},
      {"tab, CR and NUL", std::string("a\tb\rc\0d", 7), "a?b?c?d"},
      {"DEL",
       "a\x7F"
       "b",
       "a?b"},
      {"C1 CSI and the last C1",
       "a\xC2\x9B"
       "2J\xC2\x9F",
       "a?2J?"},
      {"U+00A0 and U+00E4 stay", "\xC2\xA0\xC3\xA4", "\xC2\xA0\xC3\xA4"},
      {"a lone lead byte at the end stays", "a\xC2", "a\xC2"},
      {"bytes that are no UTF-8 stay", "bad\xFF.mp3", "bad\xFF.mp3"},
      {"a stray byte of the C1 range, as Latin-1 text brings it",
       "Al\x9B"
       "bum",
       "Al?bum"},
      {"longer sequences stay whole", "\xE2\x80\x9C\xF0\x9F\x8E\xB5",
       "\xE2\x80\x9C\xF0\x9F\x8E\xB5"},
  };
  for (const Row& row : rows) EXPECT_EQ(TerminalSafe(row.text), row.shown) << row.name;
}

}  // namespace
}  // namespace quavora::cli
