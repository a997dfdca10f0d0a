// The window's only ways of asking the user something or telling them something: file names,
// plain messages and error boxes. The program answers them with Qt's dialogs (QtPrompts); the
// window's tests answer them from a script, so every command can run without a person.
#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <QList>
#include <QString>

#include "app/check.h"
#include "app/texts.h"

class QWidget;

namespace tolvarin {

class Prompts {
 public:
  virtual ~Prompts() = default;

  // A file to read. `startName` is the file chosen last time in the same dialog (may be empty).
  // The file need not exist. Returns the chosen full path, or nothing when the user cancels.
  virtual std::optional<QString> AskOpenFileName(const QString& title,
                                                 const QString& startName) = 0;

  // A file to write. An existing file is replaced without a question. Same contract otherwise.
  virtual std::optional<QString> AskSaveFileName(const QString& title,
                                                 const QString& startName) = 0;

  // A folder to read from, starting at `startFolder` (which need not exist). Returns the chosen
  // full path, or nothing when the user cancels. Answers that know no folders cancel.
  virtual std::optional<QString> AskFolderName(const QString& title, const QString& startFolder) {
    (void)title;
    (void)startFolder;
    return std::nullopt;
  }

  // A plain message window: no icon, one OK button, the application's title as caption.
  virtual void ShowMessage(const QString& text) = 0;

  // A report of many lines: a window of its own with the text in a scrollable read-only area and
  // one OK button, the application's title as caption. Answers without one show a message.
  virtual void ShowReport(const QString& text) { ShowMessage(text); }

  // A question with Yes and No buttons, No the default, the application's title as caption. True
  // for Yes. Answers that know no questions say No, so nothing is done unasked.
  virtual bool AskYesNo(const QString& question) {
    (void)question;
    return false;
  }

  // The error box every failed command ends in: stop icon, one OK button, the application's
  // title as caption.
  virtual void ShowError(const QString& text) = 0;

  // One finding of Check pointers as its report lists it.
  struct CheckRow {
    CheckLevel level;
    QString levelText;  // the level in the user's words
    QString code;       // "overlap"
    QString line;       // "7: 0376F7 (C3:A2B0)"; empty for a finding about the image
    QString message;
    int lineIndex;  // the list line it is about, from 0; -1 for the image
  };

  // The findings of Check pointers, each worded only when it is asked for: a table that fills
  // the image has over a million of them, and a window shows a few dozen at a time.
  struct CheckRows {
    int count = 0;
    std::function<CheckRow(int)> at;  // the row of finding `index`, 0 <= index < count

    int size() const { return count; }
    CheckRow operator[](int index) const { return at(index); }
    // Rows worded already.
    static CheckRows Of(QList<CheckRow> rows) {
      const auto size = static_cast<int>(rows.size());
      return {size, [rows = std::move(rows)](int index) { return rows[index]; }};
    }
  };

  // The findings of Check pointers in a table with the summary under it. The report stays open
  // beside the window; double-clicking a finding about a line calls `selectLine` with its index.
  virtual void ShowCheckReport(const CheckRows& rows, const QString& summary,
                               std::function<void(int)> selectLine) = 0;
};

// The command boundary: whatever a command throws ends that command only. Its message goes to
// the error box and the window stays as the command left it. Every menu command and every
// control of the pack viewer runs through here.
template <typename Command>
void RunCommand(Prompts& prompts, Command&& command) {
  try {
    command();
  } catch (const std::exception& error) {
    // Control bytes a message may still hold (a path's, the system's) are shown, not obeyed.
    prompts.ShowError(QString::fromStdString(texts::Visible(error.what())));
  }
}

// The real dialogs and message boxes, modal over `parent`.
class QtPrompts : public Prompts {
 public:
  explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}

  std::optional<QString> AskOpenFileName(const QString& title, const QString& startName) override;
  std::optional<QString> AskSaveFileName(const QString& title, const QString& startName) override;
  std::optional<QString> AskFolderName(const QString& title, const QString& startFolder) override;
  void ShowMessage(const QString& text) override;
  bool AskYesNo(const QString& question) override;
  void ShowReport(const QString& text) override;
  void ShowError(const QString& text) override;
  void ShowCheckReport(const CheckRows& rows, const QString& summary,
                       std::function<void(int)> selectLine) override;

 private:
  QWidget* parent_;
};

// A file dialog object that keeps its title and last chosen file between uses, as the window's
// two shared dialogs do: each Execute shows the title last set and starts at the file last
// chosen in this same dialog.
class FileDialog {
 public:
  enum class Kind { kOpen, kSave };

  FileDialog(Kind kind, Prompts& prompts) : kind_(kind), prompts_(&prompts) {}

  QString Title;
  QString FileName;

  // Shows the dialog. True when a file was chosen (FileName then holds its full path); false on
  // cancel, with FileName left as it was.
  bool Execute();

 private:
  Kind kind_;
  Prompts* prompts_;
};

}  // namespace tolvarin
