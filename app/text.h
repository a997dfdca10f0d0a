// Text through tables: `tolvarin text` dumps a file's bytes as a script, `tolvarin untext` puts an
// edited script back, and the pack viewer shows a pack through a table. The formats and the
// encoder are text/'s; this reads and writes the files and words the faults.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/insert.h"
#include "text/table.h"

namespace tolvarin {

// Reads a table file whole. A file that cannot be read fails as a list file does; a table with a
// bad line, a key given twice or "<$" in a text throws DataError naming the file and the line(s)
// (texts::TableFailure).
Table LoadTable(const std::string& path);

// The script of `bytes` through `table`; `baseOffset` is the offset of bytes[0] in its file.
std::string TextScript(const Table& table, std::span<const std::uint8_t> bytes,
                       std::int64_t baseOffset);

// What `tolvarin text` is asked for.
struct TextJob {
  std::string inputPath;
  std::string tablePath;
  std::int32_t skip = 0;
  std::optional<std::int32_t> length;  // nothing: to the input's end
  std::string outputPath;              // empty: the script is only returned
};

// `tolvarin text`: reads the input and the table, dumps the range and returns the script; with an
// output path, also writes it there atomically. A range past the input's end throws DataError;
// an output that is the input or the table is refused before anything is read.
std::string DumpText(const TextJob& job);

// --pad's value: hex bytes, filled in repeatedly; nothing when `text` is not that.
std::optional<std::vector<std::uint8_t>> ParsePad(std::string_view text);

// What `tolvarin untext` is asked for.
struct UntextJob {
  std::string scriptPath;
  std::string inputPath;
  std::string tablePath;
  std::string outputPath;  // empty: the input is replaced
  bool resize = false;
  std::vector<std::uint8_t> pad{0x00};
};

struct UntextResult {
  std::string outputPath;
  std::int64_t changed = 0;
  std::vector<BlockMove> blocks;
  // The report for the user: how many blocks were written and, with resize, each one's old and
  // new offset.
  std::string report;
};

// `tolvarin untext`: reads the script, the input and the table and writes the input with the
// script's text put back (see text/insert.h) atomically to the output, which replaces the input
// unless another file is named. Every fault throws DataError in texts::InsertFailure's words
// before anything is written; an output that is the script or the table is refused first.
UntextResult Untext(const UntextJob& job);

}  // namespace tolvarin
