// The pack-name rules: which names extraction refuses, and which names are one file on Windows.
#include <gtest/gtest.h>

#include <string>

#include "rom/pack_name.h"

namespace tolvarin {
namespace {

TEST(PackName, FoldsAsWindowsComparesFileNames) {
  struct Case {
    const char* name;
    const char* folded;
  };
  const Case cases[] = {
      {"abcdef", "ABCDEF"},
      {"Аbcdef", "АBCDEF"},  // Cyrillic А first
      {"аbcdef", "АBCDEF"},
      {"ёжик01", "ЁЖИК01"},
      {"ѓєѕіїј", "ЃЄЅІЇЈ"},
      {"љњћќўџ", "ЉЊЋЌЎЏ"},
      {"ґѣѳѵ", "ҐѢѲѴ"},
      {"ӂӑӛԁ", "ӁӐӚԀ"},
      {"ӏ", "Ӏ"},
      {"αβγωάς", "ΑΒΓΩΆΣ"},
      {"έήίόύώ", "ΈΉΊΌΎΏ"},
      {"ϊϋ", "ΪΫ"},
      {"àéöøþÿ", "ÀÉÖØÞŸ"},
      {"āăąćčğ", "ĀĂĄĆČĞ"},
      {"ĳķĺňŋž", "ĲĶĹŇŊŽ"},
      {"ạẹỳ", "ẠẸỲ"},
      {"ａｂｚ", "ＡＢＺ"},
      {"աբֆ", "ԱԲՖ"},
      // Left as Windows leaves them: no capital in its table, or no letter at all.
      {"ßıſµ÷", "ßıſµ÷"},
      {"ΐΰĸŉ", "ΐΰĸŉ"},
      {"09 _.-", "09 _.-"},
      {"АБВЁΣ", "АБВЁΣ"},
      // Bytes that are not UTF-8, and characters past U+FFFF, stay as they are.
      {"a\xFF"
       "b\xD0",
       "A\xFF"
       "B\xD0"},
      {"😀x", "😀X"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FoldPackName(c.name), c.folded) << c.name;
  }
  EXPECT_EQ(FoldPackName("Аbcdef"), FoldPackName("аbcdef"));
  EXPECT_NE(FoldPackName("Аbcdef"), FoldPackName("Abcdef"));  // Cyrillic and Latin A differ
}

TEST(PackName, EveryLowerCaseLetterOfWindows1251FoldsToItsCapital) {
  // The lists are Windows-1251 text: every small letter it holds has its capital there too.
  const char32_t pairs[][2] = {
      {0x0451, 0x0401}, {0x0452, 0x0402}, {0x0453, 0x0403}, {0x0454, 0x0404}, {0x0455, 0x0405},
      {0x0456, 0x0406}, {0x0457, 0x0407}, {0x0458, 0x0408}, {0x0459, 0x0409}, {0x045A, 0x040A},
      {0x045B, 0x040B}, {0x045C, 0x040C}, {0x045E, 0x040E}, {0x045F, 0x040F}, {0x0491, 0x0490}};
  for (const auto& [small, capital] : pairs) {
    EXPECT_EQ(FoldPackNameCharacter(small), capital) << static_cast<unsigned>(small);
    EXPECT_EQ(FoldPackNameCharacter(capital), capital) << static_cast<unsigned>(capital);
  }
  for (char32_t small = 0x0430; small <= 0x044F; ++small) {
    EXPECT_EQ(FoldPackNameCharacter(small), small - 0x20) << static_cast<unsigned>(small);
    EXPECT_EQ(FoldPackNameCharacter(small - 0x20), small - 0x20);
  }
}

TEST(PackName, RefusesWhatCannotBeAFileName) {
  struct Case {
    const char* name;
    PackNameStatus status;
  };
  const Case cases[] = {
      {"0376F7", PackNameStatus::kOk},
      {"ЁжикЯ1", PackNameStatus::kOk},
      {"a.b.c", PackNameStatus::kOk},
      {"CONX", PackNameStatus::kOk},
      {"COM0", PackNameStatus::kOk},
      {"COM10", PackNameStatus::kOk},
      {"xCON", PackNameStatus::kOk},
      {"a/b000", PackNameStatus::kBadCharacter},
      {"a\\b", PackNameStatus::kBadCharacter},
      {"c:", PackNameStatus::kBadCharacter},
      {"a<b>c", PackNameStatus::kBadCharacter},
      {"\"q\"", PackNameStatus::kBadCharacter},
      {"a|b?*", PackNameStatus::kBadCharacter},
      {"a\tb", PackNameStatus::kBadCharacter},
      {"a\x7F", PackNameStatus::kBadCharacter},
      {"a\xC2\x85", PackNameStatus::kBadCharacter},  // U+0085, a C1 control
      {"", PackNameStatus::kOnlyDots},
      {".", PackNameStatus::kOnlyDots},
      {"......", PackNameStatus::kOnlyDots},
      {"con", PackNameStatus::kDeviceName},
      {"Nul  ", PackNameStatus::kDeviceName},
      {"AUX. .", PackNameStatus::kDeviceName},
      {"prn", PackNameStatus::kDeviceName},
      {"com1", PackNameStatus::kDeviceName},
      {"LPT9..", PackNameStatus::kDeviceName},
      // Windows opens the device whatever extension follows: NUL.x.smc is NUL.
      {"NUL.x", PackNameStatus::kDeviceName},
      {"con .ab", PackNameStatus::kDeviceName},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackNameStatusOf(c.name), c.status) << c.name;
    EXPECT_EQ(IsDeviceName(c.name), c.status == PackNameStatus::kDeviceName) << c.name;
  }
}

}  // namespace
}  // namespace tolvarin
