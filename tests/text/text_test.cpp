// Table files, the dumper, scripts, the shortest faithful encoding and putting text back: literal
// cases from the formats' description, and properties over random tables and bytes checked
// against the tests' own plain reader (tests/support/text_tables.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "tests/support/text_tables.h"
#include "text/encode.h"
#include "text/insert.h"
#include "text/script.h"
#include "text/table.h"
#include "text/text_file.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::TableLine;

Bytes BytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

Table TableOf(std::string_view file) {
  TableRead read = ReadTable(BytesOf(file));
  EXPECT_EQ(read.fault.status, TableLineStatus::kOk) << "line " << read.fault.line;
  return read.table ? *read.table : Table();
}

Table TableOf(const std::vector<TableLine>& lines) {
  return TableOf(testing::TableFileText(lines));
}

std::string Dump(const Table& table, const Bytes& bytes, std::int64_t base = 0) {
  return ScriptText(DumpEntries(table, bytes, base));
}

std::vector<ScriptBlock> Blocks(std::string_view script) {
  ScriptRead read = ReadScript(BytesOf(script));
  EXPECT_EQ(read.status, ScriptStatus::kOk) << "line " << read.line;
  return read.blocks;
}

// The text of the one entry a script holds, without its reading line breaks.
std::string EntryText(const std::string& script) {
  std::string text = script.substr(script.find('\n') + 1);
  std::erase(text, '\n');
  return text;
}

// A script with the reading line breaks taken out: what it means when it is read back. Only block
// headers start a line with '@'.
std::string Meaning(const std::string& script) {
  std::string meaning;
  for (const std::string_view line : SplitLines(script)) {
    if (line.starts_with('@')) {
      meaning += '\n';
      meaning += line;
      meaning += '\n';
    } else {
      meaning += line;
    }
  }
  return meaning;
}

// --- Table files ---------------------------------------------------------------------------------

TEST(TableFile, ReadsEveryKindOfLineWithAnyLineEnd) {
  const Table table = TableOf("80=А\r\n/00=<конец>\r*01=[br]\n# a note\n\n8a81=Я я\n");
  const std::vector<TableEntry>& entries = table.Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].key, Bytes({0x80}));
  EXPECT_EQ(entries[0].text, "А");
  EXPECT_EQ(entries[0].kind, TokenKind::kNormal);
  EXPECT_EQ(entries[1].key, Bytes({0x00}));
  EXPECT_EQ(entries[1].text, "<конец>");
  EXPECT_EQ(entries[1].kind, TokenKind::kEnd);
  EXPECT_EQ(entries[2].kind, TokenKind::kLineBreak);
  EXPECT_EQ(entries[2].line, 3);
  EXPECT_EQ(entries[3].key, Bytes({0x8A, 0x81}));
  EXPECT_EQ(entries[3].text, "Я я");  // verbatim, spaces and all
  EXPECT_EQ(entries[3].line, 6);
}

TEST(TableFile, RefusesEachFaultWithItsLines) {
  struct Case {
    const char* file;
    TableLineStatus status;
    std::int64_t line;
    std::int64_t firstLine;
  };
  const Case cases[] = {
      {"80=А\nno entry here\n", TableLineStatus::kBadLine, 2, 0},
      {"8=A\n", TableLineStatus::kBadLine, 1, 0},
      {"80=\n", TableLineStatus::kBadLine, 1, 0},
      {"=A\n", TableLineStatus::kBadLine, 1, 0},
      {"80 =A\n", TableLineStatus::kBadLine, 1, 0},
      {"G0=A\n", TableLineStatus::kBadLine, 1, 0},
      {"0x80=A\n", TableLineStatus::kBadLine, 1, 0},
      {"80=A\n \n", TableLineStatus::kBadLine, 2, 0},
      {"//80=A\n", TableLineStatus::kBadLine, 1, 0},
      {"80=a<$b\n", TableLineStatus::kMarkerInText, 1, 0},
      {"80=A\n\n# note\n80=B\n", TableLineStatus::kDuplicateKey, 4, 1},
      {"8a=A\r\n/8A=B\r\n", TableLineStatus::kDuplicateKey, 2, 1},
  };
  for (const Case& c : cases) {
    const TableRead read = ReadTable(BytesOf(c.file));
    EXPECT_FALSE(read.table.has_value()) << c.file;
    EXPECT_EQ(read.fault.status, c.status) << c.file;
    EXPECT_EQ(read.fault.line, c.line) << c.file;
    EXPECT_EQ(read.fault.firstLine, c.firstLine) << c.file;
  }
}

