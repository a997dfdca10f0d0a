#include "rom/pack_name.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>

#include "base/unicode.h"
#include "rom/list_text.h"

namespace tolvarin {
namespace {

// A block where every letter from `first` to `last` moves by `delta` to its capital.
struct CaseRun {
  char32_t first;
  char32_t last;
  std::int32_t delta;
};

// Windows's upper-case table for the blocks it shifts as a whole.
constexpr std::array<CaseRun, 15> kRuns = {{
    {0x0061, 0x007A, -32},              // a-z
    {0x00E0, 0x00F6, -32},              // à-ö
    {0x00F8, 0x00FE, -32},              // ø-þ (÷ between them is no letter)
    {0x03AC, 0x03AC, -38},              // ά
    {0x03AD, 0x03AF, -37},              // έ ή ί
    {0x03B1, 0x03C1, -32},              // α-ρ
    {0x03C2, 0x03C2, -31},              // final ς to Σ
    {0x03C3, 0x03CB, -32},              // σ-ϋ
    {0x03CC, 0x03CC, -64},              // ό
    {0x03CD, 0x03CE, -63},              // ύ ώ
    {0x0430, 0x044F, -32},              // а-я
    {0x0450, 0x045F, -80},              // ѐ-џ, ё among them
    {0x0561, 0x0586, -48},              // Armenian
    {0xFF41, 0xFF5A, -32},              // fullwidth a-z
    {0x00FF, 0x00FF, 0x0178 - 0x00FF},  // ÿ to Ÿ, outside its block
}};

// Blocks of alternating capital and small letter, the capital first.
struct CasePairs {
  char32_t first;
  char32_t last;
};

constexpr std::array<CasePairs, 12> kPairs = {{
    {0x0100, 0x012F},  // Ā-į
    {0x0132, 0x0137},  // Ĳ-ķ
    {0x0139, 0x0148},  // Ĺ-ň
    {0x014A, 0x0177},  // Ŋ-ŷ
    {0x0179, 0x017E},  // Ź-ž
    {0x03D8, 0x03EF},  // Greek archaic letters and Coptic
    {0x0460, 0x0481},  // Ѡ-ҁ
    {0x048A, 0x04BF},  // Ҋ-ҿ
    {0x04C1, 0x04CE},  // Ӂ-ӎ
    {0x04D0, 0x052F},  // Ӑ-ԯ
    {0x1E00, 0x1E95},  // Latin Extended Additional
    {0x1EA0, 0x1EFF},  // Vietnamese
}};

}  // namespace

char32_t FoldPackNameCharacter(char32_t codePoint) {
  for (const CaseRun& run : kRuns) {
    if (codePoint >= run.first && codePoint <= run.last) {
      return static_cast<char32_t>(static_cast<std::int32_t>(codePoint) + run.delta);
    }
  }
  for (const CasePairs& pairs : kPairs) {
    if (codePoint >= pairs.first && codePoint <= pairs.last) {
      return (codePoint - pairs.first) % 2 == 1 ? codePoint - 1 : codePoint;
    }
  }
  return codePoint == 0x04CF ? 0x04C0 : codePoint;  // ӏ to Ӏ, outside its pairs
}

std::string FoldPackName(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  // Most names are ASCII, where the table moves a-z alone.
  if (std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; })) {
    std::transform(name.begin(), name.end(), std::back_inserter(folded),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return folded;
  }
  ForEachUtf8Character(name, [&](std::string_view c, std::optional<char32_t> cp) {
    if (cp) {
      AppendUtf8(folded, FoldPackNameCharacter(*cp));
    } else {
      folded += c;
    }
  });
  return folded;
}

bool IsDeviceName(std::string_view name) {
  // Windows opens the device whatever extension follows the first dot ("NUL.txt" too), and
  // ignores the blanks before it.
  std::string_view stem = name.substr(0, name.find('.'));
  const std::size_t end = stem.find_last_not_of(' ');
  stem = stem.substr(0, end == std::string_view::npos ? 0 : end + 1);
  if (stem.size() != 3 && stem.size() != 4) {
    return false;
  }
  std::string upper(stem);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") {
    return true;
  }
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}

PackNameStatus PackNameStatusOf(std::string_view name) {
  bool badCharacter = false;
  ForEachUtf8Character(name, [&](std::string_view c, std::optional<char32_t>) {
    const auto first = static_cast<unsigned char>(c[0]);
    const bool c1Control = c.size() == 2 && first == 0xC2 &&
                           static_cast<unsigned char>(c[1]) >= 0x80 &&
                           static_cast<unsigned char>(c[1]) <= 0x9F;
    badCharacter =
        badCharacter || first < 0x20 || first == 0x7F || c1Control ||
        (c.size() == 1 && std::string_view("/\\:<>\"|?*").find(c[0]) != std::string_view::npos);
  });
  if (badCharacter) {
    return PackNameStatus::kBadCharacter;
  }
  if (name.find_first_not_of('.') == std::string_view::npos) {
    return PackNameStatus::kOnlyDots;
  }
  return IsDeviceName(name) ? PackNameStatus::kDeviceName : PackNameStatus::kOk;
}

}  // namespace tolvarin
