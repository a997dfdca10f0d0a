// The window driven through its menu, with scripted dialogs: every command end to end on small
// synthetic images, in a real window.
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "app/gui/unit1.h"
#include "tests/support/gui_fixtures.h"

namespace tolvarin::test {
namespace {

// Three packs: two small ones and an empty one, listed in this order.
const QByteArray kPackA("\x22\x00\x05\x07", 4);  // decodes to 00 00 05 00 00 00 07 00
// The eight bytes kPackA decodes to; the compress data's worked example checks that compressing
// them gives kPackA back.
const QByteArray kUnpackedA("\x00\x00\x05\x00\x00\x00\x07\x00", 8);
// Sixteen equal bytes come out as two groups of eight, each coded as flag byte 00 followed by the
// byte.
const QByteArray kPackB("\x00\xAA\x00\xAA", 4);  // decodes to sixteen AA
// The text Read pointers gives for ImageABC: one line per record, offsets five apart, and lengths
// 0008, 0010 and 0000 matching the records' last fields.
const QString kListABC = QStringLiteral(
    "0376F7:808100|0008\n"
    "0376FC:808200|0010\n"
    "037701:808300|0000\n");

// Three records, but only two packs are placed in the image; the third record has length 0, so
// Decompress writes an empty file for it.
QByteArray ImageABC() {
  return MakeImage(
      {{0x80, 0x81, 0x00, 0x0008}, {0x80, 0x82, 0x00, 0x0010}, {0x80, 0x83, 0x00, 0x0000}},
      {{0x100, kPackA}, {0x200, kPackB}});
}

// The window with its scripted dialogs, shown on screen like the real one.
struct Window {
  // Declared before form so it is built first and destroyed last; form holds a pointer to it for
  // its whole life.
  FakePrompts prompts;
  TForm1 form{&prompts};

  // A failed QVERIFY here is recorded and returns from the constructor, so a test that builds a
  // Window goes on only with a shown window.
  Window() {
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
  }

