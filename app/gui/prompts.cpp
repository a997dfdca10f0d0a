#include "app/gui/prompts.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSplitter>
#include <QStyle>
#include <QTime>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/gui/check_dialog.h"

namespace tolvarin {
namespace {

// The widest of the texts in `metrics`' font.
int WidestOf(const QFontMetrics& metrics, const QStringList& texts) {
  int widest = 0;
  for (const QString& text : texts) {
    widest = std::max(widest, metrics.horizontalAdvance(text));
  }
  return widest;
}

// What the dialog's columns show for ordinary files, written as Qt's file model writes them. The
// model takes sizes and dates in the system's locale and file types in the default one; both are
// measured, so the widths hold whichever applies.
QStringList SampleSizes() {
  QStringList texts;
  for (const QLocale& locale : {QLocale(), QLocale::system()}) {
    for (const qint64 bytes :
         {qint64{1023}, qint64{1023} * 1024 - 11, qint64{1023} * 1024 * 1024 - 11 * 1024,
          qint64{1023} * 1024 * 1024 * 1024 - 11 * 1024 * 1024}) {
      texts.append(locale.formattedDataSize(bytes));
    }
  }
  return texts;
}

QStringList SampleTypes() {
  const QMimeDatabase types;
  QStringList texts;
  for (const char* name :
       {"application/x-snes-rom", "application/vnd.nintendo.snes.rom", "text/plain",
        "application/octet-stream", "inode/directory", "application/zip", "image/png"}) {
    texts.append(types.mimeTypeForName(QString::fromLatin1(name)).comment());
  }
  return texts;
}

QStringList SampleDates() {
  // Two-digit day, month, hours and minutes: the widest a date of the year gets.
  const QDateTime late(QDate(2026, 12, 28), QTime(23, 58, 58));
  QStringList texts;
  for (const QLocale& locale : {QLocale(), QLocale::system()}) {
    texts.append(locale.toString(late, QLocale::ShortFormat));
  }
  return texts;
}

// Qt's file dialog opens with columns sized for short English texts and clips longer ones
// ("256…KiB"). Widens each column of the detail view to fit its title and what it shows for
// ordinary names, sizes, types and dates. A column the user has made wider before stays as wide.
void FitColumns(QTreeView& view) {
  QHeaderView* header = view.header();
  const QFontMetrics metrics(view.font());
  const QFontMetrics titleMetrics(header->font());
  // Room around a cell's text (its margins and the focus frame) and around a column title (its
  // margins and the sort arrow).
  const int cellPadding = 3 * metrics.averageCharWidth();
  const int titlePadding = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin) +
                           header->style()->pixelMetric(QStyle::PM_HeaderMarkSize) +
                           2 * titleMetrics.averageCharWidth();
  const int iconWidth = view.iconSize().isValid()
                            ? view.iconSize().width()
                            : view.style()->pixelMetric(QStyle::PM_SmallIconSize);
  const QString ordinaryName = QStringLiteral("Tolvarin (SNES) - перевод, версия 1.2.smc");
  const int contents[] = {
      iconWidth + metrics.horizontalAdvance(ordinaryName),
      WidestOf(metrics, SampleSizes()),
      WidestOf(metrics, SampleTypes()),
      WidestOf(metrics, SampleDates()),
  };
  const int columns = std::min(header->count(), static_cast<int>(std::size(contents)));
  for (int column = 0; column < columns; ++column) {
    const QString title =
        view.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const int wanted = std::max(contents[column] + cellPadding,
                                titleMetrics.horizontalAdvance(title) + titlePadding);
    header->resizeSection(column, std::max(wanted, header->sectionSize(column)));
  }
}

// The width the list of places beside the files needs to show each place's name whole.
int PlacesWidth(const QFileDialog& dialog) {
  const auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  if (places == nullptr || places->model() == nullptr) {
    return 0;
  }
  const QFontMetrics metrics(places->font());
  int widest = 0;
  for (int row = 0; row < places->model()->rowCount(); ++row) {
    widest = std::max(widest, metrics.horizontalAdvance(
                                  places->model()->index(row, 0).data(Qt::DisplayRole).toString()));
  }
  const int iconWidth = places->iconSize().isValid()
                            ? places->iconSize().width()
                            : places->style()->pixelMetric(QStyle::PM_SmallIconSize);
  return widest + iconWidth + 4 * metrics.averageCharWidth() + 2 * places->frameWidth();
}

// Widens the dialog, as it is about to appear at its laid-out size, until its list shows every
// column whole and the places beside it show their names whole; the width added to the dialog
// goes to those two, nothing else grows. The dialog stays within the screen, and at least five
// eighths as tall as it is wide.
void WidenToColumns(QFileDialog& dialog, QTreeView& view) {
  const int listWanted = view.header()->length() + view.verticalScrollBar()->sizeHint().width() +
                         2 * view.frameWidth();
  auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
  const QSize screen = dialog.screen() == nullptr
                           ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)
                           : dialog.screen()->availableGeometry().size() * 9 / 10;
  // The splitter's frames and margins are not known beforehand: a second pass makes up for them.
  for (int pass = 0; pass < 2; ++pass) {
    dialog.layout()->activate();
    const QList<int> panes = splitter == nullptr ? QList<int>() : splitter->sizes();
    const int places = panes.size() == 2 ? std::max(panes[0], PlacesWidth(dialog)) : 0;
    const int missing =
        std::max(0, listWanted - view.width()) + (panes.size() == 2 ? places - panes[0] : 0);
    if (missing == 0) {
      return;
    }
    QSize size(dialog.width() + missing, 0);
    size.setHeight(std::max(dialog.height(), size.width() * 5 / 8));
    dialog.resize(size.boundedTo(screen));
    if (panes.size() == 2) {
      dialog.layout()->activate();
      splitter->setSizes({places, splitter->width() - splitter->handleWidth() - places});
    }
  }
}

