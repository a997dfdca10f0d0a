#include "app/texts/check.h"

#include "app/texts/extract.h"
#include "app/texts/list.h"
#include "app/texts/mechanics.h"
#include "app/texts/pack.h"

namespace tolvarin::texts {
namespace {

// "байты 0x040000–0x04012F": a pack's bytes [start, end).
std::string PackBytes(std::int64_t start, std::int64_t end) {
  return "байты " + RangeText(start, end);
}

}  // namespace

std::string CheckDuplicateName(std::string_view earlier, std::string_view fileName, bool caseOnly) {
  std::string text = "то же имя, что у строки " + std::string(earlier) +
                     " выше: распаковка запишет " + std::string(fileName) +
                     " поверх файла той строки";
  if (caseOnly) {
    text += " (имена различаются только регистром букв, а в Windows это один файл)";
  }
  return text;
}

std::string CheckOverlap(std::int64_t start, std::int64_t end, std::string_view other,
                         std::int64_t otherStart, std::int64_t otherEnd) {
  return PackBytes(start, end) + " пересекаются с пакетом " + std::string(other) + " (" +
         PackBytes(otherStart, otherEnd) + ")";
}

std::string CheckShared(std::string_view earlier, std::int64_t offset) {
  return "пакет начинается там же, где пакет строки " + std::string(earlier) + " выше (смещение " +
         FileOffsetText(offset) + ")";
}

std::string CheckSharedOtherLength(std::string_view earlier, std::int64_t offset,
                                   std::int64_t length, std::int64_t earlierLength) {
  return CheckShared(earlier, offset) + ", но длина другая: 0x" +
         HexDigits(static_cast<std::uint64_t>(length), 4) + " против 0x" +
         HexDigits(static_cast<std::uint64_t>(earlierLength), 4);
}

std::string CheckTouchesTable(std::int64_t start, std::int64_t end, std::int64_t tableStart,
                              std::int64_t tableEnd) {
  return PackBytes(start, end) + " задевают таблицу указателей (" +
         RangeText(tableStart, tableEnd) + ")";
}

std::string CheckTouchesHeaderArea(std::int64_t start, std::int64_t end, std::int64_t areaStart,
                                   std::int64_t areaEnd) {
  return PackBytes(start, end) + " задевают внутренний заголовок образа (" +
         RangeText(areaStart, areaEnd) + ")";
}

std::string CheckReencode(std::int64_t packedSize, std::int64_t repackedSize,
                          std::int64_t firstDifference) {
  std::string text = "повторная упаковка даёт ";
  if (packedSize == repackedSize) {
    text += "другие байты того же размера (" + CountOf(packedSize, kBytes) + ")";
  } else {
    text += CountOf(repackedSize, kBytes) + " вместо " + std::to_string(packedSize);
  }
  return text + ", первое отличие по смещению " + FileOffsetText(firstDifference);
}

std::string CheckBankCross(std::int64_t start, std::int64_t end, std::int64_t boundary) {
  return PackBytes(start, end) + " пересекают границу банка " + FileOffsetText(boundary);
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

namespace {

std::string Label(const CheckReport& report, std::int32_t line) {
  return CheckedLineLabel(report, line);
}

}  // namespace

std::string CheckFindingWords(const CheckReport& report, const CheckFinding& finding) {
  if (finding.line < 0) {
    switch (finding.code) {
      case CheckCode::kHeader:
        return CheckHeaderSkipped(finding.figures[0], finding.form != 0);
      case CheckCode::kNoEnd:
        return finding.form != 0 ? CheckTableTooShort(finding.figures[0], finding.figures[1])
                                 : CheckNoEnd(finding.figures[0]);
      default:
        return {};
    }
  }
  const CheckedLine& line = report.lines[static_cast<std::size_t>(finding.line)];
  const std::int64_t start = line.offset.value_or(0);
  switch (finding.code) {
    case CheckCode::kLine:
      if (finding.form == kBadField) {
        return NotValidInteger(report.badFields[static_cast<std::size_t>(finding.figures[0])]);
      }
      return DecodeFailure(DecodeStatus::kNegativeLength, start, finding.figures[0],
                           report.imageSize, PackSource::kImage);
    case CheckCode::kName:
      return BadPackName(line.name);
    case CheckCode::kOutside:
      return DecodeFailure(DecodeStatus::kOffsetOutsideImage, start, *line.length, report.imageSize,
                           PackSource::kImage);
    case CheckCode::kPastEnd:
      return DecodeFailure(static_cast<DecodeStatus>(finding.form), start, *line.length,
                           report.imageSize, PackSource::kImage);
    case CheckCode::kLength:
      return CheckLength(*line.length, finding.figures[0]);
    case CheckCode::kDuplicateName:
      return CheckDuplicateName(Label(report, finding.other), line.name + ".smc",
                                finding.form != 0);
    case CheckCode::kOverlap: {
      const CheckedLine& other = report.lines[static_cast<std::size_t>(finding.other)];
      return CheckOverlap(start, line.groupEnd, Label(report, finding.other), *other.offset,
                          other.groupEnd);
    }
    case CheckCode::kShared: {
      const CheckedLine& other = report.lines[static_cast<std::size_t>(finding.other)];
      return finding.form != 0 ? CheckSharedOtherLength(Label(report, finding.other), start,
                                                        *line.length, *other.length)
                               : CheckShared(Label(report, finding.other), start);
    }
    case CheckCode::kTable:
      return finding.form == kPointerTableArea
                 ? CheckTouchesTable(start, line.groupEnd, finding.figures[0], finding.figures[1])
                 : CheckTouchesHeaderArea(start, line.groupEnd, finding.figures[0],
                                          finding.figures[1]);
    case CheckCode::kReencode:
      return CheckReencode(line.readEnd - start, finding.figures[0], finding.figures[1]);
    case CheckCode::kBankCross:
      return CheckBankCross(start, line.groupEnd, finding.figures[0]);
    case CheckCode::kHeader:
    case CheckCode::kNoEnd:
      break;
  }
  return {};
}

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
  return "Проверять нечего: в таблице указателей образа нет ни одной записи, а список пуст.\n" +
         std::string(summary);
}

}  // namespace tolvarin::texts
