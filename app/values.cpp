/*
 * Reads the forms a user types. ReadCount sorts a count into ok, not a number, negative or too
 * large, and ParseCount keeps only the value. ParseSnesAddress splits BANK:ADDR into two hex
 * fields, and ParseHeaderMode matches three exact words.
 */
#include "app/values.h"

#include <limits>

#include "base/hex.h"

namespace tolvarin {
namespace {

// The limit is the largest 32-bit signed value; any larger total is kTooLarge.
constexpr std::uint64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

}  // namespace

CountForm ReadCount(std::string_view text, std::int32_t& value) {
  std::string_view digits = text;
  std::uint64_t total = 0;
  if (TakeHexPrefix(digits)) {
    switch (ReadHex(digits, 8, total)) {
      case HexForm::kOk:
        break;
      case HexForm::kNotHex:
        return CountForm::kNotNumber;
      case HexForm::kTooLong:
        return CountForm::kTooLarge;
    }
  } else {
    if (digits.empty()) {
      return CountForm::kNotNumber;
    }
    bool tooLarge = false;
    for (char c : digits) {
      if (c < '0' || c > '9') {
        // A non-digit ends the read. Text such as "-5", a minus followed only by digits, is
        // kNegative, while "-", "-5x" or "5-" is kNotNumber.
        return text.starts_with('-') && text.size() > 1 &&
                       text.find_first_not_of("0123456789", 1) == std::string_view::npos
                   ? CountForm::kNegative
                   : CountForm::kNotNumber;
      }
      // Stop adding once past the limit: the total stays small however many digits follow.
      if (!tooLarge) {
        // Once the total passes the limit, adding stops, but the loop still checks every remaining
        // character, so "9999999999x" is kNotNumber rather than kTooLarge.
        total = total * 10 + static_cast<std::uint64_t>(c - '0');
        tooLarge = total > kMaxCount;
      }
    }
  }
  // Both branches end here. Eight hex digits can reach 0xFFFFFFFF, so 0x80000000 is kTooLarge,
  // just as 2147483648 is.
  if (total > kMaxCount) {
    return CountForm::kTooLarge;
  }
  value = static_cast<std::int32_t>(total);
  return CountForm::kOk;
}

std::optional<std::int32_t> ParseCount(std::string_view text) {
  std::int32_t value = 0;
  if (ReadCount(text, value) != CountForm::kOk) {
    return std::nullopt;
  }
  return value;
}

std::optional<SnesAddress> ParseSnesAddress(std::string_view text) {
  std::uint64_t bank = 0;
  std::uint64_t address = 0;
  // The length of 7 and the colon at index 2 fix the layout before either field's digits are read,
  // so "C3A2B0" and "C3:A2B" both fail.
  if (text.size() != 7 || text[2] != ':' || ReadHex(text.substr(0, 2), 2, bank) != HexForm::kOk ||
      ReadHex(text.substr(3), 4, address) != HexForm::kOk) {
    return std::nullopt;
  }
  return SnesAddress{static_cast<std::uint8_t>(bank), static_cast<std::uint16_t>(address)};
}

std::optional<HeaderMode> ParseHeaderMode(std::string_view text) {
  if (text == "auto") {
    return HeaderMode::kAuto;
  }
  if (text == "yes") {
    return HeaderMode::kYes;
  }
  if (text == "no") {
    return HeaderMode::kNo;
  }
  return std::nullopt;
}

}  // namespace tolvarin
