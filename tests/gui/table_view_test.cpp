// View pack's text view: a pack read through a table, driven through the window's menu with
// scripted dialogs.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "app/gui/table_view.h"
#include "app/gui/tile_viewer.h"
#include "app/gui/unit1.h"
#include "tests/gui/loaded_window.h"
#include "tests/support/gui_fixtures.h"

namespace tolvarin::test {
namespace {

// Pack A: 64 bytes of 0xF0; pack B: 24 bytes of 0x81. Both are coded as fills: one group is a
// flag byte 00 and the fill, eight bytes of it.
QByteArray FillPack(char fill, int groups) {
  QByteArray pack;
  for (int i = 0; i < groups; ++i) {
    pack.append('\0').append(fill);
  }
  return pack;
}

struct Window : LoadedWindow {
  Window()
      : LoadedWindow(MakeImage({{0x80, 0x81, 0x00, 0x0040}, {0x80, 0x82, 0x00, 0x0018}},
                               {{0x100, FillPack('\xF0', 8)}, {0x200, FillPack('\x81', 3)}})) {
    form.Memo1->setPlainText(QStringLiteral("0376F7:808100|0040\n0376FC:808200|0018\n"));
  }

  TableView* ViewLine(int line) {
    form.Memo1->setTextCursor(QTextCursor(form.Memo1->document()->findBlockByNumber(line)));
    form.Viewpack1->trigger();
    return form.Viewer() == nullptr ? nullptr : form.Viewer()->Table1;
  }

  // Writes `table` (Windows-1251 bytes) and loads it through Таблица….
  void LoadTable(TableView* view, const QByteArray& table, const QString& name) {
    const QString path = dir.filePath(name);
    QVERIFY(WriteBytes(path, table));
    prompts.openAnswers.push_back(path);
    view->LoadTable1->click();
  }
};

void PutCursorOnLine(QPlainTextEdit* text, int line) {
  text->setTextCursor(QTextCursor(text->document()->findBlockByNumber(line)));
}

}  // namespace

class TableViewTest : public QObject {
  Q_OBJECT

 private slots:
  void showsThePackAsTextWritesItWithTheEntryUnderTheCursor();
  void aRefusedTableSaysWhyAsTheToolDoesAndChangesNothing();
};

void TableViewTest::showsThePackAsTextWritesItWithTheEntryUnderTheCursor() {
  Window w;
  TableView* view = w.ViewLine(0);
  QVERIFY(view != nullptr);
  QVERIFY(view->isVisible());
  QCOMPARE(view->LoadTable1->text(), QStringLiteral("Таблица…"));
  QCOMPARE(view->Entry1->text(), QStringLiteral("Таблица не загружена"));
  QVERIFY(view->Text1->isReadOnly());

  // Four F0 bytes end an entry; 81 81 is "Я" (C0 is "А" in Windows-1251, DF "Я").
  w.LoadTable(view, QByteArray("F0=\xC0\r\n/F0F0F0F0=.\r\n8181=\xDF\r\n"), QStringLiteral("t.tbl"));
  QVERIFY(w.prompts.errors.isEmpty());
  QCOMPARE(w.prompts.openAsks.back().title, QStringLiteral("Выберите таблицу..."));
  QString expected;
  for (int offset = 0; offset < 64; offset += 4) {
    expected += QStringLiteral("@%1\n.\n").arg(offset, 6, 16, QLatin1Char('0')).toUpper();
  }
  QCOMPARE(view->Text1->toPlainText(), expected);
  PutCursorOnLine(view->Text1, 7);  // the text of the fourth entry
  QCOMPARE(view->Entry1->text(), QStringLiteral("Запись 0x00000C"));
  PutCursorOnLine(view->Text1, 8);  // its header
  QCOMPARE(view->Entry1->text(), QStringLiteral("Запись 0x000010"));

  // The next pack shows through the same table.
  QCOMPARE(w.ViewLine(1), view);
  QCOMPARE(view->Text1->toPlainText(), QStringLiteral("@000000\nЯЯЯЯЯЯЯЯЯЯЯЯ\n"));
  QCOMPARE(view->Entry1->text(), QStringLiteral("Запись 0x000000"));
  QVERIFY(w.prompts.errors.isEmpty());
}

void TableViewTest::aRefusedTableSaysWhyAsTheToolDoesAndChangesNothing() {
  Window w;
  TableView* view = w.ViewLine(1);
  QVERIFY(view != nullptr);
  w.LoadTable(view, QByteArray("81=\xC1\r\n"), QStringLiteral("good.tbl"));
  const QString shown = view->Text1->toPlainText();
  QCOMPARE(shown, QStringLiteral("@000000\nББББББББББББББББББББББББ\n"));

  const QString bad = w.dir.filePath(QStringLiteral("bad.tbl"));
  w.LoadTable(view, QByteArray("81=\xC1\r\n# note\r\n/81=.\r\n"), QStringLiteral("bad.tbl"));
  QCOMPARE(w.prompts.errors,
           QStringList{QStringLiteral("Таблица «") + bad +
                       QStringLiteral("», строка 3: этот ключ уже задан в строке 1.")});
  QCOMPARE(view->Text1->toPlainText(), shown);

  w.LoadTable(view, QByteArray("81=a<$\r\n"), QStringLiteral("bad.tbl"));
  QCOMPARE(w.prompts.errors.size(), 2);
  QCOMPARE(w.prompts.errors.last(),
           QStringLiteral("Таблица «") + bad +
               QStringLiteral("», строка 1: текст содержит «<$», а так дамп пишет байты, "
                              "которых нет в таблице."));
  QCOMPARE(view->Text1->toPlainText(), shown);
}

}  // namespace tolvarin::test

QTEST_MAIN(tolvarin::test::TableViewTest)
#include "table_view_test.moc"
