// The pack viewer: one pack's bytes drawn as SNES tiles, with the depth, the columns, a byte skip,
// the zoom and the palette chosen by hand, Сохранить PNG… writing what is shown (with the settings
// it was drawn with), and Загрузить PNG… taking an edited PNG back into the line's pack file. The
// window opens one (View pack) and shows each newly chosen pack in it. The drawing and the PNG come
// from the Qt-free core (app/tiles.h); this only turns the sheet into a QImage and holds the
// controls.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <QImage>
#include <QString>
#include <QWidget>

#include "app/gui/prompts.h"
#include "app/tiles.h"
#include "app/untile.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace tolvarin {

class TableView;

// The sheet as an 8-bit indexed QImage (Format_Indexed8) with `colors` as its colour table (index
// 0 fully transparent with `transparent`), every pixel a `zoom` x `zoom` square. The pixel indices
// are the sheet's, unchanged.
QImage ZoomedTileImage(const IndexedImage& sheet, std::span<const Rgb> colors, bool transparent,
                       int zoom);

// Draws a QImage at its own size, one image pixel to one device-independent pixel, with no
// smoothing: only the part that needs painting is drawn.
class TileCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit TileCanvas(QWidget* parent = nullptr);
  void SetImage(QImage image);
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

class TileViewer : public QWidget {
  Q_OBJECT

 public:
  // A top-level window over `parent`, closed with it. Its error boxes and file dialogs go
  // through `prompts`.
  TileViewer(Prompts& prompts, QWidget* parent = nullptr);

  // Shows `pack`, the pack of the pointer line `line`, with the controls as they stand (a skip
  // past the new pack's last byte is brought back to 0). Сохранить PNG… then offers the line's name
  // with ".png", in the folder of the last PNG saved or else in `folder`, and refuses to write
  // over `imagePath`, the image the pack came from. Загрузить PNG… writes into `packPath`, the
  // file Decompress writes for the line. Throws, changing nothing, when the pack cannot be drawn
  // at all (it is empty).
  void ShowPack(const QString& line, std::vector<std::uint8_t> pack, const QString& folder,
                const std::string& imagePath = {}, const std::string& packPath = {});

  // What is drawn now, at the zoom chosen.
  const QImage& Image() const { return Canvas1->Image(); }

  QComboBox* Depth1;      // 1, 2, 4 or 8 bits per pixel
  QSpinBox* Columns1;     // tiles a row
  QSpinBox* Skip1;        // bytes before the first tile
  QComboBox* Zoom1;       // 1x to 8x
  QComboBox* Palette1;    // the grey ramp, or the palette file loaded last
  QSpinBox* PaletteRow1;  // the row of that file
  QPushButton* LoadPalette1;
  QCheckBox* Transparent1;  // index 0 transparent
  QPushButton* SavePNG1;
  QPushButton* LoadPNG1;  // Загрузить PNG…
  QScrollArea* Scroll1;
  TileCanvas* Canvas1;
  TableView* Table1;  // the pack as text, through a table, beside the tiles
  FileDialog PaletteDialog1;
  FileDialog PngDialog1;
  FileDialog LoadPngDialog1;

 public slots:
  // Draws the pack again with the controls as they stand.
  void Redraw();
  void LoadPalette1Click();
  void SavePNG1Click();
  // Imports a PNG with the controls as they stand into the line's pack file, after asking with
  // the file's name and the number of tiles that change; then shows the new bytes.
  void LoadPNG1Click();

 private:
  TileLayout Layout() const;
  int Depth() const;
  int Zoom() const;
  // Lets the row control offer just the rows the palette file holds at the depth chosen, and
  // returns how many that is.
  std::int64_t FitPaletteRows();
  // Shows sheet_ in the colours chosen. A palette file too short for one row at the depth chosen
  // is given up for the grey ramp, and its message thrown once the grey tiles are drawn.
  void Draw();

  Prompts& prompts_;
  std::vector<std::uint8_t> pack_;
  IndexedImage sheet_;
  std::vector<Rgb> colors_;
  std::vector<std::uint8_t> paletteBytes_;
  std::string palettePath_;
  std::string imagePath_;  // the image the pack came from
  std::string packPath_;   // the file Decompress writes for the line
  QString savedFolder_;    // where the last PNG went
};

}  // namespace tolvarin
