// The tile export job and its messages: what `tolvarin tiles` and the pack viewer run.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "app/texts.h"
#include "app/tiles.h"
#include "base/error.h"
#include "tests/gfx/png_reader.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace tolvarin {
namespace {

using testing::Bytes;
using testing::ReadPng;

// Calls `job` and gives back the message it threw, or "" when it did not throw.
template <typename Job>
std::string MessageOf(Job job) {
  // Only `Error` is caught; any other exception escapes to gtest and fails the test, so a wrong
  // exception type never passes as "did not throw".
  try {
    job();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

// Each colour goes out as two bytes, low byte first: 0x7C00 becomes 00 7C, and 0x1234 becomes 34
// 12.
Bytes PaletteFile(std::initializer_list<std::uint16_t> colors) {
  Bytes file;
  for (std::uint16_t c : colors) {
    file.push_back(static_cast<std::uint8_t>(c & 0xFF));
    file.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return file;
}

class TileExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 87 bytes: the skip of 5 leaves 82, which is five 16-byte tiles at 2 bpp plus 2 bytes over.
    // Either way, 3 columns need 2 rows of 8×8 tiles, so the sheet is 24×16.
    for (int i = 0; i < 16 * 5 + 7; ++i) {
      // Multiplying by the odd 37 and keeping the low byte gives 87 distinct values, so the drawn
      // indices vary and a mixed-up pixel order shows.
      input.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    }
    testing::WriteBytes(dir / "font.bin", input);
    job.inputPath = dir / "font.bin";
    job.outputPath = dir / "font.png";
    job.layout = {.bpp = 2, .columns = 3, .skip = 5};
  }

  testing::ScratchFolder dir;
  Bytes input;
  TileExport job;
};

TEST_F(TileExportTest, WritesTheSheetsIndicesWithTheGreyRamp) {
  ExportTiles(job);
  const auto png = ReadPng(testing::ReadBytes(job.outputPath));
  ASSERT_EQ(png.error, "");
  // The skip is applied here by hand with subspan(5) and left out of the layout, so the expected
  // sheet does not rely on how the job treats `skip`.
  const IndexedImage sheet = DrawTileSheet(std::span(input).subspan(5), {.bpp = 2, .columns = 3});
  EXPECT_EQ(png.width, 24u);
  EXPECT_EQ(png.height, 16u);
  EXPECT_EQ(png.bitDepth, 2);
  EXPECT_EQ(png.indices, sheet.pixels);
  // With no palette file, the 2 bpp sheet gets four evenly spaced greys: 255·i/3 for i = 0..3.
  EXPECT_EQ(png.palette, (std::vector<testing::PngColor>{
                             {0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}}));
  // Without `transparent`, the PNG carries no transparency entries at all.
  EXPECT_TRUE(png.transparency.empty());
}

TEST_F(TileExportTest, TakesTheChosenPaletteRowScaleAndTransparency) {
  // At 2 bpp, row 1 is colours 4–7. The trailing 0x1234 lies past that row and must not appear.
  // The low five bits are red, so 0x7C00 is pure blue (0,0,255) and 0x001F is pure red.
  testing::WriteBytes(dir / "game.pal",
                      PaletteFile({0, 0, 0, 0, 0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x1234}));
  job.palettePath = dir / "game.pal";
  job.paletteRow = 1;
  job.transparent = true;
  job.scale = 2;
  ExportTiles(job);
  const auto png = ReadPng(testing::ReadBytes(job.outputPath));
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.palette, (std::vector<testing::PngColor>{
                             {0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}}));
  // Only index 0 is made fully transparent; the single entry leaves the others opaque.
  EXPECT_EQ(png.transparency, Bytes{0});
  ASSERT_EQ(png.width, 48u);
  const IndexedImage sheet = DrawTileSheet(std::span(input).subspan(5), {.bpp = 2, .columns = 3});
  // Scale 2 doubles each pixel both ways: output (5,3) must equal sheet pixel (2,1), at index
  // 1·24+2 = 26.
  for (std::uint32_t y = 0; y < png.height; ++y) {
    for (std::uint32_t x = 0; x < png.width; ++x) {
      ASSERT_EQ(png.indices[y * png.width + x], sheet.pixels[(y / 2) * 24 + x / 2])
          << x << ',' << y;
    }
  }
}

TEST_F(TileExportTest, FailsWithTheFiguresAndWritesNothing) {
  // The output already holds {1,2,3}, so finding those bytes after each failure proves the job
  // wrote nothing, not even a truncated file.
  testing::WriteBytes(job.outputPath, {1, 2, 3});
  // Seven colours fill row 0 at 2 bpp (four colours) but leave only three for row 1.
  testing::WriteBytes(dir / "short.pal", PaletteFile({1, 2, 3, 4, 5, 6, 7}));
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture; the folder comes in as an argument
    // instead.
    void (*change)(TileExport&, const testing::ScratchFolder&);
    std::string message;
  };
  const Case cases[] = {
      {"a missing input",
       [](TileExport& j, const testing::ScratchFolder& d) { j.inputPath = d / "none.bin"; },
       "Cannot open file \"" + (dir / "none.bin") + "\". " + SystemReason(ENOENT)},
      {"a missing palette",
       [](TileExport& j, const testing::ScratchFolder& d) { j.palettePath = d / "none.pal"; },
       "Cannot open file \"" + (dir / "none.pal") + "\". " + SystemReason(ENOENT)},
      {"a skip past the end",
       [](TileExport& j, const testing::ScratchFolder&) { j.layout.skip = 88; },
       "Пропуск в 88 байт выходит за конец данных: в них 87 байт."},
      {"a skip to the end",
       [](TileExport& j, const testing::ScratchFolder&) { j.layout.skip = 87; },
       "Нет данных для тайлов: пропущены все данные (87 байт)."},
      {"a palette row the file lacks",
       [](TileExport& j, const testing::ScratchFolder& d) {
         j.palettePath = d / "short.pal";
         j.paletteRow = 1;
       },
       "В палитре «" + (dir / "short.pal") +
           "» нет строки 1: в файле 7 цветов (только строка 0), а строка при глубине 2 бита на "
           "точку — это 4 цвета."},
      {"a scale past 8", [](TileExport& j, const testing::ScratchFolder&) { j.scale = 9; },
       "Масштаб может быть от 1 до 8, а не 9."},
  };
  for (const Case& c : cases) {
    // Each case changes its own copy of the fixture's job, so one case's change never leaks into
    // the next.
    TileExport changed = job;
    c.change(changed, dir);
    EXPECT_EQ(MessageOf([&] { ExportTiles(changed); }), c.message) << c.what;
    EXPECT_EQ(testing::ReadBytes(job.outputPath), (Bytes{1, 2, 3})) << c.what;
  }
  // Only font.bin, font.png and short.pal remain; a failed job leaves no stray or temporary file
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

// Worked figures for the kTooLarge case: 4096·1024·8+1 bytes at 1 bpp is 4194304 eight-byte tiles
// plus one byte, counted as 4194305 tiles. In 1024 columns that is 4097 rows of 64-pixel tiles,
// 4097·1024·64 = 268500992 pixels.
TEST(TileTexts, NameTheFiguresInAgreeingWords) {
  struct Case {
    std::string message;
    std::string want;
  };
  using texts::PaletteFailure;
  using texts::PngFailure;
  using texts::TileSheetFailure;
  const Case cases[] = {
      {TileSheetFailure(TileStatus::kBadDepth, {.bpp = 3}, 10),
       "Глубина цвета тайлов — 1, 2, 4 или 8 бит на точку, а не 3."},
      {TileSheetFailure(TileStatus::kBadColumns, {.columns = 0}, 10),
       "Столбцов тайлов может быть от 1 до 1024, а не 0."},
      {TileSheetFailure(TileStatus::kSkipPastEnd, {.skip = 22}, 21),
       "Пропуск в 22 байта выходит за конец данных: в них 21 байт."},
      {TileSheetFailure(TileStatus::kNoTiles, {.skip = 0}, 0),
       "Нет данных для тайлов: в данных 0 байт."},
      {TileSheetFailure(TileStatus::kTooLarge, {.bpp = 1, .columns = 1024, .skip = 0},
                        std::int64_t{4096} * 1024 * 8 + 1),
       "Слишком большой лист: 4194305 тайлов в 1024 столбца — это 268500992 точки, а предел — "
       "268435456 точек."},
      {PaletteFailure(PaletteStatus::kRowPastEnd, "a.pal", 4, 2, 32),
       "В палитре «a.pal» нет строки 2: в файле 32 цвета (строки 0–1), а строка при глубине 4 "
       "бита на точку — это 16 цветов."},
      {PaletteFailure(PaletteStatus::kRowPastEnd, "a.pal", 8, 0, 1),
       "В палитре «a.pal» нет строки 0: в файле 1 цвет, а строка при глубине 8 бит на точку — "
       "это 256 цветов."},
      {PngFailure(PngStatus::kTooLarge, 128, 131072, 8),
       "Картинка 1024×1048576 точек слишком велика для PNG: каждая сторона — не больше 1000000. "
       "Возьмите меньший масштаб или больше столбцов."},
  };
  // The texts are built above in the table itself, so this loop only compares them.
  for (const Case& c : cases) {
    EXPECT_EQ(c.message, c.want);
  }
}

}  // namespace
}  // namespace tolvarin
