/*
 * Turns the status codes from tile drawing, palette loading and PNG writing into Russian messages,
 * filling in figures from the layout, the palette row or the image size. DepthFailure is shared by
 * the tile and palette depth faults so both read alike. Statuses with no wording, including kOk,
 * yield an empty string.
 */
#include "app/texts/tiles.h"

#include "app/texts/mechanics.h"

namespace tolvarin::texts {
namespace {

// Used by both TileSheetFailure and PaletteFailure for a depth outside 1, 2, 4 and 8.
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
      // Empty data and data entirely consumed by the skip get different wordings; the second also
      // shows how many bytes were skipped.
      return dataSize == 0 ? std::string("Нет данных для тайлов: в данных 0 байт.")
                           : "Нет данных для тайлов: пропущены все данные (" +
                                 CountOf(dataSize, kBytes) + ").";
    case TileStatus::kTooLarge: {
      // The sheet size is recomputed from the bytes left after the skip, so the message can give
      // the tile count and the pixel total (width × height) against kMaxSheetPixels.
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
    // kBadLine returns empty here because the caller words it with PaletteLineFailure, which has
    // the line number.
    case PaletteStatus::kBadLine:  // worded with its line by PaletteLineFailure
      break;
    case PaletteStatus::kBadDepth:
      return DepthFailure(bpp);
    case PaletteStatus::kRowPastEnd: {
      const std::int64_t perRow = PaletteRowColors(bpp);
      // Integer division counts whole rows only. With 40 colours and 16 per row, rows = 2 and the
      // text shows "(строки 0–1)". With fewer colours than one row, rows = 0 and no parenthesis is
      // added.
      const std::int64_t rows = fileColors / perRow;
      std::string text = "В палитре «" + Visible(path) + "» нет строки " + std::to_string(row) +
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
      // Widening to int64 before multiplying by the scale keeps width × scale from overflowing
      // int.
      return "Картинка " + std::to_string(std::int64_t{width} * scale) + "×" +
             std::to_string(std::int64_t{height} * scale) +
             " точек слишком велика для PNG: каждая сторона — не больше " +
             std::to_string(kMaxPngSide) + ". Возьмите меньший масштаб или больше столбцов.";
    case PngStatus::kEmpty:
      return "Нечего сохранять: в картинке нет ни одной точки.";
    case PngStatus::kBadPalette:
    // Both statuses mean the palette has too few colours for the pixel indices, so they share one
    // wording.
    case PngStatus::kIndexTooLarge:
      return "Палитра не подходит к картинке: в ней меньше цветов, чем нужно её точкам.";
    case PngStatus::kLibraryFailed:
      return "Не удалось собрать PNG: не хватило памяти.";
  }
  return {};
}

}  // namespace tolvarin::texts
