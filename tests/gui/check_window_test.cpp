// Check pointers in the window: the report it shows for the text area's lines, the line a
// double-click selects, the box when nothing is found, and the real report dialog.
#include <algorithm>
#include <memory>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include "app/gui/check_dialog.h"
#include "app/gui/unit1.h"
#include "tests/gui/loaded_window.h"
#include "tests/support/gui_fixtures.h"

namespace tolvarin::test {
namespace {

QString Str(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Packs at 0x10000 (16 x AA), 0x10100 (16 x BB) and, across the bank boundary, 0x17FFE; the
// table names the first two.
QByteArray CheckImage() {
  QByteArray image = MakeImage({{0x82, 0x80, 0x00, 0x0010}, {0x82, 0x81, 0x00, 0x0010}});
  image.append(QByteArray(0x40000 - image.size(), '\0'));
  image.replace(0x10000, 4, QByteArray("\x00\xAA\x00\xAA", 4));
  image.replace(0x10100, 4, QByteArray("\x00\xBB\x00\xBB", 4));
  image.replace(0x17FFE, 4, QByteArray("\x00\xEE\x00\xEE", 4));
  return image;
}

struct Window : LoadedWindow {
  Window() : LoadedWindow(CheckImage()) {}

  QString Selected() const {
    return form.Memo1->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
  }
};

}  // namespace

class CheckWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void itemSitsAfterLoadPointersAndWaitsForAnImage();
  void reportListsTheFindingsOfTheTextAreasLines();
  void doubleClickSelectsTheLine();
  void cleanListGivesAMessageBox();
  void dialogShowsRowsAndReportsDoubleClicks();
  void captionShowsASkippedCopierHeader();
  void emptyAreaChecksTheImagesOwnTable();
  void aMillionFindingsOpenAtOnce();
};

void CheckWindowTest::itemSitsAfterLoadPointersAndWaitsForAnImage() {
  FakePrompts prompts;
  TForm1 form(&prompts);
  QCOMPARE(form.Checkpointers1->text(), QStringLiteral("Check pointers"));
  QCOMPARE(form.Checkpointers1->objectName(), QStringLiteral("Checkpointers1"));
  // View pack alone comes after it, at the menu's end.
  QCOMPARE(form.Pointers1->actions().last(), form.Viewpack1);
  QCOMPARE(form.Pointers1->actions().indexOf(form.Viewpack1),
           form.Pointers1->actions().indexOf(form.Checkpointers1) + 1);
  QCOMPARE(form.Pointers1->actions().indexOf(form.Checkpointers1),
           form.Pointers1->actions().indexOf(form.Loadpointers1) + 1);
  // Reachable exactly when Read pointers is.
  QVERIFY(!form.Pointers1->isEnabled());
  Window w;
  QVERIFY(w.form.Pointers1->isEnabled());
  QCOMPARE(w.form.Checkpointers1->isEnabled(), w.form.Readpointers1->isEnabled());
}

void CheckWindowTest::reportListsTheFindingsOfTheTextAreasLines() {
  Window w;
  w.form.Memo1->setPlainText(
      QStringLiteral("0376F7:828000|0010\n"
                     "0376FC:82ZZ00|0010\n"
                     "0376F7:82FFFE|0010\n"));
  w.form.Checkpointers1->trigger();
  QVERIFY(w.prompts.errors.isEmpty());
  QVERIFY(w.prompts.messages.isEmpty());
  QCOMPARE(w.prompts.checkReports.size(), std::size_t(1));
  const FakePrompts::CheckReportShown& shown = w.prompts.checkReports.front();
  QCOMPARE(shown.rows.size(), 3);
  struct Expected {
    CheckLevel level;
    const char* levelText;
    const char* code;
    const char* line;
    const char* messageStart;
    int lineIndex;
  };
  const Expected expected[] = {
      {CheckLevel::kError, "ошибка", "line", "2: 0376FC (строка 2)",
       "'$ZZ' is not a valid integer value", 1},
      {CheckLevel::kWarning, "предупреждение", "duplicate-name", "3: 0376F7 (82:FFFE)",
       "то же имя, что у строки 0376F7 (82:8000) выше", 2},
      {CheckLevel::kInfo, "сведения", "bank-cross", "3: 0376F7 (82:FFFE)",
       "байты 0x017FFE–0x018001 пересекают границу банка 0x018000", 2},
  };
  for (int i = 0; i < 3; ++i) {
    const Prompts::CheckRow& row = shown.rows[i];
    QCOMPARE(row.level, expected[i].level);
    QCOMPARE(row.levelText, Str(expected[i].levelText));
    QCOMPARE(row.code, Str(expected[i].code));
    QCOMPARE(row.line, Str(expected[i].line));
    QVERIFY2(row.message.startsWith(Str(expected[i].messageStart)), qPrintable(row.message));
    QCOMPARE(row.lineIndex, expected[i].lineIndex);
  }
  QCOMPARE(shown.summary,
           Str("Итого: 3 строки, 2 пакета, 8 байт в упакованном виде; между началом первого "
               "пакета и концом последнего не покрыто пакетами: 32762 байта."));
}

void CheckWindowTest::doubleClickSelectsTheLine() {
  Window w;
  // A long line wraps on screen but is one line; an empty line is a line too.
  const QString longLine =
      QStringLiteral("0376F7:828000|") + QString(60, u'0') + QStringLiteral("Z");
  w.form.Memo1->setPlainText(QStringLiteral("0376F7:828000|0010\n\n") + longLine +
                             QStringLiteral("\n0376FC:828100|0010"));
  w.form.Checkpointers1->trigger();
  QCOMPARE(w.prompts.checkReports.size(), std::size_t(1));
  const auto& shown = w.prompts.checkReports.front();
  QCOMPARE(shown.rows.size(), 2);
  QCOMPARE(shown.rows[0].lineIndex, 1);
  QCOMPARE(shown.rows[1].lineIndex, 2);

  shown.selectLine(2);
  QCOMPARE(w.Selected(), longLine);
  shown.selectLine(3);
  QCOMPARE(w.Selected(), QStringLiteral("0376FC:828100|0010"));
  shown.selectLine(0);
  QCOMPARE(w.Selected(), QStringLiteral("0376F7:828000|0010"));
  QCOMPARE(w.form.Memo1->textCursor().selectionStart(), 0);
  // An empty line: the cursor goes to it, with nothing to select.
  shown.selectLine(1);
  QCOMPARE(w.Selected(), QString());
  QCOMPARE(w.form.Memo1->textCursor().position(), 19);
  // The list was edited since: a line that is no longer there selects nothing new.
  w.form.Memo1->setPlainText(QStringLiteral("0376F7:828000|0010"));
  shown.selectLine(3);
  QCOMPARE(w.Selected(), QString());
}

void CheckWindowTest::cleanListGivesAMessageBox() {
  Window w;
  w.form.Readpointers1->trigger();
  w.form.Checkpointers1->trigger();
  QVERIFY(w.prompts.checkReports.empty());
  QVERIFY(w.prompts.errors.isEmpty());
  QCOMPARE(w.prompts.messages,
           QStringList{Str("Проверка не нашла замечаний.\nИтого: 2 строки, 2 пакета, 8 байт в "
                           "упакованном виде; между началом первого пакета и концом последнего "
                           "не покрыто пакетами: 252 байта.")});
}

void CheckWindowTest::dialogShowsRowsAndReportsDoubleClicks() {
  QWidget parent;
  QtPrompts prompts(&parent);
  QList<int> selected;
  const Prompts::CheckRows rows = Prompts::CheckRows::Of({
      {CheckLevel::kError, Str("ошибка"), QStringLiteral("no-end"), QString(), Str("в таблице"),
       -1},
      {CheckLevel::kWarning, Str("предупреждение"), QStringLiteral("overlap"),
       QStringLiteral("4: 0376FC (82:8100)"), Str("байты 0x010100–0x010103 пересекаются"), 3},
  });
  prompts.ShowCheckReport(rows, Str("Итого: 4 строки."),
                          [&selected](int line) { selected.append(line); });
  auto* dialog = parent.findChild<CheckDialog*>();
  QVERIFY(dialog != nullptr);
  QVERIFY(dialog->isVisible());
  QVERIFY(!dialog->isModal());  // the user goes back to the list with the report open
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  QCOMPARE(dialog->windowTitle(), Str("Проверка указателей"));
  QTableView* table = dialog->Table;
  const QAbstractItemModel* model = table->model();
  const auto cell = [model](int row, int column) {
    return model->data(model->index(row, column)).toString();
  };
  QCOMPARE(model->columnCount(), 4);
  QCOMPARE(model->rowCount(), 2);
  QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), Str("Уровень"));
  QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), Str("Код"));
  QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), Str("Строка"));
  QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), Str("Замечание"));
  QCOMPARE(cell(1, 0), Str("предупреждение"));
  QCOMPARE(cell(1, 1), QStringLiteral("overlap"));
  QCOMPARE(cell(1, 2), QStringLiteral("4: 0376FC (82:8100)"));
  QCOMPARE(cell(1, 3), Str("байты 0x010100–0x010103 пересекаются"));
  QCOMPARE(model->data(model->index(1, 3), Qt::ToolTipRole).toString(), cell(1, 3));
  QVERIFY(!model->data(model->index(1, 0), Qt::DecorationRole).value<QIcon>().isNull());
  QCOMPARE(dialog->Summary->text(), Str("Итого: 4 строки."));

  // Double-clicks, as the mouse gives them: the image's finding has no line to select.
  auto doubleClick = [table, model](int row, int column) {
    const QRect rect = table->visualRect(model->index(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rect.center());
  };
  doubleClick(0, 3);
  QCOMPARE(selected, QList<int>{});
  doubleClick(1, 0);
  doubleClick(1, 3);
  QCOMPARE(selected, (QList<int>{3, 3}));
  // Nothing in the table can be edited by the double-clicks.
  QCOMPARE(cell(1, 3), Str("байты 0x010100–0x010103 пересекаются"));

  // A new report replaces the open one.
  prompts.ShowCheckReport(rows, Str("второй"), [](int) {});
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const QList<CheckDialog*> open = parent.findChildren<CheckDialog*>();
  QCOMPARE(open.size(), 1);
  QCOMPARE(open.front()->Summary->text(), Str("второй"));
  open.front()->close();
}

