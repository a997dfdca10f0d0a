// The window's dialogs answered from a script, for tests that drive the window beside the tool.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QList>
#include <QString>

#include "app/gui/prompts.h"

namespace tolvarin::testing {

// Answers the window's dialogs from a script and keeps what it was told.
class ScriptedPrompts : public Prompts {
 public:
  std::deque<QString> files;  // answers to open and save dialogs, in order
  std::vector<QString> messages;
  std::vector<QString> errors;

  std::optional<QString> AskOpenFileName(const QString&, const QString&) override { return Next(); }
  std::optional<QString> AskSaveFileName(const QString&, const QString&) override { return Next(); }
  void ShowMessage(const QString& text) override { messages.push_back(text); }
  void ShowError(const QString& text) override { errors.push_back(text); }
  void ShowCheckReport(const QList<CheckRow>& rows, const QString& summary,
                       std::function<void(int)>) override {
    checkRows = rows;
    checkSummary = summary;
  }
  QList<CheckRow> checkRows;
  QString checkSummary;

 private:
  std::optional<QString> Next() {
    if (files.empty()) {
      ADD_FAILURE() << "the window asked for a file the script does not give";
      return std::nullopt;
    }
    QString name = files.front();
    files.pop_front();
    return name;
  }
};

inline QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace tolvarin::testing
