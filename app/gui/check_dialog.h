// The report of Check pointers: a table of findings (level, code, line, message) with the
// summary under it. The table asks for a finding's words only when it shows that row, so a report
// of a million findings opens at once. It stays open beside the main window so that the user can go
// from finding to finding: double-clicking one that is about a line asks the window to select that
// line.
#pragma once

#include <QDialog>

#include "app/gui/prompts.h"

class QLabel;
class QTableView;

namespace tolvarin {

class CheckDialog : public QDialog {
  Q_OBJECT

 public:
  CheckDialog(Prompts::CheckRows rows, const QString& summary, QWidget* parent = nullptr);

  QTableView* Table;  // one row per finding, in the report's order
  QLabel* Summary;

 signals:
  // A finding about a list line was double-clicked; `line` counts from 0.
  void LineActivated(int line);
};

}  // namespace tolvarin
