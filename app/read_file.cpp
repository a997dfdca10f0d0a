/*
 * Turns base/files.h reads into throws worded for the user. The whole-file readers and the
 * piecewise InputFile all send any failure through ThrowReadFailure, so every read fails in the
 * same words.
 */
#include "app/read_file.h"

#include <optional>

#include "base/error.h"
#include "base/files.h"

namespace tolvarin {
namespace {

// A file refused as too large throws DataError and every other failure throws FileError, both
// worded by texts::ReadFailure in the caller's voice.
[[noreturn]] void ThrowReadFailure(const FileFailure& failure, texts::FileVoice voice) {
  const std::string words = texts::ReadFailure(failure, voice);
  if (failure.step == FileFailure::Step::kTooLarge) {
    throw DataError(words);
  }
  throw FileError(words);
}

}  // namespace

std::vector<std::uint8_t> ReadInputFile(const std::string& path, texts::FileVoice voice) {
  std::vector<std::uint8_t> bytes;
  if (const std::optional<FileFailure> failure = ReadWholeFile(path, bytes)) {
    ThrowReadFailure(*failure, voice);
  }
  return bytes;
}

ByteBuffer ReadInputFileUnfilled(const std::string& path, texts::FileVoice voice) {
  ByteBuffer bytes;
  if (const std::optional<FileFailure> failure = ReadWholeFileUnfilled(path, bytes)) {
    ThrowReadFailure(*failure, voice);
  }
  return bytes;
}

// The voice is kept so that later Read failures are worded as Open's failure would be.
InputFile::InputFile(const std::string& path, texts::FileVoice voice) : voice_(voice) {
  if (const std::optional<FileFailure> failure = reader_.Open(path)) {
    ThrowReadFailure(*failure, voice_);
  }
}

void InputFile::Read(std::span<std::uint8_t> bytes) {
  if (const std::optional<FileFailure> failure = reader_.Read(bytes)) {
    ThrowReadFailure(*failure, voice_);
  }
}

}  // namespace tolvarin
