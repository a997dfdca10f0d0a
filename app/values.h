// The number, address and mode forms a user types, read the same way by every front end.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "rom/rom_image.h"
#include "rom/snes_address.h"

namespace tolvarin {

// A count (a LENGTH or an OFFSET): decimal digits, or "0x" (or "0X") and hexadecimal digits, from
// 0 to 0x7FFFFFFF, the range of the program's 32-bit signed sizes. Leading zeros are allowed and
// do not make a number octal. No sign, no blanks, no other prefix or suffix.
enum class CountForm { kOk, kNotNumber, kNegative, kTooLarge };

// What `text` is as a count; `value` is set only for kOk. "-5" is kNegative rather than
// kNotNumber, so that a hint can say what is wrong.
CountForm ReadCount(std::string_view text, std::int32_t& value);
std::optional<std::int32_t> ParseCount(std::string_view text);

// BANK:ADDR, exactly two hexadecimal digits, ":" and four hexadecimal digits, either case:
// C3:A2B0 is bank 0xC3, address 0xA2B0.
std::optional<SnesAddress> ParseSnesAddress(std::string_view text);

// "auto", "yes" or "no": whether an image starts with a copier header.
std::optional<HeaderMode> ParseHeaderMode(std::string_view text);

}  // namespace tolvarin
