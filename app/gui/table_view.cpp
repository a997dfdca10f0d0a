/*
 * Shows the pack's bytes as the text script of the table loaded last, read-only and in a
 * fixed-pitch face, with the entry under the cursor named in the label above. ShowBytes keeps the
 * bytes and LoadTable1Click keeps the table, and both then call Dump. Dump writes nothing until a
 * table is there, so bytes given first wait for one. Each cursor move walks back to the nearest
 * block header to find the entry's offset.
 */
#include "app/gui/table_view.h"

#include <utility>

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "app/texts/text.h"

namespace tolvarin {

TableView::TableView(Prompts& prompts, QWidget* parent)
    : QWidget(parent),
      LoadTable1(new QPushButton(QString::fromUtf8(texts::kTableButton), this)),
      Entry1(new QLabel(QString::fromUtf8(texts::kTableNone), this)),
      Text1(new QPlainTextEdit(this)),
      TableDialog1(FileDialog::Kind::kOpen, prompts),
      prompts_(prompts) {
  setObjectName(QStringLiteral("TableView1"));
  LoadTable1->setObjectName(QStringLiteral("LoadTable1"));
  Entry1->setObjectName(QStringLiteral("Entry1"));
  Text1->setObjectName(QStringLiteral("Text1"));
  TableDialog1.Title = QString::fromUtf8(texts::kTableDialogTitle);
  Text1->setReadOnly(true);
  Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Text1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  auto* row = new QHBoxLayout;
  row->addWidget(LoadTable1);
  row->addWidget(Entry1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(row);
  layout->addWidget(Text1, 1);

  connect(LoadTable1, &QPushButton::clicked, this, &TableView::LoadTable1Click);
  connect(Text1, &QPlainTextEdit::cursorPositionChanged, this, [this] { ShowEntryAtCursor(); });
}

void TableView::ShowBytes(std::vector<std::uint8_t> bytes) {
  bytes_ = std::move(bytes);
  Dump();
}

void TableView::LoadTable1Click() {
  RunCommand(prompts_, [this] {
    if (!TableDialog1.Execute()) {
      return;
    }
    // If LoadTable throws, table_ is never assigned, so the view keeps its old table and text.
    table_ = LoadTable(TableDialog1.FileName.toStdString());
    Dump();
  });
}

void TableView::Dump() {
  if (!table_) {
    return;
  }
  Text1->setPlainText(QString::fromStdString(TextScript(*table_, bytes_, 0)));
  // The new text replaces the old one, so the label is brought in line with it at once.
  ShowEntryAtCursor();
}

void TableView::ShowEntryAtCursor() {
  if (!table_) {
    return;
  }
  // Only block headers start a line with '@' (the script writes a text line's '@' as <$40>), so
  // the nearest one at or above the cursor names its entry.
  for (QTextBlock line = Text1->textCursor().block(); line.isValid(); line = line.previous()) {
    const QString text = line.text();
    if (text.startsWith(u'@')) {
      bool ok = false;
      // For "@1A2F", the text after '@' is read as hex and gives 6703. A line whose rest is not
      // hex is passed over, and the search goes on upward.
      const qlonglong offset = text.mid(1).toLongLong(&ok, 16);
      if (ok) {
        Entry1->setText(QString::fromStdString(texts::EntryAtCursor(offset)));
        return;
      }
    }
  }
  // No header at or above the cursor, as above the first one: the label says nothing.
  Entry1->clear();
}

}  // namespace tolvarin
