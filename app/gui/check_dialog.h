// The report of Check pointers: a table of findings (level, code, line, message) with the
// summary under it. It stays open beside the main window so that the user can go from finding to
// finding: double-clicking one that is about a line asks the window to select that line.
#pragma once

#include <QDialog>
#include <QList>

#include "app/gui/prompts.h"

class QLabel;
class QTableWidget;

namespace tolvarin {

class CheckDialog : public QDialog {
  Q_OBJECT

 public:
  CheckDialog(const QList<Prompts::CheckRow>& rows, const QString& summary,
              QWidget* parent = nullptr);

  QTableWidget* Table;  // one row per finding, in the report's order
  QLabel* Summary;

 signals:
  // A finding about a list line was double-clicked; `line` counts from 0.
  void LineActivated(int line);
};

}  // namespace tolvarin
