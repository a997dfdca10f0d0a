// Text through a table, for any table file and any bytes: the input's first byte says how long
// the table file is, the table is those bytes, and the bytes after it are the data. When the table
// reads, then
// - the dump agrees with a plain reader that tries every entry at every place (the tests' model,
//   tests/support/text_tables.h);
// - the unedited script puts the data back byte for byte, in place and with --resize;
// - the first entry's text, encoded afresh, is found, is no longer than the entry's own bytes,
//   and reads back as the same text.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tests/support/text_tables.h"
#include "text/encode.h"
#include "text/insert.h"
#include "text/script.h"
#include "text/table.h"

namespace {

using tolvarin::fuzz::Check;

std::string WithoutLineBreaks(std::string text) {
  std::erase(text, '\n');
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::size_t tableSize = std::min<std::size_t>(data[0] * 4u, size - 1);
  const std::vector<std::uint8_t> tableFile(data + 1, data + 1 + tableSize);
  std::vector<std::uint8_t> bytes(data + 1 + tableSize, data + size);
  if (bytes.size() > 1024) {
    bytes.resize(1024);
  }
  const tolvarin::TableRead read = tolvarin::ReadTable(tableFile);
  if (!read.table) {
    return 0;
  }
  const tolvarin::Table& table = *read.table;
  std::vector<tolvarin::testing::TableLine> lines;
  for (const tolvarin::TableEntry& entry : table.Entries()) {
    const char kind = entry.kind == tolvarin::TokenKind::kEnd         ? '/'
                      : entry.kind == tolvarin::TokenKind::kLineBreak ? '*'
                                                                      : 0;
    lines.push_back({entry.key, entry.text, kind});
  }

  const std::vector<tolvarin::DumpedEntry> entries = tolvarin::DumpEntries(table, bytes, 0);
  const std::string script = tolvarin::ScriptText(entries);
  Check(script == tolvarin::testing::PlainScript(lines, bytes, 0),
        "the dump differs from the plain reader's");

  const tolvarin::ScriptRead blocks =
      tolvarin::ReadScript(std::vector<std::uint8_t>(script.begin(), script.end()));
  Check(blocks.status == tolvarin::ScriptStatus::kOk, "the dump's own script is refused");
  for (const bool resize : {false, true}) {
    const tolvarin::InsertResult back =
        tolvarin::InsertScript(table, blocks.blocks, bytes, {resize, {0x00}});
    Check(!back.fault.has_value(), "the unedited script is refused");
    Check(back.bytes == bytes, "the unedited script does not give the data back");
  }

  if (!entries.empty()) {
    const std::string text = WithoutLineBreaks(entries.front().text);
    const tolvarin::Encoding encoding = tolvarin::EncodeText(table, text, {});
    Check(encoding.status == tolvarin::EncodeStatus::kOk, "a dumped text has no encoding");
    Check(encoding.bytes.size() <= entries.front().length, "the encoding is longer than the data");
    Check(tolvarin::DumpEntry(table, encoding.bytes).first == text,
          "the encoding reads back as another text");
    Check(tolvarin::DumpEntry(table, encoding.bytes).second == encoding.bytes.size(),
          "the encoding holds an end token before its end");
  }
  return 0;
}
