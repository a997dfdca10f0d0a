// The character work the list files, the pack names and the table files share: Windows-1251 (the
// code page Russian teams write their files in), UTF-8 as the program holds text, and the lines
// of a text. Every copy of this knowledge lives here so that a byte means the same character in a
// list, a table and a pack name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin {

// The character of a Windows-1251 byte. 0x00-0x7F are themselves; 0x98, which the code page leaves
// undefined, keeps its C1 code point U+0098 so that every byte has a character and comes back.
char32_t Cp1251CodePoint(std::uint8_t byte);

// The Windows-1251 byte of a code point (the inverse of Cp1251CodePoint), or -1 when the code page
// has no byte for it.
int Cp1251ByteOf(char32_t codePoint);

// Appends the UTF-8 form of `codePoint` (at most U+10FFFF, not a surrogate: the caller's duty).
void AppendUtf8(std::string& out, char32_t codePoint);

// The length (1-4) of the valid UTF-8 sequence starting at text[at], with its code point in
// `codePoint`; 0 when none starts there (a stray continuation byte, a cut sequence, an overlong
// form, a surrogate or a value past U+10FFFF), and then `codePoint` is left as it was.
// `at` must be less than text.size().
std::size_t ReadUtf8At(std::string_view text, std::size_t at, char32_t& codePoint);

// True when `text` is valid UTF-8 as a whole (an empty text is).
bool IsValidUtf8(std::string_view text);

// The lines of a text, split at CR LF, a lone CR and a lone LF (so LF CR is two line ends). An
// empty text has no lines, and a final line end adds no empty line after it; an empty line before
// it is a line. The views point into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

// The same lines, each handed to `visit` in turn, without a vector to hold them.
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& visit) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      visit(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      start = i + 1;
    }
  }
  if (start < text.size()) {
    visit(text.substr(start));
  }
}

}  // namespace tolvarin