  // Load ROM answered with `path`.
  void LoadRom(const QString& path) {
    // The answer must be queued before the trigger, because the action asks for the file while it
    // runs.
    prompts.openAnswers.push_back(path);
    form.LoadROM1->trigger();
  }
};

// Turns the UTF-8 bytes of a narrow literal into a QString; the Cyrillic expected texts are built
// this way.
QString Str(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Files only, hidden ones included and sorted by name, so a stray temporary file beside an output
// shows up in the comparison, while folders such as packs do not.
QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

class Unit1Test : public QObject {
  Q_OBJECT

 private slots:
  void windowAtStart();
  void menuStatesFollowLoadRom();
  void failedLoadKeepsImageAndFolder();
  void readPointersReplacesTheListOnce();
  void readPointersFailureKeepsText_data();
  void readPointersFailureKeepsText();
  void saveAndLoadRoundTrip();
  void everyListByteSurvivesTheTextArea();
  void aHugeLineKeepsEveryByteAndBreaksAnywhere();
  void unsavableCharacterWritesNothing();
  void dialogsRememberTitleAndFileName();
  void decompressEndToEnd();
  void decompressStopsAtBadLine_data();
  void decompressStopsAtBadLine();
  void compress_data();
  void compress();
  void compressSaveStepHasItsOwnTitle();
  void noCommandWritesOverItsInput();
  void errorsShowControlBytes();
  void about();
};

void Unit1Test::windowAtStart() {
  Window w;
  TForm1& form = w.form;
  // Title and position are fixed values the window sets itself; the test checks them exactly.
  QCOMPARE(form.windowTitle(), QStringLiteral("Tolvarin (SNES) codec"));
  QCOMPARE(form.pos(), QPoint(419, 250));

  // The text area fills a fixed 288 x 144 client area right below the menu bar.
  QCOMPARE(form.Memo1->size(), QSize(288, 144));
  // The text area starts right under the menu bar, so the window's height is the bar's height plus
  // 144.
  QCOMPARE(form.Memo1->geometry().topLeft(), QPoint(0, form.MainMenu1->height()));
  QCOMPARE(form.size(), QSize(288, form.MainMenu1->height() + 144));
  // Equal minimum and maximum sizes keep the window from being resized; the flags leave out the
  // maximize button.
  QCOMPARE(form.minimumSize(), form.maximumSize());
  QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
  QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(form.windowIcon().availableSizes().contains(QSize(32, 32)));

  // Courier New or a fixed-pitch face standing in for it, else the system's fixed-pitch face.
  const QFontInfo memoFont(form.Memo1->font());
  // QFontInfo reports the face actually used, so a fixed-pitch substitute also passes; the family
  // name in the failure message shows which face was chosen.
  QVERIFY2(
      memoFont.fixedPitch() || form.Memo1->font().family() ==
                                   QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
      qPrintable(memoFont.family()));
  QCOMPARE(form.Memo1->font().pixelSize(), 11);
  // Word wrap at the widget's width leaves no horizontal scroll bar, while the vertical one is
  // always shown.
  QVERIFY(form.Memo1->verticalScrollBar()->isVisible());
  QVERIFY(!form.Memo1->horizontalScrollBar()->isVisible());
  QCOMPARE(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QVERIFY(!form.Memo1->isReadOnly());
  QVERIFY(form.Memo1->document()->isEmpty());

  // The menu in display order, and what is enabled before any image is loaded.
  struct Item {
    QAction* action;
    QString caption;
    bool enabled;
  };
  // Pointers is disabled as a whole while its items are enabled, so the submenu cannot open until
  // an image loads; Compress needs no image and starts enabled.
  const Item items[] = {
      {form.File1->menuAction(), QStringLiteral("File"), true},
      {form.LoadROM1, QStringLiteral("Load ROM"), true},
      {form.Pointers1->menuAction(), QStringLiteral("Pointers"), false},
      {form.Readpointers1, QStringLiteral("Read pointers"), true},
      {form.Savepointers1, QStringLiteral("Save pointers"), true},
      {form.Loadpointers1, QStringLiteral("Load pointers"), true},
      {form.Checkpointers1, QStringLiteral("Check pointers"), true},
      {form.Viewpack1, QStringLiteral("View pack"), true},
      {form.Compression1->menuAction(), QStringLiteral("Compression"), true},
      {form.Decompress1, QStringLiteral("Decompress"), false},
      {form.Compress1, QStringLiteral("Compress"), true},
      {form.Repack1, QStringLiteral("Repack"), false},
      {form.About1, QStringLiteral("About"), true},
  };
  // The caption goes into the failure message, so a wrong enabled state names the item it belongs
  // to.
  for (const Item& item : items) {
    QCOMPARE(item.action->text(), item.caption);
    QVERIFY2(item.action->isEnabled() == item.enabled, qPrintable(item.caption));
  }
  // About sits directly on the menu bar rather than inside a submenu.
  QCOMPARE(form.MainMenu1->actions(),
           (QList<QAction*>{form.File1->menuAction(), form.Pointers1->menuAction(),
                            form.Compression1->menuAction(), form.About1}));
  QCOMPARE(form.File1->actions(), QList<QAction*>{form.LoadROM1});
  QCOMPARE(form.Pointers1->actions(),
           (QList<QAction*>{form.Readpointers1, form.Savepointers1, form.Loadpointers1,
                            form.Checkpointers1, form.Viewpack1}));
  QCOMPARE(form.Compression1->actions(),
           (QList<QAction*>{form.Decompress1, form.Compress1, form.Repack1}));
}

void Unit1Test::menuStatesFollowLoadRom() {
  QTemporaryDir dir;
  const QString image = dir.filePath(QStringLiteral("game.smc"));
  QVERIFY(WriteBytes(image, ImageABC()));
  Window w;
  // Pointers (with its whole submenu) and Decompress, as the menu bar shows them.
  const auto imageCommands = [&] {
    // The submenu's own enabled state and its bar action are checked separately, since the bar
    // shows the action.
    return QList<bool>{w.form.Pointers1->isEnabled(), w.form.Pointers1->menuAction()->isEnabled(),
                       w.form.Decompress1->isEnabled()};
  };
  const QList<bool> disabled{false, false, false};
  const QList<bool> enabled{true, true, true};

  // A nullopt answer stands for a cancelled dialog: nothing loads and no error is shown.
  w.prompts.openAnswers.push_back(std::nullopt);
  w.form.LoadROM1->trigger();
  QCOMPARE(imageCommands(), disabled);
  QVERIFY(w.prompts.errors.isEmpty());

  // A name that does not exist gives the single error text File not found and leaves the commands
  // disabled.
  w.LoadRom(dir.filePath(QStringLiteral("missing.smc")));
  QCOMPARE(imageCommands(), disabled);
  QCOMPARE(w.prompts.errors, QStringList{QStringLiteral("File not found")});

  w.LoadRom(image);
  QCOMPARE(imageCommands(), enabled);
  QCOMPARE(w.prompts.errors.size(), 1);

  // Nothing disables them again.
  w.LoadRom(dir.filePath(QStringLiteral("missing.smc")));
  // A failed load after a good one keeps the commands enabled, because the earlier image stays
  // loaded.
  QCOMPARE(imageCommands(), enabled);
  QCOMPARE(w.prompts.errors.size(), 2);
  // Four asks, one for each Load ROM trigger, the cancelled one included.
  QCOMPARE(w.prompts.openAsks.size(), std::size_t(4));
  QCOMPARE(w.prompts.unexpected, 0);
}

void Unit1Test::failedLoadKeepsImageAndFolder() {
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("first")));
  QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("second")));
  const QString first = dir.filePath(QStringLiteral("first/game.smc"));
  // A one-record image, so Read pointers afterwards shows whether the first image is still the
  // loaded one.
  QVERIFY(WriteBytes(first, MakeImage({{0x80, 0x81, 0x00, 0x0008}}, {{0x100, kPackA}})));
  Window w;
  w.LoadRom(first);
  // A load that fails in another folder: the image, its size and its folder stay the first one's.
  w.LoadRom(dir.filePath(QStringLiteral("second/missing.smc")));
  QCOMPARE(w.prompts.errors, QStringList{QStringLiteral("File not found")});

