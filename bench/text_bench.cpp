// Text through a table: dumping 64 KiB of text and putting 64 KiB of changed text back, with a
// table of 500 entries (every byte from 20 to FF, and 276 two-byte keys, some of them starting
// with a byte that is an entry of its own, as a font's dual-tile entries do). Every block of the
// script differs from what the input holds, so every one goes through the encoder's search.
// Each job is also given as a ratio to a plain loop measured in the same run: one table lookup a
// byte, appending its text (the least a dump can do).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/support/text_tables.h"
#include "text/insert.h"
#include "text/script.h"
#include "text/table.h"

namespace tolvarin {
namespace {

constexpr std::size_t kTextBytes = 64 * 1024;

const std::vector<testing::TableLine>& Lines() {
  static const std::vector<testing::TableLine> lines = [] {
    std::vector<testing::TableLine> made;
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
      std::string text(1, letters[static_cast<std::size_t>(byte) % letters.size()]);
      text += std::to_string(byte);
      made.push_back({{static_cast<std::uint8_t>(byte)}, text, 0});
    }
    made.push_back({{0x00}, "<end>", '/'});
    made.push_back({{0x01}, "<br>", '*'});
    // Two-byte keys whose texts are pairs of the one-byte texts: the encoder has a choice.
    for (int k = 0; static_cast<int>(made.size()) < 500; ++k) {
      const int first = 0x20 + (k * 7) % 0xE0;
      const int second = 0x20 + (k * 13 + 5) % 0xE0 + (k / 0xE0);
      made.push_back({{static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second)},
                      made[static_cast<std::size_t>(first - 0x20)].text +
                          made[static_cast<std::size_t>(second - 0x20)].text,
                      0});
    }
    return made;
  }();
  return lines;
}

const Table& TheTable() {
  static const Table table = [] {
    const std::string file = testing::TableFileText(Lines());
    TableRead read = ReadTable(std::vector<std::uint8_t>(file.begin(), file.end()));
    if (!read.table) {
      std::fprintf(stderr, "the benchmark's table is refused at line %lld\n",
                   static_cast<long long>(read.fault.line));
      std::abort();
    }
    return *read.table;
  }();
  return table;
}

// Text bytes: entries of about 60 bytes, each ended by 00, a line break now and then.
std::vector<std::uint8_t> TextBytes(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes;
  while (bytes.size() < kTextBytes) {
    const unsigned roll = random() % 64;
    bytes.push_back(roll == 0   ? 0x00
                    : roll == 1 ? 0x01
                                : static_cast<std::uint8_t>(0x20 + random() % 0xE0));
  }
  bytes.back() = 0x00;
  return bytes;
}

void BM_PlainLookup(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = TextBytes(1);
  std::vector<std::string> texts(256, "<$XX>");
  for (const testing::TableLine& line : Lines()) {
    if (line.key.size() == 1) {
      texts[line.key[0]] = line.text;
    }
  }
  for (auto _ : state) {
    std::string out;
    for (const std::uint8_t byte : bytes) {
      out += texts[byte];
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PlainLookup)->Unit(benchmark::kMillisecond);

void BM_Dump(benchmark::State& state) {
  const Table& table = TheTable();
  const std::vector<std::uint8_t> bytes = TextBytes(1);
  for (auto _ : state) {
    std::string script = ScriptText(DumpEntries(table, bytes, 0));
    benchmark::DoNotOptimize(script);
  }
  state.counters["entries"] = static_cast<double>(DumpEntries(table, bytes, 0).size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Dump)->Unit(benchmark::kMillisecond);

void BM_Insert(benchmark::State& state) {
  const Table& table = TheTable();
  const std::vector<std::uint8_t> input = TextBytes(1);
  // Another text at the input's entry offsets: every block changed.
  const std::vector<DumpedEntry> old = DumpEntries(table, input, 0);
  const std::vector<DumpedEntry> other = DumpEntries(table, TextBytes(2), 0);
  std::vector<DumpedEntry> edited;
  for (std::size_t i = 0; i < old.size() && i < other.size(); ++i) {
    edited.push_back({old[i].offset, 0, other[i].text});
  }
  const std::string script = ScriptText(edited);
  const std::vector<ScriptBlock> blocks =
      ReadScript(std::vector<std::uint8_t>(script.begin(), script.end())).blocks;
  std::size_t changed = 0;
  for (auto _ : state) {
    InsertResult result = InsertScript(table, blocks, input, {true, {0x00}});
    if (result.fault) {
      state.SkipWithError("the script did not go back in");
      break;
    }
    changed = 0;
    for (const BlockMove& move : result.blocks) {
      changed += move.changed ? 1 : 0;
    }
    benchmark::DoNotOptimize(result);
  }
  state.counters["blocks"] = static_cast<double>(blocks.size());
  state.counters["changed"] = static_cast<double>(changed);
  state.counters["text bytes"] = static_cast<double>(script.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_Insert)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvarin

BENCHMARK_MAIN();
