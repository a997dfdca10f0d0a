// Check pointers and `check`: the words of each finding, the summary and the window's report.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/check.h"
#include "app/texts/mechanics.h"

namespace tolvarin::texts {

// A finding's words follow the line's label and a colon, so they start in lower case. Offsets are
// file offsets as in the image without a copier header; ranges name their first and last byte.

// The sentences a line's findings are worded with, each appended to `out`: a long report words
// millions of findings into one buffer. `earlier` and `other` name the other line.

// `caseOnly` when the two names differ only in letter case.
void CheckDuplicateName(std::string& out, const LineNaming& earlier, std::string_view fileName,
                        bool caseOnly);
// [start, end) and [otherStart, otherEnd) are the two packs' bytes.
void CheckOverlap(std::string& out, std::int64_t start, std::int64_t end, const LineNaming& other,
                  std::int64_t otherStart, std::int64_t otherEnd);
void CheckShared(std::string& out, const LineNaming& earlier, std::int64_t offset);
void CheckSharedOtherLength(std::string& out, const LineNaming& earlier, std::int64_t offset,
                            std::int64_t length, std::int64_t earlierLength);
void CheckTouchesTable(std::string& out, std::int64_t start, std::int64_t end,
                       std::int64_t tableStart, std::int64_t tableEnd);
void CheckTouchesHeaderArea(std::string& out, std::int64_t start, std::int64_t end,
                            std::int64_t areaStart, std::int64_t areaEnd);
// `firstDifference` is the file offset of the first byte that differs (or where one ends).
void CheckReencode(std::string& out, std::int64_t packedSize, std::int64_t repackedSize,
                   std::int64_t firstDifference);
void CheckBankCross(std::string& out, std::int64_t start, std::int64_t end, std::int64_t boundary);

// The sentences about the image.
// `sizeSuggestsHeader`: the file's size is 512 more than a multiple of 0x8000.
std::string CheckHeaderSkipped(std::int64_t headerSize, bool sizeSuggestsHeader);
std::string CheckTableTooShort(std::int64_t imageSize, std::int64_t tableOffset);
std::string CheckNoEnd(std::int64_t imageSize);
std::string CheckSummary(std::int64_t lines, std::int64_t packs, std::int64_t packedBytes,
                         std::int64_t uncoveredBytes);
// The window's report of Check pointers.
inline constexpr std::string_view kCheckReportTitle = "Проверка указателей";
inline constexpr std::string_view kCheckColumnLevel = "Уровень";
inline constexpr std::string_view kCheckColumnCode = "Код";
inline constexpr std::string_view kCheckColumnLine = "Строка";
inline constexpr std::string_view kCheckColumnMessage = "Замечание";
inline constexpr std::string_view kCheckClose = "Закрыть";

// The window's box when a check found nothing, followed by the summary.
std::string CheckNothingFound(std::string_view summary);

// A level's two names: the command line's (`error`) and the window's words (`ошибка`).
struct CheckLevelNaming {
  std::string_view name;
  std::string_view words;
};

// By CheckLevel: info, warning, error.
inline constexpr std::array<CheckLevelNaming, 3> kCheckLevels = {{
    {"info", "сведения"},
    {"warning", "предупреждение"},
    {"error", "ошибка"},
}};

inline const CheckLevelNaming& CheckLevelNames(CheckLevel level) {
  return kCheckLevels[static_cast<std::size_t>(level)];
}

// How the findings name line `line` of the report (its label).
LineNaming CheckedLineNaming(const CheckReport& report, std::int32_t line);

// The finding's sentence, without its level, code and line: "байты 0x010300–0x010303
// пересекаются с пакетом OVER02 (82:8302) (байты 0x010302–0x010303)". Other lines are named by
// their labels; figures come from the finding, its line and the report.
std::string CheckFindingWords(const CheckReport& report, const CheckFinding& finding);
// The same words appended to `out`.
void AppendCheckFindingWords(std::string& out, const CheckReport& report,
                             const CheckFinding& finding);

// A length no record can hold: `length` is FFFF (the end marker) or more; `largest` is the
// largest a record holds.
std::string CheckLength(std::int64_t length, std::int64_t largest);

// The window's box when the image's own table was checked and it has no records, followed by the
// summary.
std::string CheckNoLines(std::string_view summary);

}  // namespace tolvarin::texts
