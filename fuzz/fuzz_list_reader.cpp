// Any bytes read as a list file give text whose every line end is CR LF, with no lone CR or LF
// and no NUL left, and lines that hold no line-end byte at all. The text also has to go back to
// the same bytes: those before the first NUL, with each lone CR and lone LF made CR LF.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "rom/list_text.h"

using tolvarin::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string text = tolvarin::ListTextFromFileBytes(bytes);

  for (std::size_t i = 0; i < text.size(); ++i) {
    Check(text[i] != '\0', "NUL in the list text");
    if (text[i] == '\r') {
      Check(i + 1 < text.size() && text[i + 1] == '\n', "lone CR in the list text");
    }
    if (text[i] == '\n') {
      Check(i > 0 && text[i - 1] == '\r', "lone LF in the list text");
    }
  }

  const std::vector<std::string> lines = tolvarin::SplitListLines(text);
  for (const std::string& line : lines) {
    Check(line.find_first_of("\r\n") == std::string::npos, "a line holds CR or LF");
  }
  // Joining puts CR LF after every line, so it gives the text back with a final line end.
  const bool endsWithLineEnd = text.empty() || text.ends_with("\r\n");
  Check(tolvarin::JoinListLines(lines) == (endsWithLineEnd ? text : text + "\r\n"),
        "split and join do not give the text back");

  std::vector<std::uint8_t> expected;
  for (std::size_t i = 0; i < size && data[i] != 0; ++i) {
    if (data[i] == '\r' || data[i] == '\n') {
      expected.push_back('\r');
      expected.push_back('\n');
      if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') {
        ++i;
      }
    } else {
      expected.push_back(data[i]);
    }
  }
  const tolvarin::ListFileEncoding saved = tolvarin::ListFileBytesFromText(text);
  Check(!saved.refused, "a loaded text was refused");
  Check(saved.bytes == expected, "saving the text does not give the file's bytes back");
  return 0;
}
