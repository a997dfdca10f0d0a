// The window's part of the support library (Qt, header-only): synthetic images as QByteArray, Qt
// file helpers and the one scripted stand-in for the window's dialogs and message boxes
// (FakePrompts), shared by the window's tests, the tests of the tool against the window, the
// window's benchmark and the screenshot helper.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include "app/gui/prompts.h"
#include "tests/support/images.h"

namespace tolvarin::test {

using testing::kTableOffset;
using testing::Record;

struct PlacedPack {
  int offset;
  QByteArray bytes;
};

// An image just big enough for its table: zeros, the packs at their offsets (which must lie
// before the table), then the records from kTableOffset on, ended by FF FF unless `withEnd` is
// false, in which case the image stops right after the last record.
inline QByteArray MakeImage(const std::vector<Record>& records,
                            const std::vector<PlacedPack>& packs = {}, bool withEnd = true) {
  const std::vector<std::uint8_t> table = testing::ImageWithTable(records, 0, withEnd);
  QByteArray image(reinterpret_cast<const char*>(table.data()),
                   static_cast<qsizetype>(table.size()));
  for (const PlacedPack& pack : packs) {
    image.replace(pack.offset, pack.bytes.size(), pack.bytes);
  }
  return image;
}

// A path or text of the standard library's as Qt's (UTF-8 to UTF-16).
inline QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The file's bytes, or nothing when it cannot be opened (it does not exist).
inline std::optional<QByteArray> ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  return file.readAll();
}

// The file's bytes for comparing in a test; a missing file reads as a text saying so.
inline QByteArray FileBytes(const QString& path) {
  return ReadBytes(path).value_or(QByteArray("(no such file)"));
}

struct Ask {
  QString title;
  QString startName;
};

// Answers file dialogs from a script and records everything the window asked or showed. A dialog
// the script did not expect is answered with a cancel and counted in `unexpected`.
class FakePrompts : public Prompts {
 public:
  std::deque<std::optional<QString>> openAnswers;
  std::deque<std::optional<QString>> saveAnswers;
  std::deque<std::optional<QString>> folderAnswers;
  std::vector<Ask> openAsks;
  std::vector<Ask> saveAsks;
  std::vector<Ask> folderAsks;
  std::deque<bool> yesNoAnswers;  // an unscripted question is answered No and counted unexpected
  QStringList questions;
  QStringList messages;
  QStringList reports;
  QStringList errors;
  int unexpected = 0;
  // The last check report shown, and how to double-click one of its findings.
  struct CheckReportShown {
    CheckRows rows;
    QString summary;
    std::function<void(int)> selectLine;
  };
  std::vector<CheckReportShown> checkReports;

  std::optional<QString> AskOpenFileName(const QString& title, const QString& startName) override {
    openAsks.push_back({title, startName});
    return Next(openAnswers);
  }
  std::optional<QString> AskSaveFileName(const QString& title, const QString& startName) override {
    saveAsks.push_back({title, startName});
    return Next(saveAnswers);
  }
  std::optional<QString> AskFolderName(const QString& title, const QString& startFolder) override {
    folderAsks.push_back({title, startFolder});
    return Next(folderAnswers);
  }
  void ShowMessage(const QString& text) override { messages.append(text); }
  bool AskYesNo(const QString& question) override {
    questions.append(question);
    if (yesNoAnswers.empty()) {
      ++unexpected;
      return false;
    }
    const bool yes = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return yes;
  }
  void ShowReport(const QString& text) override { reports.append(text); }
  void ShowError(const QString& text) override { errors.append(text); }
  void ShowCheckReport(const CheckRows& rows, const QString& summary,
                       std::function<void(int)> selectLine) override {
    checkReports.push_back({rows, summary, std::move(selectLine)});
  }

 private:
  std::optional<QString> Next(std::deque<std::optional<QString>>& answers) {
    if (answers.empty()) {
      ++unexpected;
      return std::nullopt;
    }
    const bool chosen = answers.front().has_value();
    const QString name = chosen ? *answers.front() : QString();
    answers.pop_front();
    if (!chosen) {
      return std::nullopt;
    }
    return name;
  }
};

}  // namespace tolvarin::test
