// View pack: the viewer window on small synthetic images, driven through the window's menu with
// scripted dialogs.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "app/gui/tile_viewer.h"
#include "app/gui/unit1.h"
#include "app/untile.h"
#include "base/error.h"
#include "tests/gui/loaded_window.h"
#include "tests/support/gui_fixtures.h"

namespace tolvarin::test {
namespace {

// Pack A: 64 bytes of 0xF0 (eight 1 bpp tiles, four 2 bpp ones); pack B: 24 bytes of 0x81.
// Both are coded as fills: one group is a flag byte 00 and the fill, eight bytes of it.
QByteArray FillPack(char fill, int groups) {
  QByteArray pack;
  for (int i = 0; i < groups; ++i) {
    pack.append('\0').append(fill);
  }
  return pack;
}

const QString kLines = QStringLiteral(
    "0376F7:808100|0040\n"
    "0376FC:808200|0018\n"
    "037701:808300|0000\n"
    "037706:8G8100|0040\n"
    "03770B:BF8000|0040\n");

QByteArray Image() {
  return MakeImage({{0x80, 0x81, 0x00, 0x0040}, {0x80, 0x82, 0x00, 0x0018}},
                   {{0x100, FillPack('\xF0', 8)}, {0x200, FillPack('\x81', 3)}});
}

struct Window : LoadedWindow {
  Window() : LoadedWindow(Image()) { form.Memo1->setPlainText(kLines); }

  // View pack with the text cursor inside line `line` (0 is the first).
  void ViewLine(int line) {
    QTextCursor cursor(form.Memo1->document()->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 7);
    form.Memo1->setTextCursor(cursor);
    form.Viewpack1->trigger();
  }
};

int CountViewers() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    count += qobject_cast<TileViewer*>(widget) != nullptr;
  }
  return count;
}

}  // namespace

class TileViewerTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheLineUnderTheCursorInOneWindow();
  void aLineThatCannotBeShownSaysWhyAsDecompressDoes_data();
  void aLineThatCannotBeShownSaysWhyAsDecompressDoes();
  void zoomMakesSharpSquares();
  void aPaletteTooShortForTheDepthFallsBackToGrey();
  void savePngNeverWritesOverTheImageOrThePalette();
  void loadPngAsksThenWritesThePackFileAndRedraws();
  void loadPngRefusesWithTheCommandLinesWords();
};

void TileViewerTest::showsTheLineUnderTheCursorInOneWindow() {
  Window w;
  w.ViewLine(0);
  QVERIFY(w.prompts.errors.isEmpty());
  TileViewer* viewer = w.form.Viewer();
  QVERIFY(viewer != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(viewer));
  QVERIFY(!viewer->isModal());
  QVERIFY(viewer->windowTitle().endsWith(QStringLiteral("0376F7:808100|0040")));
  viewer->Zoom1->setCurrentIndex(0);
  viewer->Depth1->setCurrentIndex(viewer->Depth1->findData(1));
  viewer->Columns1->setValue(4);
  // Eight 1 bpp tiles of rows F0: four lit pixels then four dark ones, in two rows of four.
  QImage image = viewer->Image();
  QCOMPARE(image.format(), QImage::Format_Indexed8);
  QCOMPARE(image.size(), QSize(32, 16));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      QCOMPARE(image.pixelIndex(x, y), x % 8 < 4 ? 1 : 0);
    }
  }
  QCOMPARE(viewer->Skip1->maximum(), 63);

  // Another line shows in the same window, with the controls as they were; the skip is brought
  // back into the smaller pack.
  viewer->Skip1->setValue(40);
  w.ViewLine(1);
  QVERIFY(w.prompts.errors.isEmpty());
  QCOMPARE(w.form.Viewer(), viewer);
  QCOMPARE(CountViewers(), 1);
  QVERIFY(viewer->windowTitle().endsWith(QStringLiteral("0376FC:808200|0018")));
  QCOMPARE(viewer->Skip1->value(), 0);
  QCOMPARE(viewer->Skip1->maximum(), 23);
  image = viewer->Image();
  QCOMPARE(image.size(), QSize(32, 8));  // three tiles of 81 rows and an empty place
  for (int x = 0; x < 32; ++x) {
    QCOMPARE(image.pixelIndex(x, 3), x < 24 && (x % 8 == 0 || x % 8 == 7) ? 1 : 0);
  }

  // Closed, it comes back on the next View pack.
  viewer->close();
  w.ViewLine(0);
  QVERIFY(viewer->isVisible());
  QCOMPARE(CountViewers(), 1);
}