  w.form.Readpointers1->trigger();
  // One line here proves Read pointers read the first image, not anything in the second folder.
  QCOMPARE(w.form.ListText(), QStringLiteral("0376F7:808100|0008\n"));
  w.form.Decompress1->trigger();
  QCOMPARE(w.prompts.messages, QStringList{Str("Вынуто 1 пакет(ов)!")});
  // Packs are written into a packs folder beside the loaded image, so the failed load in the
  // second folder must not move them there.
  QCOMPARE(FileBytes(dir.filePath(QStringLiteral("first/packs/0376F7.smc"))), kUnpackedA);
  QVERIFY(!QDir(dir.filePath(QStringLiteral("second/packs"))).exists());
}

void Unit1Test::readPointersReplacesTheListOnce() {
  QTemporaryDir dir;
  const QString image = dir.filePath(QStringLiteral("game.smc"));
  QVERIFY(WriteBytes(image, ImageABC()));
  Window w;
  w.form.Memo1->setPlainText(QStringLiteral("typed by hand\n"));
  w.LoadRom(image);
  // Load ROM leaves whatever is in the text area; only Read pointers replaces it.
  QCOMPARE(w.form.ListText(), QStringLiteral("typed by hand\n"));  // Load ROM keeps the list

  w.form.Readpointers1->trigger();
  QCOMPARE(w.form.ListText(), kListABC);
  // A second Read pointers replaces the list again instead of appending a copy.
  w.form.Readpointers1->trigger();
  QCOMPARE(w.form.ListText(), kListABC);
  QVERIFY(w.prompts.errors.isEmpty());
  QVERIFY(w.prompts.messages.isEmpty());
}

void Unit1Test::readPointersFailureKeepsText_data() {
  QTest::addColumn<QByteArray>("image");
  QTest::addColumn<QString>("error");
  // The third argument false builds the image without its closing record.
  QTest::newRow("no end record") << MakeImage({{0x80, 0x81, 0x00, 0x0008}}, {}, false)
                                 << Str("нет конечной записи FF FF");
  // Only one FF byte of the two-byte end record fits before the image ends, which gives the same
  // error as a missing one.
  QTest::newRow("end record cut by the image's end")
      << MakeImage({{0x80, 0x81, 0x00, 0x0008}}, {}, false).append('\xFF')
      << Str("нет конечной записи FF FF");
  // A 0x1000-byte image ends before the table, whose first line sits at offset 0x376F7.
  QTest::newRow("image shorter than the table")
      << QByteArray(0x1000, '\0') << Str("слишком короткий");
}

void Unit1Test::readPointersFailureKeepsText() {
  QFETCH(QByteArray, image);
  QFETCH(QString, error);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("game.smc"));
  QVERIFY(WriteBytes(path, image));
  Window w;
  w.LoadRom(path);
  QVERIFY(w.prompts.errors.isEmpty());
  // The text is set after the load, so the check below sees only what Read pointers did to it.
  w.form.Memo1->setPlainText(QStringLiteral("kept\n"));

  w.form.Readpointers1->trigger();
  QCOMPARE(w.prompts.errors.size(), 1);
  QVERIFY2(w.prompts.errors.first().contains(error), qPrintable(w.prompts.errors.first()));
  QCOMPARE(w.form.ListText(), QStringLiteral("kept\n"));
}

void Unit1Test::saveAndLoadRoundTrip() {
  QTemporaryDir dir;
  const QString image = dir.filePath(QStringLiteral("game.smc"));
  const QString list = dir.filePath(QStringLiteral("list.txt"));
  QVERIFY(WriteBytes(image, ImageABC()));
  // 378 bytes, far more than the 60 saved below, so an exact comparison shows the old file was cut
  // to the new length.
  QVERIFY(WriteBytes(list, QByteArray("an older, longer file that gets replaced\r\n").repeated(9)));
  Window w;
  w.LoadRom(image);
  w.form.Readpointers1->trigger();

  // Saved over an existing file without a question: CR LF after every line.
  w.prompts.saveAnswers.push_back(list);
  // Each saved line is 20 bytes: the 18-character entry and CR LF.
  w.form.Savepointers1->trigger();
  QCOMPARE(FileBytes(list),
           QByteArray("0376F7:808100|0008\r\n0376FC:808200|0010\r\n037701:808300|0000\r\n"));

  w.form.Memo1->setPlainText(QStringLiteral("edited"));
  w.prompts.openAnswers.push_back(list);
  w.form.Loadpointers1->trigger();
  QCOMPARE(w.form.ListText(), kListABC);

  // Lone CR and lone LF are line ends too; saved again they are CR LF.
  QVERIFY(WriteBytes(list, QByteArray("a\nb\rc\r\nd")));
  w.prompts.openAnswers.push_back(list);
  w.form.Loadpointers1->trigger();
  // A file with no line end after its last line gives a text with none either.
  QCOMPARE(w.form.ListText(), QStringLiteral("a\nb\nc\nd"));
  w.prompts.saveAnswers.push_back(list);
  w.form.Savepointers1->trigger();
  // Saving puts CR LF between lines but adds none after the last one, matching what was loaded.
  QCOMPARE(FileBytes(list), QByteArray("a\r\nb\r\nc\r\nd"));

  QVERIFY(w.prompts.errors.isEmpty());
  QCOMPARE(w.prompts.unexpected, 0);
}

