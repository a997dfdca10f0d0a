// `tolvarin tiles` as users run it: the PNG it writes read back with the tests' PNG reader, and
// its failures.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "app/tiles.h"
#include "base/error.h"
#include "tests/gfx/png_reader.h"
#include "tests/support/images.h"
#include "tests/support/run_tool.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ReadBytes;
using testing::RunTool;
using testing::ScratchFolder;
using testing::ToolRun;
using testing::WriteBytes;

// A palette whose name holds a colon, so that FILE:ROW is seen to split at the last colon only.
// Windows file names cannot hold one; there the drive's colon in the full path ("C:\...") plays
// that part.
#ifdef _WIN32
constexpr const char* kPalette = "ab.pal";
#else
constexpr const char* kPalette = "a:b.pal";
#endif

class CliTilesTest : public ::testing::Test {
 protected:
  CliTilesTest() : input_(dir_ / "font.bin"), png_(dir_ / "font.png") {
    WriteBytes(input_, data_);
    // Three rows of sixteen colours: row 2 is the one that differs.
    Bytes palette(96, 0);
    for (int i = 0; i < 16; ++i) {
      const auto color = static_cast<std::uint16_t>(i * 0x0421 + 0x0400);
      palette[static_cast<std::size_t>(64 + 2 * i)] = static_cast<std::uint8_t>(color);
      palette[static_cast<std::size_t>(65 + 2 * i)] = static_cast<std::uint8_t>(color >> 8);
    }
    WriteBytes(dir_ / kPalette, palette);
  }

  ScratchFolder dir_;
  const Bytes data_ =
      testing::SeededBytes(32 * 9 + 20 + 0x10, 7);  // a header, nine tiles and a part of one
  std::string input_;
  std::string png_;
};

TEST_F(CliTilesTest, WritesTheTilesAsAnIndexedPng) {
  const ToolRun run =
      RunTool({"tiles", input_, png_, "--bpp", "4", "--columns", "3", "--skip", "0x10", "--palette",
               dir_ / kPalette + ":2", "--transparent", "--scale", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");

  const auto png = testing::ReadPng(ReadBytes(png_));
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.bitDepth, 4);
  ASSERT_EQ(png.width, 48u);   // 3 tiles of 8 pixels, twice
  ASSERT_EQ(png.height, 64u);  // 4 rows of tiles
  const IndexedImage sheet =
      DrawTileSheet(std::span(data_).subspan(0x10), {.bpp = 4, .columns = 3});
  for (std::uint32_t y = 0; y < png.height; ++y) {
    for (std::uint32_t x = 0; x < png.width; ++x) {
      ASSERT_EQ(png.indices[y * 48 + x], sheet.pixels[(y / 2) * 24 + x / 2]) << x << ',' << y;
    }
  }
  const std::vector<Rgb> row = PaletteRow(ReadBytes(dir_ / kPalette), "", 4, 2);
  ASSERT_EQ(png.palette.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(png.palette[i], (testing::PngColor{row[i].r, row[i].g, row[i].b})) << i;
  }
  EXPECT_EQ(png.transparency, Bytes{0});
}

TEST_F(CliTilesTest, DefaultsToSixteenColumnsGreyAndNoScale) {
  // A palette named without a row is row 0; a colon followed by no count is part of the name.
  const ToolRun run = RunTool({"tiles", input_, png_, "--bpp", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto png = testing::ReadPng(ReadBytes(png_));
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, 128u);
  EXPECT_EQ(png.height, 16u);  // 20 whole tiles and a part: two rows
  EXPECT_EQ(png.indices, DrawTileSheet(data_, {.bpp = 2, .columns = 16}).pixels);
  EXPECT_EQ(png.palette, (std::vector<testing::PngColor>{
                             {0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}}));
  EXPECT_TRUE(png.transparency.empty());

  ASSERT_EQ(RunTool({"tiles", input_, png_, "--bpp", "1", "--palette", dir_ / kPalette}).exitCode,
            0);
  EXPECT_EQ(testing::ReadPng(ReadBytes(png_)).palette,
            (std::vector<testing::PngColor>{{0, 0, 0}, {0, 0, 0}}));
}

TEST_F(CliTilesTest, FailuresAsUsersMeetThem) {
  WriteBytes(png_, {1, 2, 3});
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // exit 1: all of stderr but the final "\n"; exit 2: a part of the hint
  };
  const Case cases[] = {
      {{"tiles", input_, png_}, 2, "--bpp is required"},
      {{"tiles", input_}, 2, "OUTPUT"},
      {{"tiles", input_, png_, "--bpp", "3"}, 2, "--bpp"},
      {{"tiles", input_, png_, "--bpp", "4", "--columns", "0"}, 2, "--columns"},
      {{"tiles", input_, png_, "--bpp", "4", "--columns", "1025"}, 2, "--columns"},
      {{"tiles", input_, png_, "--bpp", "4", "--scale", "9"}, 2, "--scale"},
      {{"tiles", input_, png_, "--bpp", "4", "--skip", "-1"}, 2, "'-1' is negative"},
      {{"tiles", input_, png_, "--bpp", "4", "--palette", ":2"},
       2,
       "':2' names no palette file; give FILE or FILE:ROW"},
      {{"tiles", dir_ / "none.bin", png_, "--bpp", "4"},
       1,
       "Cannot open file \"" + (dir_ / "none.bin") + "\". " + SystemReason(ENOENT)},
      {{"tiles", input_, png_, "--bpp", "4", "--skip", "325"},
       1,
       "Пропуск в 325 байт выходит за конец данных: в них 324 байта."},
      {{"tiles", input_, png_, "--bpp", "4", "--palette", dir_ / kPalette + ":3"},
       1,
       "В палитре «" + (dir_ / kPalette) +
           "» нет строки 3: в файле 48 цветов (строки 0–2), а строка при глубине 4 бита на точку "
           "— это 16 цветов."},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.args);
    std::string shown;
    for (const std::string& a : c.args) {
      shown += a + ' ';
    }
    EXPECT_EQ(run.exitCode, c.exitCode) << shown << run.err;
    EXPECT_EQ(run.out, "") << shown;
    if (c.exitCode == 1) {
      EXPECT_EQ(run.err, c.err + "\n") << shown;
    } else {
      EXPECT_TRUE(run.err.starts_with("tolvarin tiles: ")) << shown << run.err;
      EXPECT_NE(run.err.find(c.err), std::string::npos) << shown << run.err;
    }
    EXPECT_EQ(ReadBytes(png_), (Bytes{1, 2, 3})) << shown;
  }
}

}  // namespace
}  // namespace tolvarin
