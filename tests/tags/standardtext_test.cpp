#include "tags/standardtext.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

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
    std::string text;
  };
  const Row rows[] = {
      {"Latin-1, every character", 0, "\x41\xA0\xC5\xFF", "A\xC2\xA0\xC3\x85\xC3\xBF"},
      {"Latin-1 ends at its terminator", 0, Bytes({"ab\0cd", 5}), "ab"},
      {"UTF-16 with FF FE", 1, Bytes({"\xFF\xFEH\0i\0", 6}), "Hi"},
      {"UTF-16 with FE FF", 1, Bytes({"\xFE\xFF\0H\0i", 6}), "Hi"},
      {"UTF-16 without a mark is low byte first", 1, Bytes({"H\0i\0", 4}), "Hi"},
      {"UTF-16 keeps U+00FF", 1, Bytes({"\xFF\xFE\xFF\0", 4}), "\xC3\xBF"},
      {"UTF-16BE without a mark", 2, Bytes({"\0H\0i", 4}), "Hi"},
      {"a surrogate pair", 2, "\xD8\x34\xDD\x1E", "\xF0\x9D\x84\x9E"},
      {"an unpaired surrogate", 2, Bytes({"\xD8\x34\0A", 4}),
       "\xEF\xBF\xBD"
       "A"},
      {"an odd last byte is dropped", 2, Bytes({"\0H\0", 3}), "H"},
      {"UTF-8 passes", 3, "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"invalid UTF-8 becomes U+FFFD", 3, "a\xC3(\xFF\xC0\xAF",
       "a\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"an overlong form and a surrogate are invalid", 3, "\xE0\x80\x80\xED\xA0\x80",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"UTF-8 cut inside a character", 3, "ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"the first value only", 0, Bytes({"A\0B\0", 4}), "A"},
      {"UTF-16 ends at its zero unit", 1,
       Bytes({"\xFF\xFE"
              "A\0\0\0\xFE\xFF\0B\0\0",
              12}),
       "A"},
      {"an encoding above 3 gives nothing", 4, "abc", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DecodeStandardText(row.encoding, row.bytes), row.text);
  }
}

TEST(StandardTextValues, TerminatorsSeparateValues) {
  using Values = std::vector<std::string>;
  struct Row {
    const char* name;
    std::uint8_t encoding;
    std::string bytes;
    Values values;
    TextEnd end = TextEnd::kPadded;
  };
  const Row rows[] = {
      {"no bytes, no value", 0, "", {}},
      {"one value", 0, "Ray", {"Ray"}},
      {"three values", 0, Bytes({"2 Unlimited\0Ray\0Anita", 22}), {"2 Unlimited", "Ray", "Anita"}},
      {"a terminator at the end adds no value", 0, Bytes({"A\0B\0", 4}), {"A", "B"}},
      {"nor do several", 0, Bytes({"A\0\0\0", 4}), {"A"}},
      {"in version 4 one terminator ends the text",
       0,
       Bytes({"A\0\0\0", 4}),
       {"A", "", ""},
       TextEnd::kTerminated},
      {"in version 4 an empty value before the terminator counts",
       0,
       Bytes({"A\0\0B\0\0", 6}),
       {"A", "", "B", ""},
       TextEnd::kTerminated},
      {"in version 4 a UTF-16 terminator",
       1,
       Bytes({"\xFF\xFE"
              "A\0\0\0\0\0",
              8}),
       {"A", ""},
       TextEnd::kTerminated},
      {"in version 4 without a terminator", 0, "A", {"A"}, TextEnd::kTerminated},
      {"an empty value inside is kept", 0, Bytes({"A\0\0B", 4}), {"A", "", "B"}},
      {"an empty first value is kept", 3, Bytes({"\0B", 2}), {"", "B"}},
      {"terminators only are one empty value", 0, Bytes({"\0\0", 2}), {""}},
      {"the same value twice stays twice", 0, Bytes({"A\0A", 3}), {"A", "A"}},
      {"UTF-16 values with a mark each",
       1,
       Bytes({"\xFF\xFE"
              "A\0\0\0\xFE\xFF\0B\0\0",
              12}),
       {"A", "B"}},
      {"UTF-16 zero units at the end",
       1,
       Bytes({"\xFF\xFE"
              "A\0\0\0\0\0",
              8}),
       {"A"}},
      {"UTF-16BE empty value inside", 2, Bytes({"\0A\0\0\0\0\0B", 8}), {"A", "", "B"}},
      {"each UTF-8 value on its own",
       3,
       Bytes({"\xC3\xA9\0\xFF", 4}),
       {"\xC3\xA9", "\xEF\xBF\xBD"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(StandardTextValues(row.encoding, row.bytes, row.end), row.values);
  }
}

TEST(MergeValues, AppendsEachNewValueOnce) {
  using Values = std::vector<std::string>;
  Values values;
  MergeValues(values, {"piman", "piman"});
  EXPECT_EQ(values, (Values{"piman", "piman"}));  // the first frame's values as they are
  MergeValues(values, {"jzig", "piman", "", "jzig"});
  EXPECT_EQ(values, (Values{"piman", "piman", "jzig", ""}));
  MergeValues(values, {});
  MergeValues(values, {""});
  EXPECT_EQ(values, (Values{"piman", "piman", "jzig", ""}));
}

TEST(JoinValues, JoinsAndCutsWhereACharacterBegins) {
  // An empty value adds no separator, wherever it stands.
  EXPECT_EQ(JoinValues({"U2", ""}, 500), "U2");
  EXPECT_EQ(JoinValues({"A", "", "B"}, 500), "A / B");
  EXPECT_EQ(JoinValues({"", "B"}, 500), "B");
  EXPECT_EQ(JoinValues({"", ""}, 500), "");
  EXPECT_EQ(JoinValues({" ", "B"}, 500), "  / B");
  EXPECT_EQ(JoinValues({}, 500), "");
  EXPECT_EQ(JoinValues({"abc", "def"}, 7), "abc / d");
  EXPECT_EQ(JoinValues({"abc", "def"}, 5), "abc /");
  // The cut never splits a character: the three bytes of U+20AC go whole or not at all.
  EXPECT_EQ(JoinValues({"ab\xE2\x82\xAC"}, 4), "ab");
  EXPECT_EQ(JoinValues({"ab\xE2\x82\xAC"}, 5), "ab\xE2\x82\xAC");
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