TEST(TableFile, WindowsCyrillicAndUtf8WithAMarkGiveTheSameScript) {
  // "80=А 81=Б /00=Конец" and a line break token, in Windows-1251 and in UTF-8 with a mark.
  const Table cp1251 = TableOf("80=\xC0\r\n81=\xC1\r\n/00=\xCA\xEE\xED\xE5\xF6\r\n*0A=\xB9\r\n");
  const Table utf8 = TableOf(
      "\xEF\xBB\xBF"
      "80=А\r\n81=Б\r\n/00=Конец\r\n*0A=№\r\n");
  const Bytes data = {0x80, 0x81, 0x0A, 0x81, 0x00, 0x80, 0x7F};
  const std::string expected = "@000010\nАБ№\nБКонец\n@000015\nА<$7F>\n";
  EXPECT_EQ(Dump(cp1251, data, 0x10), expected);
  EXPECT_EQ(Dump(utf8, data, 0x10), expected);
}

// --- The dumper ----------------------------------------------------------------------------------

TEST(Dump, LongestKeyEndTokensLineBreaksAndEscapes) {
  const Table table = TableOf("80=А\n8081=Я\n81=Б\n/FF=<end>\n*FE=/\n40=@\n4041=@x\n");
  // 80 81 is Я, not АБ; 82 starts no key; a line starting with '@' shows its bytes instead; an
  // '@' inside a line stays; 80 cut off by the end of the bytes is А.
  const Bytes data = {0x80, 0x81, 0x82, 0x81, 0xFF, 0x40, 0x41, 0x40, 0xFE, 0x40, 0x80, 0xFF, 0x80};
  EXPECT_EQ(Dump(table, data, 0x123456),
            "@123456\nЯ<$82>Б<end>\n"
            "@12345B\n<$40><$41>@/\n<$40>А<end>\n"
            "@123462\nА\n");
}

TEST(Dump, AgreesWithThePlainReaderOnRandomTables) {
  std::mt19937 random(24);
  for (int round = 0; round < 300; ++round) {
    const std::vector<TableLine> lines = testing::RandomTable(random, 1 + round % 12, 6, 3);
    const Table table = TableOf(lines);
    Bytes data(random() % 40);
    for (std::uint8_t& byte : data) {
      byte = static_cast<std::uint8_t>(random() % 7);
    }
    ASSERT_EQ(Dump(table, data, 0x40), testing::PlainScript(lines, data, 0x40))
        << testing::TableFileText(lines);
  }
}

// --- Scripts -------------------------------------------------------------------------------------

TEST(Script, JoinsLinesAndNamesPlaces) {
  const std::vector<ScriptBlock> blocks =
      Blocks("\xEF\xBB\xBF\r\n@10\r\nab\r\nвг\r\n\r\n@0000a0\rx\ny");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].offset, 0x10);
  EXPECT_EQ(blocks[0].text, "abвг");
  EXPECT_EQ(blocks[0].headerLine, 2);
  EXPECT_EQ(blocks[1].offset, 0xA0);
  EXPECT_EQ(blocks[1].text, "xy");
  // "г" is line 4, column 2; the end of line 3 is line 4's start.
  EXPECT_EQ(ScriptPlace(blocks[0], 4), std::make_pair(std::int64_t{4}, std::int64_t{2}));
  EXPECT_EQ(ScriptPlace(blocks[0], 2), std::make_pair(std::int64_t{4}, std::int64_t{1}));
  EXPECT_EQ(ScriptPlace(blocks[1], 0), std::make_pair(std::int64_t{7}, std::int64_t{1}));
}

TEST(Script, RefusesBadHeadersAndTextBeforeTheFirstBlock) {
  struct Case {
    const char* script;
    ScriptStatus status;
    std::int64_t line;
  };
  const Case cases[] = {
      {"\nhello\n@00\n", ScriptStatus::kTextBeforeBlock, 2},
      {"@00\nA\n@\n", ScriptStatus::kBadHeader, 3},
      {"@0x10\n", ScriptStatus::kBadHeader, 1},
      {"@10 \n", ScriptStatus::kBadHeader, 1},
      {"@80000000\n", ScriptStatus::kBadHeader, 1},
  };
  for (const Case& c : cases) {
    const ScriptRead read = ReadScript(BytesOf(c.script));
    EXPECT_EQ(read.status, c.status) << c.script;
    EXPECT_EQ(read.line, c.line) << c.script;
  }
}