// Runs WidenToColumns once, when the dialog is shown: only then is it laid out as it will appear.
class WidenWhenShown : public QObject {
 public:
  WidenWhenShown(QFileDialog& dialog, QTreeView& view) : dialog_(dialog), view_(view) {
    dialog.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && event->type() == QEvent::Show) {
      dialog_.removeEventFilter(this);
      WidenToColumns(dialog_, view_);
    }
    return false;
  }

 private:
  QFileDialog& dialog_;
  QTreeView& view_;
};

// What the dialog chose, in the system's own spelling: Qt names files with '/' everywhere, while on
// Windows the messages, the folders derived from the path and the user all expect '\'.
QString ChosenPath(const QFileDialog& dialog) {
  return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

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
  // Qt's own dialog, not the desktop's: it speaks Russian with the program whatever the desktop's
  // language, and its columns can be sized to fit.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  if (!startName.isEmpty()) {
    dialog.selectFile(startName);
  }
  // Found by the name Qt's dialog gives its list; were it ever missing, Qt's sizes would stay.
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  std::optional<WidenWhenShown> widen;
  if (view != nullptr) {
    FitColumns(*view);
    widen.emplace(dialog, *view);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return ChosenPath(dialog);
}

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  // The caption is the application's title, which the program leaves at Qt's default: the
  // executable's name.
  QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
  // A box sized for a short message is narrower than its caption, which the desktop then clips
  // ("tolv… dec"). A spacer across the box's grid keeps it wide enough for the caption in a bold
  // title font, with room for the title bar's buttons on either side.
  QFont titleFont = box.font();
  titleFont.setBold(true);
  const int captionWidth = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle());
  const int buttonsWidth = 2 * 3 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(
        new QSpacerItem(captionWidth + buttonsWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
        grid->rowCount(), 0, 1, grid->columnCount());
  }
  box.exec();
}

}  // namespace

std::optional<QString> QtPrompts::AskOpenFileName(const QString& title, const QString& startName) {
  return AskFileName(parent_, QFileDialog::AcceptOpen, title, startName);
}

std::optional<QString> QtPrompts::AskSaveFileName(const QString& title, const QString& startName) {
  return AskFileName(parent_, QFileDialog::AcceptSave, title, startName);
}

std::optional<QString> QtPrompts::AskFolderName(const QString& title, const QString& startFolder) {
  QFileDialog dialog(parent_, title, startFolder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setSizeGripEnabled(true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return ChosenPath(dialog);
}

void QtPrompts::ShowReport(const QString& text) {
  QDialog dialog(parent_);
  dialog.setWindowTitle(QApplication::applicationName());
  auto* area = new QPlainTextEdit(text, &dialog);
  area->setObjectName(QStringLiteral("report"));
  area->setReadOnly(true);
  area->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Offsets and sizes line up in a fixed-pitch face.
  area->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const QFontMetrics metrics(area->font());
  area->setMinimumSize(metrics.horizontalAdvance(QString(90, u'0')), metrics.height() * 16);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(area);
  layout->addWidget(buttons);
  dialog.exec();
}

void QtPrompts::ShowMessage(const QString& text) {
  ShowBox(parent_, QMessageBox::NoIcon, text);
}

bool QtPrompts::AskYesNo(const QString& question) {
  return QMessageBox::question(parent_, QApplication::applicationName(), question,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void QtPrompts::ShowError(const QString& text) {
  ShowBox(parent_, QMessageBox::Critical, text);
}

void QtPrompts::ShowCheckReport(const CheckRows& rows, const QString& summary,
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
