/*
 * Draws one pack's bytes as tiles and carries edits back into its file. ShowPack keeps the pack,
 * its sheet and its paths, and every control change goes through Redraw, which draws the sheet
 * again with Layout(). Draw then picks the colours, a palette row or the grey ramp, and hands
 * ZoomedTileImage's result to TileCanvas. FitPaletteRows fits the row control to the palette file
 * each time Draw runs. The buttons load a palette, save what is shown as a PNG, or bring an edited
 * PNG back after a yes/no question, each inside RunCommand. Controls set from code are muted by
 * QSignalBlocker, so they do not redraw halfway.
 */
#include "app/gui/tile_viewer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/gui/table_view.h"
#include "app/texts.h"
#include "app/texts/untile.h"

namespace tolvarin {

QImage ZoomedTileImage(const IndexedImage& sheet, std::span<const Rgb> colors, bool transparent,
                       int zoom) {
  // Both sides are zoom times larger: a 128x64 sheet at 2x becomes 256x128. Each pixel value is an
  // index into the colour table built below.
  QImage image(sheet.width * zoom, sheet.height * zoom, QImage::Format_Indexed8);
  QList<QRgb> table;
  table.reserve(static_cast<qsizetype>(colors.size()));
  for (const Rgb& c : colors) {
    table.append(qRgb(c.r, c.g, c.b));
  }
  // Only entry 0 changes: its colour is kept and its alpha set to 0. An empty colour list is left
  // alone.
  if (transparent && !table.isEmpty()) {
    table[0] = qRgba(colors[0].r, colors[0].g, colors[0].b, 0);
  }
  image.setColorTable(table);
  const auto width = static_cast<std::size_t>(sheet.width);
  const auto zoomedWidth = width * static_cast<std::size_t>(zoom);
  for (int y = 0; y < sheet.height; ++y) {
    // The sheet's pixels are one byte each, row by row, `width` bytes a row. Source row y fills
    // the first of its zoom rows, scanline y*zoom.
    const std::uint8_t* source = sheet.pixels.data() + static_cast<std::size_t>(y) * width;
    uchar* first = image.scanLine(y * zoom);
    if (zoom == 1) {
      // At 1x the row is copied as it is. Otherwise pixel x fills `zoom` bytes from x*zoom on, so
      // at 3x pixel 2 becomes bytes 6, 7 and 8.
      std::memcpy(first, source, width);
    } else {
      for (std::size_t x = 0; x < width; ++x) {
        std::memset(first + x * static_cast<std::size_t>(zoom), source[x],
                    static_cast<std::size_t>(zoom));
      }
    }
    // The other rows of the square are copies of the first.
    for (int copy = 1; copy < zoom; ++copy) {
      // Only zoomedWidth bytes are copied, not the scanline's full stride.
      std::memcpy(image.scanLine(y * zoom + copy), first, zoomedWidth);
    }
  }
  return image;
}

TileCanvas::TileCanvas(QWidget* parent) : QWidget(parent) {}

void TileCanvas::SetImage(QImage image) {
  image_ = std::move(image);
  // A fixed size makes the non-resizing scroll area scroll over the whole image.
  setFixedSize(image_.size());
  update();
}

void TileCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // No smoothing and no scaling: a zoomed pixel stays a sharp square.
  painter.drawImage(event->rect().topLeft(), image_, event->rect());
}

namespace {

// The order of the Depth1 items, so index 2 there is 4 bpp.
constexpr int kDepths[] = {1, 2, 4, 8};

}  // namespace