void CheckWindowTest::captionShowsASkippedCopierHeader() {
  Window w;  // a raw image is loaded
  QCOMPARE(w.form.windowTitle(), QStringLiteral("Tolvarin (SNES) codec"));
  const QString headered = w.dir.filePath(QStringLiteral("headered.smc"));
  QVERIFY(WriteBytes(headered, QByteArray(512, '\x55') + CheckImage()));
  w.prompts.openAnswers.push_back(headered);
  w.form.LoadROM1->trigger();
  QVERIFY(w.prompts.errors.isEmpty());
  QCOMPARE(w.form.windowTitle(), QStringLiteral("Tolvarin (SNES) codec [+512]"));

  // The same table and the same check as the raw image, with the header reported first.
  w.form.Readpointers1->trigger();
  QCOMPARE(w.form.ListText(), QStringLiteral("0376F7:828000|0010\n0376FC:828100|0010\n"));
  w.form.Checkpointers1->trigger();
  QCOMPARE(w.prompts.checkReports.size(), std::size_t(1));
  QCOMPARE(w.prompts.checkReports.front().rows.size(), 1);
  QCOMPARE(w.prompts.checkReports.front().rows[0].code, QStringLiteral("header"));
  QCOMPARE(w.prompts.checkReports.front().rows[0].lineIndex, -1);

  // A failed load keeps the image and its caption; a raw one gives the caption back exactly.
  w.prompts.openAnswers.push_back(w.dir.filePath(QStringLiteral("missing.smc")));
  w.form.LoadROM1->trigger();
  QCOMPARE(w.form.windowTitle(), QStringLiteral("Tolvarin (SNES) codec [+512]"));
  w.prompts.openAnswers.push_back(w.dir.filePath(QStringLiteral("game.smc")));
  w.form.LoadROM1->trigger();
  QCOMPARE(w.form.windowTitle(), QStringLiteral("Tolvarin (SNES) codec"));
}