void Unit1Test::everyListByteSurvivesTheTextArea() {
  // Every byte 1-255 in every line, with CR LF as the line end: no-break space (A0), the undefined
  // 98 and the controls must come back from the text area unchanged.
  QByteArray line;
  // Bytes 1 to 255 except CR and LF: 253 bytes; CR and LF are left out because they would split
  // the line.
  for (int b = 1; b <= 255; ++b) {
    if (b != '\r' && b != '\n') {
      line.append(static_cast<char>(b));
    }
  }
  const QByteArray bytes = line + "\r\n" + line;
  QTemporaryDir dir;
  const QString in = dir.filePath(QStringLiteral("in.txt"));
  const QString out = dir.filePath(QStringLiteral("out.txt"));
  QVERIFY(WriteBytes(in, bytes));
  Window w;
  w.prompts.openAnswers.push_back(in);
  w.form.Loadpointers1->trigger();
  // The list is read as Windows-1251: A0 becomes U+00A0 and the unassigned 98 becomes U+0098, and
  // both must map back to the same bytes on save.
  QVERIFY(w.form.ListText().contains(QChar(0x00A0)));
  QVERIFY(w.form.ListText().contains(QChar(0x0098)));
  w.prompts.saveAnswers.push_back(out);
  w.form.Savepointers1->trigger();
  QVERIFY(w.prompts.errors.isEmpty());
  QCOMPARE(FileBytes(out), bytes);
}

void Unit1Test::aHugeLineKeepsEveryByteAndBreaksAnywhere() {
  // A 1 MB line with no blank in it between two pointer lines; Cyrillic bytes included.
  QByteArray huge;
  // Exactly 1 << 20 = 1048576 bytes; every fifth byte is one of C0 to DF, the rest letters A to Z,
  // with no blank anywhere.
  huge.reserve(1 << 20);
  for (int k = 0; huge.size() < (1 << 20); ++k) {
    huge.append(static_cast<char>(k % 5 == 0 ? 0xC0 + k % 32 : 'A' + k % 26));
  }
  const QByteArray bytes = "0376F7:808100|0008\r\n" + huge + "\r\n0376FC:808200|0010\r\n";
  QTemporaryDir dir;
  const QString in = dir.filePath(QStringLiteral("in.txt"));
  const QString out = dir.filePath(QStringLiteral("out.txt"));
  QVERIFY(WriteBytes(in, bytes));
  Window w;
  // A fresh window breaks rows at word boundaries where it can.
  QCOMPARE(w.form.Memo1->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

  w.prompts.openAnswers.push_back(in);
  w.form.Loadpointers1->trigger();
  // Rows of the long line break anywhere (at word boundaries they cost minutes to find).
  QCOMPARE(w.form.Memo1->wordWrapMode(), QTextOption::WrapAnywhere);
  w.prompts.saveAnswers.push_back(out);
  w.form.Savepointers1->trigger();
  QVERIFY(w.prompts.errors.isEmpty());
  QCOMPARE(FileBytes(out), bytes);

  // A list without long lines breaks its rows at word boundaries again; pasting a long line in
  // breaks them anywhere.
  QVERIFY(WriteBytes(in, "short\r\nlines\r\n"));
  w.prompts.openAnswers.push_back(in);
  w.form.Loadpointers1->trigger();
  QCOMPARE(w.form.ListText(), QStringLiteral("short\nlines\n"));
  // Loading a list of short lines sets word-boundary breaking back.
  QCOMPARE(w.form.Memo1->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
  w.form.Memo1->moveCursor(QTextCursor::End);
  // A 5000-character line typed in switches the mode again without any load.
  w.form.Memo1->insertPlainText(QString(5000, u'x'));
  QCOMPARE(w.form.Memo1->wordWrapMode(), QTextOption::WrapAnywhere);
}

void Unit1Test::unsavableCharacterWritesNothing() {
  QTemporaryDir dir;
  const QString list = dir.filePath(QStringLiteral("list.txt"));
  QVERIFY(WriteBytes(list, QByteArray("previous\r\n")));
  Window w;
  // Typed into the area: a character the list file's code page has no byte for.
  w.form.Memo1->setFocus();
  QTest::keyClicks(w.form.Memo1, QStringLiteral("0376F7:808100|0008"));
  QTest::keyClick(w.form.Memo1, Qt::Key_Return);
  // A key event that carries only text enters a character that no key code gives; Ω has no byte in
  // Windows-1251.
  QKeyEvent omega(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Str("Ω"));
  QApplication::sendEvent(w.form.Memo1, &omega);
  QCOMPARE(w.form.ListText(), Str("0376F7:808100|0008\nΩ"));
  w.prompts.saveAnswers.push_back(list);
  w.form.Savepointers1->trigger();
  QCOMPARE(w.prompts.errors.size(), 1);
  // The error names the character by its code point, U+03A9.
  QVERIFY2(w.prompts.errors.first().contains(QStringLiteral("U+03A9")),
           qPrintable(w.prompts.errors.first()));
  // The old file keeps its bytes and no other file appears beside it, so nothing was written at
  // all.
  QCOMPARE(FileBytes(list), QByteArray("previous\r\n"));
  QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("list.txt")});
}

