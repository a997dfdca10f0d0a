// The way back from an edited tile sheet: a PNG that `tolvarin tiles` (or the pack viewer) drew,
// edited in an image editor, turned back into the pack's bytes, exactly (`tolvarin untile`, the
// viewer's Загрузить PNG…, and repack for a NAME.png beside NAME.smc). Every failure throws a
// tolvarin::Error whose text is what the user sees.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/palette.h"
#include "gfx/sheet_settings.h"
#include "gfx/tiles.h"
#include "rom/rom_image.h"

namespace tolvarin {

// The options of an import; each one left empty is taken from the settings the PNG remembers
// (and, for a PNG that remembers none, from tiles' defaults, except the depth, which is needed).
struct UntileOptions {
  std::optional<int> bpp;
  std::optional<int> columns;
  std::optional<std::int64_t> skip;
  std::optional<int> scale;
  std::optional<std::string> palettePath;  // a palette file (SNES dump, GIMP or JASC)
  int paletteRow = 0;
  bool greyRamp = false;  // the grey ramp, whatever the PNG remembers (without palettePath)
  std::optional<bool> transparent;    // whether a transparent pixel may stand for index 0
  std::optional<std::int64_t> tiles;  // the tile area's size in tiles; empty: the pack's length
  // Refuse a PNG that remembers no settings, whatever the options: repack, which has none.
  bool requireSettings = false;
};

// What an import gives: the new pack, what changed, and the notes for the user (an option that
// disagrees with what the PNG remembers, the defaults a PNG without settings was read with).
struct UntileResult {
  std::vector<std::uint8_t> pack;  // the bytes before the skip, then the tile area
  std::int64_t tiles = 0;          // tiles in the new tile area
  std::int64_t changedTiles = 0;   // tiles whose bytes differ from the old pack's (or are new)
  std::vector<std::string> notes;
};

// Takes the PNG file's bytes back into `pack`, the pack's bytes as they are. `pngPath` names the
// file in messages only. Throws DataError with the place and the reason for
// a PNG that cannot be read, settings that are missing or cannot be used, and every image that
// cannot be taken back exactly.
UntileResult ImportTilesPng(std::span<const std::uint8_t> png, const std::string& pngPath,
                            std::span<const std::uint8_t> pack, const UntileOptions& options);

// What `tolvarin untile` is asked for.
struct UntileJob {
  std::string pngPath;
  std::string packPath;
  std::string outputPath;  // empty: the pack file itself
  UntileOptions options;
};

// Reads the PNG, the pack and the palette, imports, and writes the result atomically over the
// pack (or to the output). An output that is the PNG or the palette file is refused before
// anything is read. Returns the report's lines (the notes, then what was written).
std::vector<std::string> Untile(const UntileJob& job);

// Repack's step for a NAME.png beside NAME.smc: `pack` (NAME.smc's bytes) with the PNG imported
// into it by the settings the PNG remembers alone. A PNG that remembers none is refused, as is
// every image untile refuses; nothing is written.
std::vector<std::uint8_t> PackFromPng(std::span<const std::uint8_t> png, const std::string& pngPath,
                                      std::span<const std::uint8_t> pack);

// Reads a PNG or a pack file whole; a file that cannot be opened fails as a list file does.
std::vector<std::uint8_t> LoadUntileFile(const std::string& path);

// Writes an import's pack to `packPath` atomically, refusing a path that is one of `inputPaths`
// (the PNG, the palette file, the image; see RefuseOutputOverInput).
void SaveUntiledPack(const std::string& packPath, const UntileResult& result,
                     const std::vector<std::string>& inputPaths);

// The file Decompress writes for the pointer line `line` of `image`: <packs folder>/<name>.smc.
std::string PackFileOfLine(const RomImage& image, std::string_view line);

}  // namespace tolvarin