TileViewer::TileViewer(Prompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::Window),
      Depth1(new QComboBox(this)),
      Columns1(new QSpinBox(this)),
      Skip1(new QSpinBox(this)),
      Zoom1(new QComboBox(this)),
      Palette1(new QComboBox(this)),
      PaletteRow1(new QSpinBox(this)),
      LoadPalette1(new QPushButton(QString::fromUtf8(texts::kViewerLoadPalette), this)),
      Transparent1(new QCheckBox(QString::fromUtf8(texts::kViewerTransparent), this)),
      SavePNG1(new QPushButton(QString::fromUtf8(texts::kViewerSavePng), this)),
      LoadPNG1(new QPushButton(QString::fromUtf8(texts::kViewerLoadPng), this)),
      Scroll1(new QScrollArea(this)),
      Canvas1(new TileCanvas),
      Table1(new TableView(prompts)),
      PaletteDialog1(FileDialog::Kind::kOpen, prompts),
      PngDialog1(FileDialog::Kind::kSave, prompts),
      LoadPngDialog1(FileDialog::Kind::kOpen, prompts),
      prompts_(prompts) {
  setObjectName(QStringLiteral("TileViewer1"));
  // The depth is kept as item data, which Depth() reads rather than the text.
  for (int depth : kDepths) {
    Depth1->addItem(QString::number(depth), depth);
  }
  Depth1->setCurrentIndex(2);  // 4 bpp, the depth most of the game's graphics have
  Columns1->setRange(1, kMaxTileColumns);
  Columns1->setValue(16);
  // Nothing can be skipped before a pack is shown; ShowPack widens the range.
  Skip1->setRange(0, 0);
  for (int zoom = 1; zoom <= kMaxPngScale; ++zoom) {
    Zoom1->addItem(QString::number(zoom) + QStringLiteral("×"), zoom);
  }
  // Index 1 is 2x, since the items run from 1x.
  Zoom1->setCurrentIndex(1);
  Palette1->addItem(QString::fromUtf8(texts::kViewerGrey));
  // The row control stays off at 0..0 until a palette file is loaded and chosen.
  PaletteRow1->setRange(0, 0);
  PaletteRow1->setEnabled(false);
  PaletteDialog1.Title = QString::fromUtf8(texts::kViewerPaletteDialogTitle);
  PngDialog1.Title = QString::fromUtf8(texts::kViewerPngDialogTitle);
  LoadPngDialog1.Title = QString::fromUtf8(texts::kViewerLoadPngDialogTitle);

  Depth1->setObjectName(QStringLiteral("Depth1"));
  Columns1->setObjectName(QStringLiteral("Columns1"));
  Skip1->setObjectName(QStringLiteral("Skip1"));
  Zoom1->setObjectName(QStringLiteral("Zoom1"));
  Palette1->setObjectName(QStringLiteral("Palette1"));
  PaletteRow1->setObjectName(QStringLiteral("PaletteRow1"));
  LoadPalette1->setObjectName(QStringLiteral("LoadPalette1"));
  Transparent1->setObjectName(QStringLiteral("Transparent1"));
  SavePNG1->setObjectName(QStringLiteral("SavePNG1"));
  LoadPNG1->setObjectName(QStringLiteral("LoadPNG1"));

  // Two rows: how the bytes are laid out, then how they are coloured and saved.
  auto* layoutRow = new QHBoxLayout;
  auto* colorRow = new QHBoxLayout;
  auto labelled = [this](QHBoxLayout* row, const QString& caption, QWidget* control) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(control);
    row->addWidget(label);
    row->addWidget(control);
  };
  labelled(layoutRow, QString::fromUtf8(texts::kViewerDepth), Depth1);
  labelled(layoutRow, QString::fromUtf8(texts::kViewerColumns), Columns1);
  labelled(layoutRow, QString::fromUtf8(texts::kViewerSkip), Skip1);
  labelled(layoutRow, QString::fromUtf8(texts::kViewerZoom), Zoom1);
  layoutRow->addStretch();
  labelled(colorRow, QString::fromUtf8(texts::kViewerColors), Palette1);
  labelled(colorRow, QString::fromUtf8(texts::kViewerPaletteRow), PaletteRow1);
  colorRow->addWidget(LoadPalette1);
  colorRow->addWidget(Transparent1);
  colorRow->addStretch();
  colorRow->addWidget(SavePNG1);
  colorRow->addWidget(LoadPNG1);

  Scroll1->setWidget(Canvas1);
  // The canvas keeps the image's own size and is never stretched to fill the area.
  Scroll1->setWidgetResizable(false);
  Scroll1->setBackgroundRole(QPalette::Dark);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(layoutRow);
  layout->addLayout(colorRow);
  auto* split = new QSplitter(this);
  split->addWidget(Scroll1);
  split->addWidget(Table1);
  layout->addWidget(split, 1);
  resize(640, 560);

  // Each control redraws as it changes, and Redraw does nothing before a pack is shown.
  const auto redraw = [this] { Redraw(); };
  connect(Depth1, &QComboBox::currentIndexChanged, this, redraw);
  connect(Columns1, &QSpinBox::valueChanged, this, redraw);
  connect(Skip1, &QSpinBox::valueChanged, this, redraw);
  connect(Zoom1, &QComboBox::currentIndexChanged, this, redraw);
  connect(Palette1, &QComboBox::currentIndexChanged, this, redraw);
  connect(PaletteRow1, &QSpinBox::valueChanged, this, redraw);
  connect(Transparent1, &QCheckBox::toggled, this, redraw);
  connect(LoadPalette1, &QPushButton::clicked, this, &TileViewer::LoadPalette1Click);
  connect(SavePNG1, &QPushButton::clicked, this, &TileViewer::SavePNG1Click);
  connect(LoadPNG1, &QPushButton::clicked, this, &TileViewer::LoadPNG1Click);
}

