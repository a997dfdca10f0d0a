/*
 * Turns a failed file read into words in one of two voices, chosen by the caller. The named voice
 * gives the full path and the system's reason; the short voice gives the run-time library's bare
 * words. Also words a failed write to standard output, and outputs that would overwrite an input
 * or collide with each other.
 */
#include "app/texts/files.h"

#include <cerrno>

#include "app/texts/mechanics.h"
#include "base/error.h"

namespace tolvarin::texts {
namespace {

// "<what> "<full path>". <reason>"
std::string NamedFile(std::string_view what, const std::string& path, std::string_view reason) {
  std::string text(what);
  text += " \"";
  text += Visible(FullPath(path));
  text += "\". ";
  text += reason;
  return text;
}

// The run-time library's words for a failed open.
std::string ShortOpenWords(int errorNumber) {
  // ENOENT and ENOTDIR both mean the path leads to no file, so both give the not-found words.
  // EACCES and EPERM both give "Access denied". Any other number falls back to the system's
  // reason.
  switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
      return std::string(msg::kFileNotFound);
    case EACCES:
    case EPERM:
      return "Access denied";
    default:
      return SystemReason(errorNumber);
  }
}

}  // namespace

std::string ReadFailure(const FileFailure& failure, FileVoice voice) {
  const bool named = voice == FileVoice::kNamedFile;
  switch (failure.step) {
    case FileFailure::Step::kOpen:
      return named ? NamedFile("Cannot open file", failure.path, SystemReason(failure.errorNumber))
                   : ShortOpenWords(failure.errorNumber);
    case FileFailure::Step::kRead:
      return named ? NamedFile("Cannot read file", failure.path, SystemReason(failure.errorNumber))
                   : SystemReason(failure.errorNumber);
    // The not-regular and too-large steps ignore the voice and always name the file.
    case FileFailure::Step::kNotRegular:
      return NamedFile("Cannot open file", failure.path, "Not a regular file");
    case FileFailure::Step::kTooLarge:
      // The size agrees with its noun through CountOf: 3000000000 ends in 00, so it reads
      // "3000000000 байт".
      return "Файл \"" + Visible(FullPath(failure.path)) + "\" слишком велик (" +
             CountOf(failure.size, kBytes) + "): программа работает только с файлами меньше 2 ГиБ.";
    // A short read, and any step value outside the enum, ends up at the read-beyond-end words
    // after the switch, in either voice.
    case FileFailure::Step::kShortRead:
      break;
  }
  return std::string(msg::kReadBeyondEnd);
}

std::string StdoutFailure(int errorNumber) {
  return "Cannot write to standard output. " + SystemReason(errorNumber);
}

std::string OutputIsInput(std::string_view outputFullPath, std::string_view inputFullPath) {
  std::string text = "Файл \"";
  text.append(Visible(outputFullPath))
      .append("\" — это входной файл \"")
      .append(Visible(inputFullPath));
  text += "\": запись в него уничтожила бы исходные данные. Выберите другое имя.";
  return text;
}

std::string OutputsCoincide(std::string_view path) {
  return "В файл " + Visible(path) + " просят записать два разных результата.";
}

}  // namespace tolvarin::texts