void TileViewerTest::aLineThatCannotBeShownSaysWhyAsDecompressDoes_data() {
  QTest::addColumn<int>("line");
  QTest::addColumn<QString>("message");
  QTest::newRow("not hexadecimal") << 3 << QString();
  QTest::newRow("outside the image") << 4 << QString();
  QTest::newRow("empty") << 2 << QStringLiteral("Нет данных для тайлов: в данных 0 байт.");
}

void TileViewerTest::aLineThatCannotBeShownSaysWhyAsDecompressDoes() {
  QFETCH(int, line);
  QFETCH(QString, message);
  Window w;
  w.ViewLine(1);
  TileViewer* viewer = w.form.Viewer();
  QVERIFY(viewer != nullptr);
  const QString title = viewer->windowTitle();
  const QImage before = viewer->Image();

  w.ViewLine(line);
  QCOMPARE(w.prompts.errors.size(), 1);
  if (message.isEmpty()) {
    // Decompress, stopping at the same line, says the same.
    w.form.Memo1->setPlainText(kLines.split(u'\n').at(line));
    w.form.Decompress1->trigger();
    QCOMPARE(w.prompts.errors.size(), 2);
    message = w.prompts.errors.at(1);
  }
  QCOMPARE(w.prompts.errors.first(), message);
  // The viewer keeps what it showed.
  QCOMPARE(viewer->windowTitle(), title);
  QCOMPARE(viewer->Image(), before);
}

void TileViewerTest::zoomMakesSharpSquares() {
  Window w;
  w.ViewLine(0);
  TileViewer* viewer = w.form.Viewer();
  viewer->Zoom1->setCurrentIndex(0);
  const QImage one = viewer->Image();
  for (int zoom = 2; zoom <= 8; ++zoom) {
    viewer->Zoom1->setCurrentIndex(viewer->Zoom1->findData(zoom));
    const QImage image = viewer->Image();
    QCOMPARE(image.size(), one.size() * zoom);
    QCOMPARE(viewer->Canvas1->size(), image.size());  // drawn at its own size, not stretched
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixelIndex(x, y) != one.pixelIndex(x / zoom, y / zoom)) {
          QFAIL(qPrintable(QStringLiteral("zoom %1, pixel %2,%3").arg(zoom).arg(x).arg(y)));
        }
      }
    }
  }
}

void TileViewerTest::aPaletteTooShortForTheDepthFallsBackToGrey() {
  Window w;
  w.ViewLine(0);
  TileViewer* viewer = w.form.Viewer();
  viewer->Depth1->setCurrentIndex(viewer->Depth1->findData(2));
  // Four colours: one row at 2 bpp, none at 4 bpp.
  const QString palette = w.dir.filePath(QStringLiteral("four.pal"));
  QVERIFY(WriteBytes(palette, QByteArray("\x00\x00\x1F\x00\xE0\x03\x00\x7C", 8)));
  w.prompts.openAnswers.push_back(palette);
  viewer->LoadPalette1->click();
  QVERIFY(w.prompts.errors.isEmpty());
  QCOMPARE(viewer->Palette1->currentIndex(), 1);
  QCOMPARE(viewer->Image().colorTable(),
           (QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}));

  viewer->Depth1->setCurrentIndex(viewer->Depth1->findData(4));
  QCOMPARE(w.prompts.errors.size(), 1);
  QCOMPARE(w.prompts.errors.first(),
           QStringLiteral("В палитре «") + palette +
               QStringLiteral("» нет строки 0: в файле 4 цвета, а строка при глубине 4 бита на "
                              "точку — это 16 цветов."));
  QCOMPARE(viewer->Palette1->currentIndex(), 0);
  QCOMPARE(viewer->Image().colorCount(), 16);
  QCOMPARE(viewer->Image().color(15), qRgb(255, 255, 255));
  QCOMPARE(viewer->Image().color(1), qRgb(17, 17, 17));
}

