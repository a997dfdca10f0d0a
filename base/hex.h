// Hexadecimal numbers as users type them: the fields of a pointer line, "0x" counts and offsets,
// SNES addresses, free ranges. Every reader of such a number goes through here, so that a digit,
// a prefix and a limit mean the same thing in the list, on the command line and in the window.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolvarin {

// The value of a hexadecimal digit of either case, or -1 for any other character.
int HexDigitValue(char c);

enum class HexForm {
  kOk,
  kNotHex,   // empty, or a character other than 0-9, A-F, a-f (a blank, a sign, a prefix)
  kTooLong,  // every character a digit, but more significant digits than allowed
};

// Reads `digits` as a hexadecimal number: one or more of 0-9, A-F and a-f and nothing else; any
// number of leading zeros; at most `maxSignificant` significant digits (1 to 16, so the value
// always fits). `value` is set only for kOk. A kNotHex verdict wins over kTooLong, whichever
// comes first in the text, so that a field with a wrong character is always named as not a
// number.
HexForm ReadHex(std::string_view digits, int maxSignificant, std::uint64_t& value);

// Removes a leading "0x" or "0X" from `text`; whether there was one.
bool TakeHexPrefix(std::string_view& text);

}  // namespace tolvarin