int TileViewer::Depth() const {
  return Depth1->currentData().toInt();
}

int TileViewer::Zoom() const {
  return Zoom1->currentData().toInt();
}

TileLayout TileViewer::Layout() const {
  return {.bpp = Depth(), .columns = Columns1->value(), .skip = Skip1->value()};
}

void TileViewer::ShowPack(const QString& line, std::vector<std::uint8_t> pack,
                          const QString& folder, const std::string& imagePath,
                          const std::string& packPath) {
  // Drawn before anything changes: a pack that cannot be shown leaves the viewer as it was.
  TileLayout layout = Layout();
  // A skip of 5000 on a 3000-byte pack becomes 0. Only this copy changes here; Skip1 is set after
  // drawing succeeds.
  if (layout.skip >= static_cast<std::int64_t>(pack.size())) {
    layout.skip = 0;
  }
  // Drawn before any member changes, so a throw here leaves pack, sheet, paths and controls as
  // they were.
  IndexedImage sheet = DrawTileSheet(pack, layout);
  pack_ = std::move(pack);
  // ShowBytes takes its bytes by value, so the table view gets its own copy and pack_ stays.
  Table1->ShowBytes(pack_);
  sheet_ = std::move(sheet);
  imagePath_ = imagePath;
  packPath_ = packPath;
  {
    // The blocker keeps setRange and setValue from starting a redraw before Draw below.
    const QSignalBlocker blocker(Skip1);
    // A skip of the whole pack leaves nothing to draw, so the last byte is the furthest.
    Skip1->setRange(0, static_cast<int>(std::min<std::size_t>(pack_.size() - 1, 0x7FFFFFFF)));
    Skip1->setValue(static_cast<int>(layout.skip));
  }
  setWindowTitle(QString::fromUtf8(texts::kViewerTitle) + line);
  // Сохранить PNG… offers the pack's name, as Decompress names its file, in the folder the last PNG
  // went to, or else beside the image.
  const QString pngFolder = savedFolder_.isEmpty() ? folder : savedFolder_;
  // With folder "C:/roms" and a line starting "0376F7", this gives "C:/roms/0376F7.png". A slash
  // is added only when the folder lacks one.
  PngDialog1.FileName = pngFolder + (pngFolder.endsWith(u'/') ? QString() : QStringLiteral("/")) +
                        line.left(6) + QStringLiteral(".png");
  Draw();
}

void TileViewer::Redraw() {
  RunCommand(prompts_, [this] {
    if (pack_.empty()) {
      return;
    }
    sheet_ = DrawTileSheet(pack_, Layout());
    Draw();
  });
}

std::int64_t TileViewer::FitPaletteRows() {
  const QSignalBlocker blocker(PaletteRow1);
  // A file of 64 colours, with rows of 16 at this depth, gives 4 rows, offered as 0 to 3.
  const std::int64_t rows = PaletteFileColors(paletteBytes_.size()) / PaletteRowColors(Depth());
  // With no row at all, the clamp keeps the range 0..0 rather than 0..-1.
  PaletteRow1->setRange(0, static_cast<int>(std::clamp<std::int64_t>(rows - 1, 0, 0x7FFFFFFF)));
  PaletteRow1->setEnabled(Palette1->currentIndex() > 0);
  return rows;
}

