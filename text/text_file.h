// What table files and scripts share as text files: how their bytes become UTF-8 text, and the hex
// byte strings they and the user write. Their lines split as base/unicode.h's SplitLines says.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin {

// A text file's bytes as UTF-8. A file that starts with a UTF-8 byte-order mark, or that is valid
// UTF-8 as a whole, is UTF-8 (the mark dropped); any other file is Windows-1251, which is what
// Russian teams' tables are written in, and every byte becomes its character there (0x98, which
// Windows-1251 leaves undefined, becomes U+0098, as the list files have it). A file with the mark
// but not valid UTF-8 after it is read as Windows-1251 whole, mark included, so that its first
// line shows what is wrong with it rather than being guessed at.
std::string DecodeTextFile(std::span<const std::uint8_t> bytes);

// An even number (at least two) of hex digits, either case, as the bytes they spell in the order
// written: "8081" is 80 81. Nothing for anything else (an odd count, a blank, a prefix).
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text);

// The number of characters (code points) in UTF-8 text; a byte that
// does not start a valid sequence counts as a character of its own.
std::int64_t CountCharacters(std::string_view text);

}  // namespace tolvarin
