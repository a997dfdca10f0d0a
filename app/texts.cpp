#include "app/texts.h"

#include <cstdio>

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

namespace {

std::string Hex(std::int64_t value, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*llX", width, static_cast<unsigned long long>(value));
  return text;
}

// "байты 0x040000–0x04012F": the range [start, end) by its first and last byte.
std::string Bytes(std::int64_t start, std::int64_t end) {
  return "байты " + FileOffsetText(start) + "–" + FileOffsetText(end - 1);
}

}  // namespace

std::string FileOffsetText(std::int64_t offset) {
  return offset < 0 ? "-0x" + Hex(-offset, 6) : "0x" + Hex(offset, 6);
}

std::string CheckOutside(std::int64_t offset, std::int64_t imageSize) {
  if (offset < 0) {
    return "адрес указывает до начала образа (смещение " + FileOffsetText(offset) + ")";
  }
  return "адрес указывает за конец образа (смещение " + FileOffsetText(offset) +
         ", размер образа " + FileOffsetText(imageSize) + ")";
}

std::string CheckPastEnd(std::int64_t offset, std::int64_t length, std::int64_t imageSize) {
  return "группы пакета выходят за конец образа (начало " + FileOffsetText(offset) + ", длина 0x" +
         Hex(length, 4) + ", размер образа " + FileOffsetText(imageSize) + ")";
}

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
  return Bytes(start, end) + " пересекаются с пакетом " + std::string(other) + " (" +
         Bytes(otherStart, otherEnd) + ")";
}

std::string CheckShared(std::string_view earlier, std::int64_t offset) {
  return "пакет начинается там же, где пакет строки " + std::string(earlier) + " выше (смещение " +
         FileOffsetText(offset) + ")";
}

std::string CheckSharedOtherLength(std::string_view earlier, std::int64_t offset,
                                   std::int64_t length, std::int64_t earlierLength) {
  return CheckShared(earlier, offset) + ", но длина другая: 0x" + Hex(length, 4) + " против 0x" +
         Hex(earlierLength, 4);
}

std::string CheckTouchesTable(std::int64_t start, std::int64_t end, std::int64_t tableStart,
                              std::int64_t tableEnd) {
  return Bytes(start, end) + " задевают таблицу указателей (" + FileOffsetText(tableStart) + "–" +
         FileOffsetText(tableEnd - 1) + ")";
}

std::string CheckTouchesHeaderArea(std::int64_t start, std::int64_t end, std::int64_t areaStart,
                                   std::int64_t areaEnd) {
  return Bytes(start, end) + " задевают внутренний заголовок образа (" + FileOffsetText(areaStart) +
         "–" + FileOffsetText(areaEnd - 1) + ")";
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
  return Bytes(start, end) + " пересекают границу банка " + FileOffsetText(boundary);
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

// --- Tiles ---------------------------------------------------------------------------------------

namespace {

std::string DepthFailure(int bpp) {
  return "Глубина цвета тайлов — 1, 2, 4 или 8 бит на точку, а не " + std::to_string(bpp) + ".";
}

}  // namespace

std::string TileSheetFailure(TileStatus status, const TileLayout& layout, std::int64_t dataSize) {
  switch (status) {
    case TileStatus::kOk:
      break;
    case TileStatus::kBadDepth:
      return DepthFailure(layout.bpp);
    case TileStatus::kBadColumns:
      return "Столбцов тайлов может быть от 1 до " + std::to_string(kMaxTileColumns) + ", а не " +
             std::to_string(layout.columns) + ".";
    case TileStatus::kSkipPastEnd:
      return "Пропуск в " + CountOf(layout.skip, kBytes) + " выходит за конец данных: в них " +
             CountOf(dataSize, kBytes) + ".";
    case TileStatus::kNoTiles:
      return dataSize == 0 ? std::string("Нет данных для тайлов: в данных 0 байт.")
                           : "Нет данных для тайлов: пропущены все данные (" +
                                 CountOf(dataSize, kBytes) + ").";
    case TileStatus::kTooLarge: {
      const SheetSize size = SheetSizeOf(dataSize - layout.skip, layout.bpp, layout.columns);
      return "Слишком большой лист: " + CountOf(size.tiles, kTiles) + " в " +
             CountOf(layout.columns, kColumns) + " — это " +
             CountOf(size.width * size.height, kPixels) + ", а предел — " +
             CountOf(kMaxSheetPixels, kPixels) + ".";
    }
  }
  return {};
}

std::string PaletteFailure(PaletteStatus status, std::string_view path, int bpp, int row,
                           std::int64_t fileColors) {
  switch (status) {
    case PaletteStatus::kOk:
      break;
    case PaletteStatus::kBadDepth:
      return DepthFailure(bpp);
    case PaletteStatus::kRowPastEnd: {
      const std::int64_t perRow = PaletteRowColors(bpp);
      const std::int64_t rows = fileColors / perRow;
      std::string text = "В палитре «" + std::string(path) + "» нет строки " + std::to_string(row) +
                         ": в файле " + CountOf(fileColors, kColors);
      if (rows == 1) {
        text += " (только строка 0)";
      } else if (rows > 1) {
        text += " (строки 0–" + std::to_string(rows - 1) + ")";
      }
      return text + ", а строка при глубине " + CountOf(bpp, kBits) + " на точку — это " +
             CountOf(perRow, kColors) + ".";
    }
  }
  return {};
}

std::string PngFailure(PngStatus status, int width, int height, int scale) {
  switch (status) {
    case PngStatus::kOk:
      break;
    case PngStatus::kBadScale:
      return "Масштаб может быть от 1 до " + std::to_string(kMaxPngScale) + ", а не " +
             std::to_string(scale) + ".";
    case PngStatus::kTooLarge:
      return "Картинка " + std::to_string(std::int64_t{width} * scale) + "×" +
             std::to_string(std::int64_t{height} * scale) +
             " точек слишком велика для PNG: каждая сторона — не больше " +
             std::to_string(kMaxPngSide) + ". Возьмите меньший масштаб или больше столбцов.";
    case PngStatus::kEmpty:
      return "Нечего сохранять: в картинке нет ни одной точки.";
    case PngStatus::kBadPalette:
    case PngStatus::kIndexTooLarge:
      return "Палитра не подходит к картинке: в ней меньше цветов, чем нужно её точкам.";
    case PngStatus::kLibraryFailed:
      return "Не удалось собрать PNG: не хватило памяти.";
  }
  return {};
}

}  // namespace tolvarin::texts
