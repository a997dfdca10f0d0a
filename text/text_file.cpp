/*
 * Decodes text files to UTF-8, parses hex byte strings and counts code points, for the table and
 * script readers.
 */
#include "text/text_file.h"

#include "base/hex.h"
#include "base/unicode.h"

namespace tolvarin {
std::string DecodeTextFile(std::span<const std::uint8_t> bytes) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // EF BB BF is the UTF-8 byte-order mark.
  const bool marked = raw.starts_with("\xEF\xBB\xBF");
  if (marked && IsValidUtf8(raw.substr(3))) {
    return std::string(raw.substr(3));
  }
  if (!marked && IsValidUtf8(raw)) {
    return std::string(raw);
  }
  std::string text;
  // The reserve is only a size hint; the string grows if the decoded text needs more.
  text.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    AppendUtf8(text, Cp1251CodePoint(byte));
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text) {
  if (text.empty() || text.size() % 2 != 0) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigitValue(text[i]);
    const int low = HexDigitValue(text[i + 1]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    // For example, "8F" gives 8 * 16 + 15 = 143.
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

std::int64_t CountCharacters(std::string_view text) {
  std::int64_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    char32_t cp = 0;
    const std::size_t length = ReadUtf8At(text, i, cp);
    // A length of 0 advances one byte, so a byte that starts no valid sequence counts as one
    // character and the loop always moves on.
    i += length == 0 ? 1 : length;
  }
  return count;
}

}  // namespace tolvarin
