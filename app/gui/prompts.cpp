#include "app/gui/prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

#include "app/gui/check_dialog.h"

namespace tolvarin {
namespace {

std::optional<QString> AskFileName(QWidget* parent, QFileDialog::AcceptMode mode,
                                   const QString& title, const QString& startName) {
  QFileDialog dialog(parent, title);
  dialog.setAcceptMode(mode);
  // Any name is accepted, for reading too: a name that does not exist is reported by the
  // command that opens it, with the same words as any other file failure.
  dialog.setFileMode(QFileDialog::AnyFile);
  // No name filter, so every file is listed, and nothing is added to a typed name: ROM images,
  // list files and packed files have no fixed extension. (Qt's dialog has no read-only check
  // box to hide.)
  dialog.setDefaultSuffix(QString());
  // Files are replaced without a question; a list or pack written over is meant to be.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setSizeGripEnabled(true);
  if (!startName.isEmpty()) {
    dialog.selectFile(startName);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().constFirst();
}

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  // The caption is the application's title, which the program leaves at Qt's default: the
  // executable's name.
  QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace

std::optional<QString> QtPrompts::AskOpenFileName(const QString& title, const QString& startName) {
  return AskFileName(parent_, QFileDialog::AcceptOpen, title, startName);
}

std::optional<QString> QtPrompts::AskSaveFileName(const QString& title, const QString& startName) {
  return AskFileName(parent_, QFileDialog::AcceptSave, title, startName);
}

void QtPrompts::ShowMessage(const QString& text) {
  ShowBox(parent_, QMessageBox::NoIcon, text);
}

void QtPrompts::ShowError(const QString& text) {
  ShowBox(parent_, QMessageBox::Critical, text);
}

void QtPrompts::ShowCheckReport(const QList<CheckRow>& rows, const QString& summary,
                                std::function<void(int)> selectLine) {
  // One report at a time: a new check replaces the one still open, whose line numbers may no
  // longer match the list.
  static QPointer<CheckDialog> open;
  if (open) {
    open->close();
  }
  auto* dialog = new CheckDialog(rows, summary, parent_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(dialog, &CheckDialog::LineActivated, dialog, std::move(selectLine));
  open = dialog;
  dialog->show();
}

bool FileDialog::Execute() {
  const std::optional<QString> chosen = kind_ == Kind::kOpen
                                            ? prompts_->AskOpenFileName(Title, FileName)
                                            : prompts_->AskSaveFileName(Title, FileName);
  if (!chosen) {
    return false;
  }
  FileName = *chosen;
  return true;
}

}  // namespace tolvarin
