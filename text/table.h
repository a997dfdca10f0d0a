// Table files: which byte sequences stand for which text.
//
// One entry a line: HEX=text (a normal entry), /HEX=text (an end token: the entry of text ends
// after it), *HEX=text (a line break token: a script breaks its line after the text). HEX is an
// even number of hex digits, any length, either case, the bytes in the order they stand in the
// data; the text is everything after the first '=', verbatim, and is not empty. Empty lines and
// lines starting with '#' are notes. Every other line is refused, and so is a key given twice and
// a text holding "<$", which a dump writes for a byte no key starts: nothing is skipped silently.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvarin {

enum class TokenKind : std::uint8_t { kNormal, kEnd, kLineBreak };

struct TableEntry {
  std::vector<std::uint8_t> key;
  std::string text;  // UTF-8
  TokenKind kind = TokenKind::kNormal;
  std::int64_t line = 0;  // in the table file, from 1
};

enum class TableLineStatus {
  kOk,
  kBadLine,       // neither an entry, a note nor empty: `line`
  kDuplicateKey,  // `line` gives a key `firstLine` gave already
  kMarkerInText,  // the text at `line` holds "<$"
};

struct TableLineFault {
  TableLineStatus status = TableLineStatus::kOk;
  std::int64_t line = 0;
  std::int64_t firstLine = 0;
};

// A table read whole, with the lookups the dumper and the encoder make. Entries keep the file's
// order, which decides between equally short encodings.
class Table {
 public:
  // The trie over keys: node 0 is the root, every other node a key's prefix.
  struct KeyNode {
    std::array<std::int32_t, 256> child;  // -1: no key goes on with that byte
    std::int32_t entry = -1;              // the entry whose key ends here
    bool hasChildren = false;
  };
  // The trie over texts (UTF-8 bytes), for finding every entry whose text starts a place.
  struct TextNode {
    std::vector<std::pair<char, std::int32_t>> child;
    std::vector<std::int32_t> entries;  // whose text ends here, in table order
  };

  Table() : Table(std::vector<TableEntry>{}) {}
  // Entries with distinct, non-empty keys and non-empty texts (ReadTable makes sure of it).
  explicit Table(std::vector<TableEntry> entries);

  const std::vector<TableEntry>& Entries() const { return entries_; }
  const std::vector<KeyNode>& KeyNodes() const { return keyNodes_; }
  const std::vector<TextNode>& TextNodes() const { return textNodes_; }
  // The key trie's node at the end of entry `entry`'s key.
  std::int32_t KeyNodeOf(std::int32_t entry) const { return keyNodeOf_[entry]; }
  // Entries whose text starts with '@', in table order: a dump writes their bytes instead where a
  // script line would start with them.
  const std::vector<std::int32_t>& AtEntries() const { return atEntries_; }
  std::size_t LongestKey() const { return longestKey_; }

 private:
  std::vector<TableEntry> entries_;
  std::vector<KeyNode> keyNodes_;
  std::vector<TextNode> textNodes_;
  std::vector<std::int32_t> keyNodeOf_;
  std::vector<std::int32_t> atEntries_;
  std::size_t longestKey_ = 0;
};

struct TableRead {
  std::optional<Table> table;  // set when `fault` is kOk
  TableLineFault fault;
};

// Reads a table file's bytes (UTF-8 with or without a byte-order mark, else Windows-1251; see
// DecodeTextFile). The first fault in line order is reported; a duplicate key names both lines.
TableRead ReadTable(std::span<const std::uint8_t> fileBytes);

}  // namespace tolvarin
