// Unit1: the program's one window. A menu runs the commands; a text area holds the pointer list,
// one pointer line per line, which the user may edit by hand. The commands' work is done by the
// Qt-free core (app/jobs.h); the window only asks for file names, shows messages and moves
// text in and out of the text area.
#pragma once

#include <memory>
#include <string>

#include <QMainWindow>
#include <QString>

#include "app/gui/prompts.h"
#include "app/jobs.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

namespace tolvarin {

class TileViewer;

class TForm1 : public QMainWindow {
  Q_OBJECT

  // Declared first: the dialogs below are built on them.
  std::unique_ptr<Prompts> ownPrompts_;
  Prompts& prompts_;

 public:
  // Dialogs and message boxes go through `prompts`; without one the window uses Qt's own.
  explicit TForm1(Prompts* prompts = nullptr, QWidget* parent = nullptr);
  ~TForm1() override;

  // The pointer list as the text area holds it: its lines joined by "\n", every character as
  // typed or loaded (the line breaks that word wrap makes on screen are not in it).
  QString ListText() const;

  QPlainTextEdit* Memo1;
  QMenuBar* MainMenu1;
  FileDialog OpenDialog1;  // Load ROM, Load pointers and Compress's input
  FileDialog SaveDialog1;  // Save pointers and Compress's output

  QMenu* File1;
  QAction* LoadROM1;
  QMenu* Pointers1;  // disabled, with its whole submenu, until an image is loaded
  QAction* Readpointers1;
  QAction* Savepointers1;
  QAction* Loadpointers1;
  QAction* Checkpointers1;  // enabled with Read pointers
  QAction* Viewpack1;
  QMenu* Compression1;
  QAction* Decompress1;  // disabled until an image is loaded
  QAction* Compress1;
  QAction* Repack1;  // enabled with Decompress
  QAction* About1;   // an item of the bar itself: clicking it acts

 public slots:
  // Each command runs to its end or stops at its first failure, whose message then shows in
  // the error box; the window goes on either way.
  void LoadROM1Click();
  void Readpointers1Click();
  void Savepointers1Click();
  void Loadpointers1Click();
  void Checkpointers1Click();
  void Viewpack1Click();
  void Decompress1Click();
  void Compress1Click();
  void Repack1Click();
  void About1Click();

  // Files dropped on the window, or named on its command line: one image is loaded as Load ROM
  // loads it, one pointer list as Load pointers loads it, with the same messages (app/drop.h
  // decides which). Several files, a folder or a small file that is no list are refused with a
  // message, and nothing changes.
  void OpenFiles(const QStringList& paths);

 protected:
  // Drops land on the text area, which fills the window, or on the menu bar; both come here. A
  // drag of anything but local files is not taken, so text can still be dragged into the list.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Replaces the text area's text in one go. Accepts CR LF, CR or LF as line ends.
  void SetListText(const std::string& utf8Text);
  // Rows break anywhere once a very long line is in the text, and at word boundaries again when a
  // list without one is loaded or read.
  void SetBreakAnywhere(bool anywhere);
  void FitWrapToLines(int position, int charsRemoved, int charsAdded);

  // Selects the list's line `line` (from 0, as the lines are split) in the text area and scrolls
  // it into view; a line past the end selects nothing.
  void SelectListLine(int line);

  // Load ROM's work once it has a file name: the image is replaced only when the whole file was
  // read, and then the commands that need an image are enabled.
  void LoadRom(const std::string& path);

  // Replaced only by a load that read the whole file, so the image, its size and its folder
  // always belong together.
  RomImage rom_;
  std::string romPath_;  // the file rom_ came from: Repack never writes over it

  // The pack viewer, made by the first View pack and kept (hidden when closed) for the next.
  TileViewer* viewer_ = nullptr;

 public:
  // The pack viewer, or null before the first View pack.
  TileViewer* Viewer() const { return viewer_; }
};

}  // namespace tolvarin
