#include "app/texts/check.h"

#include "app/texts/mechanics.h"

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

}  // namespace tolvarin::texts
