/*
 * Turns bytes into script text through a table's key trie, and reads such scripts back into
 * blocks. MatchAt finds the longest key at a place. AppendTokenText writes that token. DumpEntries
 * and DumpEntry loop over the two, cutting entries at end tokens and tracking whether the next
 * token starts a script line. ScriptText frames each dumped entry with an @OFFSET header line.
 * ReadScript parses those headers back into blocks and records where each text line begins, so
 * that ScriptPlace can turn a byte place in a block's joined text into a script line and character
 * column.
 */
#include "text/script.h"

#include "base/unicode.h"
#include "text/text_file.h"

namespace tolvarin {
namespace {

// Upper-case digits indexed by a nibble value from 0 to 15, shared by the byte markers and the
// offset headers.
constexpr char kHex[] = "0123456789ABCDEF";

// Writes the high nibble first, so 0x8F becomes <$8F>.
void AppendByte(std::string& out, std::uint8_t byte) {
  out += "<$";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
  out += '>';
}

}  // namespace

// Walks the trie from the root one byte at a time and remembers the last node where a key ended,
// so a longer key wins over its prefixes. With keys 80 and 8081 and bytes 80 81 82, the walk
// records length 1, then length 2, then finds no child for 82 and stops. With no matching key the
// token stays one byte long with entry -1.
Token MatchAt(const Table& table, std::span<const std::uint8_t> bytes, std::size_t pos) {
  const std::vector<Table::KeyNode>& nodes = table.KeyNodes();
  Token token{pos, 1, -1};
  std::int32_t node = 0;
  for (std::size_t i = pos; i < bytes.size(); ++i) {
    node = nodes[node].child[bytes[i]];
    if (node < 0) {
      break;
    }
    // A node that is only a prefix of longer keys leaves the token as it was, so a walk that dies
    // after a bare prefix falls back to the last full key.
    if (nodes[node].entry >= 0) {
      token.length = i + 1 - pos;
      token.entry = nodes[node].entry;
    }
  }
  return token;
}

void AppendTokenText(std::string& out, const Table& table, std::span<const std::uint8_t> bytes,
                     const Token& token, bool lineStart) {
  // bytes[token.start] is in range because MatchAt sets start to a pos inside the bytes.
  if (token.entry < 0) {
    AppendByte(out, bytes[token.start]);
    return;
  }
  const TableEntry& entry = table.Entries()[token.entry];
  // At a line start an '@' text would read back as a block header, so its key is written as
  // markers instead; elsewhere on a line the '@' text is written as it is.
  if (lineStart && entry.text.starts_with('@')) {
    for (const std::uint8_t byte : entry.key) {
      AppendByte(out, byte);
    }
    return;
  }
  out += entry.text;
}

std::vector<DumpedEntry> DumpEntries(const Table& table, std::span<const std::uint8_t> bytes,
                                     std::int64_t baseOffset) {
  std::vector<DumpedEntry> entries;
  std::size_t pos = 0;
  // Each pass of the outer loop makes one entry. The inner loop runs until an end token or the end
  // of the bytes, so a last entry without an end token takes all remaining bytes.
  while (pos < bytes.size()) {
    DumpedEntry entry;
    // For example, a baseOffset of 0x1000 and an entry starting at pos 12 give an offset of
    // 0x100C.
    entry.offset = baseOffset + static_cast<std::int64_t>(pos);
    const std::size_t start = pos;
    // Every entry starts a script line, since ScriptText puts it right after its header line.
    bool lineStart = true;
    while (pos < bytes.size()) {
      const Token token = MatchAt(table, bytes, pos);
      AppendTokenText(entry.text, table, bytes, token, lineStart);
      // token.length is at least 1, so the loop always advances.
      pos += token.length;
      const TokenKind kind =
          token.entry < 0 ? TokenKind::kNormal : table.Entries()[token.entry].kind;
      // Only a line break token makes the next token a line start; the '\n' is added for reading
      // and belongs to no token.
      lineStart = kind == TokenKind::kLineBreak;
      if (lineStart) {
        entry.text += '\n';
      }
      if (kind == TokenKind::kEnd) {
        break;
      }
    }
    // The length includes the end token's bytes.
    entry.length = pos - start;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Shares DumpEntries' inner loop and its line-start rule for '@' texts, but adds no '\n' after
// line break tokens. Its text is therefore the first DumpedEntry's text with those breaks removed.
std::pair<std::string, std::size_t> DumpEntry(const Table& table,
                                              std::span<const std::uint8_t> bytes) {
  std::string text;
  std::size_t pos = 0;
  bool lineStart = true;
  while (pos < bytes.size()) {
    const Token token = MatchAt(table, bytes, pos);
    AppendTokenText(text, table, bytes, token, lineStart);
    pos += token.length;
    const TokenKind kind = token.entry < 0 ? TokenKind::kNormal : table.Entries()[token.entry].kind;
    lineStart = kind == TokenKind::kLineBreak;
    if (kind == TokenKind::kEnd) {
      break;
    }
  }
  return {std::move(text), pos};
}

std::string ScriptText(const std::vector<DumpedEntry>& entries) {
  std::string script;
  for (const DumpedEntry& entry : entries) {
    std::string offset;
    // Builds the digits from the lowest nibble up, inserting each at the front, and continues past
    // zero until there are six. Offset 0x1A0 gives 0001A0; 0x1234567 gives seven digits.
    for (std::int64_t value = entry.offset; value > 0 || offset.size() < 6; value >>= 4) {
      offset.insert(offset.begin(), kHex[value & 15]);
    }
    script += '@';
    script += offset;
    script += '\n';
    script += entry.text;
    // A text that ends with a line break token already ends in '\n'. Any other text gets one, so
    // the next header starts its own line.
    if (!entry.text.ends_with('\n')) {
      script += '\n';
    }
  }
  return script;
}

ScriptRead ReadScript(std::span<const std::uint8_t> fileBytes) {
  const std::string text = DecodeTextFile(fileBytes);
  ScriptRead read;
  std::int64_t lineNumber = 0;
  for (const std::string_view line : SplitLines(text)) {
    ++lineNumber;
    // Every line starting with '@' is taken as a header, which holds because dumps never start a
    // text line with '@'.
    if (line.starts_with('@')) {
      const std::string_view digits = line.substr(1);
      std::int64_t offset = 0;
      // A bare '@' has no digits and is refused.
      bool good = !digits.empty();
      for (const char c : digits) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        offset = offset * 16 + digit;
        if (digit < 0 || offset > 0x7FFFFFFF) {
          good = false;
          break;
        }
      }
      if (!good) {
        // The first fault ends reading, and the result carries no blocks.
        return {{}, ScriptStatus::kBadHeader, lineNumber};
      }
      read.blocks.push_back({offset, {}, lineNumber, {}});
      continue;
    }
    // Empty lines before the first header are allowed; any other text there has no block to belong
    // to.
    if (read.blocks.empty()) {
      if (!line.empty()) {
        return {{}, ScriptStatus::kTextBeforeBlock, lineNumber};
      }
      continue;
    }
    ScriptBlock& block = read.blocks.back();
    // Records the line's start in the joined text before appending it. Lines "ab" and "cd" give
    // the text "abcd" with starts 0 and 2.
    block.lines.emplace_back(block.text.size(), lineNumber);
    block.text += line;
  }
  return read;
}

// Takes the last recorded line whose start is at or before place. In the example above, place 2 is
// the start of line "cd", column 1, rather than the end of "ab". With no recorded lines, the line
// after the header is named.
std::pair<std::int64_t, std::int64_t> ScriptPlace(const ScriptBlock& block, std::size_t place) {
  std::int64_t line = block.headerLine + 1;
  std::size_t lineStart = 0;
  for (const auto& [start, number] : block.lines) {
    if (start > place) {
      break;
    }
    line = number;
    lineStart = start;
  }
  const std::string_view text(block.text);
  // The column counts characters, not bytes, from the line's start up to place, plus one.
  return {line, CountCharacters(text.substr(lineStart, place - lineStart)) + 1};
}

}  // namespace tolvarin
