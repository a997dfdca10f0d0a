/*
 * Converts a list between its file bytes in Windows-1251 and UTF-8 text with CR LF line ends, and
 * splits or joins that text by lines or characters. Reading copies ASCII runs whole and maps each
 * other byte through Cp1251CodePoint. Writing maps each character through Cp1251ByteOf and counts
 * lines so that a refused character can be named with its line.
 */
#include "rom/list_text.h"

#include "base/unicode.h"

namespace tolvarin {
std::vector<std::string_view> SplitUtf8Characters(std::string_view text) {
  std::vector<std::string_view> chars;
  chars.reserve(text.size());
  ForEachUtf8Character(text,
                       [&](std::string_view c, std::optional<char32_t>) { chars.push_back(c); });
  return chars;
}

std::string ListTextFromFileBytes(std::span<const std::uint8_t> bytes) {
  // Bytes below 0x80 are the same in Windows-1251 and UTF-8, so they are copied as they stand;
  // NUL, CR and LF are left for the checks below.
  const auto plain = [](std::uint8_t b) { return b != 0 && b != '\r' && b != '\n' && b < 0x80; };
  std::string text;
  // The extra eighth leaves room for bytes 0x80-0xFF, which take more than one byte in UTF-8.
  text.reserve(bytes.size() + bytes.size() / 8);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A run of bytes that stand for themselves is copied whole: most of a list is such runs.
    std::size_t run = i;
    while (run < bytes.size() && plain(bytes[run])) {
      ++run;
    }
    text.append(reinterpret_cast<const char*>(bytes.data()) + i, run - i);
    i = run;
    if (i == bytes.size()) {
      break;
    }
    const std::uint8_t b = bytes[i];
    if (b == 0) {
      break;  // the text ends before the first NUL
    }
    if (b == '\r') {
      text += "\r\n";
      // A CR followed by LF is one line end: "a\r\nb" stays "a\r\nb", while "\n\r" becomes two CR
      // LF.
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        ++i;
      }
    } else if (b == '\n') {
      text += "\r\n";
    } else {
      AppendUtf8(text, Cp1251CodePoint(b));
    }
  }
  return text;
}

ListFileEncoding ListFileBytesFromText(std::string_view text) {
  ListFileEncoding encoding;
  std::vector<std::uint8_t>& bytes = encoding.bytes;
  bytes.reserve(text.size() + text.size() / 16);
  std::size_t line = 1;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    std::size_t length = ReadUtf8At(text, i, cp);
    // A length of 0 means the bytes at i are not valid UTF-8; they are refused like a character
    // with no Windows-1251 byte.
    int b = length == 0 ? -1 : Cp1251ByteOf(cp);
    if (b < 0) {
      encoding.refused = UnencodableCharacter{
          length == 0 ? std::string("?") : std::string(text.substr(i, length)),
          length == 0 ? char32_t{0xFFFD} : cp, static_cast<std::int64_t>(line)};
      // Holding no bytes on refusal means a caller has nothing partial to write.
      bytes.clear();
      return encoding;
    }
    if (b == '\r' || b == '\n') {
      bytes.push_back('\r');
      bytes.push_back('\n');
      // A CR LF pair in the text counts as one line end, so `line` grows once for it.
      if (b == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      ++line;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(b));
    }
    // For CR LF, i was already moved onto the LF, and the length of 1 steps past it.
    i += length;
  }
  return encoding;
}

std::vector<std::string> SplitListLines(std::string_view text) {
  const std::vector<std::string_view> views = SplitLines(text);
  return std::vector<std::string>(views.begin(), views.end());
}

std::string JoinListLines(const std::vector<std::string>& lines) {
  std::string text;
  std::size_t total = 0;
  for (const std::string& line : lines) {
    // Each line gets 2 more bytes for the CR LF after it, the last line too.
    total += line.size() + 2;
  }
  text.reserve(total);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace tolvarin
