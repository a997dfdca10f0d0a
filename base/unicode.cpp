/*
 * Converts between Windows-1251 bytes and code points, encodes and decodes single UTF-8 sequences,
 * checks whole texts, and gathers lines. The code page's upper half comes from one 128-entry
 * table, read directly by Cp1251CodePoint and scanned by Cp1251ByteOf. ReadUtf8At is the only
 * decoder; IsValidUtf8 steps through a text by the lengths it returns. SplitLines collects what
 * the header's ForEachLine yields.
 */
#include "base/unicode.h"

#include <array>

namespace tolvarin {
namespace {

// Windows-1251's upper half, 0x80-0xFF, as code points.
constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

}  // namespace

char32_t Cp1251CodePoint(std::uint8_t byte) {
  // Bytes below 0x80 are their own code point; the others index the table from 0, e.g. 0xC0 reads
  // entry 0x40, U+0410.
  return byte < 0x80 ? char32_t{byte} : char32_t{kCp1251High[byte - 0x80]};
}

int Cp1251ByteOf(char32_t codePoint) {
  if (codePoint < 0x80) {
    return static_cast<int>(codePoint);
  }
  // A linear scan of up to 128 entries where the first match wins, e.g. U+0410 is found at k =
  // 0x40 and gives 0xC0.
  for (std::size_t k = 0; k < kCp1251High.size(); ++k) {
    if (kCp1251High[k] == codePoint) {
      return static_cast<int>(0x80 + k);
    }
  }
  return -1;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  const char32_t cp = codePoint;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // Example: U+0410 gives 0xC0 | 0x10 = 0xD0, then 0x80 | 0x10 = 0x90, so D0 90.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t ReadUtf8At(std::string_view text, std::size_t at, char32_t& codePoint) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  std::size_t length = 0;
  // 0xC0 and 0xC1 are left out because they can only begin overlong two-byte forms. Continuation
  // bytes (0x80-0xBF) and 0xF5-0xFF fall through to 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return 0;
  }
  // This cannot underflow because the caller keeps at below text.size().
  if (text.size() - at < length) {
    return 0;
  }
  // The lead keeps its low 7 - length payload bits, so masks 0x1F, 0x0F and 0x07 apply for lengths
  // 2, 3 and 4.
  char32_t value = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) {
      return 0;
    }
    value = (value << 6) | (byte(at + k) & 0x3F);
  }
  // Refuse overlong forms, surrogates and values past U+10FFFF.
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  // kMinimum is indexed by length. E0 80 80 decodes to 0, which is below 0x800, so it is refused
  // as overlong.
  if (value < kMinimum[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  codePoint = value;
  return length;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t length = ReadUtf8At(text, i, cp);
    // Stopping at the first 0 also keeps i from never advancing.
    if (length == 0) {
      return false;
    }
    i += length;
  }
  return true;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachLine(text, [&lines](std::string_view line) { lines.push_back(line); });
  return lines;
}

}  // namespace tolvarin
