// The real dialogs and message boxes the program shows, answered by a script that finds each
// modal window as it opens. Qt's own file dialog is used (not a desktop's), so the script can
// drive it the same way everywhere.
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "app/gui/qt_translation.h"
#include "app/gui/unit1.h"
#include "tests/support/gui_fixtures.h"

namespace tolvarin::test {
namespace {

// Hands each modal window that opens to the next scripted step. A modal window with no step left
// is closed and counted, so a question nobody expected cannot hang a test.
class ModalScript : public QObject {
 public:
  using Step = std::function<void(QWidget*)>;

  explicit ModalScript(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {
    connect(&timer_, &QTimer::timeout, this, &ModalScript::Poll);
    timer_.start(20);
  }

  bool done() const { return steps_.empty(); }
  int unexpected = 0;

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == handled_ || !modal->isVisible()) {
      return;
    }
    handled_ = modal;
    if (steps_.empty()) {
      ++unexpected;
      modal->close();
      return;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(modal);
  }

  std::deque<Step> steps_;
  QPointer<QWidget> handled_;
  QTimer timer_;
};

struct BoxSeen {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

// A step that notes what a message box shows and presses its OK button.
ModalScript::Step PressOk(BoxSeen* seen) {
  return [seen](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) {
      modal->close();
      return;
    }
    *seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
    box->button(QMessageBox::Ok)->click();
  };
}

// The real boxes, with file names answered from a list.
class ScriptedFileNames : public QtPrompts {
 public:
  using QtPrompts::QtPrompts;
  std::deque<std::optional<QString>> answers;

  std::optional<QString> AskOpenFileName(const QString&, const QString&) override { return Take(); }
  std::optional<QString> AskSaveFileName(const QString&, const QString&) override { return Take(); }

 private:
  std::optional<QString> Take() {
    if (answers.empty()) {
      return std::nullopt;
    }
    std::optional<QString> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

QString Str(const char* utf8) {
  return QString::fromUtf8(utf8);
}

}  // namespace

class PromptsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void errorReachesTheErrorBox();
  void messageWindowHasNoIcon();
  void fileDialogs_data();
  void fileDialogs();
  void cancelledDialogGivesNothing();
  void loadRomDialogSpeaksRussian();
  void folderDialogAndReportWindow();
};

void PromptsTest::initTestCase() {
  // The program sets no title of its own: Qt takes the executable's name.
  QCOMPARE(QApplication::applicationName(),
           QFileInfo(QApplication::applicationFilePath()).fileName());
}

void PromptsTest::errorReachesTheErrorBox() {
  QTemporaryDir dir;
  ScriptedFileNames prompts;
  TForm1 form(&prompts);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  BoxSeen seen;
  ModalScript script({PressOk(&seen)});
  prompts.answers.push_back(dir.filePath(QStringLiteral("missing.smc")));
  form.LoadROM1->trigger();  // returns once the box is closed
  QVERIFY(script.done());
  QCOMPARE(seen.title, QApplication::applicationName());
  QCOMPARE(seen.text, QStringLiteral("File not found"));
  QCOMPARE(seen.icon, QMessageBox::Critical);
  QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

  // The program goes on: the window is still there and its commands still run.
  QVERIFY(form.isVisible());
  const QString list = dir.filePath(QStringLiteral("list.txt"));
  QVERIFY(WriteBytes(list, QByteArray("0376F7:808100|0008\r\n")));
  prompts.answers.push_back(list);
  form.Pointers1->setEnabled(true);
  form.Loadpointers1->trigger();
  QCOMPARE(form.ListText(), QStringLiteral("0376F7:808100|0008\n"));
  QCOMPARE(script.unexpected, 0);
}

void PromptsTest::messageWindowHasNoIcon() {
  ScriptedFileNames prompts;
  TForm1 form(&prompts);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  BoxSeen seen;
  ModalScript script({PressOk(&seen)});
  form.About1->trigger();
  QVERIFY(script.done());
  QCOMPARE(seen.title, QApplication::applicationName());
  QCOMPARE(seen.icon, QMessageBox::NoIcon);
  QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(seen.text.split(u'\n').size(), 4);
  QVERIFY(seen.text.startsWith(Str("Кодек запакованных ресурсов\nTolvarin (SNES)\n")));
}

void PromptsTest::fileDialogs_data() {
  QTest::addColumn<bool>("save");
  QTest::addColumn<bool>("targetExists");
  // Open takes a name that does not exist (the command reports it); save replaces a file that
  // does exist without a question.
  QTest::newRow("open, no such file") << false << false;
  QTest::newRow("open, existing file") << false << true;
  QTest::newRow("save, existing file") << true << true;
  QTest::newRow("save, new file") << true << false;
}

void PromptsTest::fileDialogs() {
  QFETCH(bool, save);
  QFETCH(bool, targetExists);
  QTemporaryDir dir;
  const QString start = dir.filePath(QStringLiteral("last.bin"));
  const QString target = dir.filePath(QStringLiteral("target.bin"));
  QVERIFY(WriteBytes(start, QByteArray("x")));
  if (targetExists) {
    QVERIFY(WriteBytes(target, QByteArray("y")));
  }
  const QString title = Str("Заголовок диалога...");

  QtPrompts prompts;
  QString shownTitle;
  QStringList shownFiles;
  QStringList filters;
  QString suffix;
  QFileDialog::FileMode mode = QFileDialog::Directory;
  bool confirmsOverwrite = true;
  ModalScript script({[&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) {
      modal->close();
      return;
    }
    shownTitle = dialog->windowTitle();
    shownFiles = dialog->selectedFiles();
    filters = dialog->nameFilters();
    suffix = dialog->defaultSuffix();
    mode = dialog->fileMode();
    confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    dialog->selectFile(target);
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, with its checks
  }});
  const std::optional<QString> chosen =
      save ? prompts.AskSaveFileName(title, start) : prompts.AskOpenFileName(title, start);
  QVERIFY(script.done());
  QCOMPARE(script.unexpected, 0);  // no question about the file's existence or overwriting it
  QCOMPARE(chosen, std::optional<QString>(target));
  QCOMPARE(shownTitle, title);
  QCOMPARE(shownFiles, QStringList{start});  // starts at the file chosen last time
  QVERIFY2(filters.size() <= 1 && (filters.isEmpty() || filters.first().contains(u'*')),
           qPrintable(filters.join(u';')));
  QCOMPARE(suffix, QString());
  QCOMPARE(mode, QFileDialog::AnyFile);
  QVERIFY(!confirmsOverwrite);
}

void PromptsTest::cancelledDialogGivesNothing() {
  QtPrompts prompts;
  const auto cancel = [](QWidget* modal) { modal->close(); };
  ModalScript script({cancel, cancel});
  QCOMPARE(prompts.AskOpenFileName(QStringLiteral("t"), QString()), std::optional<QString>());

  // A dialog object keeps its file name when cancelled.
  FileDialog dialog(FileDialog::Kind::kSave, prompts);
  dialog.FileName = QStringLiteral("/tmp/kept.txt");
  QVERIFY(!dialog.Execute());
  QCOMPARE(dialog.FileName, QStringLiteral("/tmp/kept.txt"));
  QVERIFY(script.done());
  QCOMPARE(script.unexpected, 0);
}

void PromptsTest::loadRomDialogSpeaksRussian() {
  // The window with its own, real dialogs, as the program shows it.
  TForm1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  QString title;
  QStringList texts;  // every label, button, file type and column title of the dialog
  ModalScript script({[&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) {
      modal->close();
      return;
    }
    title = dialog->windowTitle();
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
      const auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
      texts.append(label == nullptr ? QStringLiteral("(no %1)").arg(QLatin1String(name))
                                    : label->text());
    }
    const auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (buttons == nullptr) {
      texts.append(QStringLiteral("(no buttons)"));
    } else {
      for (const QAbstractButton* button : buttons->buttons()) {
        texts.append(button->text());
      }
    }
    const auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    texts.append(types == nullptr ? QStringLiteral("(no file types)") : types->currentText());
    const auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr) {
      texts.append(QStringLiteral("(no file list)"));
    } else {
      for (int column = 0; column < view->header()->count(); ++column) {
        texts.append(view->model()->headerData(column, Qt::Horizontal).toString());
      }
    }
    dialog->reject();
  }});
  form.LoadROM1->trigger();
  QVERIFY(script.done());
  QCOMPARE(script.unexpected, 0);
  QCOMPARE(title, Str("Выберите РОМ..."));

  // Qt's dialog in English says "Look in:", "File name:", "Files of type:", "Open", "Cancel",
  // "All Files (*)", "Name", "Size", "Type", "Date Modified": every one must be Russian now.
  // Without Qt's translation (qt6-translations-l10n) this fails.
  QCOMPARE(texts.size(), 10);
  const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
  for (const QString& text : texts) {
    QVERIFY2(text.contains(cyrillic), qPrintable(QStringLiteral("not Russian: ") + text));
  }
  // Pressing no button loaded nothing.
  QVERIFY(!form.Pointers1->isEnabled());
}

