/*
 * Builds a table's lookup tries and parses table files into tables. The constructor inserts each
 * entry's key into a byte trie with 256 child slots per node, and its text into a character trie
 * with short child lists. It also records each entry's key node, the entries whose text starts
 * with '@', and the longest key. Nodes and entries refer to each other by int32 index. ReadTable
 * splits the decoded text into lines, checks each line that is not a note, and builds a Table only
 * after every line passes.
 */
#include "text/table.h"

#include <map>
#include <string_view>
#include <utility>

#include "text/text_file.h"

namespace tolvarin {

Table::Table(std::vector<TableEntry> entries) : entries_(std::move(entries)) {
  KeyNode root;
  // -1 in a child slot means no key continues with that byte; each new node is filled the same
  // way.
  root.child.fill(-1);
  keyNodes_.push_back(root);
  textNodes_.emplace_back();
  for (std::size_t e = 0; e < entries_.size(); ++e) {
    const TableEntry& entry = entries_[e];
    std::int32_t node = 0;
    for (const std::uint8_t byte : entry.key) {
      if (keyNodes_[node].child[byte] < 0) {
        KeyNode next;
        next.child.fill(-1);
        // The new node's index is the vector's size before the push_back that appends it.
        keyNodes_[node].child[byte] = static_cast<std::int32_t>(keyNodes_.size());
        keyNodes_[node].hasChildren = true;
        keyNodes_.push_back(next);
      }
      node = keyNodes_[node].child[byte];
    }
    // A second entry with the same key would take over this node, which is why keys must be
    // distinct.
    keyNodes_[node].entry = static_cast<std::int32_t>(e);
    keyNodeOf_.push_back(node);
    longestKey_ = std::max(longestKey_, entry.key.size());

    std::int32_t textNode = 0;
    for (const char c : entry.text) {
      std::int32_t next = -1;
      // A linear search, since text nodes keep only the characters actually used.
      for (const auto& [character, index] : textNodes_[textNode].child) {
        if (character == c) {
          next = index;
          break;
        }
      }
      if (next < 0) {
        next = static_cast<std::int32_t>(textNodes_.size());
        textNodes_[textNode].child.emplace_back(c, next);
        textNodes_.emplace_back();
      }
      textNode = next;
    }
    // Several entries may share a text. The end node lists them in table order because entries are
    // inserted by index.
    textNodes_[textNode].entries.push_back(static_cast<std::int32_t>(e));
    if (entry.text.starts_with('@')) {
      atEntries_.push_back(static_cast<std::int32_t>(e));
    }
  }
}

TableRead ReadTable(std::span<const std::uint8_t> fileBytes) {
  const std::string text = DecodeTextFile(fileBytes);
  std::vector<TableEntry> entries;
  // The key's bytes, held as a string, map to the line that first gave them, so a duplicate can
  // name both lines.
  std::map<std::string, std::int64_t> keyLines;  // by the key's bytes
  std::int64_t lineNumber = 0;
  // Line numbers count every line end, the empty lines' too, as an editor shows them.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
      ++end;
    }
    const std::string_view line(text.data() + start, end - start);
    ++lineNumber;
    start = end;
    if (start < text.size()) {
      // CR LF is skipped as one line end, and a lone CR or LF as one. A text that ends with a line
      // end adds no empty last line.
      start += text[start] == '\r' && start + 1 < text.size() && text[start + 1] == '\n' ? 2 : 1;
    }
    if (line.empty() || line.starts_with('#')) {
      continue;
    }
    TableEntry entry;
    entry.line = lineNumber;
    std::string_view rest = line;
    // The kind marker is one leading '/' or '*'; the rest is read as HEX=text for all three kinds.
    if (rest.starts_with('/')) {
      entry.kind = TokenKind::kEnd;
      rest.remove_prefix(1);
    } else if (rest.starts_with('*')) {
      entry.kind = TokenKind::kLineBreak;
      rest.remove_prefix(1);
    }
    const std::size_t equals = rest.find('=');
    std::optional<std::vector<std::uint8_t>> key;
    if (equals != std::string_view::npos) {
      key = ParseHexBytes(rest.substr(0, equals));
    }
    // A missing '=', a key that is not hex bytes, or nothing after the '=' each count as a bad
    // line.
    if (!key || equals + 1 == rest.size()) {
      return {std::nullopt, {TableLineStatus::kBadLine, lineNumber, 0}};
    }
    entry.text = std::string(rest.substr(equals + 1));
    if (entry.text.find("<$") != std::string::npos) {
      return {std::nullopt, {TableLineStatus::kMarkerInText, lineNumber, 0}};
    }
    // The duplicate check runs last, so a line that is also bad in another way reports that other
    // fault.
    const auto [it, added] = keyLines.emplace(std::string(key->begin(), key->end()), lineNumber);
    if (!added) {
      return {std::nullopt, {TableLineStatus::kDuplicateKey, lineNumber, it->second}};
    }
    entry.key = std::move(*key);
    entries.push_back(std::move(entry));
  }
  return {Table(std::move(entries)), {}};
}

}  // namespace tolvarin
