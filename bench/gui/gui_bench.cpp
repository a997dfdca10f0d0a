// How long the window takes to fill its text area with a 10,000-line pointer list, by Read
// pointers and by Load pointers, and to read the list back out of it (what Save pointers and
// Decompress do first). The core's own work, timed alone in the same run, is the reference: the
// difference is the text area's share.
#include <QAction>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/gui/unit1.h"
#include "app/jobs.h"
#include "tests/support/gui_fixtures.h"

namespace tolvarin::test {
namespace {

constexpr int kLines = 10000;

QByteArray LongTableImage() {
  std::vector<Record> records;
  records.reserve(kLines);
  for (int i = 0; i < kLines; ++i) {
    records.push_back(
        {static_cast<std::uint8_t>(0xC0 + i % 0x40), static_cast<std::uint8_t>(0x80 + i % 0x80),
         static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint16_t>(0x0800 + i % 0x100)});
  }
  return MakeImage(records);
}

}  // namespace

class GuiBench : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void readPointersCoreOnly();
  void readPointers();
  void loadPointersCoreOnly();
  void loadPointers();
  void listTextBackOut();
  void loadPointersHugeLine();

 private:
  QTemporaryDir dir_;
  QString image_;
  QString list_;
  FakePrompts prompts_;
  std::unique_ptr<TForm1> form_;
};

void GuiBench::initTestCase() {
  QVERIFY(dir_.isValid());
  image_ = dir_.filePath(QStringLiteral("game.smc"));
  list_ = dir_.filePath(QStringLiteral("list.txt"));
  QVERIFY(WriteBytes(image_, LongTableImage()));
  form_ = std::make_unique<TForm1>(&prompts_);
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  prompts_.openAnswers.push_back(image_);
  form_->LoadROM1->trigger();
  form_->Readpointers1->trigger();
  prompts_.saveAnswers.push_back(list_);
  form_->Savepointers1->trigger();
  QVERIFY(prompts_.errors.isEmpty());
  QCOMPARE(form_->Memo1->document()->blockCount(), kLines + 1);  // the last line end opens one
}

void GuiBench::readPointersCoreOnly() {
  const RomImage image = LoadRom(image_.toStdString());
  std::size_t size = 0;
  QBENCHMARK {
    size = PointerListText(image).size();
  }
  QCOMPARE(size, std::size_t(kLines) * 20);
}

void GuiBench::readPointers() {
  QBENCHMARK {
    form_->Readpointers1->trigger();
  }
  QCOMPARE(form_->Memo1->document()->blockCount(), kLines + 1);
  QVERIFY(prompts_.errors.isEmpty());
}

void GuiBench::loadPointersCoreOnly() {
  std::size_t size = 0;
  QBENCHMARK {
    size = LoadPointerList(list_.toStdString()).size();
  }
  QCOMPARE(size, std::size_t(kLines) * 20);
}

void GuiBench::loadPointers() {
  QBENCHMARK {
    prompts_.openAnswers.push_back(list_);
    form_->Loadpointers1->trigger();
  }
  QCOMPARE(form_->Memo1->document()->blockCount(), kLines + 1);
  QVERIFY(prompts_.errors.isEmpty());
}

void GuiBench::listTextBackOut() {
  qsizetype size = 0;
  QBENCHMARK {
    size = form_->ListText().size();
  }
  QCOMPARE(size, qsizetype(kLines) * 19);
}

void GuiBench::loadPointersHugeLine() {
  // One 1 MB line without a blank between two pointer lines: Load pointers and the text area's
  // first layout of it.
  QByteArray huge;
  for (int k = 0; huge.size() < (1 << 20); ++k) {
    huge.append(static_cast<char>('A' + k % 26));
  }
  const QString list = dir_.filePath(QStringLiteral("huge.txt"));
  QVERIFY(WriteBytes(list, "0376F7:C3A2B0|0800\r\n" + huge + "\r\n0376FC:C3A2B0|0800\r\n"));
  QBENCHMARK_ONCE {
    prompts_.openAnswers.push_back(list);
    form_->Loadpointers1->trigger();
    form_->Memo1->repaint();
    QCoreApplication::processEvents();
  }
  QVERIFY(prompts_.errors.isEmpty());
  QCOMPARE(form_->Memo1->document()->blockCount(), 4);
}

}  // namespace tolvarin::test

QTEST_MAIN(tolvarin::test::GuiBench)
#include "gui_bench.moc"