// --- The encoder ---------------------------------------------------------------------------------

Encoding Encode(const Table& table, std::string_view text) {
  return EncodeText(table, text, EncodeContext{});
}

TEST(Encode, ShortestFaithfulEncodingsOfTheDescription) {
  struct Case {
    const char* table;
    const char* text;
    Bytes bytes;
  };
  const Case cases[] = {
      // Greedy "ab" then "c" would need a key for "c"; the shortest is a + bc.
      {"01=a\n02=ab\n03=bc\n", "abc", {0x01, 0x03}},
      {"01=a\n02=ab\n03=bcd\n04=c\n05=d\n", "abcd", {0x01, 0x03}},
      // Equally short: where they first differ, the entry earlier in the table wins.
      {"10=a\n20=bc\n11=ab\n21=c\n", "abc", {0x10, 0x20}},
      {"02=a\n01=a\n", "a", {0x02}},
      // <$XX> is the byte, in either case; '@' starting the text is written as its bytes.
      {"41=A\n", "A<$7f><$80>", {0x41, 0x7F, 0x80}},
      {"40=@\n41=a\n", "<$40>a@", {0x40, 0x41, 0x40}},
      // Fewer bytes through a multi-byte key than through the single ones.
      {"01=a\n02=b\n0304=ab\n05=aba\n", "abab", {0x05, 0x02}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    const Encoding encoding = Encode(TableOf(c.table), c.text);
    EXPECT_EQ(encoding.status, EncodeStatus::kOk) << c.table << c.text;
    EXPECT_EQ(encoding.bytes, c.bytes) << c.table << c.text;
  }
}

TEST(Encode, RefusesTextWithNoFaithfulEncodingNamingThePlace) {
  struct Case {
    const char* table;
    const char* text;
    std::size_t reached;
  };
  const Case cases[] = {
      // 80 81 reads back as Я.
      {"80=А\n81=Б\n8081=Я\n", "АБ", 2},
      {"81=Б\n8081=Я\n", "ББ<$80>Б", 9},
      // 41 is A: the dumper never writes it as <$41>.
      {"41=A\n", "A<$41>", 1},
      // Nothing spells "x".
      {"61=a\n", "aax", 2},
      // A line never starts with '@' in a dump.
      {"40=@\n", "@", 0},
      // The end token would end the entry in the middle of the text.
      {"/00=.\n61=a\n", "a.a", 1},
  };
  for (const Case& c : cases) {
    const Encoding encoding = Encode(TableOf(c.table), c.text);
    EXPECT_EQ(encoding.status, EncodeStatus::kNoEncoding) << c.table << c.text;
    EXPECT_EQ(encoding.reached, c.reached) << c.table << c.text;
  }
}

TEST(Encode, TakesTheBytesAroundIntoAccount) {
  const Table table = TableOf("80=А\n81=Б\n8081=Я\n82=В\n/00=.\n0001=!\n");
  // Followed by 81, "А" may not end in 80.
  const Bytes after = {0x81};
  EncodeContext context;
  context.after = after;
  EXPECT_EQ(EncodeText(table, "А", context).status, EncodeStatus::kReadsOn);
  // After bytes that end in 80, the text may not start with 81.
  EncodeContext before;
  before.openBefore = OpenNodesAfter(table, Bytes{0x82, 0x80});
  EXPECT_EQ(EncodeText(table, "Б", before).status, EncodeStatus::kNoEncoding);
  EXPECT_EQ(EncodeText(table, "В", before).bytes, Bytes({0x82}));
  // Padding with 00 before 01 would read as "!": the place must end in another token.
  const Bytes pad = {0x00};
  EncodeContext padded;
  padded.after = after;
  padded.place = 3;
  padded.pad = pad;
  EXPECT_EQ(EncodeText(table, "В.", padded).status, EncodeStatus::kOk);
  const Bytes one = {0x01};
  padded.after = one;
  EXPECT_EQ(EncodeText(table, "В.", padded).status, EncodeStatus::kReadsOn);
}

// Cuts `bytes` after the first end token, as the plain reader reads it: one entry.
Bytes FirstEntry(const std::vector<TableLine>& lines, Bytes bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const testing::PlainToken token = testing::PlainMatch(lines, bytes, pos);
    pos += token.length;
    if (token.line >= 0 && lines[token.line].kind == '/') {
      bytes.resize(pos);
    }
  }
  return bytes;
}

