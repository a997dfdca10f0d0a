/*
 * Checks the hex readers from base/hex.h against tables of inputs and expected results: ReadHex
 * with a cap on significant digits, HexDigitValue for digits of either case and their neighbours,
 * and TakeHexPrefix taking only a leading "0x" or "0X". Each row prints its input on failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "base/hex.h"

namespace tolvarin {
namespace {

TEST(ReadHex, AcceptsDigitsOnlyWithinTheSignificantLimit) {
  struct Case {
    std::string text;
    // Counts digits after any leading zeros; "100000000" has nine, one past 8, so it is kTooLong.
    int maxSignificant;
    HexForm form;
    std::uint64_t value;
  };
  const Case cases[] = {
      {"0", 8, HexForm::kOk, 0},
      {"aBcD", 4, HexForm::kOk, 0xABCD},
      {"FFFFFFFF", 8, HexForm::kOk, 0xFFFFFFFF},
      // Leading zeros are not significant, however many.
      {"0000000000000000000012345678", 8, HexForm::kOk, 0x12345678},
      {"100000000", 8, HexForm::kTooLong, 0},
      {"FFFFFFFFFFFFFFFF", 16, HexForm::kOk, 0xFFFFFFFFFFFFFFFF},
      {"1FFFFFFFFFFFFFFFF", 16, HexForm::kTooLong, 0},
      {"123", 2, HexForm::kTooLong, 0},
      // Anything but a digit, wherever it stands, and even after too many digits.
      {"", 8, HexForm::kNotHex, 0},
      {" 1", 8, HexForm::kNotHex, 0},
      {"1 ", 8, HexForm::kNotHex, 0},
      {"-1", 8, HexForm::kNotHex, 0},
      {"+1", 8, HexForm::kNotHex, 0},
      {"$1", 8, HexForm::kNotHex, 0},
      {"0x1", 8, HexForm::kNotHex, 0},
      {"12G", 8, HexForm::kNotHex, 0},
      {"123456789g", 8, HexForm::kNotHex, 0},
      {std::string("1\0", 2), 8, HexForm::kNotHex, 0},
      {"\xD0\x90", 8, HexForm::kNotHex, 0},
  };
  for (const Case& c : cases) {
    // The marker proves ReadHex leaves the output alone unless it returns kOk.
    std::uint64_t value = 0xDEAD;
    EXPECT_EQ(ReadHex(c.text, c.maxSignificant, value), c.form) << c.text;
    EXPECT_EQ(value, c.form == HexForm::kOk ? c.value : 0xDEAD) << c.text;
  }
}

TEST(ReadHex, DigitValuesOfEitherCase) {
  const std::string digits = "0123456789abcdefABCDEF";
  const int values[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                        11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
  for (std::size_t i = 0; i < digits.size(); ++i) {
    EXPECT_EQ(HexDigitValue(digits[i]), values[i]) << digits[i];
  }
  // '/', ':', '@' and '`' sit just outside the ASCII digit and letter ranges, so each must give
  // -1.
  for (const char c : std::string("gG/:@`xX \t-")) {
    EXPECT_EQ(HexDigitValue(c), -1) << c;
  }
}

TEST(TakeHexPrefix, RemovesOnlyALeadingZeroX) {
  for (const auto& [text, had, rest] : {std::tuple{"0x1F", true, "1F"},
                                        {"0X", true, ""},
                                        {"1F", false, "1F"},
                                        {"x1F", false, "x1F"},
                                        {"00x1", false, "00x1"},
                                        {"", false, ""}}) {
    // TakeHexPrefix trims the view in place, so the next check sees what remains.
    std::string_view view = text;
    EXPECT_EQ(TakeHexPrefix(view), had) << text;
    EXPECT_EQ(view, rest) << text;
  }
}

}  // namespace
}  // namespace tolvarin
