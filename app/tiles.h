// Drawing a run of bytes as SNES tiles: the export to PNG (`tolvarin tiles`) and the pieces the
// window's pack viewer draws with. Every failure throws a tolvarin::Error whose text is what the
// user sees.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gfx/palette.h"
#include "gfx/png.h"
#include "gfx/sheet_settings.h"
#include "gfx/tiles.h"

namespace tolvarin {

// Lays `data` out as tiles (see gfx/tiles.h). A layout that cannot be drawn (a depth other than
// 1, 2, 4 or 8, columns outside 1-1024, a skip past the end, nothing left after the skip, a sheet
// past the pixel limit) throws DataError naming the figures.
IndexedImage DrawTileSheet(std::span<const std::uint8_t> data, const TileLayout& layout);

// Reads a palette file whole (a SNES dump, a GIMP or a JASC palette: see gfx/palette.h). A file
// that cannot be opened fails with "Cannot open file "<full path>". <reason>", like a list file.
std::vector<std::uint8_t> LoadPaletteFile(const std::string& path);

// Row `row` of a palette file's bytes at depth bpp (1 << bpp colours a row). A text palette that
// does not parse throws DataError naming `path` and the line; a row the file does not hold in
// full, naming `path`, the row and the colours the file holds.
std::vector<Rgb> PaletteRow(std::span<const std::uint8_t> file, const std::string& path, int bpp,
                            int row);

// The number of colours a palette file's bytes hold, in any of its formats; a text palette that
// does not parse throws as PaletteRow does.
std::int64_t PaletteColorCount(std::span<const std::uint8_t> file, const std::string& path);

// The settings a sheet drawn with `layout` from `dataBytes` bytes, in `colors` (nullptr: the grey
// ramp) from palette row `paletteRow`, is remembered with in its PNG.
SheetSettings SettingsOf(const TileLayout& layout, std::int64_t dataBytes, const Rgb* colors,
                         int paletteRow, bool transparent, int scale);

// Writes the sheet as an indexed-colour PNG (one palette entry per colour of `colors`, which must
// hold 1 << bpp of them; with `transparent`, index 0 fully transparent), every pixel a
// `scale` x `scale` square, replacing any file of that name atomically. A scale outside 1-8 or a
// picture wider or taller than 1000000 pixels once scaled throws DataError before anything is
// written, and so does a path that is one of the files the picture came from, `inputPaths` (the
// tiles' file or image, the palette file; empty paths are skipped): see RefuseOutputOverInput.
// `settings`, when given, go into the PNG's text chunk, for the way back (app/untile.h).
void SaveTilesPng(const std::string& path, const IndexedImage& sheet, std::span<const Rgb> colors,
                  bool transparent, int scale, const std::vector<std::string>& inputPaths = {},
                  const SheetSettings* settings = nullptr);

// Writes `colors` as a GIMP palette (.gpl) atomically, refusing a path that is one of
// `inputPaths` as SaveTilesPng does.
void SaveGimpPalette(const std::string& path, std::span<const Rgb> colors,
                     const std::vector<std::string>& inputPaths = {});

// What `tolvarin tiles` is asked for.
struct TileExport {
  std::string inputPath;
  std::string outputPath;
  TileLayout layout;
  std::string palettePath;  // empty: the grey ramp
  int paletteRow = 0;
  bool transparent = false;
  int scale = 1;
  std::string writePalettePath;  // empty: no palette file is written
};

// Reads the input whole (a missing file fails as a list file does), draws it, takes the colours
// and writes the PNG. Nothing is written when any step fails; an output that is the input or the
// palette file is refused before anything is read. The PNG remembers the settings it was drawn
// with; with writePalettePath, the row of colours used is written there too, as a GIMP palette.
void ExportTiles(const TileExport& job);

}  // namespace tolvarin