void Unit1Test::dialogsRememberTitleAndFileName() {
  QTemporaryDir dir;
  const QString listA = dir.filePath(QStringLiteral("a.txt"));
  const QString listB = dir.filePath(QStringLiteral("b.txt"));
  QVERIFY(WriteBytes(listA, QByteArray("x\r\n")));
  Window w;
  const QString loadTitle = Str("Выберите файл для загрузки списка указателей...");
  const QString saveTitle = Str("Укажите имя файла для сохранения списка указателей...");

  // Answers are consumed in order: the first trigger gets a.txt, the second is cancelled.
  w.prompts.openAnswers = {listA, std::nullopt};
  w.form.Loadpointers1->trigger();
  w.form.Loadpointers1->trigger();  // cancelled: the dialog keeps a.txt
  w.prompts.openAnswers = {std::nullopt};
  // Load pointers and Load ROM share one open dialog, so the ROM dialog starts at the list file
  // last chosen and only its title changes.
  w.form.LoadROM1->trigger();  // the same dialog object: it starts at a.txt as well
  QCOMPARE(w.form.OpenDialog1.FileName, listA);
  QCOMPARE(w.form.OpenDialog1.Title, Str("Выберите РОМ..."));

  w.prompts.saveAnswers = {listB, std::nullopt};
  w.form.Savepointers1->trigger();
  w.form.Savepointers1->trigger();
  // The cancelled second save leaves the save dialog's name at b.txt.
  QCOMPARE(w.form.SaveDialog1.FileName, listB);

  QCOMPARE(w.prompts.openAsks.size(), std::size_t(3));
  QCOMPARE(w.prompts.openAsks[0].title, loadTitle);
  QCOMPARE(w.prompts.openAsks[0].startName, QString());
  QCOMPARE(w.prompts.openAsks[1].title, loadTitle);
  QCOMPARE(w.prompts.openAsks[1].startName, listA);
  QCOMPARE(w.prompts.openAsks[2].title, Str("Выберите РОМ..."));
  QCOMPARE(w.prompts.openAsks[2].startName, listA);
  QCOMPARE(w.prompts.saveAsks.size(), std::size_t(2));
  QCOMPARE(w.prompts.saveAsks[0].title, saveTitle);
  // The save dialog keeps its own name apart from the open dialog's, so the first save starts
  // empty.
  QCOMPARE(w.prompts.saveAsks[0].startName, QString());  // the save dialog has a file of its own
  QCOMPARE(w.prompts.saveAsks[1].startName, listB);
  // a.txt loaded as x with one line end and saved again as x CR LF.
  QCOMPARE(FileBytes(listB), QByteArray("x\r\n"));
  QCOMPARE(w.prompts.unexpected, 0);
}

