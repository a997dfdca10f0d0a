// Draws the window as a user sees it after Load ROM and Read pointers on a small made-up image,
// and saves the picture: the README's screenshot. With a second file name it also draws the Load
// ROM dialog, open in the image's folder, as the program shows it (Qt's own texts in Russian).
// scripts/screenshot.sh runs it under Xvfb.
#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/gui/qt_translation.h"
#include "app/gui/unit1.h"
#include "tests/support/gui_fixtures.h"

namespace {

// Opens the real Load ROM dialog at `image`, saves a picture of it to `output` once it is drawn,
// and closes it.
bool DrawOpenDialog(const QString& image, const QString& output) {
  bool saved = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || !dialog->isVisible()) {
      return;
    }
    poll.stop();
    QTest::qWait(300);  // let the file list fill and the dialog paint
    saved = dialog->grab().save(output, "PNG");
    dialog->close();
  });
  poll.start(50);
  tolvarin::QtPrompts prompts;
  prompts.AskOpenFileName(QStringLiteral("Выберите РОМ..."), image);
  return saved;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  tolvarin::InstallQtRussian(application);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [DIALOG.png]\n", argv[0]);
    return 2;
  }
  using namespace tolvarin::test;
  std::vector<Record> records;
  for (int i = 0; i < 12; ++i) {
    records.push_back(
        {static_cast<std::uint8_t>(0xC3 + i / 5), static_cast<std::uint8_t>(0x80 + 0x0B * i),
         static_cast<std::uint8_t>(0x30 * i), static_cast<std::uint16_t>(0x0400 + 0x180 * i)});
  }
  QTemporaryDir dir;
  const QString image = dir.filePath(QStringLiteral("tolvarin.smc"));
  if (!dir.isValid() || !WriteBytes(image, MakeImage(records))) {
    std::fprintf(stderr, "cannot write the sample image\n");
    return 1;
  }

  FakePrompts prompts;
  tolvarin::TForm1 form(&prompts);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) {
    std::fprintf(stderr, "the window did not appear\n");
    return 1;
  }
  prompts.openAnswers.push_back(image);
  form.LoadROM1->trigger();
  form.Readpointers1->trigger();
  if (!prompts.errors.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(prompts.errors.join(u'\n')));
    return 1;
  }
  QTest::qWait(200);  // let the text area lay out and paint
  if (!form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }

  if (argc == 3) {
    // The folder as a user's looks after some work: the image, a saved list and the packs.
    QDir(dir.path()).mkdir(QStringLiteral("packs"));
    QByteArray list;
    for (int i = 0; i < 12; ++i) {
      list += QStringLiteral("%1:C3A2B0|0800\r\n")
                  .arg(0x376F7 + 5 * i, 6, 16, QChar(u'0'))
                  .toUpper()
                  .toLatin1();
    }
    WriteBytes(dir.filePath(QStringLiteral("pointers.txt")), list);
    if (!DrawOpenDialog(image, QString::fromLocal8Bit(argv[2]))) {
      std::fprintf(stderr, "cannot draw the dialog into %s\n", argv[2]);
      return 1;
    }
  }
  return 0;
}
