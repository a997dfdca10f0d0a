#include "app/gui/unit1.h"

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "app/check.h"
#include "app/drop.h"
#include "app/gui/app_icon.h"
#include "app/gui/tile_viewer.h"
#include "app/jobs.h"
#include "app/repack.h"
#include "app/texts.h"

namespace tolvarin {
namespace {

constexpr int kClientWidth = 288;
constexpr int kClientHeight = 144;

QString WindowCaption(bool copierHeader) {
  return QString::fromUtf8(copierHeader ? texts::kWindowCaptionWithHeader : texts::kWindowCaption);
}

// The local files a drag carries; empty when it carries anything else too (text, a web link).
QStringList DraggedFiles(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr || !data->hasUrls()) {
    return paths;
  }
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) {
      return {};
    }
    // Qt spells local files with '/'; the core and its messages take the system's separator.
    paths.append(QDir::toNativeSeparators(url.toLocalFile()));
  }
  return paths;
}

QFont MemoFont() {
  // Pointer lines are columns of digits and want a fixed-pitch face. Where Courier New itself is
  // missing, the font configuration usually offers a metric-compatible face under its name (so
  // rows break where they always did); only when what comes back is not fixed-pitch does the
  // system's own fixed-pitch face take over.
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(11);
  if (!QFontInfo(font).fixedPitch()) {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
  }
  // A list is Windows-1251 text, Latin and Cyrillic: nothing in it needs shaping, and skipping it
  // makes laying out a very long line several times cheaper.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

// Rows are broken at word boundaries, as a memo with word wrap breaks them. Finding a word boundary
// in a line with none costs time that grows with the square of its length (a 1 MB line froze the
// window for minutes), so while the text holds a line longer than this, rows are broken anywhere
// instead: only that line's rows change, and no byte of the text.
constexpr int kLongLine = 2000;

bool HasLongLine(const QString& text) {
  qsizetype start = 0;
  while (start <= text.size()) {
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0) {
      end = text.size();
    }
    if (end - start > kLongLine) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

// One finding as the report lists it, in the user's words.
Prompts::CheckRow CheckRowOf(const CheckReport& report, const CheckFinding& finding) {
  const std::string_view level = texts::CheckLevelNames(finding.level).words;
  const std::string_view code = CheckCodeName(finding.code);
  QString line;
  if (finding.line >= 0) {
    line = QString::number(finding.line + 1) + QStringLiteral(": ") +
           QString::fromStdString(texts::Visible(CheckedLineLabel(report, finding.line)));
  }
  return {finding.level,
          QString::fromUtf8(level.data(), static_cast<qsizetype>(level.size())),
          QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())),
          line,
          QString::fromStdString(texts::Visible(texts::CheckFindingWords(report, finding))),
          finding.line};
}

}  // namespace

