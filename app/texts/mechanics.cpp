#include "app/texts/mechanics.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "rom/list_text.h"

namespace tolvarin::texts {

std::string_view PluralForm(std::int64_t count, const CountedWord& word) {
  // Widened before negating, so that the most negative value has an absolute value too.
  const std::uint64_t n =
      count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  const std::uint64_t lastTwo = n % 100;
  const std::uint64_t last = n % 10;
  if (lastTwo >= 11 && lastTwo <= 14) {
    return word.many;
  }
  if (last == 1) {
    return word.one;
  }
  if (last >= 2 && last <= 4) {
    return word.few;
  }
  return word.many;
}

std::string CountOf(std::int64_t count, const CountedWord& word) {
  std::string text = std::to_string(count);
  text += ' ';
  text += PluralForm(count, word);
  return text;
}

// --- Figures -------------------------------------------------------------------------------------

namespace {

// `value` in uppercase hex digits, at least `minDigits` of them, as printf's %0*llX writes it;
// a long report writes millions of figures, so without a format string to parse each time.
void AppendHex(std::string& out, std::uint64_t value, int minDigits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char digits[16];
  int count = 0;
  do {
    digits[count++] = kDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  for (int k = count; k < minDigits; ++k) {
    out += '0';
  }
  while (count > 0) {
    out += digits[--count];
  }
}

}  // namespace

std::string FileOffsetText(std::int64_t offset, int minDigits) {
  // Negated as unsigned, so that the most negative value has a magnitude too.
  const std::uint64_t magnitude =
      offset < 0 ? 0 - static_cast<std::uint64_t>(offset) : static_cast<std::uint64_t>(offset);
  std::string text = offset < 0 ? "-0x" : "0x";
  AppendHex(text, magnitude, minDigits);
  return text;
}

std::string RangeText(std::int64_t start, std::int64_t end) {
  return FileOffsetText(start) + "–" + FileOffsetText(end - 1);
}

std::string HexDigits(std::uint64_t value, int minDigits) {
  std::string text;
  AppendHex(text, value, minDigits);
  return text;
}

std::string Address(SnesAddress address) {
  std::string text;
  AppendHex(text, address.bank, 2);
  text += ':';
  AppendHex(text, address.address, 4);
  return text;
}

// --- Lines ---------------------------------------------------------------------------------------

std::string LineLabel(std::string_view name, std::uint8_t bank, std::uint16_t address) {
  return LineLabel(name, SnesAddress{bank, address});
}

std::string LineLabel(std::string_view name, SnesAddress address) {
  return Visible(name) + " (" + Address(address) + ")";
}

std::string UnparsedLineLabel(std::string_view name, std::int64_t lineNumber) {
  return Visible(name) + " (строка " + std::to_string(lineNumber) + ")";
}

namespace {

std::string WithFullStop(std::string text) {
  if (!text.ends_with('.')) {
    text += '.';
  }
  return text;
}

}  // namespace

std::string LineFault(std::string_view label, std::string_view words) {
  return WithFullStop("Строка " + std::string(label) + ": " + std::string(words));
}

std::string Sentence(std::string_view words) {
  std::string text(words);
  // The messages open with a Latin or a Russian letter: a-z, а-я (U+0430-U+044F) and ё.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
    text[0] = static_cast<char>(text[0] - 32);
  } else if (text.size() >= 2 && (static_cast<unsigned char>(text[0]) & 0xE0) == 0xC0) {
    const auto b0 = static_cast<unsigned char>(text[0]);
    const auto b1 = static_cast<unsigned char>(text[1]);
    const unsigned point = ((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu);
    const unsigned upper = point >= 0x430 && point <= 0x44F ? point - 0x20
                           : point == 0x451                 ? 0x401
                                                            : point;
    text[0] = static_cast<char>(0xC0 | (upper >> 6));
    text[1] = static_cast<char>(0x80 | (upper & 0x3F));
  }
  return WithFullStop(std::move(text));
}

// --- The user's data in messages ----------------------------------------------------------------

std::string Visible(std::string_view text) {
  // Most texts hold no control byte at all: one copy then, not a byte-by-byte build.
  if (std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
      })) {
    return std::string(text);
  }
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      shown += "\\t";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string Field(std::string_view text, std::size_t focus) {
  const std::vector<std::string_view> characters = SplitUtf8Characters(text);
  const std::size_t count = characters.size();
  if (count <= kShownFieldCharacters) {
    return Visible(text);
  }
  // The character holding byte `focus`, then a window of the shown size with it in the middle,
  // moved inside the field at either end.
  std::size_t at = 0;
  while (at + 1 < count &&
         characters[at + 1].data() - text.data() <= static_cast<std::ptrdiff_t>(focus)) {
    ++at;
  }
  std::size_t first = at > kShownFieldCharacters / 2 ? at - kShownFieldCharacters / 2 : 0;
  first = std::min(first, count - kShownFieldCharacters);
  const std::size_t end = first + kShownFieldCharacters;
  const std::size_t from = static_cast<std::size_t>(characters[first].data() - text.data());
  const std::size_t to =
      end == count ? text.size() : static_cast<std::size_t>(characters[end].data() - text.data());
  std::string shown = first > 0 ? "…" : "";
  shown += Visible(text.substr(from, to - from));
  if (end < count) {
    shown += "…";
  }
  return shown;
}

}  // namespace tolvarin::texts