void Unit1Test::decompressEndToEnd() {
  QTemporaryDir dir;
  const QString image = dir.filePath(QStringLiteral("game.smc"));
  const QString packs = dir.filePath(QStringLiteral("packs"));
  QVERIFY(WriteBytes(image, ImageABC()));
  Window w;
  w.LoadRom(image);
  w.form.Readpointers1->trigger();
  w.form.Decompress1->trigger();
  // The message counts packs written, the empty third one included.
  QCOMPARE(w.prompts.messages, QStringList{Str("Вынуто 3 пакет(ов)!")});
  QCOMPARE(FilesIn(packs), (QStringList{QStringLiteral("0376F7.smc"), QStringLiteral("0376FC.smc"),
                                        QStringLiteral("037701.smc")}));
  // Each pack file is named after its line's first field plus .smc.
  QCOMPARE(FileBytes(packs + QStringLiteral("/0376F7.smc")), kUnpackedA);
  QCOMPARE(FileBytes(packs + QStringLiteral("/0376FC.smc")), QByteArray(16, '\xAA'));
  QCOMPARE(FileBytes(packs + QStringLiteral("/037701.smc")), QByteArray());

  // A hand-typed line wider than the area wraps on screen but is still one line.
  const QString longLine = QStringLiteral("0376f7:808100|") + QString(60, u'0') + u'8';
  w.form.Memo1->setPlainText(longLine + u'\n');
  // Lets the document lay out the block so its layout reports the wrapped rows.
  QCoreApplication::processEvents();
  const QTextBlock first = w.form.Memo1->document()->firstBlock();
  QVERIFY(first.layout() != nullptr && first.layout()->lineCount() > 1);
  w.form.Decompress1->trigger();
  QCOMPARE(w.prompts.messages.size(), 2);
  QCOMPARE(w.prompts.messages.last(), Str("Вынуто 1 пакет(ов)!"));
  // The name keeps the line's lowercase spelling, a file beside the uppercase one written earlier.
  QCOMPARE(FileBytes(packs + QStringLiteral("/0376f7.smc")), kUnpackedA);

  // An empty list writes nothing and says so.
  w.form.Memo1->clear();
  w.form.Decompress1->trigger();
  // An empty text area still reports a count, zero, and raises no error.
  QCOMPARE(w.prompts.messages.last(), Str("Вынуто 0 пакет(ов)!"));
  QVERIFY(w.prompts.errors.isEmpty());
}

void Unit1Test::decompressStopsAtBadLine_data() {
  QTest::addColumn<QString>("badLine");
  QTest::addColumn<QString>("error");
  // The messages quote the length as '$' followed by the text after the bar, so a trailing blank
  // makes it invalid.
  QTest::newRow("trailing blank") << QStringLiteral("0376FC:808200|0010 ")
                                  << QStringLiteral("'$0010 ' is not a valid integer value");
  // An empty line fails at the length as well, quoted as '$' alone.
  QTest::newRow("blank line") << QString() << QStringLiteral("'$' is not a valid integer value");
  // 0x80000000 is one past the largest signed 32-bit value, 0x7FFFFFFF, which the next rows use;
  // it gives a range error instead of a parse error.
  QTest::newRow("negative length")
      << QStringLiteral("0376FC:808200|80000000") << QStringLiteral("Range check error");
  // Errors about a line name its first field and its address as bank:address.
  QTest::newRow("address outside the image")
      << QStringLiteral("0376FC:C3A2B0|0800") << Str("Строка 0376FC (C3:A2B0)");
  QTest::newRow("length the image cannot hold")
      << QStringLiteral("0376FC:808200|7FFFFFFF") << Str("Строка 0376FC (80:8200)");
  // A first field with path parts is refused as a pack file name.
  QTest::newRow("name leaving the folder")
      << QStringLiteral("../x/y:808200|0010") << Str("не годится для файла пакета");
}

void Unit1Test::decompressStopsAtBadLine() {
  QFETCH(QString, badLine);
  QFETCH(QString, error);
  QTemporaryDir dir;
  const QString image = dir.filePath(QStringLiteral("game.smc"));
  const QString packs = dir.filePath(QStringLiteral("packs"));
  QVERIFY(WriteBytes(image, ImageABC()));
  Window w;
  w.LoadRom(image);
  // The bad line is second of three; the third is valid, so any file for it would show that
  // Decompress went on after the error.
  w.form.Memo1->setPlainText(QStringLiteral("0376F7:808100|0008\n") + badLine +
                             QStringLiteral("\n0376FC:808200|0010\n"));
  w.form.Decompress1->trigger();

  QCOMPARE(w.prompts.errors.size(), 1);
  QVERIFY2(w.prompts.errors.first().contains(error), qPrintable(w.prompts.errors.first()));
  // No success message follows an error.
  QVERIFY(w.prompts.messages.isEmpty());
  // The line before it stays written; nothing from the bad line or after it.
  QCOMPARE(FilesIn(packs), QStringList{QStringLiteral("0376F7.smc")});
  QCOMPARE(FileBytes(packs + QStringLiteral("/0376F7.smc")), kUnpackedA);
  // The packs folder is not listed here because FilesIn lists files only; no stray file sits
  // beside the image.
  QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("game.smc")});
}

