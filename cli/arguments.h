// The number and address forms the command line takes, and the way it prints a file offset.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvarin {

// A LENGTH or OFFSET: decimal digits, or "0x" (or "0X") and hexadecimal digits, from 0 to
// 0x7FFFFFFF, the range of the program's 32-bit signed sizes. Leading zeros are allowed and do
// not make a number octal. No sign, no blanks, no other prefix or suffix.
std::optional<std::int32_t> ParseCount(std::string_view text);

// Why `text` is not a count, as a hint for the user; empty when ParseCount accepts it.
std::string CountProblem(std::string_view text);

struct SnesAddress {
  std::int32_t bank = 0;
  std::int32_t high = 0;
  std::int32_t low = 0;
};

// BANK:ADDR, exactly two hexadecimal digits, ":" and four hexadecimal digits, either case:
// C3:A2B0 is bank 0xC3, high 0xA2, low 0xB0.
std::optional<SnesAddress> ParseSnesAddress(std::string_view text);

// Why `text` is not BANK:ADDR, as a hint for the user; empty when ParseSnesAddress accepts it.
std::string SnesAddressProblem(std::string_view text);

// "C3:A2B0": the address as the pointer lines and the program's messages write it.
std::string FormatSnesAddress(const SnesAddress& address);

// "0x21A2B0": uppercase digits, no padding; a negative offset gets a leading "-".
std::string FormatFileOffset(std::int32_t offset);

}  // namespace tolvarin
