// The window's Repack, driven through its menu with scripted dialogs on a small synthetic image.
#include <algorithm>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/gui/unit1.h"
#include "app/tiles.h"
#include "tests/app/repack/repack_fixture.h"
#include "tests/patch/ips_reader.h"
#include "tests/support/gui_fixtures.h"

namespace tolvarin::test {
namespace {

using tolvarin::testing::PackData;

QString Str(const char* utf8) {
  return QString::fromUtf8(utf8);
}

QByteArray AsQt(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

std::vector<std::uint8_t> AsStd(const QByteArray& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The window with an image of three packs loaded and its packs extracted beside it.
struct LoadedWindow {
  QTemporaryDir dir;
  FakePrompts prompts;
  TForm1 form{&prompts};
  tolvarin::testing::TestImage image =
      tolvarin::testing::MakeTestImage(0x40000, {{0x8000, PackData(0x400, 3, 1)},
                                                 {0x9000, PackData(0x400, 3, 2)},
                                                 {0x10000, PackData(0x100, 2, 4)}});
  QString rom = dir.filePath(QStringLiteral("game.smc"));
  QString packs = dir.filePath(QStringLiteral("packs"));

  LoadedWindow() {
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(WriteBytes(rom, AsQt(image.bytes)));
    prompts.openAnswers.push_back(rom);
    form.LoadROM1->trigger();
    form.Readpointers1->trigger();
    form.Decompress1->trigger();
    QCOMPARE(prompts.errors, QStringList());
  }

  QString Pack(int index) const {
    return packs + u'/' + QString::fromStdString(image.lines[index].substr(0, 6)) +
           QStringLiteral(".smc");
  }
};

}  // namespace

class RepackWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void itemEndsTheCompressionMenuAndFollowsDecompress();
  void repackWritesTheImageAndBothPatches();
  void cancelWritesNothing_data();
  void cancelWritesNothing();
  void refusalShowsTheErrorAndWritesNothing();
  void aPackFileIsNeverTheOutput();
  void aRedrawnPngBesideAPackGoesIn();
};

void RepackWindowTest::itemEndsTheCompressionMenuAndFollowsDecompress() {
  FakePrompts prompts;
  TForm1 form(&prompts);
  const QList<QAction*> items = form.Compression1->actions();
  QVERIFY(!items.isEmpty());
  QCOMPARE(items.last(), form.Repack1);
  QCOMPARE(form.Repack1->text(), QStringLiteral("Repack"));
  QCOMPARE(form.Repack1->objectName(), QStringLiteral("Repack1"));
  QVERIFY(!form.Repack1->isEnabled());
  QVERIFY(!form.Decompress1->isEnabled());

  QTemporaryDir dir;
  const QString rom = dir.filePath(QStringLiteral("game.smc"));
  QVERIFY(WriteBytes(rom, MakeImage({})));
  prompts.openAnswers.push_back(rom);
  form.LoadROM1->trigger();
  QVERIFY(form.Decompress1->isEnabled());
  QVERIFY(form.Repack1->isEnabled());
}

void RepackWindowTest::repackWritesTheImageAndBothPatches() {
  LoadedWindow w;
  const QString listBefore = w.form.ListText();
  QVERIFY(WriteBytes(w.Pack(1), AsQt(PackData(0x400, 1, 9))));  // shrinks, stays
  const QString out = w.dir.filePath(QStringLiteral("game_ru.smc"));
  w.prompts.folderAnswers.push_back(w.packs);
  w.prompts.saveAnswers.push_back(out);
  w.form.Repack1->trigger();
  QCOMPARE(w.prompts.errors, QStringList());

  // The folder dialog starts at the packs beside the image; the save dialog has its own title.
  QCOMPARE(w.prompts.folderAsks.size(), std::size_t{1});
  QCOMPARE(w.prompts.folderAsks[0].title, Str("Выберите папку с пакетами..."));
  QCOMPARE(QDir(w.prompts.folderAsks[0].startName).canonicalPath(), QDir(w.packs).canonicalPath());
  QCOMPARE(w.prompts.saveAsks.back().title, Str("Укажите имя файла для нового образа..."));

  // The new image, and beside it both patches, each turning the old image into the new one.
  const std::optional<QByteArray> written = ReadBytes(out);
  QVERIFY(written.has_value());
  const std::vector<std::uint8_t> newImage = AsStd(*written);
  QVERIFY(newImage != w.image.bytes);
  const std::optional<QByteArray> ips = ReadBytes(w.dir.filePath(QStringLiteral("game_ru.ips")));
  QVERIFY(ips.has_value());
  const tolvarin::testing::IpsApplied applied =
      tolvarin::testing::ApplyIps(w.image.bytes, AsStd(*ips));
  QCOMPARE(QString::fromStdString(applied.fault), QString());
  QVERIFY(applied.target == newImage);
  const std::optional<QByteArray> bps = ReadBytes(w.dir.filePath(QStringLiteral("game_ru.bps")));
  QVERIFY(bps.has_value() && bps->startsWith("BPS1"));

  // The report in its own window: the pack, the count and the two checksums.
  QCOMPARE(w.prompts.reports.size(), 1);
  const QStringList report = w.prompts.reports[0].split(u'\n');
  QCOMPARE(report.size(), 4);
  QVERIFY2(report[0].startsWith(QString::fromStdString(w.image.lines[1].substr(0, 6)) +
                                QStringLiteral(" (81:9000) kept 0x009000, shrank: ")),
           qPrintable(report[0]));
  QVERIFY2(report[1].startsWith(Str("Изменён 1 пакет, свободно ")), qPrintable(report[1]));
  QVERIFY(report[2].startsWith(Str("CRC-32 исходного образа: ")));
  QVERIFY(report[3].startsWith(Str("CRC-32 нового образа: ")));

  // The image in memory is still the loaded one: its table reads as before.
  w.form.Memo1->clear();
  w.form.Readpointers1->trigger();
  QCOMPARE(w.form.ListText(), listBefore);
  QCOMPARE(w.prompts.unexpected, 0);
}

void RepackWindowTest::cancelWritesNothing_data() {
  QTest::addColumn<bool>("cancelFolder");
  QTest::newRow("folder cancelled") << true;
  QTest::newRow("save cancelled") << false;
}

void RepackWindowTest::cancelWritesNothing() {
  QFETCH(bool, cancelFolder);
  LoadedWindow w;
  const QStringList before = QDir(w.dir.path()).entryList(QDir::Files);
  w.prompts.folderAnswers.push_back(cancelFolder ? std::nullopt : std::optional(w.packs));
  if (!cancelFolder) {
    w.prompts.saveAnswers.push_back(std::nullopt);
  }
  w.form.Repack1->trigger();
  QCOMPARE(QDir(w.dir.path()).entryList(QDir::Files), before);
  QCOMPARE(w.prompts.errors, QStringList());
  QCOMPARE(w.prompts.reports, QStringList());
  QCOMPARE(w.prompts.saveAsks.size(), std::size_t{cancelFolder ? 0u : 1u});
  QCOMPARE(w.prompts.unexpected, 0);
}

void RepackWindowTest::refusalShowsTheErrorAndWritesNothing() {
  LoadedWindow w;
  const QStringList before = QDir(w.dir.path()).entryList(QDir::Files);
  // The new image may not be written over the loaded one.
  w.prompts.folderAnswers.push_back(w.packs);
  w.prompts.saveAnswers.push_back(w.rom);
  w.form.Repack1->trigger();
  QCOMPARE(w.prompts.errors.size(), 1);
  QVERIFY2(w.prompts.errors[0].contains(Str("это входной файл")), qPrintable(w.prompts.errors[0]));
  // A pack that grows with no room anywhere: refused, nothing written.
  QVERIFY(WriteBytes(w.Pack(0), AsQt(PackData(0x900, 7, 9))));
  w.prompts.folderAnswers.push_back(w.packs);
  w.prompts.saveAnswers.push_back(w.dir.filePath(QStringLiteral("new.smc")));
  w.form.Repack1->trigger();
  QCOMPARE(w.prompts.errors.size(), 2);
  QVERIFY2(w.prompts.errors[1].contains(Str("пакету нужно")), qPrintable(w.prompts.errors[1]));
  QCOMPARE(QDir(w.dir.path()).entryList(QDir::Files), before);
  QCOMPARE(FileBytes(w.rom), AsQt(w.image.bytes));
  QCOMPARE(w.prompts.reports, QStringList());
}

// The packs the job reads are inputs: the save dialog does not start among them, and a pack file
// chosen there is refused without replacing it.
void RepackWindowTest::aPackFileIsNeverTheOutput() {
  LoadedWindow w;
  const QByteArray edited = AsQt(PackData(0x400, 1, 9));
  QVERIFY(WriteBytes(w.Pack(0), edited));
  w.prompts.folderAnswers.push_back(w.packs);
  w.prompts.saveAnswers.push_back(w.Pack(0));
  w.form.Repack1->trigger();
  QCOMPARE(w.prompts.saveAsks.size(), std::size_t{1});
  QCOMPARE(QDir(w.prompts.saveAsks[0].startName).canonicalPath(),
           QDir(w.dir.path()).canonicalPath());
  QCOMPARE(w.prompts.errors.size(), 1);
  QVERIFY2(w.prompts.errors[0].contains(Str("это входной файл")), qPrintable(w.prompts.errors[0]));
  QCOMPARE(FileBytes(w.Pack(0)), edited);
  QCOMPARE(w.prompts.reports, QStringList());
  // The next Repack again starts beside the image, not in the packs folder last chosen.
  w.prompts.folderAnswers.push_back(w.packs);
  w.prompts.saveAnswers.push_back(std::nullopt);
  w.form.Repack1->trigger();
  QCOMPARE(QDir(w.prompts.saveAsks[1].startName).canonicalPath(),
           QDir(w.dir.path()).canonicalPath());
}

// A sheet that tiles drew beside a pack file, redrawn, goes into the new image in place of the
// pack file's bytes, as the command line's repack takes it; the report names it first, and
// neither the pack file nor the PNG is written.
void RepackWindowTest::aRedrawnPngBesideAPackGoesIn() {
  LoadedWindow w;
  const std::string name = w.image.lines[0].substr(0, 6);
  std::vector<std::uint8_t> edited = w.image.unpacked.at(name);
  // The first four tiles painted over with colour 0: it packs smaller, so it stays in place.
  std::fill(edited.begin(), edited.begin() + 64, std::uint8_t{0});
  QVERIFY(edited != w.image.unpacked.at(name));
  const QString drawnFrom = w.dir.filePath(QStringLiteral("edited.bin"));
  QVERIFY(WriteBytes(drawnFrom, AsQt(edited)));
  const QString png = w.packs + u'/' + QString::fromStdString(name) + QStringLiteral(".png");
  TileExport sheet;
  sheet.inputPath = drawnFrom.toStdString();
  sheet.outputPath = png.toStdString();
  sheet.layout = {.bpp = 2, .columns = 8, .skip = 0};
  ExportTiles(sheet);
  const std::optional<QByteArray> pngBefore = ReadBytes(png);
  const std::optional<QByteArray> packBefore = ReadBytes(w.Pack(0));
  QVERIFY(pngBefore.has_value() && packBefore.has_value());

  const QString out = w.dir.filePath(QStringLiteral("game_ru.smc"));
  w.prompts.folderAnswers.push_back(w.packs);
  w.prompts.saveAnswers.push_back(out);
  w.form.Repack1->trigger();
  QVERIFY2(w.prompts.errors.isEmpty(), qPrintable(w.prompts.errors.join(u'\n')));
  QCOMPARE(w.prompts.reports.size(), 1);
  QCOMPARE(w.prompts.reports[0].split(u'\n').first(),
           Str("Взят из PNG 1 пакет: ") + QString::fromStdString(name) + u'.');

  const std::optional<QByteArray> written = ReadBytes(out);
  QVERIFY(written.has_value());
  const auto packs = tolvarin::testing::ExtractAll(AsStd(*written));
  QVERIFY(packs.at(name) == edited);
  for (std::size_t k = 1; k < w.image.lines.size(); ++k) {
    const std::string other = w.image.lines[k].substr(0, 6);
    QVERIFY(packs.at(other) == w.image.unpacked.at(other));
  }
  QCOMPARE(ReadBytes(png), pngBefore);
  QCOMPARE(ReadBytes(w.Pack(0)), packBefore);
}

}  // namespace tolvarin::test

QTEST_MAIN(tolvarin::test::RepackWindowTest)
#include "repack_window_test.moc"
