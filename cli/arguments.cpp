#include "cli/arguments.h"

#include <cstdio>
#include <limits>

#include "rom/pointer_table.h"

namespace tolvarin {
namespace {

constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

enum class CountForm { kOk, kNotNumber, kNegative, kTooLarge };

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
      // "-5" is refused as negative rather than as junk, so that the hint says what is wrong.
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

}  // namespace

std::optional<std::int32_t> ParseCount(std::string_view text) {
  std::int32_t value = 0;
  if (ReadCount(text, value) != CountForm::kOk) {
    return std::nullopt;
  }
  return value;
}

namespace {

// "'text' ". Built by appending: GCC 12 warns falsely (-Wrestrict) on "'" + std::string(...).
std::string Quoted(std::string_view text) {
  std::string shown;
  shown.reserve(text.size() + 3);
  shown.append(1, '\'').append(text).append("' ");
  return shown;
}

}  // namespace

std::string CountProblem(std::string_view text) {
  std::int32_t value = 0;
  const std::string shown = Quoted(text);
  switch (ReadCount(text, value)) {
    case CountForm::kOk:
      return {};
    case CountForm::kNegative:
      return shown + "is negative; give 0 to 2147483647 (0x7FFFFFFF)";
    case CountForm::kTooLarge:
      return shown + "is too large; give 0 to 2147483647 (0x7FFFFFFF)";
    case CountForm::kNotNumber:
      break;
  }
  return shown + "is not a number; give decimal digits or 0x and hex digits, e.g. 2048 or 0x800";
}

std::optional<SnesAddress> ParseSnesAddress(std::string_view text) {
  if (text.size() != 7 || text[2] != ':') {
    return std::nullopt;
  }
  std::int32_t digits[6];
  for (std::size_t i = 0, d = 0; i < text.size(); ++i) {
    if (i == 2) {
      continue;
    }
    digits[d] = HexDigitValue(text[i]);
    if (digits[d] < 0) {
      return std::nullopt;
    }
    ++d;
  }
  return SnesAddress{digits[0] * 16 + digits[1], digits[2] * 16 + digits[3],
                     digits[4] * 16 + digits[5]};
}

std::string SnesAddressProblem(std::string_view text) {
  if (ParseSnesAddress(text)) {
    return {};
  }
  return Quoted(text) +
         "is not a SNES address; give BANK:ADDR as two hex digits, ':' and four hex digits, "
         "e.g. C3:A2B0";
}

std::string FormatSnesAddress(const SnesAddress& address) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X:%02X%02X", static_cast<unsigned>(address.bank),
                static_cast<unsigned>(address.high), static_cast<unsigned>(address.low));
  return text;
}

std::string FormatFileOffset(std::int32_t offset) {
  const std::int64_t wide = offset;
  char text[24];
  std::snprintf(text, sizeof text, "%s0x%llX", wide < 0 ? "-" : "",
                static_cast<unsigned long long>(wide < 0 ? -wide : wide));
  return text;
}

}  // namespace tolvarin