// An empty text area means the image's own table, as for Decompress and Repack: its faults are
// reported, and a table with no records is never "no findings" for 0 lines.
void CheckWindowTest::emptyAreaChecksTheImagesOwnTable() {
  {
    // The table's second pack starts past the image's end.
    QByteArray image = MakeImage({{0x82, 0x80, 0x00, 0x0010}, {0x90, 0x80, 0x00, 0x0010}});
    image.append(QByteArray(0x40000 - image.size(), '\0'));
    image.replace(0x10000, 4, QByteArray("\x00\xAA\x00\xAA", 4));
    LoadedWindow w(image);
    QVERIFY(w.form.ListText().isEmpty());
    w.form.Checkpointers1->trigger();
    QVERIFY(w.prompts.errors.isEmpty());
    QVERIFY(w.prompts.messages.isEmpty());
    QCOMPARE(w.prompts.checkReports.size(), std::size_t(1));
    const FakePrompts::CheckReportShown& shown = w.prompts.checkReports.front();
    QCOMPARE(shown.rows.size(), 1);
    QCOMPARE(shown.rows[0].code, QStringLiteral("outside"));
    QCOMPARE(shown.rows[0].levelText, Str("ошибка"));
    QCOMPARE(shown.rows[0].line, QStringLiteral("2: 0376FC (90:8000)"));
    QVERIFY2(shown.rows[0].message.startsWith(Str("пакет начинается за концом образа")),
             qPrintable(shown.rows[0].message));
    QVERIFY(shown.summary.startsWith(Str("Итого: 2 строки, 1 пакет,")));
    // The area is left as it was.
    QVERIFY(w.form.ListText().isEmpty());
  }
  {
    // A table that ends at once: nothing to check, and the box says so.
    QByteArray image = MakeImage({});
    image.append(QByteArray(0x40000 - image.size(), '\0'));
    LoadedWindow w(image);
    w.form.Checkpointers1->trigger();
    QVERIFY(w.prompts.errors.isEmpty());
    QVERIFY(w.prompts.checkReports.empty());
    QCOMPARE(w.prompts.messages,
             QStringList{Str("Проверять нечего: в таблице указателей образа нет ни одной записи, а "
                             "список пуст.\nИтого: 0 строк, 0 пакетов, 0 байт в упакованном виде; "
                             "между началом первого пакета и концом последнего не покрыто "
                             "пакетами: 0 байт.")});
  }
  {
    // No end record: the error about the image, not "no findings".
    QByteArray image(0x40000, '\0');
    LoadedWindow w(image);
    w.form.Checkpointers1->trigger();
    QVERIFY(w.prompts.messages.isEmpty());
    QCOMPARE(w.prompts.checkReports.size(), std::size_t(1));
    QCOMPARE(w.prompts.checkReports.front().rows.size(), 1);
    QCOMPARE(w.prompts.checkReports.front().rows[0].code, QStringLiteral("no-end"));
    QCOMPARE(w.prompts.checkReports.front().rows[0].lineIndex, -1);
  }
}

