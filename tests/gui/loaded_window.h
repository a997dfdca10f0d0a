// The main window as most window tests start it: shown, with an image saved in a scratch folder and
// loaded through File → Load ROM, its dialogs answered by FakePrompts.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include "app/gui/unit1.h"
#include "tests/support/gui_fixtures.h"

namespace tolvarin::test {

struct LoadedWindow {
  FakePrompts prompts;
  TForm1 form{&prompts};
  QTemporaryDir dir;

  // `image` is saved as game.smc in `dir`.
  explicit LoadedWindow(const QByteArray& image) {
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString path = dir.filePath(QStringLiteral("game.smc"));
    QVERIFY(WriteBytes(path, image));
    prompts.openAnswers.push_back(path);
    form.LoadROM1->trigger();
    QVERIFY(prompts.errors.isEmpty());
  }
};

}  // namespace tolvarin::test
