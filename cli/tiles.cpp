// tolvarin tiles INPUT OUT.png --bpp BPP [options]: any file drawn as SNES tiles into an indexed
// PNG. Parsing only; the job is app/'s ExportTiles.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/tiles.h"
#include "app/values.h"
#include "cli/arguments.h"
#include "cli/palette_option.h"

namespace tolvarin::cli {

// The defaults in Args (16 columns, scale 1) match what the help texts promise; bpp starts at 0
// but --bpp is required.
Runner DefineTiles(CLI::App& command) {
  struct Args {
    std::string input;
    std::string output;
    // IsMember limits bpp to 1, 2, 4 or 8, so 0 never reaches the runner.
    int bpp = 0;
    int columns = 16;
    std::string skip;
    std::string palette;
    bool transparent = false;
    int scale = 1;
    std::string writePalette;
    // These handles let the runner tell whether --skip or --palette was given, rather than rely on
    // the stored text.
    CLI::Option* skipOption = nullptr;
    CLI::Option* paletteOption = nullptr;
  };
  auto args = std::make_shared<Args>();
  AddPath(command, "INPUT", args->input, "The file holding the tiles");
  AddPath(command, "OUTPUT", args->output, "The PNG file to write");
  command.add_option("--bpp", args->bpp, "Bits per pixel: 1, 2, 4 or 8")
      ->type_name("BPP")
      ->required()
      ->check(CLI::IsMember({1, 2, 4, 8}));
  // CLI::Range bounds columns to 1..kMaxTileColumns, so a zero or oversized width fails as a usage
  // error.
  command
      .add_option("--columns", args->columns,
                  "Tiles a row, 1 to " + std::to_string(kMaxTileColumns) + " (default: 16)")
      ->type_name("N")
      ->check(CLI::Range(1, kMaxTileColumns));
  args->skipOption =
      command
          .add_option("--skip", args->skip,
                      "Bytes before the first tile, decimal or 0x-prefixed hex (default: 0)")
          ->type_name("BYTES")
          ->check(CountValidator());
  // The palette text is parsed in two places: PaletteValidator checks it while parsing, and the
  // runner parses it again. For example, game.pal:3 gives path game.pal and row 3, while a:b.pal
  // is a whole path with row 0.
  args->paletteOption = command
                            .add_option("--palette", args->palette,
                                        "A palette (SNES colours, 2 bytes each; or a GIMP .gpl or "
                                        "JASC palette) and the row of 2^bpp colours to use "
                                        "(default: a grey ramp)")
                            ->type_name("FILE[:ROW]")
                            ->check(PaletteValidator());
  command.add_flag("--transparent", args->transparent, "Make index 0 transparent");
  command
      .add_option(
          "--scale", args->scale,
          "Draw each pixel as a KxK square, 1 to " + std::to_string(kMaxPngScale) + " (default: 1)")
      ->type_name("K")
      ->check(CLI::Range(1, kMaxPngScale));
  command
      .add_option("--write-palette", args->writePalette,
                  "Also write the row of colours used as a GIMP palette, for an image editor")
      ->type_name("FILE.gpl");
  return [args] {
    // CLI11 has checked every text, so they parse.
    TileExport job;
    job.inputPath = args->input;
    job.outputPath = args->output;
    // skip starts at 0 and is replaced only when --skip was given.
    job.layout = {.bpp = args->bpp, .columns = args->columns, .skip = 0};
    if (args->skipOption->count() > 0) {
      job.layout.skip = ParseCount(args->skip).value();
    }
    if (args->paletteOption->count() > 0) {
      // PaletteValidator has already accepted this text, so ParsePaletteChoice yields a choice;
      // without --palette, palettePath and paletteRow keep their TileExport defaults.
      const PaletteChoice palette = ParsePaletteChoice(args->palette).value();
      job.palettePath = palette.path;
      job.paletteRow = palette.row;
    }
    job.transparent = args->transparent;
    job.scale = args->scale;
    // Stays empty when --write-palette was not given.
    job.writePalettePath = args->writePalette;
    // Any failure thrown from ExportTiles reaches Main, which prints it and returns status 1.
    ExportTiles(job);
    return 0;
  };
}

}  // namespace tolvarin::cli
