// Draws the window as a user sees it after Load ROM and Read pointers on a small made-up image,
// and saves the picture: the README's screenshot. scripts/screenshot.sh runs it under Xvfb.
#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include "app/gui/unit1.h"
#include "tests/gui/gui_fixtures.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  using namespace tolvarin::test;
  std::vector<Record> records;
  for (int i = 0; i < 12; ++i) {
    records.push_back(
        {static_cast<std::uint16_t>(0x0400 + 0x180 * i), static_cast<std::uint8_t>(0xC3 + i / 5),
         static_cast<std::uint8_t>(0x80 + 0x0B * i), static_cast<std::uint8_t>(0x30 * i)});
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
  return 0;
}