TForm1::TForm1(Prompts* prompts, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      ownPrompts_(prompts == nullptr ? std::make_unique<QtPrompts>(this) : nullptr),
      prompts_(prompts == nullptr ? *ownPrompts_ : *prompts),
      Memo1(new QPlainTextEdit(this)),
      MainMenu1(menuBar()),
      OpenDialog1(FileDialog::Kind::kOpen, prompts_),
      SaveDialog1(FileDialog::Kind::kSave, prompts_) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(WindowCaption(false));
  setWindowIcon(AppIcon());
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setFont(MemoFont());
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Memo1->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(Memo1);
  connect(Memo1->document(), &QTextDocument::contentsChange, this, &TForm1::FitWrapToLines);

  // The menu, once: every menu and item in display order, with its caption, object name, command
  // and whether it is enabled at start; an item goes into the menu made last. Captions carry no
  // access keys. Nothing reads an image before one is loaded; Save and Load pointers wait with the
  // rest of their menu although they do not need one. About is an item of the bar itself: a click
  // on it acts.
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  QWidget* under = MainMenu1;
  const auto menu = [this, &under](const char* caption, const char* name, bool enabled) {
    QMenu* added = MainMenu1->addMenu(QString::fromLatin1(caption));
    added->setObjectName(QString::fromLatin1(name));
    added->setEnabled(enabled);
    under = added;
    return added;
  };
  const auto item = [this, &under](const char* caption, const char* name, void (TForm1::*command)(),
                                   bool enabled) {
    auto* added = new QAction(QString::fromLatin1(caption), under);
    added->setObjectName(QString::fromLatin1(name));
    added->setEnabled(enabled);
    under->addAction(added);
    connect(added, &QAction::triggered, this, command);
    return added;
  };
  // clang-format off
  File1 =          menu("File", "File1", true);
  LoadROM1 =       item("Load ROM", "LoadROM1", &TForm1::LoadROM1Click, true);
  Pointers1 =      menu("Pointers", "Pointers1", false);
  Readpointers1 =  item("Read pointers", "Readpointers1", &TForm1::Readpointers1Click, true);
  Savepointers1 =  item("Save pointers", "Savepointers1", &TForm1::Savepointers1Click, true);
  Loadpointers1 =  item("Load pointers", "Loadpointers1", &TForm1::Loadpointers1Click, true);
  Checkpointers1 = item("Check pointers", "Checkpointers1", &TForm1::Checkpointers1Click, true);
  Viewpack1 =      item("View pack", "Viewpack1", &TForm1::Viewpack1Click, true);
  Compression1 =   menu("Compression", "Compression1", true);
  Decompress1 =    item("Decompress", "Decompress1", &TForm1::Decompress1Click, false);
  Compress1 =      item("Compress", "Compress1", &TForm1::Compress1Click, true);
  Repack1 =        item("Repack", "Repack1", &TForm1::Repack1Click, false);
  under = MainMenu1;
  About1 =         item("About", "About1", &TForm1::About1Click, true);
  // clang-format on

  // Files may be dropped anywhere on the window (see eventFilter).
  setAcceptDrops(true);
  Memo1->viewport()->installEventFilter(this);

  // The client area is fixed: the text area below the menu bar, nothing to resize or maximise.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  move(419, 250);
}

TForm1::~TForm1() = default;

QString TForm1::ListText() const {
  // Read block by block: QTextDocument::toPlainText would turn no-break spaces (byte A0 of a
  // list file) into plain ones, and a list must come back byte for byte.
  const QTextDocument* document = Memo1->document();
  QString text;
  text.reserve(document->characterCount());
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    if (block != document->begin()) {
      text += u'\n';
    }
    text += block.text();
  }
  // A line break typed with Shift+Enter stays inside its block; it is a line end all the same.
  text.replace(QChar::LineSeparator, u'\n');
  return text;
}

