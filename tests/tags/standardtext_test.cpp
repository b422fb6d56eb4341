/*
 * Feeds raw byte strings to three text functions and compares the exact bytes they give back. One
 * decodes four encodings to UTF-8, one finds the text behind a terminated description, and one
 * drops stuffed zero bytes in place. Zero bytes matter in nearly all the inputs, so lengths are
 * given explicitly. The tests share only the Bytes helper and no state.
 */
#include "tags/standardtext.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quavora {
namespace {

// Takes a pointer and a length in braces, so that zeros inside the literal survive:
// Bytes({"ab\0cd", 5}) holds five bytes, where the bare literal would end after "ab".
std::string Bytes(std::string_view text) { return std::string(text); }

TEST(DecodeStandardText, EachEncodingToUtf8) {
  struct Row {
    const char* name;
    std::uint8_t encoding;
    std::string bytes;
    // False stops at the first terminator. True reads on, joins the values with " / " and skips
    // empty ones.
    bool allValues;
    std::string text;
  };
  const Row rows[] = {
      {"Latin-1, every character", 0, "\x41\xA0\xC5\xFF", false, "A\xC2\xA0\xC3\x85\xC3\xBF"},
      {"Latin-1 ends at its terminator", 0, Bytes({"ab\0cd", 5}), false, "ab"},
      {"UTF-16 with FF FE", 1, Bytes({"\xFF\xFEH\0i\0", 6}), false, "Hi"},
      {"UTF-16 with FE FF", 1, Bytes({"\xFE\xFF\0H\0i", 6}), false, "Hi"},
      {"UTF-16 without a mark is low byte first", 1, Bytes({"H\0i\0", 4}), false, "Hi"},
      {"UTF-16 keeps U+00FF", 1, Bytes({"\xFF\xFE\xFF\0", 4}), false, "\xC3\xBF"},
      {"UTF-16BE without a mark", 2, Bytes({"\0H\0i", 4}), false, "Hi"},
      {"a surrogate pair", 2, "\xD8\x34\xDD\x1E", false, "\xF0\x9D\x84\x9E"},
      {"an unpaired surrogate", 2, Bytes({"\xD8\x34\0A", 4}), false,
       "\xEF\xBF\xBD"
       "A"},
      {"an odd last byte is dropped", 2, Bytes({"\0H\0", 3}), false, "H"},
      {"UTF-8 passes", 3, "Caf\xC3\xA9 \xE2\x82\xAC", false, "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"invalid UTF-8 becomes U+FFFD", 3, "a\xC3(\xFF\xC0\xAF", false,
       "a\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"an overlong form and a surrogate are invalid", 3, "\xE0\x80\x80\xED\xA0\x80", false,
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"UTF-8 cut inside a character", 3, "ab\xE2\x82", false, "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"values joined", 0, Bytes({"A\0B\0\0C\0", 7}), true, "A / B / C"},
      {"UTF-16 values with a mark each", 1,
       Bytes({"\xFF\xFE"
              "A\0\0\0\xFE\xFF\0B\0\0",
              12}),
       true, "A / B"},
      {"an encoding above 3 gives nothing", 4, "abc", false, ""},
  };
  for (const Row& row : rows) {
    // EXPECT_EQ carries on after a failure, so the row's name has to go into the message.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DecodeStandardText(row.encoding, row.bytes, row.allValues), row.text);
  }
}

// Under encoding 1, "A\0\0\0t\0" has zeros at bytes 1 and 2, but they belong to two units. The
// terminator is bytes 2 and 3, which leaves "t\0".
TEST(AfterDescription, PassesOverTheTerminatedDescription) {
  EXPECT_EQ(AfterDescription(0, Bytes({"desc\0text", 9})), "text");
  EXPECT_EQ(AfterDescription(3, Bytes({"\0text", 5})), "text");
  // A 16-bit terminator is an aligned zero unit.
  EXPECT_EQ(AfterDescription(1, Bytes({"A\0\0\0t\0", 6})), Bytes({"t\0", 2}));
  EXPECT_EQ(AfterDescription(2, Bytes({"\0A\0\0\0t", 6})), Bytes({"\0t", 2}));
  // A missing terminator gives no value at all, which differs from an empty text.
  EXPECT_FALSE(AfterDescription(0, "no terminator").has_value());
  EXPECT_FALSE(AfterDescription(1, Bytes({"A\0", 2})).has_value());
}

TEST(UndoUnsynchronisation, DropsTheZeroAfterEachFF) {
  struct Row {
    std::string in;
    std::string out;
  };
  for (const Row& row : {Row{Bytes({"\xFF\0\xE0", 3}), "\xFF\xE0"},
                         Row{Bytes({"\xFF\0\0", 3}), Bytes({"\xFF\0", 2})},
                         Row{Bytes({"a\xFF\0", 3}), "a\xFF"}, Row{"\xFF\xFF", "\xFF\xFF"},
                         Row{Bytes({"\0\xFF", 2}), Bytes({"\0\xFF", 2})}, Row{"", ""}}) {
    std::string bytes = row.in;
    // The function shortens the buffer in place and returns the new length; resize cuts off the
    // stale tail.
    bytes.resize(UndoUnsynchronisation(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, row.out);
  }
}

}  // namespace
}  // namespace quavora
