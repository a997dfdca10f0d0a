/*
 * Shows the Check pointers findings in a read-only table, with a summary label and a Close button
 * beneath it. CheckRowsModel owns the rows and hands the view four columns per finding: level,
 * code, line and message. It keeps one row worded at a time, so a view asking for each cell of a
 * row reuses it. A hidden role carries each finding's line index; a double-click reads it and
 * emits LineActivated only for a line of 0 or more.
 */
#include "app/gui/check_dialog.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "app/texts.h"

namespace tolvarin {
namespace {

// The length is passed explicitly, so the view need not end in a null character.
QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// kInfo, and any value outside the three cases, falls through to the information icon.
QIcon LevelIcon(CheckLevel level) {
  switch (level) {
    case CheckLevel::kError:
      return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
    case CheckLevel::kWarning:
      return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    case CheckLevel::kInfo:
      break;
  }
  return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
}

// Carries a finding's lineIndex to the double-click handler; a negative value marks a finding
// about no line.
constexpr int kLineRole = Qt::UserRole;

// The findings as the table shows them: each row worded when the view asks for it, the last one
// kept, as a view asks for each cell and role of a row in turn.
class CheckRowsModel : public QAbstractTableModel {
 public:
  CheckRowsModel(Prompts::CheckRows rows, QObject* parent)
      : QAbstractTableModel(parent), rows_(std::move(rows)) {}

  // A flat table: valid parents have no children, so the view never nests rows.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : rows_.size();
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }

  QVariant data(const QModelIndex& index, int role) const override {
    // Out-of-range indexes get an empty QVariant rather than reaching rows_ or Cell.
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= 4) {
      return {};
    }
    const Prompts::CheckRow& row = Row(index.row());
    switch (role) {
      case Qt::DisplayRole:
      case Qt::ToolTipRole:  // a long message is read whole in its tooltip
        return Cell(row, index.column());
      case Qt::DecorationRole:
        return index.column() == 0 ? QVariant(LevelIcon(row.level)) : QVariant();
      // Read by the constructor's double-click handler, never shown.
      case kLineRole:
        return row.lineIndex;
      default:
        return {};
    }
  }

  // Only the four horizontal display titles come from texts; row headers, other roles and unknown
  // sections fall back to Qt's default.
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 4) {
      return QAbstractTableModel::headerData(section, orientation, role);
    }
    const std::string_view headers[] = {texts::kCheckColumnLevel, texts::kCheckColumnCode,
                                        texts::kCheckColumnLine, texts::kCheckColumnMessage};
    return Text(headers[section]);
  }

 private:
  // Column 3 and anything beyond it give the message.
  static QString Cell(const Prompts::CheckRow& row, int column) {
    switch (column) {
      case 0:
        return row.levelText;
      case 1:
        return row.code;
      case 2:
        return row.line;
      default:
        return row.message;
    }
  }

  // The cache is mutable because data() is const; for example, asking for row 5 twice in a row
  // assigns rows_[5] to worded_ only once.
  const Prompts::CheckRow& Row(int index) const {
    if (index != wordedIndex_) {
      worded_ = rows_[index];
      wordedIndex_ = index;
    }
    return worded_;
  }

  Prompts::CheckRows rows_;
  // Starts at -1 so the first request always fills worded_.
  mutable int wordedIndex_ = -1;
  mutable Prompts::CheckRow worded_{};
};

}  // namespace

CheckDialog::CheckDialog(Prompts::CheckRows rows, const QString& summary, QWidget* parent)
    : QDialog(parent), Table(new QTableView(this)), Summary(new QLabel(this)) {
  setObjectName(QStringLiteral("CheckDialog"));
  setWindowTitle(Text(texts::kCheckReportTitle));
  setSizeGripEnabled(true);

  Table->setObjectName(QStringLiteral("CheckTable"));
  // The model is parented to the table, so it is deleted with it.
  Table->setModel(new CheckRowsModel(std::move(rows), Table));
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->setWordWrap(false);
  Table->verticalHeader()->hide();
  // Widths from the first rows only (the header's default precision), never from every finding.
  Table->resizeColumnsToContents();
  Table->horizontalHeader()->setStretchLastSection(true);
  // Reads the hidden line role of whichever cell was clicked, so any column of a row works.
  connect(Table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    const int line = index.data(kLineRole).toInt();
    if (line >= 0) {
      emit LineActivated(line);
    }
  });

  Summary->setObjectName(QStringLiteral("CheckSummary"));
  Summary->setText(summary);
  Summary->setWordWrap(true);
  Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

  // Closes rather than accepts; the dialog can stay open beside the main window.
  auto* close = new QPushButton(Text(texts::kCheckClose), this);
  close->setObjectName(QStringLiteral("CheckClose"));
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Table);
  layout->addWidget(Summary);
  layout->addLayout(buttons);
  // Initial size only; the size grip lets the user resize it.
  resize(760, 360);
}

}  // namespace tolvarin