TEST(Encode, WhatItWritesReadsBackAsTheTextAndIsNeverLonger) {
  std::mt19937 random(2024);
  for (int round = 0; round < 1200; ++round) {
    const std::vector<TableLine> lines = testing::RandomTable(random, 2 + round % 20, 5, 3);
    const Table table = TableOf(lines);
    Bytes data(1 + random() % 30);
    for (std::uint8_t& byte : data) {
      byte = static_cast<std::uint8_t>(random() % 6);
    }
    data = FirstEntry(lines, data);
    const std::string script = testing::PlainScript(lines, data, 0);
    const Encoding encoding = Encode(table, EntryText(script));
    ASSERT_EQ(encoding.status, EncodeStatus::kOk) << testing::TableFileText(lines) << script;
    ASSERT_EQ(Meaning(testing::PlainScript(lines, encoding.bytes, 0)), Meaning(script))
        << testing::TableFileText(lines);
    ASSERT_LE(encoding.bytes.size(), data.size());
  }
}

// The token sequence of `bytes` as the plain reader reads it, raw bytes after every line.
std::vector<int> TokenOrder(const std::vector<TableLine>& lines, const Bytes& bytes) {
  std::vector<int> order;
  for (std::size_t pos = 0; pos < bytes.size();) {
    const testing::PlainToken token = testing::PlainMatch(lines, bytes, pos);
    order.push_back(token.line >= 0 ? token.line : static_cast<int>(lines.size()) + bytes[pos]);
    pos += token.length;
  }
  return order;
}

TEST(Encode, MatchesABruteForceSearchOnSmallCases) {
  std::mt19937 random(7);
  constexpr int kAlphabet = 4;
  for (int round = 0; round < 400; ++round) {
    const std::vector<TableLine> lines = testing::RandomTable(random, 2 + round % 6, 3, 3);
    Bytes data(1 + random() % 5);
    for (std::uint8_t& byte : data) {
      byte = static_cast<std::uint8_t>(random() % kAlphabet);
    }
    data = FirstEntry(lines, data);
    const std::string script = testing::PlainScript(lines, data, 0);
    // Every byte string over the alphabet, shortest first; the first length with an encoding
    // decides, and among its encodings the earliest in table order where they first differ.
    Bytes best;
    bool found = false;
    for (std::size_t length = 0; length <= data.size() && !found; ++length) {
      Bytes candidate(length, 0);
      std::size_t total = 1;
      for (std::size_t i = 0; i < length; ++i) {
        total *= kAlphabet;
      }
      for (std::size_t n = 0; n < total; ++n) {
        std::size_t rest = n;
        for (std::size_t i = length; i-- > 0; rest /= kAlphabet) {
          candidate[i] = static_cast<std::uint8_t>(rest % kAlphabet);
        }
        if (Meaning(testing::PlainScript(lines, candidate, 0)) != Meaning(script)) {
          continue;
        }
        if (!found || TokenOrder(lines, candidate) < TokenOrder(lines, best)) {
          best = candidate;
        }
        found = true;
      }
    }
    ASSERT_TRUE(found);
    const Encoding encoding = Encode(TableOf(lines), EntryText(script));
    ASSERT_EQ(encoding.status, EncodeStatus::kOk) << testing::TableFileText(lines) << script;
    ASSERT_EQ(encoding.bytes, best) << testing::TableFileText(lines) << script;
  }
}

// --- Putting text back ---------------------------------------------------------------------------

InsertResult Insert(const Table& table, std::string_view script, const Bytes& input,
                    bool resize = false, Bytes pad = {0x00}) {
  return InsertScript(table, Blocks(script), input, {resize, std::move(pad)});
}

TEST(Insert, AnUneditedScriptGivesTheInputBackOnRandomTables) {
  std::mt19937 random(99);
  for (int round = 0; round < 1500; ++round) {
    const std::vector<TableLine> lines = testing::RandomTable(random, 1 + round % 16, 6, 3);
    const Table table = TableOf(lines);
    Bytes input(random() % 80);
    for (std::uint8_t& byte : input) {
      byte = static_cast<std::uint8_t>(random() % 7);
    }
    // A range that may start and end inside entries and tokens.
    const std::size_t skip = input.empty() ? 0 : random() % input.size();
    const std::size_t length = input.size() - skip == 0 ? 0 : random() % (input.size() - skip + 1);
    const Bytes range(input.begin() + static_cast<std::ptrdiff_t>(skip),
                      input.begin() + static_cast<std::ptrdiff_t>(skip + length));
    const std::string script = Dump(table, range, static_cast<std::int64_t>(skip));
    for (const bool resize : {false, true}) {
      const InsertResult result = Insert(table, script, input, resize);
      ASSERT_FALSE(result.fault.has_value()) << script;
      ASSERT_EQ(result.bytes, input) << testing::TableFileText(lines) << script;
    }
  }
}