void TileViewerTest::savePngNeverWritesOverTheImageOrThePalette() {
  Window w;
  w.ViewLine(0);
  TileViewer* viewer = w.form.Viewer();
  QVERIFY(viewer != nullptr);
  const QString palette = w.dir.filePath(QStringLiteral("grey.pal"));
  const QByteArray paletteBytes("\x00\x00\xFF\x7F", 4);
  QVERIFY(WriteBytes(palette, paletteBytes));
  w.prompts.openAnswers.push_back(palette);
  viewer->Depth1->setCurrentIndex(viewer->Depth1->findData(1));
  viewer->LoadPalette1->click();
  QVERIFY(w.prompts.errors.isEmpty());

  const QString rom = w.dir.filePath(QStringLiteral("game.smc"));
  // The image under another spelling of its path, then the palette file.
  w.prompts.saveAnswers.push_back(w.dir.filePath(QStringLiteral("sub/../game.smc")));
  w.prompts.saveAnswers.push_back(palette);
  QVERIFY(QDir(w.dir.path()).mkdir(QStringLiteral("sub")));
  viewer->SavePNG1->click();
  viewer->SavePNG1->click();
  QCOMPARE(w.prompts.errors.size(), 2);
  QVERIFY2(w.prompts.errors[0].contains(QStringLiteral("это входной файл \"") + rom),
           qPrintable(w.prompts.errors[0]));
  QVERIFY2(w.prompts.errors[1].contains(QStringLiteral("это входной файл \"") + palette),
           qPrintable(w.prompts.errors[1]));
  QCOMPARE(ReadBytes(rom), std::optional<QByteArray>(Image()));
  QCOMPARE(ReadBytes(palette), std::optional<QByteArray>(paletteBytes));
}

namespace {

// Decompress for line 0 alone, which writes packs/0376F7.smc beside the image; then View pack on
// it at 1 bpp, 4 columns, no zoom, and Сохранить PNG… as sheet.png. Returns the pack file's path.
QString SavedSheet(Window& w, const QString& png) {
  w.form.Memo1->setPlainText(kLines.split(u'\n').at(0));
  w.form.Decompress1->trigger();
  w.form.Memo1->setPlainText(kLines);
  w.ViewLine(0);
  TileViewer* viewer = w.form.Viewer();
  viewer->Zoom1->setCurrentIndex(0);
  viewer->Depth1->setCurrentIndex(viewer->Depth1->findData(1));
  viewer->Columns1->setValue(4);
  w.prompts.saveAnswers.push_back(png);
  viewer->SavePNG1->click();
  return w.dir.filePath(QStringLiteral("packs/0376F7.smc"));
}

}  // namespace

