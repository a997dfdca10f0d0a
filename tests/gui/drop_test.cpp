// Files dropped on the window, sent as the drag-and-drop events a desktop sends: one image loads
// as Load ROM would, one list as Load pointers would; several files, a folder, a small file that
// is no list, or a file that cannot be read change nothing and say why.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/gui/unit1.h"
#include "tests/support/gui_fixtures.h"

namespace tolvarin::test {
namespace {

// Drags `paths` onto `target` and drops them there; true when the window took both the drag and
// the drop.
bool DropFiles(QWidget* target, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) {
    urls.append(QUrl::fromLocalFile(path));
  }
  data.setUrls(urls);
  const QPoint point = target->rect().center();
  QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) {
    return false;
  }
  QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

QString Str(const char* utf8) {
  return QString::fromUtf8(utf8);
}

const QString kShownList = QStringLiteral("shown before the drop");
// Pointer lines as a list file holds them: Windows-1251, CR LF.
const QByteArray kListFile("0376F7:808100|0008\r\n0376FC:808200|0010\r\n");

}  // namespace

class DropTest : public QObject {
  Q_OBJECT

 private slots:
  void drop_data();
  void drop();
};

void DropTest::drop_data() {
  QTest::addColumn<QStringList>("files");  // names in the test's folder; "." is the folder
  QTest::addColumn<bool>("onMenuBar");     // dropped on the menu bar, not on the text area
  QTest::addColumn<QString>("error");      // the error box's text; empty when the drop loads
  QTest::addColumn<bool>("imageLoaded");
  QTest::addColumn<QString>("listShown");

  const QString oneFile = Str("Перетащите на окно один файл: образ РОМ или список указателей.");
  QTest::newRow("image") << QStringList{"game.smc"} << false << QString() << true << kShownList;
  QTest::newRow("image on the menu bar")
      << QStringList{"game.smc"} << true << QString() << true << kShownList;
  QTest::newRow("list") << QStringList{"pointers.txt"} << false << QString() << false
                        << QStringLiteral("0376F7:808100|0008\n0376FC:808200|0010\n");
  // A list is told by its first line, whatever its size: this one is longer than an image.
  QTest::newRow("long list") << QStringList{"long.txt"} << false << QString() << false
                             << QStringLiteral("0376F7:808100|0008\n").repeated(2000);
  QTest::newRow("folder") << QStringList{"."} << false
                          << Str("\"%1\" — папка, а не файл. ") + oneFile << false << kShownList;
  QTest::newRow("two files") << QStringList{"game.smc", "pointers.txt"} << false
                             << Str("Перетащены 2 файла. ") + oneFile << false << kShownList;
  QTest::newRow("five files") << QStringList{"game.smc", "pointers.txt", "small.bin", "long.txt",
                                             "game.smc"}
                              << true << Str("Перетащено 5 файлов. ") + oneFile << false
                              << kShownList;
  QTest::newRow("small file that is no list")
      << QStringList{"small.bin"} << false
      << Str("Файл \"%1\" не похож ни на список указателей (его первая строка не указатель), ни "
             "на образ РОМ (он меньше 32 КиБ). Ничего не загружено.")
      << false << kShownList;
  // Taken for an image; Load ROM's own words say why it cannot be loaded.
  QTest::newRow("missing file") << QStringList{"missing.smc"} << false
                                << QStringLiteral("File not found") << false << kShownList;
}

void DropTest::drop() {
  QFETCH(QStringList, files);
  QFETCH(bool, onMenuBar);
  QFETCH(QString, error);
  QFETCH(bool, imageLoaded);
  QFETCH(QString, listShown);

  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // The image holds one record; at 0x376F7 + 7 bytes it is far above 32 KiB.
  QVERIFY(WriteBytes(
      dir.filePath(QStringLiteral("game.smc")),
      MakeImage({{0x80, 0x81, 0x00, 0x0008}}, {{0x100, QByteArray("\x22\x00\x05\x07", 4)}})));
  QVERIFY(WriteBytes(dir.filePath(QStringLiteral("pointers.txt")), kListFile));
  QVERIFY(WriteBytes(dir.filePath(QStringLiteral("long.txt")),
                     QByteArray("0376F7:808100|0008\r\n").repeated(2000)));
  QVERIFY(WriteBytes(dir.filePath(QStringLiteral("small.bin")), QByteArray(1000, 'x')));
  QStringList paths;
  for (const QString& file : files) {
    paths.append(file == u'.' ? dir.path() : dir.filePath(file));
  }
  if (error.contains(QStringLiteral("%1"))) {
    error = error.arg(paths.first());
  }

  FakePrompts prompts;
  TForm1 form(&prompts);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  form.Memo1->setPlainText(kShownList);

  QWidget* target = onMenuBar ? static_cast<QWidget*>(form.MainMenu1) : form.Memo1->viewport();
  QVERIFY(DropFiles(target, paths));

  QCOMPARE(prompts.errors, error.isEmpty() ? QStringList() : QStringList{error});
  QCOMPARE(prompts.messages, QStringList());
  QCOMPARE(prompts.unexpected, 0);
  QCOMPARE(form.Pointers1->isEnabled(), imageLoaded);
  QCOMPARE(form.Decompress1->isEnabled(), imageLoaded);
  QCOMPARE(form.ListText(), listShown);
  if (imageLoaded) {
    // The dropped image is the one the commands now read.
    form.Readpointers1->trigger();
    QCOMPARE(form.ListText(), QStringLiteral("0376F7:808100|0008\n"));
    QCOMPARE(prompts.errors, QStringList());
  }
}

}  // namespace tolvarin::test

QTEST_MAIN(tolvarin::test::DropTest)

#include "drop_test.moc"
