// The pointer-list file and the text of the list.
//
// On disk a list is plain 8-bit text in Windows-1251, no header, no byte-order mark. In memory the
// program holds it as UTF-8. Reading cuts the text before the first NUL byte and turns every lone
// CR and lone LF into CR LF (so LF CR is two line ends); writing puts CR LF at every line end.
// Every byte value 1-255 other than the line-end bytes comes back unchanged through a load and a
// save: byte 0x98, which Windows-1251 leaves undefined, travels as U+0098.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.h"

namespace tolvarin {

// List file bytes -> list text (UTF-8, CR LF line ends).
std::string ListTextFromFileBytes(std::span<const std::uint8_t> bytes);

// The first character of a text that has no Windows-1251 byte, and where it stands.
struct UnencodableCharacter {
  std::string character;   // as the text holds it; "?" for bytes that are not UTF-8
  char32_t codePoint = 0;  // U+FFFD for bytes that are not UTF-8
  std::int64_t line = 0;   // counted from 1
};

struct ListFileEncoding {
  std::vector<std::uint8_t> bytes;  // the file's bytes; empty when a character was refused
  std::optional<UnencodableCharacter> refused;
};

// List text (UTF-8, any of CR LF, CR, LF as line ends) -> list file bytes with CR LF line ends.
// A character with no Windows-1251 byte is refused: the result names it and its line and holds no
// bytes, so nothing gets written.
ListFileEncoding ListFileBytesFromText(std::string_view text);

// The lines of a text, split at CR LF, lone CR and lone LF. An empty text has no lines, and a
// final line end adds no empty line after it; an empty line before it is a line.
std::vector<std::string> SplitListLines(std::string_view text);

// Lines joined with CR LF after every one of them, the last one too: the text Read pointers makes.
std::string JoinListLines(const std::vector<std::string>& lines);

// The UTF-8 text split into its characters (code points). A byte that does not start a valid
// UTF-8 sequence stands for itself as a one-byte character, so any input splits.
std::vector<std::string_view> SplitUtf8Characters(std::string_view text);

// The length of the character that starts at text[at] (at < text.size()) as these splits take
// it: its UTF-8 sequence, or 1 for a byte that starts none. `codePoint` gets its code point, or
// nothing for such a byte.
inline std::size_t Utf8CharacterAt(std::string_view text, std::size_t at,
                                   std::optional<char32_t>& codePoint) {
  char32_t cp = 0;
  const std::size_t length = ReadUtf8At(text, at, cp);
  codePoint = length == 0 ? std::nullopt : std::optional<char32_t>(cp);
  return length == 0 ? 1 : length;
}

// The same characters, each handed to `visit` in turn with its code point (nothing for a lone
// byte), without a vector to hold them.
template <typename Visit>
void ForEachUtf8Character(std::string_view text, Visit&& visit) {
  std::optional<char32_t> cp;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8CharacterAt(text, i, cp);
    visit(text.substr(i, length), cp);
    i += length;
  }
}

}  // namespace tolvarin
