// Tiles, `tiles` and the window's pack viewer (View pack): the words for sheets, palettes and PNG
// files, and the viewer's labels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gfx/palette.h"
#include "gfx/png.h"
#include "gfx/tiles.h"

namespace tolvarin::texts {

// Why `dataSize` bytes cannot be drawn with `layout`.
std::string TileSheetFailure(TileStatus status, const TileLayout& layout, std::int64_t dataSize);

// Why row `row` of the palette file `path`, which holds `fileColors` colours, cannot be taken at
// depth bpp.
std::string PaletteFailure(PaletteStatus status, std::string_view path, int bpp, int row,
                           std::int64_t fileColors);

// Why a width x height sheet cannot be written as a PNG at `scale`.
std::string PngFailure(PngStatus status, int width, int height, int scale);

// The window's pack viewer (View pack): its title before the pointer line it shows, the labels
// of its controls and the titles of its file dialogs.
inline constexpr const char* kViewerTitle = "View pack — ";
inline constexpr const char* kViewerDepth = "Бит на точку";
inline constexpr const char* kViewerColumns = "Столбцов";
inline constexpr const char* kViewerSkip = "Пропуск";
inline constexpr const char* kViewerZoom = "Масштаб";
inline constexpr const char* kViewerColors = "Цвета";
inline constexpr const char* kViewerGrey = "Серая шкала";
inline constexpr const char* kViewerPaletteRow = "Строка";
inline constexpr const char* kViewerLoadPalette = "Палитра…";
inline constexpr const char* kViewerTransparent = "0 прозрачный";
inline constexpr const char* kViewerSavePng = "Сохранить PNG…";
inline constexpr const char* kViewerPaletteDialogTitle = "Выберите файл палитры...";
inline constexpr const char* kViewerPngDialogTitle = "Укажите имя файла для сохранения PNG...";

}  // namespace tolvarin::texts
