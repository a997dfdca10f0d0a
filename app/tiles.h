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
#include "gfx/tiles.h"

namespace tolvarin {

// Lays `data` out as tiles (see gfx/tiles.h). A layout that cannot be drawn (a depth other than
// 1, 2, 4 or 8, columns outside 1-1024, a skip past the end, nothing left after the skip, a sheet
// past the pixel limit) throws DataError naming the figures.
IndexedImage DrawTileSheet(std::span<const std::uint8_t> data, const TileLayout& layout);

// Reads a palette file whole. A file that cannot be opened fails with "Cannot open file "<full
// path>". <reason>", like a list file.
std::vector<std::uint8_t> LoadPaletteFile(const std::string& path);

// Row `row` of a palette file's bytes at depth bpp (1 << bpp colours a row). A row the file does
// not hold in full throws DataError naming `path`, the row and the colours the file holds.
std::vector<Rgb> PaletteRow(std::span<const std::uint8_t> file, const std::string& path, int bpp,
                            int row);

// Writes the sheet as an indexed-colour PNG (one palette entry per colour of `colors`, which must
// hold 1 << bpp of them; with `transparent`, index 0 fully transparent), every pixel a
// `scale` x `scale` square, replacing any file of that name atomically. A scale outside 1-8 or a
// picture wider or taller than 1000000 pixels once scaled throws DataError before anything is
// written, and so does a path that is one of the files the picture came from, `inputPaths` (the
// tiles' file or image, the palette file; empty paths are skipped): see RefuseOutputOverInput.
void SaveTilesPng(const std::string& path, const IndexedImage& sheet, std::span<const Rgb> colors,
                  bool transparent, int scale, const std::vector<std::string>& inputPaths = {});

// What `tolvarin tiles` is asked for.
struct TileExport {
  std::string inputPath;
  std::string outputPath;
  TileLayout layout;
  std::string palettePath;  // empty: the grey ramp
  int paletteRow = 0;
  bool transparent = false;
  int scale = 1;
};

// Reads the input whole (a missing file fails as a list file does), draws it, takes the colours
// and writes the PNG. Nothing is written when any step fails; an output that is the input or the
// palette file is refused before anything is read.
void ExportTiles(const TileExport& job);

}  // namespace tolvarin
