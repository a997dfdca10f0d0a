// Importing an edited tile sheet: the job `tolvarin untile`, the viewer's Загрузить PNG… and
// repack run for every PNG. The sheet is a 64 KiB pack at 4 bpp (2,048 tiles, 16 a row: a
// 128 x 1024 PNG), drawn by tiles' own writer with a palette row of 16 distinct colours.
//   untile_bench
// Times the whole import of the indexed PNG (read, check, back to tiles, count what changed); the
// same sheet as 8-bit RGB pixels looked up by colour (rule 2), without the PNG read; and, for
// scale, drawing the same pack into its PNG, the way there.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/tiles.h"
#include "app/untile.h"
#include "gfx/png.h"
#include "gfx/png_read.h"
#include "gfx/untile.h"
#include "tests/support/images.h"

namespace tolvarin {
namespace {

constexpr std::size_t kPackBytes = 64 * 1024;
constexpr int kBpp = 4;
constexpr int kColumns = 16;

std::vector<Rgb> Row() {
  std::vector<Rgb> colors;
  for (int i = 0; i < 16; ++i) {
    colors.push_back(SnesColor(static_cast<std::uint16_t>(i * 0x0843 + 0x0421 * (i & 1))));
  }
  return colors;
}

struct Sheet {
  std::vector<std::uint8_t> pack = testing::SeededBytes(kPackBytes, 64);
  std::vector<Rgb> colors = Row();
  std::vector<std::uint8_t> png;
  Sheet() {
    const TileLayout layout{.bpp = kBpp, .columns = kColumns, .skip = 0};
    const IndexedImage sheet = DrawTileSheet(pack, layout);
    const SheetSettings settings =
        SettingsOf(layout, static_cast<std::int64_t>(pack.size()), colors.data(), 0, false, 1);
    const std::vector<PngText> texts = {
        {std::string(kSheetSettingsKeyword), SheetSettingsText(settings)}};
    TryEncodeIndexedPng(sheet, colors, false, 1, png, texts);
  }
};

const Sheet& TheSheet() {
  static const Sheet sheet;
  return sheet;
}

void BM_ImportIndexedPng(benchmark::State& state) {
  const Sheet& sheet = TheSheet();
  for (auto _ : state) {
    UntileResult result = ImportTilesPng(sheet.png, "sheet.png", sheet.pack, {});
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPackBytes));
}
BENCHMARK(BM_ImportIndexedPng)->Unit(benchmark::kMillisecond);

void BM_UntileRgbPixels(benchmark::State& state) {
  const Sheet& sheet = TheSheet();
  PngImage indexed;
  TryReadPng(sheet.png, indexed);
  PngImage rgb;
  rgb.width = indexed.width;
  rgb.height = indexed.height;
  rgb.bitDepth = 8;
  rgb.colorType = PngColorType::kRgb;
  for (std::uint32_t y = 0; y < rgb.height; ++y) {
    for (std::uint32_t x = 0; x < rgb.width; ++x) {
      const Rgba8 c = PngColor(indexed, x, y);
      rgb.rows.insert(rgb.rows.end(), {c.r, c.g, c.b});
    }
  }
  const UntileRequest request{.bpp = kBpp,
                              .columns = kColumns,
                              .scale = 1,
                              .colors = sheet.colors,
                              .transparent = false,
                              .areaBytes = static_cast<std::int64_t>(kPackBytes)};
  for (auto _ : state) {
    std::vector<std::uint8_t> out;
    UntileFault fault = TryUntile(rgb, request, out);
    benchmark::DoNotOptimize(fault);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPackBytes));
}
BENCHMARK(BM_UntileRgbPixels)->Unit(benchmark::kMillisecond);

void BM_DrawPng(benchmark::State& state) {
  const Sheet& sheet = TheSheet();
  for (auto _ : state) {
    const IndexedImage drawn =
        DrawTileSheet(sheet.pack, {.bpp = kBpp, .columns = kColumns, .skip = 0});
    std::vector<std::uint8_t> png;
    TryEncodeIndexedPng(drawn, sheet.colors, false, 1, png);
    benchmark::DoNotOptimize(png);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPackBytes));
}
BENCHMARK(BM_DrawPng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvarin

BENCHMARK_MAIN();
