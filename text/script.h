// Dumping bytes as text through a table, and the script that holds the text.
//
// The dumper matches at each place the longest key that fits in the bytes it is given; a byte no
// key starts is written <$XX> (two upper-case hex digits). An end token ends an entry. A script
// (UTF-8, LF) holds one block per entry: a line @OFFSET (hex, the entry's offset) and then the
// entry's text. After a line break token's text the script breaks the line; those breaks are for
// reading only, and a script's line breaks mean nothing when it is read back. A text line that
// would start with '@' (a token whose text starts with it, at the start of a line) is written as
// that token's bytes in the <$XX> form instead, so that only block headers start with '@'.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/table.h"

namespace tolvarin {

// One token of a dump: `length` bytes at `start` read as table entry `entry`, or, with entry -1,
// one byte no key starts.
struct Token {
  std::size_t start = 0;
  std::size_t length = 0;
  std::int32_t entry = -1;
};

// The token at bytes[pos] (pos < bytes.size()): the longest key that fits in `bytes`.
Token MatchAt(const Table& table, std::span<const std::uint8_t> bytes, std::size_t pos);

// Appends the token's text as a dump writes it: <$XX> for a byte no key starts; at the start of a
// line (`lineStart`), the key's bytes as <$XX> each when the text starts with '@'; else the text.
void AppendTokenText(std::string& out, const Table& table, std::span<const std::uint8_t> bytes,
                     const Token& token, bool lineStart);

// One entry of a dump: its offset, its length in bytes and its text, with a line break ('\n')
// after every line break token's text, as a script shows it.
struct DumpedEntry {
  std::int64_t offset = 0;
  std::size_t length = 0;
  std::string text;
};

// Dumps all of `bytes`, entry after entry; `baseOffset` is the offset of bytes[0] in the file.
std::vector<DumpedEntry> DumpEntries(const Table& table, std::span<const std::uint8_t> bytes,
                                     std::int64_t baseOffset);

// The first entry of `bytes`: its text without the reading line breaks, and its length (up to
// and including the first end token, or all of `bytes`). The entry starts a line.
std::pair<std::string, std::size_t> DumpEntry(const Table& table,
                                              std::span<const std::uint8_t> bytes);

// The script of a dump: "@OFFSET\n" (at least six hex digits) and the text, ended by a line end.
std::string ScriptText(const std::vector<DumpedEntry>& entries);

// One block of a script: the text of its lines joined without the line breaks.
struct ScriptBlock {
  std::int64_t offset = 0;
  std::string text;
  std::int64_t headerLine = 0;  // the @OFFSET line, from 1
  // Where each of the block's text lines starts in `text`, with its line number in the script,
  // so that a place in `text` can be named by line and column.
  std::vector<std::pair<std::size_t, std::int64_t>> lines;
};

enum class ScriptStatus {
  kOk,
  kBadHeader,        // a line starting with '@' that is not @ and hex digits up to 7FFFFFFF
  kTextBeforeBlock,  // a non-empty line before the first @OFFSET
};

struct ScriptRead {
  std::vector<ScriptBlock> blocks;
  ScriptStatus status = ScriptStatus::kOk;
  std::int64_t line = 0;  // of the fault
};

// Reads a script's bytes (decoded as a table file is; CR LF, CR and LF all end a line). Blocks
// come in the order the script gives them; their order and offsets are the inserter's to judge.
ScriptRead ReadScript(std::span<const std::uint8_t> fileBytes);

// Where `place` (a byte offset into block.text) stands in the script: its line and its column,
// counted in characters from 1. A place at the end of a line is the next line's start.
std::pair<std::int64_t, std::int64_t> ScriptPlace(const ScriptBlock& block, std::size_t place);

}  // namespace tolvarin
