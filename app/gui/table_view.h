// The pack viewer's text view: the pack's bytes read through a table file, shown as `tolvarin
// text` writes them (read-only), with the offset of the entry under the cursor. The dump and the
// table's faults come from the Qt-free core (app/text.h); this holds the controls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "app/gui/prompts.h"
#include "app/text.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tolvarin {

class TableView : public QWidget {
  Q_OBJECT

 public:
  // Its error boxes and file dialog go through `prompts`.
  explicit TableView(Prompts& prompts, QWidget* parent = nullptr);

  // Shows `bytes` (offsets count from their first byte) through the table loaded last, or keeps
  // them until one is loaded.
  void ShowBytes(std::vector<std::uint8_t> bytes);

  QPushButton* LoadTable1;  // Таблица…
  QLabel* Entry1;           // the entry under the cursor, or the table's absence
  QPlainTextEdit* Text1;    // the script, read-only
  FileDialog TableDialog1;

 public slots:
  // Asks for a table file and shows the bytes through it. A table that is refused leaves the
  // view as it was and says why, in the words the command line uses.
  void LoadTable1Click();

 private:
  void Dump();
  void ShowEntryAtCursor();

  Prompts& prompts_;
  std::optional<Table> table_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace tolvarin
