// tolvarin untile PNG PACK [options]: a PNG that tiles drew, edited, back into the pack's bytes.
// Parsing and printing only; the job is app/'s Untile.
#include <cstdint>
#include <memory>
#include <string>

#include "app/tiles.h"
#include "app/untile.h"
#include "app/values.h"
#include "cli/arguments.h"
#include "cli/palette_option.h"

namespace tolvarin::cli {

// Registers the untile arguments on `command` and returns a runner that, when called, builds an
// UntileJob from what was parsed, runs Untile and prints every line it returns; the runner returns
// 0 once Untile returns.
Runner DefineUntile(CLI::App& command) {
  // Each option keeps its CLI::Option pointer beside its value, so the runner can tell an option
  // the user gave from one left at the default written here.
  struct Args {
    std::string png;
    std::string pack;
    std::string output;
    int bpp = 0;
    int columns = 16;
    std::string skip;
    std::string palette;
    bool transparent = false;
    int scale = 1;
    std::string tiles;
    CLI::Option* bppOption = nullptr;
    CLI::Option* columnsOption = nullptr;
    CLI::Option* skipOption = nullptr;
    CLI::Option* paletteOption = nullptr;
    CLI::Option* scaleOption = nullptr;
    CLI::Option* tilesOption = nullptr;
  };
  // CLI11 writes into these fields through the references bound below, and the returned lambda
  // copies this shared pointer, so the fields outlive DefineUntile.
  auto args = std::make_shared<Args>();
  AddPath(command, "PNG", args->png, "The PNG that tiles wrote, edited");
  AddPath(command, "PACK", args->pack,
          "The pack file it goes into (as extract wrote it); replaced unless -o is given");
  command.add_option("-o,--output", args->output, "Write the result here instead of over PACK")
      ->type_name("OUT");
  args->bppOption =
      command
          .add_option("--bpp", args->bpp,
                      "Bits per pixel: 1, 2, 4 or 8 (default: what the PNG remembers)")
          ->type_name("BPP")
          ->check(CLI::IsMember({1, 2, 4, 8}));
  args->columnsOption = command
                            .add_option("--columns", args->columns,
                                        "Tiles a row, 1 to " + std::to_string(kMaxTileColumns) +
                                            " (default: what the PNG remembers, else 16)")
                            ->type_name("N")
                            ->check(CLI::Range(1, kMaxTileColumns));
  // --skip and --tiles are bound as text checked by CountValidator, and only the runner turns them
  // into numbers with ParseCount.
  args->skipOption = command
                         .add_option("--skip", args->skip,
                                     "Bytes before the first tile, kept unchanged (default: what "
                                     "the PNG remembers, else 0)")
                         ->type_name("BYTES")
                         ->check(CountValidator());
  args->paletteOption =
      command
          .add_option("--palette", args->palette,
                      "The palette and row the PNG's colours are looked up in (default: the row "
                      "the PNG remembers, else a grey ramp)")
          ->type_name("FILE[:ROW]")
          ->check(PaletteValidator());
  // The flag only switches transparency on; left out, options.transparent keeps whatever the job
  // gives it.
  command.add_flag("--transparent", args->transparent,
                   "A transparent pixel is index 0 (default: as the PNG remembers)");
  args->scaleOption =
      command
          .add_option("--scale", args->scale,
                      "Each pixel was drawn as a KxK square, 1 to " + std::to_string(kMaxPngScale) +
                          " (default: what the PNG remembers, else 1)")
          ->type_name("K")
          ->check(CLI::Range(1, kMaxPngScale));
  args->tilesOption =
      command
          .add_option("--tiles", args->tiles,
                      "Tiles the result holds after the skip (default: as many as PACK holds)")
          ->type_name("N")
          ->check(CountValidator());
  return [args] {
    // CLI11 has checked every text, so they parse.
    UntileJob job;
    job.pngPath = args->png;
    job.packPath = args->pack;
    job.outputPath = args->output;
    UntileOptions& options = job.options;
    // count() is nonzero only when the option appeared, so the defaults in Args (16 columns, scale
    // 1) never reach the job: without --columns, options.columns stays as UntileOptions builds it.
    if (args->bppOption->count() > 0) {
      options.bpp = args->bpp;
    }
    if (args->columnsOption->count() > 0) {
      options.columns = args->columns;
    }
    if (args->skipOption->count() > 0) {
      // value() relies on ParseCount accepting the same text that CountValidator passed during
      // parsing.
      options.skip = ParseCount(args->skip).value();
    }
    if (args->scaleOption->count() > 0) {
      options.scale = args->scale;
    }
    if (args->paletteOption->count() > 0) {
      // One FILE[:ROW] text gives both the palette path and the row, so both are set together.
      const PaletteChoice palette = ParsePaletteChoice(args->palette).value();
      options.palettePath = palette.path;
      options.paletteRow = palette.row;
    }
    if (args->tilesOption->count() > 0) {
      options.tiles = ParseCount(args->tiles).value();
    }
    if (args->transparent) {
      options.transparent = true;
    }
    // Untile does all the work; this loop only prints its lines in the order they come.
    for (const std::string& line : Untile(job)) {
      PrintLine(line);
    }
    return 0;
  };
}

}  // namespace tolvarin::cli
