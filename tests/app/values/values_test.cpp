/*
 * Tests the two text readers for command-line values. ReadCount reads a decimal or 0x-prefixed hex
 * count into a signed 32-bit value and returns a form code that tells malformed, negative and
 * oversized text apart. ParseCount gives the same answer as an optional. ParseSnesAddress takes
 * exactly two hex digits, a colon and four hex digits, in either case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/values.h"

namespace tolvarin {
namespace {

TEST(ReadCount, DecimalOrZeroXHexUpToTheLargestSignedSize) {
  struct Case {
    std::string text;
    CountForm form;
    std::int32_t value;
  };
  // "0x123456789G" is kNotNumber rather than kTooLarge, so a stray character is reported before
  // size is judged; zero-padded hex longer than eight digits is still accepted.
  const Case cases[] = {
      {"0", CountForm::kOk, 0},
      {"0010", CountForm::kOk, 10},  // leading zeros do not make it octal
      {"2147483647", CountForm::kOk, 2147483647},
      {"2147483648", CountForm::kTooLarge, 0},
      {"99999999999999999999999", CountForm::kTooLarge, 0},
      {"0x7FFFFFFF", CountForm::kOk, 2147483647},
      {"0X1f", CountForm::kOk, 31},
      {"0x0000000000000010", CountForm::kOk, 16},
      {"0x80000000", CountForm::kTooLarge, 0},
      {"0x123456789", CountForm::kTooLarge, 0},
      {"-5", CountForm::kNegative, 0},
      {"-", CountForm::kNotNumber, 0},
      {"-0x5", CountForm::kNotNumber, 0},
      {"", CountForm::kNotNumber, 0},
      {"0x", CountForm::kNotNumber, 0},
      {"0x1G", CountForm::kNotNumber, 0},
      {"0x123456789G", CountForm::kNotNumber, 0},
      {"1F", CountForm::kNotNumber, 0},
      {" 1", CountForm::kNotNumber, 0},
      {"1 ", CountForm::kNotNumber, 0},
      {"+1", CountForm::kNotNumber, 0},
      {"$10", CountForm::kNotNumber, 0},
  };
  for (const Case& c : cases) {
    // The -7 sentinel shows that ReadCount leaves its output untouched whenever the form is not
    // kOk.
    std::int32_t value = -7;
    EXPECT_EQ(ReadCount(c.text, value), c.form) << c.text;
    EXPECT_EQ(value, c.form == CountForm::kOk ? c.value : -7) << c.text;
    EXPECT_EQ(ParseCount(c.text),
              c.form == CountForm::kOk ? std::optional<std::int32_t>(c.value) : std::nullopt)
        << c.text;
  }
}

TEST(ParseSnesAddress, TwoDigitsColonFourDigits) {
  const auto parsed = ParseSnesAddress("c3:a2B0");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->bank, 0xC3);
  EXPECT_EQ(parsed->address, 0xA2B0);
  // Each bad input breaks one rule: a digit count, the colon, a non-hex letter, a space, a sign or
  // a trailing newline.
  for (const char* bad : {"", "C3A2B0", "C3:A2B", "C3:A2B00", "C:3A2B0", "0C3:A2B0", "C3-A2B0",
                          "G3:A2B0", "C3: A2B", "C3:+2B0", "C3:A2B\n"}) {
    EXPECT_FALSE(ParseSnesAddress(bad)) << bad;
  }
}

}  // namespace
}  // namespace tolvarin
