/*
 * Runs ReadInteger over a table of texts, each paired with the 32-bit value it must give or with
 * nullopt for a refusal, and checks the message for invalid text separately. A new case needs just
 * a new row in the table.
 */
#include "base/intread.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quavora {
namespace {

struct IntCase {
  const char* name;
  // A std::string rather than a C string, so that a case can hold zero bytes inside its text.
  std::string text;
  std::optional<std::int32_t> expected;
};

class IntReadTable : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntReadTable, ReadsAsListed) {
  const IntCase& c = GetParam();
  EXPECT_EQ(ReadInteger(c.text), c.expected) << "'" << c.text << "'";
}

using std::nullopt;

// Decimal text must fit in 64 signed bits and prefixed text in 64 unsigned bits; the low 32 bits
// are then the result. So 4294967297, which is 2^32 + 1, gives 1, and the largest int64 gives -1.
// A minus sign applies after reading: $FFFFFFFFFFFFFFFE negated in 64 bits is 2. Texts above 255
// bytes are refused even when a zero byte would end them earlier, as the row with "7" and 255 zero
// bytes shows.
const IntCase kCases[] = {
    {"decimal", "1990", 1990},
    {"leading_zeros", "007", 7},
    {"plus_sign", "+12", 12},
    {"minus_sign", "-12", -12},
    {"minus_zero", "-0", 0},
    {"blanks_and_tabs_before", " \t 42", 42},
    {"blank_between_sign_and_digits", "- 1", nullopt},
    {"blank_after_digits", "42 ", nullopt},
    {"two_signs", "+-1", nullopt},
    {"empty", "", nullopt},
    {"blanks_only", "  ", nullopt},
    {"sign_only", "-", nullopt},
    {"letters", "12a", nullopt},
    {"dollar_hex", "$ff", 255},
    {"x_hex", "x1F", 31},
    {"X_hex", "X1f", 31},
    {"0x_hex", "0x10", 16},
    {"0X_hex", "0XAbC", 0xABC},
    {"percent_binary", "%101", 5},
    {"ampersand_octal", "&17", 15},
    {"dollar_without_digits", "$", nullopt},
    {"0x_without_digits", "0x", nullopt},
    {"binary_digit_2", "%102", nullopt},
    {"octal_digit_8", "&8", nullopt},
    {"hex_digit_g", "$fg", nullopt},
    {"decimal_hex_letter", "1f", nullopt},
    {"prefix_after_digit", "00x1", nullopt},
    {"minus_hex", "-$10", -16},
    {"blank_sign_prefix", "\t-0x1", -1},
    {"low_32_bits_of_2_pow_32_plus_1", "4294967297", 1},
    {"low_32_bits_of_2_pow_31", "2147483648", -2147483647 - 1},
    {"int32_max", "2147483647", 2147483647},
    {"int64_max", "9223372036854775807", -1},
    {"int64_max_plus_one", "9223372036854775808", nullopt},
    {"int64_min", "-9223372036854775808", 0},
    {"below_int64_min", "-9223372036854775809", nullopt},
    {"twenty_nines", "99999999999999999999", nullopt},
    {"uint64_max_hex", "$FFFFFFFFFFFFFFFF", -1},
    {"above_uint64_hex", "$10000000000000000", nullopt},
    {"uint64_max_minus_one_hex_negated", "-$FFFFFFFFFFFFFFFE", 2},
    {"hex_low_32_bits", "0x100000005", 5},
    {"zero_byte_ends_text", std::string("12\0zz", 5), 12},
    {"zero_byte_first",
     std::string("\0"
                 "1",
                 2),
     nullopt},
    {"255_bytes", std::string(254, ' ') + "7", 7},
    {"256_bytes", std::string(255, ' ') + "7", nullopt},
    {"256_bytes_with_zero_byte", std::string("7") + std::string(255, '\0'), nullopt},
    {"100000_bytes", std::string(100000, '1'), nullopt},
};

// The row's name becomes part of the test's name, so names must be unique and free of blanks and
// punctuation other than the underscore.
INSTANTIATE_TEST_SUITE_P(Cases, IntReadTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IntRead, InvalidIntegerMessageQuotesTheText) {
  EXPECT_EQ(InvalidIntegerMessage("12a"), "\"12a\" is an invalid integer");
  EXPECT_EQ(InvalidIntegerMessage(""), "\"\" is an invalid integer");
}

}  // namespace
}  // namespace quavora