void Unit1Test::compress_data() {
  QTest::addColumn<bool>("chooseInput");
  // A null array and an empty one differ here: null means no file, empty means a zero-length file.
  QTest::addColumn<QByteArray>("input");  // a null array: the chosen file does not exist
  QTest::addColumn<bool>("chooseOutput");
  QTest::addColumn<bool>("saveAsked");
  QTest::addColumn<QByteArray>("output");  // a null array: nothing written
  QTest::addColumn<QString>("error");
  const QByteArray none;
  // Cancelling the input skips the save question entirely.
  QTest::newRow("cancel at the input")
      << false << QByteArray("data") << true << false << none << QString();
  QTest::newRow("cancel at the output")
      << true << QByteArray(8, 'A') << false << true << none << QString();
  // The input is read before the save dialog, so a missing file ends the command without asking
  // where to save.
  QTest::newRow("missing input") << true << none << true << false << none
                                 << QStringLiteral("File not found");
  // An empty input still gives an output file, empty, which is not the same as no file.
  QTest::newRow("empty input") << true << QByteArray("") << true << true << QByteArray("")
                               << QString();
  QTest::newRow("sixteen equal bytes") << true << QByteArray(16, '\x5A') << true << true
                                       << QByteArray("\x00\x5A\x00\x5A", 4) << QString();
  QTest::newRow("worked example") << true << kUnpackedA << true << true << kPackA << QString();
  // Three bytes, less than one group of eight, still get a flag byte and their data.
  QTest::newRow("short last group") << true << QByteArray("\xAA\xAA\xBB") << true << true
                                    << QByteArray("\x20\xAA\xBB") << QString();
}

void Unit1Test::compress() {
  QFETCH(bool, chooseInput);
  QFETCH(QByteArray, input);
  QFETCH(bool, chooseOutput);
  QFETCH(bool, saveAsked);
  QFETCH(QByteArray, output);
  QFETCH(QString, error);
  QTemporaryDir dir;
  const QString in = dir.filePath(QStringLiteral("in.bin"));
  const QString out = dir.filePath(QStringLiteral("out.bin"));
  // A null input leaves in.bin absent, for the missing-file row.
  if (!input.isNull()) {
    QVERIFY(WriteBytes(in, input));
  }
  Window w;  // no image: Compress needs none
  QVERIFY(w.form.Compress1->isEnabled());
  // The save answer is queued only when the row expects the save dialog to be asked, so a surplus
  // answer cannot hide a wrong ask.
  w.prompts.openAnswers.push_back(chooseInput ? std::optional(in) : std::nullopt);
  if (saveAsked) {
    w.prompts.saveAnswers.push_back(chooseOutput ? std::optional(out) : std::nullopt);
  }
  w.form.Compress1->trigger();

  QCOMPARE(w.prompts.openAsks.size(), std::size_t(1));
  QCOMPARE(w.prompts.openAsks[0].title, Str("Выберите файл для запаковки..."));
  QCOMPARE(w.prompts.saveAsks.size(), std::size_t(saveAsked ? 1 : 0));
  QCOMPARE(w.prompts.errors, error.isEmpty() ? QStringList() : QStringList{error});
  // Compress shows no message on success.
  QVERIFY(w.prompts.messages.isEmpty());
  // value_or turns no file into a null array, and the next check tells an empty file apart from
  // none.
  QCOMPARE(ReadBytes(out).value_or(QByteArray()), output);
  QCOMPARE(ReadBytes(out).has_value(), !output.isNull());
  QCOMPARE(w.prompts.unexpected, 0);
}

void Unit1Test::compressSaveStepHasItsOwnTitle() {
  QTemporaryDir dir;
  const QString list = dir.filePath(QStringLiteral("list.txt"));
  const QString in = dir.filePath(QStringLiteral("in.bin"));
  QVERIFY(WriteBytes(in, QByteArray(8, '\x11')));
  Window w;
  w.form.Memo1->setPlainText(QStringLiteral("line\n"));
  // Save pointers first puts list.txt into the save dialog shared with Compress.
  w.prompts.saveAnswers.push_back(list);
  w.form.Savepointers1->trigger();

  // The save dialog is shared: it starts at the list file, but asks for packed data, and the
  // file standing there is replaced.
  w.prompts.openAnswers.push_back(in);
  w.prompts.saveAnswers.push_back(list);
  w.form.Compress1->trigger();
  QCOMPARE(w.prompts.saveAsks.size(), std::size_t(2));
  QCOMPARE(w.prompts.saveAsks[1].title,
           Str("Укажите имя файла для сохранения запакованных данных..."));
  // The shared dialog starts at the last saved file, while its title is set for packed data.
  QCOMPARE(w.prompts.saveAsks[1].startName, list);
  // The list file is replaced without a question: eight 11 bytes pack to 00 11.
  QCOMPARE(FileBytes(list), QByteArray("\x00\x11", 2));
  QVERIFY(w.prompts.errors.isEmpty());
}

