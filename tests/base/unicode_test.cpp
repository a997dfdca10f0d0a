#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.h"

namespace tolvarin {
namespace {

// Windows-1251's upper half, 0x80-0xFF, eight bytes a row, as the code page's chart shows it.
// 0x98 has no character there and stands for U+0098; the no-break space (0xA0) and the soft
// hyphen (0xAD) are written as escapes because they do not show.
const std::string kUpperHalf = std::string("ЂЃ‚ѓ„…†‡") + "€‰Љ‹ЊЌЋЏ" + "ђ‘’“”•–—" + "\u0098™љ›њќћџ" +
                               "\u00A0ЎўЈ¤Ґ¦§" + "Ё©Є«¬\u00AD®Ї" + "°±Ііґµ¶·" + "ё№є»јЅѕї" +
                               "АБВГДЕЖЗИЙКЛМНОП" + "РСТУФХЦЧШЩЪЫЬЭЮЯ" + "абвгдежзийклмноп" +
                               "рстуфхцчшщъыьэюя";

TEST(Cp1251, EveryByteIsItsCharacterAndBack) {
  std::string upper;
  for (int b = 0x80; b <= 0xFF; ++b) {
    AppendUtf8(upper, Cp1251CodePoint(static_cast<std::uint8_t>(b)));
  }
  EXPECT_EQ(upper, kUpperHalf);
  for (int b = 0; b <= 0xFF; ++b) {
    EXPECT_EQ(Cp1251ByteOf(Cp1251CodePoint(static_cast<std::uint8_t>(b))), b) << b;
  }
  EXPECT_EQ(Cp1251CodePoint('A'), U'A');
  EXPECT_EQ(Cp1251ByteOf(U'\u0080'), -1);  // byte 0x80 is Ђ, so U+0080 has no byte
  EXPECT_EQ(Cp1251ByteOf(U'\u65E5'), -1);
}

TEST(Utf8, ReadsValidSequencesAndRefusesTheRest) {
  struct Case {
    std::string_view text;
    std::size_t length;
    char32_t codePoint;  // checked only when length > 0
  };
  const Case cases[] = {
      {"A", 1, U'A'},
      {"\xC2\x80", 2, U'\u0080'},
      {"\xDF\xBF", 2, U'\u07FF'},
      {"\xE0\xA0\x80", 3, U'\u0800'},
      {"\xEF\xBF\xBF", 3, U'\uFFFF'},
      {"\xF0\x90\x80\x80", 4, U'\U00010000'},
      {"\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
      {"\x80", 0, 0},              // a continuation byte alone
      {"\xC1\xBF", 0, 0},          // overlong
      {"\xE0\x9F\xBF", 0, 0},      // overlong
      {"\xF0\x8F\xBF\xBF", 0, 0},  // overlong
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0},
      {"\xE2\x82", 0, 0},  // cut short
      {"\xE2\x28\xA1", 0, 0},
  };
  for (const Case& c : cases) {
    char32_t cp = U'?';
    EXPECT_EQ(ReadUtf8At(c.text, 0, cp), c.length) << c.text;
    EXPECT_EQ(cp, c.length > 0 ? c.codePoint : U'?') << c.text;
    std::string again;
    if (c.length > 0) {
      AppendUtf8(again, cp);
      EXPECT_EQ(again, c.text);
    }
    EXPECT_EQ(IsValidUtf8(c.text), c.length > 0) << c.text;
  }
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_FALSE(IsValidUtf8("Я\xD0"));
}

TEST(SplitLines, SplitsAtCrLfLoneCrAndLoneLf) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(SplitLines(""), Lines{});
  EXPECT_EQ(SplitLines("a\r\nb\rc\n\nd"), (Lines{"a", "b", "c", "", "d"}));
  EXPECT_EQ(SplitLines("a\n\rb"), (Lines{"a", "", "b"}));  // LF CR is two line ends
  EXPECT_EQ(SplitLines("a\r\n"), Lines{"a"});
  EXPECT_EQ(SplitLines("a\r\n\r\n"), (Lines{"a", ""}));
}

}  // namespace
}  // namespace tolvarin