// A table that fills the image gives over a million findings: the report opens with only the rows
// it shows worded, and a row far down is worded when it is scrolled to.
void CheckWindowTest::aMillionFindingsOpenAtOnce() {
  QWidget parent;
  QtPrompts prompts(&parent);
  constexpr int kRows = 2'000'000;
  auto worded = std::make_shared<QList<int>>();
  const Prompts::CheckRows rows = {kRows, [worded](int index) {
                                     worded->append(index);
                                     return Prompts::CheckRow{
                                         CheckLevel::kWarning,      Str("предупреждение"),
                                         QStringLiteral("overlap"), QString::number(index + 1),
                                         QStringLiteral("message"), index};
                                   }};
  prompts.ShowCheckReport(rows, Str("Итого."), [](int) {});
  auto* dialog = parent.findChild<CheckDialog*>();
  QVERIFY(dialog != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  QCOMPARE(dialog->Table->model()->rowCount(), kRows);
  // The column widths look at some rows around the top, the painting at the visible ones.
  QVERIFY2(worded->size() < 10'000, qPrintable(QString::number(worded->size())));
  QVERIFY(std::all_of(worded->begin(), worded->end(), [](int index) { return index < 5'000; }));

  const QModelIndex last = dialog->Table->model()->index(kRows - 1, 2);
  dialog->Table->scrollTo(last);
  QCOMPARE(last.data().toString(), QString::number(kRows));
  QVERIFY(worded->contains(kRows - 1));
  dialog->close();
}

}  // namespace tolvarin::test

QTEST_MAIN(tolvarin::test::CheckWindowTest)
#include "check_window_test.moc"