TEST(Insert, EditedBlocksReadBackAndNothingElseChanges) {
  std::mt19937 random(5150);
  int edited = 0;
  for (int round = 0; round < 800; ++round) {
    std::vector<TableLine> lines = testing::RandomTable(random, 3 + round % 14, 6, 3);
    lines.push_back({{0xEE}, "#", '/'});  // every entry of the input ends in a token of its own
    const Table table = TableOf(lines);
    Bytes input;
    for (int entry = 0; entry < 6; ++entry) {
      for (unsigned i = random() % 8; i > 0; --i) {
        input.push_back(static_cast<std::uint8_t>(random() % 7));
      }
      input.push_back(0xEE);
    }
    const std::vector<DumpedEntry> entries = DumpEntries(table, input, 0);
    std::string script;
    std::vector<std::string> texts;
    std::vector<bool> changed;
    for (const DumpedEntry& entry : entries) {
      std::string text = entry.text;
      // Edited: blocks that start and end an entry of the table's own end token, so that nothing
      // before or after them bears on how their new text may be written.
      const bool free = texts.empty() || texts.back().ends_with('#');
      if (free && text.ends_with('#') && random() % 2 == 0) {
        // A new text: bytes with no end token, then the table's own, as the plain reader reads it.
        Bytes bytes;
        do {
          bytes.resize(random() % 12);
          for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(random() % 7);
          }
          bytes.push_back(0xEE);
        } while (FirstEntry(lines, bytes).size() != bytes.size());
        text = testing::PlainScript(lines, bytes, 0);
        text = text.substr(text.find('\n') + 1);
        edited += text != entry.text;
      }
      texts.push_back(text);
      changed.push_back(text != entry.text);
      script += ScriptText({{entry.offset, entry.length, text}});
    }
    const std::vector<ScriptBlock> blocks = Blocks(script);

    const InsertResult resized = InsertScript(table, blocks, input, {true, {0x00}});
    ASSERT_FALSE(resized.fault.has_value())
        << static_cast<int>(resized.fault->status) << " " << resized.fault->block << "\n"
        << testing::TableFileText(lines) << script;
    // Read afresh, the result is the edited script at the new offsets.
    std::string expected;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      expected += ScriptText({{resized.blocks[i].newOffset, 0, texts[i]}});
    }
    ASSERT_EQ(Meaning(testing::PlainScript(lines, resized.bytes, 0)), Meaning(expected))
        << testing::TableFileText(lines) << script;

    // Padding that starts no key, so that only a text too long for its place can be refused.
    const InsertResult inPlace = InsertScript(table, blocks, input, {false, {0xEF}});
    if (inPlace.fault) {
      ASSERT_EQ(inPlace.fault->status, InsertStatus::kTooLong) << script;
      ASSERT_TRUE(changed[inPlace.fault->block]);
      continue;
    }
    ASSERT_EQ(inPlace.bytes.size(), input.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto start = static_cast<std::size_t>(entries[i].offset);
      const std::span<const std::uint8_t> place(inPlace.bytes.data() + start, entries[i].length);
      if (!changed[i]) {
        ASSERT_TRUE(std::equal(place.begin(), place.end(), input.begin() + start));
        continue;
      }
      // The block reads back as its new text, even with everything after it in view.
      std::string readBack = DumpEntry(table, std::span(inPlace.bytes).subspan(start)).first;
      std::string wanted = texts[i];
      std::erase(wanted, '\n');
      ASSERT_EQ(readBack, wanted) << testing::TableFileText(lines) << script;
    }
  }
  EXPECT_GT(edited, 300);
}

