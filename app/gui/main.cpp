// tolvarin-codec: the window program.
#include <QApplication>
#include <QStringList>

#include "app/gui/app_icon.h"
#include "app/gui/qt_translation.h"
#include "app/gui/unit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // Qt's dialogs and buttons in Russian, like the program's own texts; without the translation
  // installed they stay English and nothing else changes.
  tolvarin::InstallQtRussian(application);
  // The application's title is left at Qt's default, the executable's name: it captions every
  // message and error box.
  // The project's version and a build number of 0, as the Windows version record gives it.
  QApplication::setApplicationVersion(QStringLiteral(TOLVARIN_VERSION ".0"));
  QApplication::setWindowIcon(tolvarin::AppIcon());

  tolvarin::TForm1 Form1;
  Form1.show();
  // Files named on the command line (a file manager's "Open with") are taken as a drop would be.
  QStringList files = QApplication::arguments();
  files.removeFirst();
  if (!files.isEmpty()) {
    Form1.OpenFiles(files);
  }
  return QApplication::exec();
}
