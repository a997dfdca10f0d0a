/*
 * Builds the check report's sentences by appending to a string the caller owns, so many findings
 * can be collected into one buffer. AppendCheckFindingWords reads a finding's code, form and
 * figures and dispatches to the matching builder. Findings with a negative line describe the whole
 * image; the rest look up their own line in report.lines, plus another line when the code needs
 * one. Lines are named through CheckedLineNaming, which falls back to the list's line number for
 * lines that did not parse. CheckFindingWords wraps the append form for callers that want a fresh
 * string.
 */
#include "app/texts/check.h"

#include "app/texts/extract.h"
#include "app/texts/list.h"
#include "app/texts/mechanics.h"
#include "app/texts/pack.h"

namespace tolvarin::texts {
namespace {

// "байты 0x040000–0x04012F": a pack's bytes [start, end).
void AppendPackBytes(std::string& out, std::int64_t start, std::int64_t end) {
  out += "байты ";
  AppendRange(out, start, end);
}

}  // namespace

// Same wording as a plain message, but the earlier line is labelled from its LineNaming through
// AppendLineLabel.
void CheckDuplicateName(std::string& out, const LineNaming& earlier, std::string_view fileName,
                        bool caseOnly) {
  out += "то же имя, что у строки ";
  AppendLineLabel(out, earlier);
  out += " выше: распаковка запишет ";
  out += fileName;
  out += " поверх файла той строки";
  if (caseOnly) {
    out += " (имена различаются только регистром букв, а в Windows это один файл)";
  }
}

void CheckOverlap(std::string& out, std::int64_t start, std::int64_t end, const LineNaming& other,
                  std::int64_t otherStart, std::int64_t otherEnd) {
  // The pack and the overlapping pack are both described by their half-open byte ranges.
  AppendPackBytes(out, start, end);
  out += " пересекаются с пакетом ";
  AppendLineLabel(out, other);
  out += " (";
  AppendPackBytes(out, otherStart, otherEnd);
  out += ')';
}

void CheckShared(std::string& out, const LineNaming& earlier, std::int64_t offset) {
  out += "пакет начинается там же, где пакет строки ";
  AppendLineLabel(out, earlier);
  out += " выше (смещение ";
  AppendFileOffset(out, offset);
  out += ')';
}

void CheckSharedOtherLength(std::string& out, const LineNaming& earlier, std::int64_t offset,
                            std::int64_t length, std::int64_t earlierLength) {
  CheckShared(out, earlier, offset);
  out += ", но длина другая: 0x";
  // Each length is shown as at least four hex digits after a literal 0x.
  out += HexDigits(static_cast<std::uint64_t>(length), 4);
  out += " против 0x";
  out += HexDigits(static_cast<std::uint64_t>(earlierLength), 4);
}

namespace {

// "байты … задевают <what> (<area>)".
void CheckTouches(std::string& out, std::int64_t start, std::int64_t end, std::string_view what,
                  std::int64_t areaStart, std::int64_t areaEnd) {
  AppendPackBytes(out, start, end);
  out += " задевают ";
  out += what;
  out += " (";
  AppendRange(out, areaStart, areaEnd);
  out += ')';
}

}  // namespace

void CheckTouchesTable(std::string& out, std::int64_t start, std::int64_t end,
                       std::int64_t tableStart, std::int64_t tableEnd) {
  CheckTouches(out, start, end, "таблицу указателей", tableStart, tableEnd);
}

void CheckTouchesHeaderArea(std::string& out, std::int64_t start, std::int64_t end,
                            std::int64_t areaStart, std::int64_t areaEnd) {
  CheckTouches(out, start, end, "внутренний заголовок образа", areaStart, areaEnd);
}

void CheckReencode(std::string& out, std::int64_t packedSize, std::int64_t repackedSize,
                   std::int64_t firstDifference) {
  out += "повторная упаковка даёт ";
  // When the sizes match only the content differs, so a single size is quoted; otherwise the old
  // size follows as a bare number.
  if (packedSize == repackedSize) {
    out += "другие байты того же размера (";
    out += CountOf(packedSize, kBytes);
    out += ')';
  } else {
    out += CountOf(repackedSize, kBytes);
    out += " вместо ";
    out += std::to_string(packedSize);
  }
  out += ", первое отличие по смещению ";
  AppendFileOffset(out, firstDifference);
}

void CheckBankCross(std::string& out, std::int64_t start, std::int64_t end, std::int64_t boundary) {
  AppendPackBytes(out, start, end);
  out += " пересекают границу банка ";
  AppendFileOffset(out, boundary);
}

std::string CheckHeaderSkipped(std::int64_t headerSize, bool sizeSuggestsHeader) {
  const std::string size = CountOf(headerSize, kBytes);
  if (sizeSuggestsHeader) {
    return "в начале файла заголовок копировщика (" + size +
           "): он пропущен, смещения и имена строк считаются как в образе без него";
  }
  return "первые " + size +
         " файла пропущены как заголовок копировщика, хотя размер файла на него не указывает; "
         "смещения и имена строк считаются без них";
}

std::string CheckTableTooShort(std::int64_t imageSize, std::int64_t tableOffset) {
  return "образ слишком короткий для таблицы указателей: в нём " + CountOf(imageSize, kBytes) +
         ", а таблица начинается со смещения " + FileOffsetText(tableOffset);
}

std::string CheckNoEnd(std::int64_t imageSize) {
  return "в таблице указателей нет конечной записи FF FF до конца образа (размер образа " +
         FileOffsetText(imageSize) + ")";
}

std::string CheckSummary(std::int64_t lines, std::int64_t packs, std::int64_t packedBytes,
                         std::int64_t uncoveredBytes) {
  return "Итого: " + CountOf(lines, kLines) + ", " + CountOf(packs, kPacks) + ", " +
         CountOf(packedBytes, kBytes) +
         " в упакованном виде; между началом первого пакета и концом последнего не покрыто "
         "пакетами: " +
         CountOf(uncoveredBytes, kBytes) + ".";
}

std::string CheckNothingFound(std::string_view summary) {
  return "Проверка не нашла замечаний.\n" + std::string(summary);
}

// An unparsed line has no address, so it is named by its 1-based position, line + 1. A parsed line
// is named by bank and address, with 0 in the line-number slot. line must be a valid index into
// report.lines.
LineNaming CheckedLineNaming(const CheckReport& report, std::int32_t line) {
  const CheckedLine& checked = report.lines[static_cast<std::size_t>(line)];
  if (!checked.parsed) {
    return {checked.name, std::nullopt, line + 1};
  }
  return {checked.name, SnesAddress{checked.bank, checked.address}, 0};
}

std::string CheckFindingWords(const CheckReport& report, const CheckFinding& finding) {
  std::string words;
  AppendCheckFindingWords(words, report, finding);
  return words;
}

void AppendCheckFindingWords(std::string& out, const CheckReport& report,
                             const CheckFinding& finding) {
  // A negative line marks a finding about the whole image. Only the header and missing-end codes
  // carry text there; any other code appends nothing.
  if (finding.line < 0) {
    switch (finding.code) {
      case CheckCode::kHeader:
        // A non-zero form means the file size suggests a copier header, which selects the
        // confirming wording.
        out += CheckHeaderSkipped(finding.figures[0], finding.form != 0);
        return;
      case CheckCode::kNoEnd:
        // A non-zero form selects the too-short wording, with the image size and the table offset
        // in figures[0] and figures[1]. Otherwise the missing FF FF end is reported with the image
        // size.
        out += finding.form != 0 ? CheckTableTooShort(finding.figures[0], finding.figures[1])
                                 : CheckNoEnd(finding.figures[0]);
        return;
      default:
        return;
    }
  }
  const CheckedLine& line = report.lines[static_cast<std::size_t>(finding.line)];
  // A line without an offset is measured from 0.
  const std::int64_t start = line.offset.value_or(0);
  switch (finding.code) {
    case CheckCode::kLine:
      // For kBadField, figures[0] indexes the bad field's text in report.badFields. Any other form
      // ends as the fixed range-check text, because DecodeFailure returns that text for a negative
      // length whatever the figures.
      if (finding.form == kBadField) {
        out += NotValidInteger(report.badFields[static_cast<std::size_t>(finding.figures[0])]);
      } else {
        out += DecodeFailure(DecodeStatus::kNegativeLength, start, finding.figures[0],
                             report.imageSize, PackSource::kImage);
      }
      return;
    case CheckCode::kName:
      out += BadPackName(line.name);
      return;
    case CheckCode::kOutside:
      // This code, kPastEnd and kLength dereference line.length, so they need a line whose length
      // is present.
      out += DecodeFailure(DecodeStatus::kOffsetOutsideImage, start, *line.length, report.imageSize,
                           PackSource::kImage);
      return;
    case CheckCode::kPastEnd:
      // Here the form holds a DecodeStatus value, which is passed straight to DecodeFailure.
      out += DecodeFailure(static_cast<DecodeStatus>(finding.form), start, *line.length,
                           report.imageSize, PackSource::kImage);
      return;
    case CheckCode::kLength:
      out += CheckLength(*line.length, finding.figures[0]);
      return;
    case CheckCode::kDuplicateName:
      // The file name is the line's name plus .smc; a non-zero form marks a clash in letter case
      // only.
      CheckDuplicateName(out, CheckedLineNaming(report, finding.other), line.name.String() + ".smc",
                         finding.form != 0);
      return;
    case CheckCode::kOverlap: {
      // finding.other indexes the overlapping line, whose offset must be present because it is
      // dereferenced.
      const CheckedLine& other = report.lines[static_cast<std::size_t>(finding.other)];
      CheckOverlap(out, start, line.groupEnd, CheckedLineNaming(report, finding.other),
                   *other.offset, other.groupEnd);
      return;
    }
    case CheckCode::kShared: {
      const CheckedLine& other = report.lines[static_cast<std::size_t>(finding.other)];
      // A non-zero form means the two lines also differ in length, so both lengths are quoted.
      if (finding.form != 0) {
        CheckSharedOtherLength(out, CheckedLineNaming(report, finding.other), start, *line.length,
                               *other.length);
      } else {
        CheckShared(out, CheckedLineNaming(report, finding.other), start);
      }
      return;
    }
    case CheckCode::kTable:
      // The form tells the pointer table apart from the header area; figures[0] and figures[1]
      // bound the area either way.
      if (finding.form == kPointerTableArea) {
        CheckTouchesTable(out, start, line.groupEnd, finding.figures[0], finding.figures[1]);
      } else {
        CheckTouchesHeaderArea(out, start, line.groupEnd, finding.figures[0], finding.figures[1]);
      }
      return;
    case CheckCode::kReencode:
      // The packed size is the span the line was read over, readEnd − start. The figures hold the
      // re-packed size and the offset of the first difference.
      CheckReencode(out, line.readEnd - start, finding.figures[0], finding.figures[1]);
      return;
    case CheckCode::kBankCross:
      // figures[0] holds the bank boundary the pack crosses.
      CheckBankCross(out, start, line.groupEnd, finding.figures[0]);
      return;
    // These codes are worded in the negative-line branch; attached to a line, they add nothing.
    case CheckCode::kHeader:
    case CheckCode::kNoEnd:
      return;
  }
}

// 0xFFFF gets its own wording because a record starting with FF FF reads as the end of the table.
// Any other length is over the two-byte limit. The largest allowed length is quoted either way, as
// four hex digits.
std::string CheckLength(std::int64_t length, std::int64_t largest) {
  if (length == 0xFFFF) {
    return "длина 0xFFFF не годится для записи таблицы: байты FF FF в её начале игра примет за "
           "конец таблицы (наибольшая длина записи — 0x" +
           HexDigits(static_cast<std::uint64_t>(largest), 4) + ")";
  }
  return "длина 0x" + HexDigits(static_cast<std::uint64_t>(length), 4) +
         " не поместится в запись таблицы: в записи на длину два байта, наибольшая длина — 0x" +
         HexDigits(static_cast<std::uint64_t>(largest), 4);
}

std::string CheckNoLines(std::string_view summary) {
  // The summary goes on a second line beneath the nothing-to-check sentence.
  return "Проверять нечего: в таблице указателей образа нет ни одной записи, а список пуст.\n" +
         std::string(summary);
}

}  // namespace tolvarin::texts
