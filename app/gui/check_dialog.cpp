#include "app/gui/check_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/texts.h"

namespace tolvarin {
namespace {

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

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

constexpr int kLineRole = Qt::UserRole;

}  // namespace

CheckDialog::CheckDialog(const QList<Prompts::CheckRow>& rows, const QString& summary,
                         QWidget* parent)
    : QDialog(parent), Table(new QTableWidget(this)), Summary(new QLabel(this)) {
  setObjectName(QStringLiteral("CheckDialog"));
  setWindowTitle(Text(texts::kCheckReportTitle));
  setSizeGripEnabled(true);

  Table->setObjectName(QStringLiteral("CheckTable"));
  Table->setColumnCount(4);
  Table->setHorizontalHeaderLabels({Text(texts::kCheckColumnLevel), Text(texts::kCheckColumnCode),
                                    Text(texts::kCheckColumnLine),
                                    Text(texts::kCheckColumnMessage)});
  Table->setRowCount(static_cast<int>(rows.size()));
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->setWordWrap(false);
  Table->verticalHeader()->hide();
  for (int r = 0; r < Table->rowCount(); ++r) {
    const Prompts::CheckRow& row = rows[r];
    const QString cells[] = {row.levelText, row.code, row.line, row.message};
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setData(kLineRole, row.lineIndex);
      // A long message is read whole in its tooltip.
      item->setToolTip(cells[c]);
      Table->setItem(r, c, item);
    }
    Table->item(r, 0)->setIcon(LevelIcon(row.level));
  }
  Table->resizeColumnsToContents();
  Table->horizontalHeader()->setStretchLastSection(true);
  connect(Table, &QTableWidget::itemDoubleClicked, this, [this](QTableWidgetItem* item) {
    const int line = item->data(kLineRole).toInt();
    if (line >= 0) {
      emit LineActivated(line);
    }
  });

  Summary->setObjectName(QStringLiteral("CheckSummary"));
  Summary->setText(summary);
  Summary->setWordWrap(true);
  Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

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
  resize(760, 360);
}

}  // namespace tolvarin