TEST(Insert, KeepsAnUnchangedBlockEvenWhereAShorterEncodingExists) {
  const Table table = TableOf("01=a\n02=b\n03=ab\n/00=.\n");
  const Bytes input = {0x01, 0x02, 0x00, 0x01, 0x02, 0x00};
  const InsertResult result = Insert(table, "@0\nab.\n@3\nab.\n", input);
  ASSERT_FALSE(result.fault.has_value());
  EXPECT_EQ(result.bytes, input);
  const InsertResult edited = Insert(table, "@0\nab.\n@3\nba.\n", input);
  EXPECT_EQ(edited.bytes, Bytes({0x01, 0x02, 0x00, 0x02, 0x01, 0x00}));
  const InsertResult shorter = Insert(table, "@0\nb.\n@3\nab.\n", input, false, {0xFF});
  EXPECT_EQ(shorter.bytes, Bytes({0x02, 0x00, 0xFF, 0x01, 0x02, 0x00}));
}

TEST(Insert, ResizeMovesTheBlocksAndReportsBothOffsets) {
  const Table table = TableOf("01=a\n02=b\n/00=.\n");
  const Bytes input = {0xAA, 0x01, 0x00, 0x02, 0x02, 0x00, 0x01, 0x00, 0xBB};
  const InsertResult result = Insert(table, "@1\naaa.\n@3\n.\n@6\nab.\n", input, true);
  ASSERT_FALSE(result.fault.has_value());
  EXPECT_EQ(result.bytes, Bytes({0xAA, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x02, 0x00, 0xBB}));
  ASSERT_EQ(result.blocks.size(), 3u);
  EXPECT_EQ(result.blocks[0].newOffset, 1);
  EXPECT_EQ(result.blocks[1].oldOffset, 3);
  EXPECT_EQ(result.blocks[1].newOffset, 5);
  EXPECT_EQ(result.blocks[2].oldOffset, 6);
  EXPECT_EQ(result.blocks[2].newOffset, 6);
  EXPECT_TRUE(result.blocks[0].changed);
}

TEST(Insert, RefusesEachFaultNamingTheBlock) {
  const Table table = TableOf("80=А\n81=Б\n8081=Я\n/00=.\n");
  const Bytes input = {0x80, 0x00, 0x81, 0x00, 0x80, 0x81, 0x00};
  struct Case {
    const char* script;
    InsertStatus status;
    std::size_t block;
    std::int64_t need;
    std::int64_t room;
    std::size_t place;
  };
  const Case cases[] = {
      {"@0\nА.\n@2\nББ.\n@4\nЯ.\n", InsertStatus::kTooLong, 1, 3, 2, 0},
      {"@0\nА.\n@4\nЯ.\n@2\nБ.\n", InsertStatus::kOutOfOrder, 2, 0, 0, 0},
      {"@0\nА.\n@0\nБ.\n", InsertStatus::kOverlap, 1, 0, 0, 0},
      {"@0\nА.\n@7\nБ.\n", InsertStatus::kOutside, 1, 0, 0, 0},
      {"@0\nА.\n@2\nБ.\n@4\nАБ.\n", InsertStatus::kNoEncoding, 2, 0, 0, 2},
      // The earliest of two faults is the one reported.
      {"@0\nАБ.\n@2\nББ.\n", InsertStatus::kNoEncoding, 0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    const InsertResult result = Insert(table, c.script, input);
    ASSERT_TRUE(result.fault.has_value()) << c.script;
    EXPECT_TRUE(result.bytes.empty());
    EXPECT_EQ(result.fault->status, c.status) << c.script;
    EXPECT_EQ(result.fault->block, c.block) << c.script;
    EXPECT_EQ(result.fault->need, c.need) << c.script;
    EXPECT_EQ(result.fault->room, c.room) << c.script;
    EXPECT_EQ(result.fault->place, c.place) << c.script;
  }
}

TEST(TextFile, DecodesAndReadsHexBytes) {
  EXPECT_EQ(DecodeTextFile(BytesOf("\xEF\xBB\xBF\xD0\xAF")), "Я");
  EXPECT_EQ(DecodeTextFile(BytesOf("\xDF\x98\xFF")), "Я\xC2\x98я");
  EXPECT_EQ(DecodeTextFile(BytesOf("\xEF\xBB\xBF\xDF")), "п»їЯ");
  EXPECT_EQ(ParseHexBytes("0aFf"), Bytes({0x0A, 0xFF}));
  EXPECT_FALSE(ParseHexBytes("0"));
  EXPECT_FALSE(ParseHexBytes(""));
  EXPECT_FALSE(ParseHexBytes("0g"));
}

}  // namespace
}  // namespace tolvarin