void PromptsTest::folderDialogAndReportWindow() {
  QTemporaryDir dir;
  const QString start = dir.filePath(QStringLiteral("packs"));
  QVERIFY(QDir().mkpath(start));
  QtPrompts prompts;
  {
    QString shownTitle;
    QString shownFolder;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    ModalScript folderScript({[&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) {
        modal->close();
        return;
      }
      shownTitle = dialog->windowTitle();
      shownFolder = dialog->directory().absolutePath();
      mode = dialog->fileMode();
      static_cast<QDialog*>(dialog)->accept();
    }});
    const std::optional<QString> chosen = prompts.AskFolderName(Str("Папка..."), start);
    QVERIFY(folderScript.done());
    QCOMPARE(folderScript.unexpected, 0);
    QCOMPARE(shownTitle, Str("Папка..."));
    QCOMPARE(QDir(shownFolder).canonicalPath(), QDir(start).canonicalPath());
    QCOMPARE(mode, QFileDialog::Directory);
    QVERIFY(chosen.has_value());
    QCOMPARE(QDir(*chosen).canonicalPath(), QDir(start).canonicalPath());
  }

  // The report: the whole text, read-only, in a window of its own with one OK button.
  const QString text = Str("первая строка\nвторая строка");
  QString shownText;
  bool readOnly = false;
  QString caption;
  ModalScript reportScript({[&](QWidget* modal) {
    auto* area = modal->findChild<QPlainTextEdit*>(QStringLiteral("report"));
    auto* buttons = modal->findChild<QDialogButtonBox*>();
    if (area == nullptr || buttons == nullptr || buttons->buttons().size() != 1) {
      modal->close();
      return;
    }
    shownText = area->toPlainText();
    readOnly = area->isReadOnly();
    caption = modal->windowTitle();
    buttons->button(QDialogButtonBox::Ok)->click();
  }});
  prompts.ShowReport(text);
  QVERIFY(reportScript.done());
  QCOMPARE(reportScript.unexpected, 0);
  QCOMPARE(shownText, text);
  QVERIFY(readOnly);
  QCOMPARE(caption, QApplication::applicationName());
}

}  // namespace tolvarin::test

int main(int argc, char* argv[]) {
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  QApplication application(argc, argv);
  // As the program starts: Qt's own texts in Russian.
  tolvarin::InstallQtRussian(application);
  tolvarin::test::PromptsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "prompts_test.moc"
