// The window's pack viewer against `tolvarin tiles`: the same pack drawn with the same choices
// must give the same pixel indices, and Save PNG… the same file.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>

#include "app/gui/prompts.h"
#include "app/gui/tile_viewer.h"
#include "app/gui/unit1.h"
#include "app/jobs.h"
#include "rom/rom_image.h"
#include "tests/gfx/png_reader.h"
#include "tests/support/gui_fixtures.h"
#include "tests/support/images.h"
#include "tests/support/run_tool.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ReadBytes;
using testing::RunTool;
using testing::ScratchFolder;
using testing::WriteBytes;

using test::FakePrompts;
using test::Q;

// An image whose table lists two packs, every byte a literal; the second is the one viewed:
// 0x150 bytes of varied data, so a 2 bpp sheet of it ends in a partial tile.
Bytes ImageWithTiles(Bytes& viewed) {
  Bytes image(0x40000, 0);
  viewed = testing::SeededBytes(0x150, 99);
  std::size_t at = 0x1000;  // 80:9000
  image[0x0800] = 0xFF;     // 80:8800, the first pack: eight literal zeros
  for (std::size_t start = 0; start < viewed.size(); start += 8) {
    image[at++] = 0xFF;
    image[at++] = 0x00;
    for (std::size_t i = 0; i < 8; ++i) {
      image[at++] = viewed[start + i];
    }
  }
  const Bytes table = {0x08, 0x00, 0x00, 0x88, 0x80, 0x50, 0x01, 0x00, 0x90, 0x80, 0xFF, 0xFF};
  std::copy(table.begin(), table.end(), image.begin() + 0x376F7);
  return image;
}

TEST(ViewPackAgainstTheTool, SameIndicesAndTheSamePngFile) {
  ScratchFolder dir;
  Bytes viewed;
  WriteBytes(dir / "game.smc", ImageWithTiles(viewed));
  // A palette of two rows at 2 bpp: eight colours.
  WriteBytes(dir / "game.pal", {0x00, 0x00, 0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0xFF, 0x7F, 0x10,
                                0x42, 0x21, 0x04, 0x08, 0x21});

  FakePrompts prompts;
  prompts.openAnswers = {Q(dir / "game.smc"), Q(dir / "game.pal")};
  prompts.saveAnswers = {Q(dir / "viewer.png")};
  TForm1 form(&prompts);
  form.LoadROM1->trigger();
  form.Readpointers1->trigger();
  QTextCursor cursor(form.Memo1->document()->findBlockByNumber(1));
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
  form.Memo1->setTextCursor(cursor);
  form.Viewpack1->trigger();
  ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front().toStdString();
  TileViewer* viewer = form.Viewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());

  viewer->Depth1->setCurrentIndex(viewer->Depth1->findData(2));
  viewer->Columns1->setValue(5);
  viewer->Skip1->setValue(3);
  viewer->Zoom1->setCurrentIndex(viewer->Zoom1->findData(3));
  viewer->Transparent1->setChecked(true);
  viewer->LoadPalette1->click();
  viewer->PaletteRow1->setValue(1);
  viewer->SavePNG1->click();
  ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front().toStdString();
  EXPECT_EQ(prompts.unexpected, 0);
  ASSERT_TRUE(prompts.openAnswers.empty() && prompts.saveAnswers.empty());

  // The tool on the same bytes, as Decompress writes them.
  WriteBytes(dir / "pack.bin", viewed);
  const auto run =
      RunTool({"tiles", dir / "pack.bin", dir / "tool.png", "--bpp", "2", "--columns", "5",
               "--skip", "3", "--palette", dir / "game.pal:1", "--transparent", "--scale", "3"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto png = testing::ReadPng(ReadBytes(dir / "tool.png"));
  ASSERT_EQ(png.error, "");

  const QImage& image = viewer->Image();
  EXPECT_EQ(image.format(), QImage::Format_Indexed8);
  ASSERT_EQ(static_cast<std::uint32_t>(image.width()), png.width);
  ASSERT_EQ(static_cast<std::uint32_t>(image.height()), png.height);
  int differing = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      differing +=
          image.pixelIndex(x, y) !=
          png.indices[static_cast<std::size_t>(y) * png.width + static_cast<std::size_t>(x)];
    }
  }
  EXPECT_EQ(differing, 0);
  ASSERT_EQ(image.colorCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const QRgb c = image.color(i);
    EXPECT_EQ(
        (testing::PngColor{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                           static_cast<std::uint8_t>(qBlue(c))}),
        png.palette[static_cast<std::size_t>(i)]);
    EXPECT_EQ(qAlpha(c), i == 0 ? 0 : 255);
  }
  EXPECT_EQ(ReadBytes(dir / "viewer.png"), ReadBytes(dir / "tool.png"));
}

}  // namespace
}  // namespace tolvarin