void TileViewerTest::loadPngAsksThenWritesThePackFileAndRedraws() {
  Window w;
  const QString png = w.dir.filePath(QStringLiteral("sheet.png"));
  const QString packFile = SavedSheet(w, png);
  TileViewer* viewer = w.form.Viewer();
  QVERIFY2(w.prompts.errors.isEmpty(), qPrintable(w.prompts.errors.join(u'\n')));
  QCOMPARE(FileBytes(packFile), QByteArray(64, '\xF0'));
  QCOMPARE(viewer->SavePNG1->text(), QStringLiteral("Сохранить PNG…"));
  QCOMPARE(viewer->LoadPNG1->text(), QStringLiteral("Загрузить PNG…"));

  // The PNG edited as an image editor would: Qt's own reader and writer, pixel 0,0 of tile 0 and
  // the first pixel of tile 5's row 2 (x 8, y 10) made index 0.
  QImage edited(png);
  QVERIFY(!edited.isNull());
  edited = edited.convertToFormat(QImage::Format_Indexed8);
  edited.setPixel(0, 0, 0);
  edited.setPixel(8, 10, 0);
  const QString editedPath = w.dir.filePath(QStringLiteral("edited.png"));
  QVERIFY(edited.save(editedPath, "PNG"));

  // Asked, answered No: nothing is written.
  w.prompts.openAnswers.push_back(editedPath);
  w.prompts.yesNoAnswers.push_back(false);
  viewer->LoadPNG1->click();
  QVERIFY2(w.prompts.errors.isEmpty(), qPrintable(w.prompts.errors.join(u'\n')));
  QCOMPARE(w.prompts.questions.size(), 1);
  QCOMPARE(w.prompts.questions[0], QStringLiteral("Загрузить «") + editedPath +
                                       QStringLiteral("» в файл пакета «") + packFile +
                                       QStringLiteral("»? Изменятся 2 тайла из 8."));
  QCOMPARE(FileBytes(packFile), QByteArray(64, '\xF0'));
  QCOMPARE(viewer->Image().pixelIndex(0, 0), 1);

  // Answered Yes: the two rows change in the file, and the viewer shows the file's new bytes.
  w.prompts.openAnswers.push_back(editedPath);
  w.prompts.yesNoAnswers.push_back(true);
  viewer->LoadPNG1->click();
  QVERIFY2(w.prompts.errors.isEmpty(), qPrintable(w.prompts.errors.join(u'\n')));
  QByteArray expected(64, '\xF0');
  expected[0] = '\x70';
  expected[5 * 8 + 2] = '\x70';
  QCOMPARE(FileBytes(packFile), expected);
  QCOMPARE(viewer->Image().pixelIndex(0, 0), 0);
  QCOMPARE(viewer->Image().pixelIndex(8, 10), 0);
  QCOMPARE(viewer->Image().pixelIndex(1, 0), 1);
  QCOMPARE(w.prompts.unexpected, 0);
}

void TileViewerTest::loadPngRefusesWithTheCommandLinesWords() {
  Window w;
  const QString png = w.dir.filePath(QStringLiteral("sheet.png"));
  const QString packFile = SavedSheet(w, png);
  TileViewer* viewer = w.form.Viewer();
  // Drawn at 4 columns, imported at 2: the width does not fit, and the PNG remembers 4.
  viewer->Columns1->setValue(2);
  w.prompts.openAnswers.push_back(png);
  viewer->LoadPNG1->click();
  QCOMPARE(w.prompts.errors.size(), 1);
  QVERIFY(w.prompts.questions.isEmpty());
  UntileJob job{.pngPath = png.toStdString(),
                .packPath = packFile.toStdString(),
                .outputPath = "",
                .options = {}};
  job.options.bpp = 1;
  job.options.columns = 2;
  job.options.skip = 0;
  job.options.scale = 1;
  std::string words;
  try {
    Untile(job);
  } catch (const Error& e) {
    words = e.what();
  }
  QCOMPARE(w.prompts.errors[0], QString::fromStdString(words));
  QVERIFY(words.find("--columns 2 расходится с записью в PNG (4)") != std::string::npos);
  QCOMPARE(FileBytes(packFile), QByteArray(64, '\xF0'));
}

}  // namespace tolvarin::test

QTEST_MAIN(tolvarin::test::TileViewerTest)
#include "tile_viewer_test.moc"
