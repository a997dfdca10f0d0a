// Reading a job's input file whole, with the failure in the user's words. For the jobs in app/.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/texts.h"
#include "base/byte_buffer.h"
#include "base/files.h"

namespace tolvarin {

// The whole file. A failure throws FileError (DataError for a file of 2 GiB or more) worded in
// `voice`: the short I/O words for the image and the files to pack or unpack, the named-file form
// for lists, palettes and pack files.
std::vector<std::uint8_t> ReadInputFile(const std::string& path, texts::FileVoice voice);

// The same into a buffer the read fills directly (no zero-filling first), for large inputs that
// are only read: the files to pack and unpack.
ByteBuffer ReadInputFileUnfilled(const std::string& path, texts::FileVoice voice);

// An input file read from its start piece by piece, for files too large to hold whole. Failures
// throw as ReadInputFile's do, in the same words.
class InputFile {
 public:
  // Opens the file; what ReadInputFile would refuse before reading fails here.
  InputFile(const std::string& path, texts::FileVoice voice);

  // The file's size when it was opened.
  std::uint64_t size() const { return reader_.size(); }
  // Fills all of `bytes` with the file's next bytes.
  void Read(std::span<std::uint8_t> bytes);

 private:
  FileReader reader_;
  texts::FileVoice voice_;
};

}  // namespace tolvarin