void Unit1Test::noCommandWritesOverItsInput() {
  QTemporaryDir dir;
  const QString image = dir.filePath(QStringLiteral("game.smc"));
  QVERIFY(WriteBytes(image, ImageABC()));
  QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("packs")));
  // Another name of the image where Decompress writes a line's pack.
  const QString linked = dir.filePath(QStringLiteral("packs/LINKED.smc"));
  // A hard link: the same file under another name, so the check must compare files, not path
  // strings.
  QCOMPARE(::link(qPrintable(image), qPrintable(linked)), 0);
  Window w;
  w.LoadRom(image);
  const QString shown = QStringLiteral("0376F7:808100|0008\nLINKED:808100|0008\n");
  w.form.Memo1->setPlainText(shown);

  w.prompts.saveAnswers.push_back(image);  // Save pointers onto the loaded image
  w.form.Savepointers1->trigger();
  w.prompts.openAnswers.push_back(image);  // Compress onto its own input
  // The image under another spelling of its path; the error below shows it under its plain path.
  w.prompts.saveAnswers.push_back(dir.filePath(QStringLiteral("packs/../game.smc")));
  w.form.Compress1->trigger();
  // The second line's name points at the hard link; this refusal comes before even the first
  // line's pack is written, as packs below holds only the link.
  w.form.Decompress1->trigger();  // the second line's pack file is the image

  const QString tail = Str("\": запись в него уничтожила бы исходные данные. Выберите другое имя.");
  // The three refusals, in command order; the linked one names the link as the file to write and
  // the image as the input.
  QCOMPARE(w.prompts.errors,
           (QStringList{Str("Файл \"") + image + Str("\" — это входной файл \"") + image + tail,
                        Str("Файл \"") + image + Str("\" — это входной файл \"") + image + tail,
                        Str("Файл \"") + linked + Str("\" — это входной файл \"") + image + tail}));
  QCOMPARE(FileBytes(image), ImageABC());
  QCOMPARE(FilesIn(dir.filePath(QStringLiteral("packs"))),
           QStringList{QStringLiteral("LINKED.smc")});
  // The refused save leaves the text area as it was.
  QCOMPARE(w.form.Memo1->toPlainText(), shown);
  QCOMPARE(w.prompts.unexpected, 0);
}

void Unit1Test::errorsShowControlBytes() {
  QTemporaryDir dir;
  const QString image = dir.filePath(QStringLiteral("game.smc"));
  const QString list = dir.filePath(QStringLiteral("list.txt"));
  QVERIFY(WriteBytes(image, ImageABC()));
  // EF BB BF is the UTF-8 byte order mark at the start of the list.
  QVERIFY(WriteBytes(list, QByteArray("\xEF\xBB\xBF"
                                      "0376F7:808100|0008\r\n")));
  Window w;
  w.LoadRom(image);
  // An ESC control byte in the length field; the error shows it as \x1B so it is not sent to the
  // screen.
  w.form.Memo1->setPlainText(QStringLiteral("0376F7:808100|\x1B[2J\n"));
  w.form.Decompress1->trigger();
  // Load pointers of a list saved as Unicode: refused, the text area as it was.
  w.prompts.openAnswers.push_back(list);
  w.form.Loadpointers1->trigger();
  QCOMPARE(w.prompts.errors,
           (QStringList{QStringLiteral("'$\\x1B[2J' is not a valid integer value"),
                        Str("Список \"") + list +
                            Str("\" сохранён как текст UTF-8 (в начале файла метка порядка "
                                "байтов), а списки указателей читаются только в кодировке "
                                "Windows-1251. Сохраните список как текст Windows-1251 (в "
                                "Блокноте — кодировка ANSI) и загрузите его снова.")}));
  // The refused load leaves the text as the failed Decompress left it.
  QCOMPARE(w.form.Memo1->toPlainText(), QStringLiteral("0376F7:808100|\x1B[2J\n"));
}

void Unit1Test::about() {
  Window w;
  QMenuBar* bar = w.form.MainMenu1;
  // A disabled bar item opens nothing; About acts on a click of the bar item itself.
  QTest::mouseClick(bar, Qt::LeftButton, {},
                    bar->actionGeometry(w.form.Pointers1->menuAction()).center());
  QVERIFY(!w.form.Pointers1->isVisible());
  QVERIFY(w.prompts.messages.isEmpty());
  // Clicking About on the bar shows its message at once, with no menu in between.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(w.form.About1).center());
  QCOMPARE(w.prompts.messages.size(), 1);
  const QStringList lines = w.prompts.messages.first().split(u'\n');
  // Four lines: description, program name, a web address and a line ending in a year in
  // parentheses.
  QCOMPARE(lines.size(), 4);
  QCOMPARE(lines[0], Str("Кодек запакованных ресурсов"));
  QCOMPARE(lines[1], QStringLiteral("Tolvarin (SNES)"));
  QVERIFY(lines[2].startsWith(QStringLiteral("https://")));
  QVERIFY(lines[3].endsWith(QStringLiteral("(2026)")));
}

}  // namespace tolvarin::test

// Builds the application and runs every private slot of Unit1Test; the moc include below is needed
// because the class with Q_OBJECT is declared in this .cpp.
QTEST_MAIN(tolvarin::test::Unit1Test)
#include "unit1_test.moc"