void TForm1::SetListText(const std::string& utf8Text) {
  QString text = QString::fromStdString(utf8Text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  // The wrap is chosen before the text goes in, so the text is laid out once, the right way; the
  // old text goes first, so that it is not laid out again in the new way.
  const bool anywhere = HasLongLine(text);
  if (anywhere != (Memo1->wordWrapMode() == QTextOption::WrapAnywhere)) {
    Memo1->clear();
    SetBreakAnywhere(anywhere);
  }
  Memo1->setPlainText(text);
}

void TForm1::SetBreakAnywhere(bool anywhere) {
  const QTextOption::WrapMode mode =
      anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
  if (Memo1->wordWrapMode() != mode) {
    Memo1->setWordWrapMode(mode);
  }
}

void TForm1::FitWrapToLines(int position, int /*charsRemoved*/, int charsAdded) {
  if (Memo1->wordWrapMode() == QTextOption::WrapAnywhere) {
    return;  // stays so until a list without long lines is loaded or read
  }
  // Typed or pasted text: only the lines it touched can have grown long.
  const QTextDocument* document = Memo1->document();
  const QTextBlock last = document->findBlock(position + charsAdded);
  for (QTextBlock block = document->findBlock(position); block.isValid(); block = block.next()) {
    if (block.length() - 1 > kLongLine) {
      SetBreakAnywhere(true);
      return;
    }
    if (block == last) {
      break;
    }
  }
}

void TForm1::LoadROM1Click() {
  RunCommand(prompts_, [this] {
    OpenDialog1.Title = QString::fromUtf8(texts::kLoadRomTitle);
    if (!OpenDialog1.Execute()) {
      return;
    }
    LoadRom(OpenDialog1.FileName.toStdString());
  });
}

void TForm1::LoadRom(const std::string& path) {
  // Assigned only after the whole file was read: a failed load leaves the previous image, its
  // size and its folder in place, so a later Decompress still writes beside that image.
  RomImage loaded = tolvarin::LoadRom(path);
  rom_ = std::move(loaded);
  romPath_ = path;
  // The caption says when offsets are counted after a copier header, so that the user knows which
  // reading of the file is in force; without one it stays the program's own.
  setWindowTitle(WindowCaption(rom_.HasCopierHeader()));
  // The list in the text area stays; it now refers to the new image.
  Pointers1->setEnabled(true);
  Decompress1->setEnabled(true);
  Repack1->setEnabled(true);
}

void TForm1::Readpointers1Click() {
  RunCommand(prompts_, [this] {
    // The table is read first: an image without a readable table keeps the lines shown now.
    const std::string text = PointerListText(rom_);
    SetListText(text);
  });
}

void TForm1::Savepointers1Click() {
  RunCommand(prompts_, [this] {
    SaveDialog1.Title = QString::fromUtf8(texts::kSavePointersTitle);
    if (!SaveDialog1.Execute()) {
      return;
    }
    // The loaded image is never overwritten by a list.
    SavePointerList(SaveDialog1.FileName.toStdString(), ListText().toStdString(), romPath_);
  });
}

void TForm1::Loadpointers1Click() {
  RunCommand(prompts_, [this] {
    OpenDialog1.Title = QString::fromUtf8(texts::kLoadPointersTitle);
    if (!OpenDialog1.Execute()) {
      return;
    }
    SetListText(LoadPointerList(OpenDialog1.FileName.toStdString()));
  });
}

void TForm1::Checkpointers1Click() {
  RunCommand(prompts_, [this] {
    // The lines as Decompress takes them, so a line with no error here extracts; an empty area
    // means the image's own table, as for Repack.
    const std::vector<std::string> lines = ListLines(ListText().toStdString());
    const auto report = std::make_shared<const CheckReport>(
        lines.empty() ? CheckPointerTable(rom_) : CheckPointerList(rom_, lines));
    const QString summary = QString::fromStdString(CheckSummaryText(report->summary));
    if (report->findings.empty()) {
      prompts_.ShowMessage(QString::fromStdString(
          report->lines.empty() ? texts::CheckNoLines(summary.toStdString())
                                : texts::CheckNothingFound(summary.toStdString())));
      return;
    }
    // Each finding worded when the report shows it: the report keeps the findings as values.
    const Prompts::CheckRows rows = {
        static_cast<int>(report->findings.size()), [report](int index) {
          return CheckRowOf(*report, report->findings[static_cast<std::size_t>(index)]);
        }};
    prompts_.ShowCheckReport(rows, summary, [this](int line) { SelectListLine(line); });
  });
}

void TForm1::SelectListLine(int line) {
  // ListText() has one character for every position of the document (blocks joined by one
  // line end, a typed line separator standing for one), so its offsets are cursor positions.
  const QString text = ListText();
  qsizetype start = 0;
  for (int n = 0; n < line; ++n) {
    start = text.indexOf(u'\n', start);
    if (start < 0) {
      return;
    }
    ++start;
  }
  qsizetype end = text.indexOf(u'\n', start);
  if (end < 0) {
    end = text.size();
  }
  if (start == text.size() && line > 0) {
    return;  // past the last line
  }
  QTextCursor cursor(Memo1->document());
  cursor.setPosition(static_cast<int>(start));
  cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
  Memo1->setTextCursor(cursor);
  Memo1->ensureCursorVisible();
  activateWindow();
  Memo1->setFocus();
}

void TForm1::Viewpack1Click() {
  RunCommand(prompts_, [this] {
    // The line under the text cursor, as Decompress takes lines: a whole line however the text
    // area wraps it on screen, ended by a line break typed with Shift+Enter as by any other.
    const QTextCursor cursor = Memo1->textCursor();
    const QString block = cursor.block().text();
    const int at = cursor.positionInBlock();
    const int start = at == 0 ? 0 : block.lastIndexOf(QChar::LineSeparator, at - 1) + 1;
    const int end = block.indexOf(QChar::LineSeparator, at);
    const QString line = block.mid(start, end < 0 ? -1 : end - start);
    std::vector<std::uint8_t> pack = UnpackLine(rom_, line.toStdString());
    if (viewer_ == nullptr) {
      viewer_ = new TileViewer(prompts_, this);
    }
    viewer_->ShowPack(line, std::move(pack), QString::fromStdString(rom_.RomFolder()), romPath_,
                      PackFileOfLine(rom_, line.toStdString()));
    viewer_->show();
    viewer_->raise();
    viewer_->activateWindow();
  });
}

void TForm1::Decompress1Click() {
  RunCommand(prompts_, [this] {
    // Lines are taken by their line breaks: a long hand-typed line is one line however the text
    // area wraps it on screen.
    const std::vector<std::string> lines = ListLines(ListText().toStdString());
    const int count = ExtractPacks(rom_, lines, PacksFolderOf(rom_), {romPath_});
    prompts_.ShowMessage(QString::fromStdString(texts::Extracted(count)));
  });
}

void TForm1::Compress1Click() {
  RunCommand(prompts_, [this] {
    OpenDialog1.Title = QString::fromUtf8(texts::kCompressOpenTitle);
    if (!OpenDialog1.Execute()) {
      return;
    }
    const std::string input = OpenDialog1.FileName.toStdString();
    const auto packed = PackFile(input);
    // A title of its own: the one Save pointers leaves behind would ask for a list file.
    SaveDialog1.Title = QString::fromUtf8(texts::kCompressSaveTitle);
    if (!SaveDialog1.Execute()) {
      return;
    }
    SavePackedFile(SaveDialog1.FileName.toStdString(), packed, input);
  });
}

void TForm1::Repack1Click() {
  RunCommand(prompts_, [this] {
    const std::optional<QString> folder = prompts_.AskFolderName(
        QString::fromUtf8(texts::kRepackFolderTitle), QString::fromStdString(PacksFolderOf(rom_)));
    if (!folder) {
      return;
    }
    SaveDialog1.Title = QString::fromUtf8(texts::kRepackSaveTitle);
    // The new image goes beside the image, never among the packs it is made from (the job refuses
    // an output over a pack file it reads): start there unless a name outside the packs was chosen.
    const QString lastFolder = QFileInfo(SaveDialog1.FileName).absolutePath();
    if (SaveDialog1.FileName.isEmpty() ||
        QFileInfo(lastFolder).canonicalFilePath() == QFileInfo(*folder).canonicalFilePath()) {
      SaveDialog1.FileName = QString::fromStdString(rom_.RomFolder());
    }
    if (!SaveDialog1.Execute()) {
      return;
    }
    // The text area's lines, as Decompress takes them; an empty area means the image's own table.
    const std::vector<std::string> shown = ListLines(ListText().toStdString());
    std::optional<std::vector<std::string>> lines;
    if (!shown.empty()) {
      lines = shown;
    }
    RepackOutputs outputs;
    outputs.romPath = romPath_;
    outputs.outPath = SaveDialog1.FileName.toStdString();
    outputs.bpsPath = PatchPathBeside(outputs.outPath, ".bps");
    outputs.ipsPath = PatchPathBeside(outputs.outPath, ".ips");
    const std::vector<std::string> report =
        Repack(rom_, lines, folder->toStdString(), outputs, RepackOptions{});
    QStringList text;
    for (const std::string& line : report) {
      text.append(QString::fromStdString(line));
    }
    // The image in memory stays the one loaded; the new one is only on disk.
    prompts_.ShowReport(text.join(u'\n'));
  });
}

void TForm1::About1Click() {
  RunCommand(prompts_, [this] { prompts_.ShowMessage(QString::fromUtf8(texts::kAboutText)); });
}

void TForm1::OpenFiles(const QStringList& paths) {
  RunCommand(prompts_, [this, &paths] {
    std::vector<std::string> utf8Paths;
    for (const QString& path : paths) {
      utf8Paths.push_back(path.toStdString());
    }
    const DroppedFile file = ClassifyDrop(utf8Paths);
    if (file.kind == DroppedKind::kImage) {
      LoadRom(file.path);
    } else {
      SetListText(LoadPointerList(file.path));
    }
  });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo1->viewport()) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!DraggedFiles(drag->mimeData()).isEmpty()) {
          drag->acceptProposedAction();
          return true;
        }
        break;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = DraggedFiles(drop->mimeData());
        if (!files.isEmpty()) {
          drop->acceptProposedAction();
          OpenFiles(files);
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!DraggedFiles(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
  }
}

void TForm1::dropEvent(QDropEvent* event) {
  const QStringList files = DraggedFiles(event->mimeData());
  if (!files.isEmpty()) {
    event->acceptProposedAction();
    OpenFiles(files);
  }
}

}  // namespace tolvarin
