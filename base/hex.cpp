/*
 * Turns typed hexadecimal text into numbers: HexDigitValue classifies each character, ReadHex
 * folds the digits into a 64-bit total while counting the significant ones against a limit, and
 * TakeHexPrefix strips a leading "0x" or "0X".
 */
#include "base/hex.h"

namespace tolvarin {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

HexForm ReadHex(std::string_view digits, int maxSignificant, std::uint64_t& value) {
  if (digits.empty()) {
    return HexForm::kNotHex;
  }
  std::uint64_t total = 0;
  int significant = 0;
  for (const char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) {
      return HexForm::kNotHex;
    }
    // Leading zeros are not counted. For "000FF" with a limit of 2, significant reaches only 2, so
    // the result is kOk with value 255.
    if (significant > 0 || digit != 0) {
      ++significant;
    }
    // Past the limit the total is no longer kept: it would overflow, and the verdict is known.
    if (significant <= maxSignificant) {
      total = (total << 4) | static_cast<std::uint64_t>(digit);
    }
  }
  if (significant > maxSignificant) {
    return HexForm::kTooLong;
  }
  value = total;
  return HexForm::kOk;
}

bool TakeHexPrefix(std::string_view& text) {
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    return true;
  }
  return false;
}

}  // namespace tolvarin
