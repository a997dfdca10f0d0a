#include "app/texts/mechanics.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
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
  const std::size_t count = std::max<std::size_t>(1, (std::bit_width(value) + 3) / 4);
  const std::size_t width = std::max(count, static_cast<std::size_t>(std::max(minDigits, 0)));
  // The zeros first, then each digit written in place from the end.
  const std::size_t at = out.size();
  out.append(width, '0');
  char* digit = out.data() + at + width;
  do {
    *--digit = kDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
}

}  // namespace

void AppendFileOffset(std::string& out, std::int64_t offset, int minDigits) {
  // Negated as unsigned, so that the most negative value has a magnitude too.
  const std::uint64_t magnitude =
      offset < 0 ? 0 - static_cast<std::uint64_t>(offset) : static_cast<std::uint64_t>(offset);
  out += offset < 0 ? "-0x" : "0x";
  AppendHex(out, magnitude, minDigits);
}

void AppendRange(std::string& out, std::int64_t start, std::int64_t end) {
  AppendFileOffset(out, start);
  out += "–";
  AppendFileOffset(out, end - 1);
}

std::string FileOffsetText(std::int64_t offset, int minDigits) {
  std::string text;
  AppendFileOffset(text, offset, minDigits);
  return text;
}

std::string RangeText(std::int64_t start, std::int64_t end) {
  std::string text;
  AppendRange(text, start, end);
  return text;
}

std::string HexDigits(std::uint64_t value, int minDigits) {
  std::string text;
  AppendHex(text, value, minDigits);
  return text;
}

namespace {

void AppendAddress(std::string& out, SnesAddress address) {
  AppendHex(out, address.bank, 2);
  out += ':';
  AppendHex(out, address.address, 4);
}

}  // namespace

std::string Address(SnesAddress address) {
  std::string text;
  AppendAddress(text, address);
  return text;
}

// --- Lines ---------------------------------------------------------------------------------------

std::string LineLabel(std::string_view name, std::uint8_t bank, std::uint16_t address) {
  return LineLabel(name, SnesAddress{bank, address});
}

std::string LineLabel(std::string_view name, SnesAddress address) {
  std::string text;
  AppendLineLabel(text, {name, address, 0});
  return text;
}

std::string UnparsedLineLabel(std::string_view name, std::int64_t lineNumber) {
  std::string text;
  AppendLineLabel(text, {name, std::nullopt, lineNumber});
  return text;
}

void AppendLineLabel(std::string& out, const LineNaming& line) {
  const std::size_t nameAt = out.size();
  out += line.name;
  MakeVisibleFrom(out, nameAt);
  if (line.address) {
    out += " (";
    AppendAddress(out, *line.address);
    out += ')';
  } else {
    out += " (строка ";
    out += std::to_string(line.lineNumber);
    out += ')';
  }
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

namespace {

bool IsControlByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// Whether `text` holds a control byte. Every message passes through here, a long report millions
// of them: eight bytes are tested at a time. In each byte's high bit, (w - 0x20) & ~w is set
// exactly when some byte of w is below 0x20, and the same with 0x01 on w ^ 0x7F when one is 0x7F.
bool HoldsControlByte(std::string_view text) {
  constexpr std::uint64_t kEach = 0x0101010101010101;
  constexpr std::uint64_t kHigh = kEach * 0x80;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    const std::uint64_t del = word ^ (kEach * 0x7F);
    if ((((word - kEach * 0x20) & ~word) | ((del - kEach) & ~del)) & kHigh) {
      return true;
    }
  }
  return std::any_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), IsControlByte);
}

}  // namespace

void MakeVisibleFrom(std::string& text, std::size_t from) {
  if (HoldsControlByte(std::string_view(text).substr(from))) {
    const std::string shown = Visible(std::string_view(text).substr(from));
    text.replace(from, std::string::npos, shown);
  }
}

std::string Visible(std::string_view text) {
  // Most texts hold no control byte at all: one copy then, not a byte-by-byte build.
  if (!HoldsControlByte(text)) {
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
