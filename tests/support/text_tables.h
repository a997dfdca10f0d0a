// Tables and dumps for the text tests, benchmarks and fuzz targets, written from the table and
// script formats' description and sharing no code with text/: random tables built as table files,
// and a plain reader of bytes through a table (every entry tried at every place) to check the
// program's dumper and encoder against.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace tolvarin::testing {

struct TableLine {
  std::vector<std::uint8_t> key;
  std::string text;
  char kind = 0;  // 0: normal, '/': end token, '*': line break token
};

// The table file of `lines`, LF line ends, a note line first.
inline std::string TableFileText(const std::vector<TableLine>& lines) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string file = "# made by the tests\n";
  for (const TableLine& line : lines) {
    if (line.kind != 0) {
      file += line.kind;
    }
    for (const std::uint8_t byte : line.key) {
      file += kHex[byte >> 4];
      file += kHex[byte & 15];
    }
    file += '=';
    file += line.text;
    file += '\n';
  }
  return file;
}

// A random table over the bytes 0..byteRange-1, so that keys are often prefixes of one another
// and some bytes start no key: keys of 1 to maxKey bytes, texts of one to three characters from a
// small set that holds '@', '<', '$' and '>' (never "<$" in one text, which tables refuse), a few
// end tokens and line break tokens.
inline std::vector<TableLine> RandomTable(std::mt19937& random, int entries, int byteRange,
                                          int maxKey) {
  static const std::vector<std::string> kCharacters = {"a", "b", "c", "@", "<",
                                                       "$", ">", "А", "Б", " "};
  std::vector<TableLine> lines;
  std::set<std::vector<std::uint8_t>> keys;
  for (int attempt = 0; attempt < entries * 4 && static_cast<int>(lines.size()) < entries;
       ++attempt) {
    TableLine line;
    const int length = 1 + static_cast<int>(random() % static_cast<unsigned>(maxKey));
    for (int i = 0; i < length; ++i) {
      line.key.push_back(static_cast<std::uint8_t>(random() % static_cast<unsigned>(byteRange)));
    }
    if (!keys.insert(line.key).second) {
      continue;
    }
    const int characters = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < characters; ++i) {
      line.text += kCharacters[random() % kCharacters.size()];
    }
    if (line.text.find("<$") != std::string::npos) {
      line.text = "x";
    }
    const unsigned kind = random() % 10;
    line.kind = kind == 0 ? '/' : kind == 1 ? '*' : 0;
    lines.push_back(line);
  }
  return lines;
}

// One token of the plain reader: the line read (-1: a byte no key starts) and its length.
struct PlainToken {
  int line = -1;
  std::size_t length = 1;
};

// The longest key of `lines` equal to the bytes at `pos` within `bytes`.
inline PlainToken PlainMatch(const std::vector<TableLine>& lines,
                             const std::vector<std::uint8_t>& bytes, std::size_t pos) {
  PlainToken best;
  std::size_t bestLength = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::uint8_t>& key = lines[i].key;
    if (key.size() > bestLength && key.size() <= bytes.size() - pos &&
        std::equal(key.begin(), key.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos))) {
      best = {static_cast<int>(i), key.size()};
      bestLength = key.size();
    }
  }
  return best;
}

// The script of `bytes` read from offset `base` as the format describes it: a block "@OFFSET"
// (six or more upper-case hex digits) per entry, an end token ending it, a line break after a line
// break token's text, <$XX> for a byte no key starts and for the bytes of a token whose text
// would start a line with '@'.
inline std::string PlainScript(const std::vector<TableLine>& lines,
                               const std::vector<std::uint8_t>& bytes, std::uint32_t base) {
  static const char* const kHex = "0123456789ABCDEF";
  const auto byteForm = [](std::uint8_t byte) {
    return std::string("<$") + kHex[byte >> 4] + kHex[byte & 15] + ">";
  };
  std::string script;
  std::size_t pos = 0;
  bool newEntry = true;
  bool lineStart = true;
  while (pos < bytes.size()) {
    if (newEntry) {
      char header[16];
      std::snprintf(header, sizeof header, "@%06X\n", static_cast<unsigned>(base + pos));
      script += header;
      newEntry = false;
      lineStart = true;
    }
    const PlainToken token = PlainMatch(lines, bytes, pos);
    if (token.line < 0) {
      script += byteForm(bytes[pos]);
    } else if (lineStart && lines[token.line].text[0] == '@') {
      for (const std::uint8_t byte : lines[token.line].key) {
        script += byteForm(byte);
      }
    } else {
      script += lines[token.line].text;
    }
    pos += token.length;
    const char kind = token.line < 0 ? 0 : lines[token.line].kind;
    lineStart = kind == '*';
    if (lineStart) {
      script += '\n';
    }
    if (kind == '/' || pos == bytes.size()) {
      if (!script.ends_with('\n')) {
        script += '\n';
      }
      newEntry = true;
    }
  }
  return script;
}

}  // namespace tolvarin::testing
