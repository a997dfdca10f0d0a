#include "app/values.h"

#include <limits>

#include "rom/pointer_table.h"

namespace tolvarin {
namespace {

constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

}  // namespace

CountForm ReadCount(std::string_view text, std::int32_t& value) {
  int base = 10;
  std::string_view digits = text;
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    base = 16;
    digits.remove_prefix(2);
  }
  if (digits.empty()) {
    return CountForm::kNotNumber;
  }
  std::int64_t total = 0;
  bool tooLarge = false;
  for (char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0 || digit >= base) {
      return base == 10 && text.starts_with('-') && text.size() > 1 &&
                     text.find_first_not_of("0123456789", 1) == std::string_view::npos
                 ? CountForm::kNegative
                 : CountForm::kNotNumber;
    }
    // Stop adding once past the limit: the total stays small however many digits follow.
    if (!tooLarge) {
      total = total * base + digit;
      tooLarge = total > kMaxCount;
    }
  }
  if (tooLarge) {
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
  if (text.size() != 7 || text[2] != ':') {
    return std::nullopt;
  }
  unsigned value = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 2) {
      continue;
    }
    const int digit = HexDigitValue(text[i]);
    if (digit < 0) {
      return std::nullopt;
    }
    value = (value << 4) | static_cast<unsigned>(digit);
  }
  return SnesAddress{static_cast<std::uint8_t>(value >> 16),
                     static_cast<std::uint16_t>(value & 0xFFFF)};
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