void TileViewer::Draw() {
  const std::int64_t rows = FitPaletteRows();
  // Grey is used when the grey ramp is chosen, or when the file is too short for one row.
  const bool paletteFits = Palette1->currentIndex() > 0 && rows > 0;
  colors_ = paletteFits ? PaletteRow(paletteBytes_, palettePath_, Depth(), PaletteRow1->value())
                        : GreyRamp(Depth());
  Canvas1->SetImage(ZoomedTileImage(sheet_, colors_, Transparent1->isChecked(), Zoom()));
  if (Palette1->currentIndex() > 0 && !paletteFits) {
    // The file holds less than one row at this depth: the tiles are shown in grey, and the
    // palette's own message says why.
    {
      const QSignalBlocker blocker(Palette1);
      // Muted so that going back to grey does not call Redraw again.
      Palette1->setCurrentIndex(0);
    }
    PaletteRow1->setEnabled(false);
    // The result is not used. The call comes after the grey image is on screen, so any message the
    // palette throws follows the drawing.
    PaletteRow(paletteBytes_, palettePath_, Depth(), 0);
  }
}

void TileViewer::LoadPalette1Click() {
  RunCommand(prompts_, [this] {
    if (!PaletteDialog1.Execute()) {
      return;
    }
    const std::string path = PaletteDialog1.FileName.toStdString();
    // Read before any member changes: a failed read keeps the previous palette and its item.
    std::vector<std::uint8_t> bytes = LoadPaletteFile(path);
    paletteBytes_ = std::move(bytes);
    palettePath_ = path;
    const QSignalBlocker blocker(Palette1);
    // Only one loaded palette is offered: item 1 is always the file loaded last.
    while (Palette1->count() > 1) {
      Palette1->removeItem(1);
    }
    Palette1->addItem(QFileInfo(PaletteDialog1.FileName).fileName());
    Palette1->setCurrentIndex(1);
    // Without a pack there is no sheet to colour; the choice takes effect with the next ShowPack.
    if (!pack_.empty()) {
      Draw();
    }
  });
}

void TileViewer::SavePNG1Click() {
  RunCommand(prompts_, [this] {
    if (pack_.empty() || !PngDialog1.Execute()) {
      return;
    }
    // Neither the image nor the palette file is ever written over by a picture of them. The PNG
    // remembers how it was drawn, for Загрузить PNG…, untile and repack.
    const bool ownColors = Palette1->currentIndex() > 0;
    const SheetSettings settings = SettingsOf(
        Layout(), static_cast<std::int64_t>(pack_.size()), ownColors ? colors_.data() : nullptr,
        PaletteRow1->value(), Transparent1->isChecked(), Zoom());
    SaveTilesPng(PngDialog1.FileName.toStdString(), sheet_, colors_, Transparent1->isChecked(),
                 Zoom(), {imagePath_, palettePath_}, &settings);
    // Set only after SaveTilesPng returns, so a failed save leaves the folder offered by the next
    // ShowPack unchanged.
    savedFolder_ = QFileInfo(PngDialog1.FileName).absolutePath();
  });
}

void TileViewer::LoadPNG1Click() {
  RunCommand(prompts_, [this] {
    if (pack_.empty() || !LoadPngDialog1.Execute()) {
      return;
    }
    const std::string pngPath = LoadPngDialog1.FileName.toStdString();
    // The controls as they stand are the options: what is shown is what the PNG must be.
    UntileOptions options;
    options.bpp = Depth();
    options.columns = Columns1->value();
    options.skip = Skip1->value();
    options.scale = Zoom();
    if (Palette1->currentIndex() > 0) {
      options.palettePath = palettePath_;
      options.paletteRow = PaletteRow1->value();
    } else {
      options.greyRamp = true;
    }
    options.transparent = Transparent1->isChecked();
    // Both files are read before any question, so a failed read ends the command with nothing
    // written.
    const std::vector<std::uint8_t> png = LoadUntileFile(pngPath);
    const std::vector<std::uint8_t> pack = LoadUntileFile(packPath_);
    const UntileResult result = ImportTilesPng(png, pngPath, pack, options);
    QString question = QString::fromStdString(texts::Visible(
        texts::UntileQuestion(pngPath, packPath_, result.changedTiles, result.tiles)));
    for (const std::string& note : result.notes) {
      question += QStringLiteral("\n") + QString::fromStdString(texts::Visible(note));
    }
    // No leaves the pack file, pack_ and the view untouched.
    if (!prompts_.AskYesNo(question)) {
      return;
    }
    SaveUntiledPack(packPath_, result, {pngPath, palettePath_, imagePath_});
    // The shown bytes change only after the pack file was written, and they are drawn again with
    // the same layout.
    pack_ = result.pack;
    sheet_ = DrawTileSheet(pack_, Layout());
    Draw();
  });
}

}  // namespace tolvarin
