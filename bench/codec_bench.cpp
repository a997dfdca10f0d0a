// Throughput of the pack codec on each path this CPU runs, against the plain byte-at-a-time
// reference measured in the same run. Throughput counts unpacked bytes for both directions.
// After the usual table, prints each path's speed as a multiple of the reference's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "pack/codec_paths.h"
#include "pack/pack.h"

namespace tolvarin {
namespace {

using pack_internal::CodecPath;
using Bytes = ByteBuffer;

enum class Content { kSparse, kRandom, kConstant };

const char* ContentName(Content content) {
  switch (content) {
    case Content::kSparse:
      return "sparse";
    case Content::kRandom:
      return "random";
    case Content::kConstant:
      return "constant";
  }
  return "?";
}

// Sparse data looks like tiles: about three bytes in four are zero, the rest any value.
Bytes MakeData(Content content, std::size_t size, unsigned seed) {
  std::mt19937 random(seed * 7 + static_cast<unsigned>(content));
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes data(size);
  for (std::uint8_t& b : data) {
    switch (content) {
      case Content::kSparse:
        b = byte(random) < 192 ? 0 : static_cast<std::uint8_t>(byte(random));
        break;
      case Content::kRandom:
        b = static_cast<std::uint8_t>(byte(random));
        break;
      case Content::kConstant:
        b = 0x5A;
        break;
    }
  }
  return data;
}

// A real extraction meets each pack once. Run over and over on one small input, the reference's
// branches would be learnt by heart by the branch predictor and it would look many times faster
// than it is, so the small cases take turns among inputs that add up to 1 MiB.
std::vector<Bytes> MakeInputs(Content content, std::size_t size) {
  const std::size_t count = std::max<std::size_t>(1, (std::size_t{1} << 20) / size);
  std::vector<Bytes> inputs;
  for (std::size_t n = 0; n < count; ++n) {
    inputs.push_back(MakeData(content, size, static_cast<unsigned>(n)));
  }
  return inputs;
}

void Decode(benchmark::State& state, const CodecPath& path, Content content, std::size_t size) {
  const std::vector<Bytes> inputs = MakeInputs(content, size);
  std::vector<Bytes> packs;
  std::size_t packedSize = 0;
  for (const Bytes& input : inputs) {
    packs.push_back(EncodePackPlain(input));
    packedSize += packs.back().size();
  }
  Bytes out;
  std::size_t turn = 0;
  for (auto _ : state) {
    const DecodeStatus status = path.decode(packs[turn], 0, static_cast<std::int32_t>(size), out);
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    turn = turn + 1 == packs.size() ? 0 : turn + 1;
  }
  const std::size_t last = (turn + packs.size() - 1) % packs.size();
  if (out != inputs[last]) {
    state.SkipWithError("decoded bytes differ from the input");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["packed/unpacked"] =
      static_cast<double>(packedSize) / static_cast<double>(size * inputs.size());
}

void Encode(benchmark::State& state, const CodecPath& path, Content content, std::size_t size) {
  const std::vector<Bytes> inputs = MakeInputs(content, size);
  Bytes packed;
  std::size_t turn = 0;
  for (auto _ : state) {
    path.encode(inputs[turn], packed);
    benchmark::DoNotOptimize(packed.data());
    benchmark::ClobberMemory();
    turn = turn + 1 == inputs.size() ? 0 : turn + 1;
  }
  const std::size_t last = (turn + inputs.size() - 1) % inputs.size();
  if (packed != EncodePackPlain(inputs[last])) {
    state.SkipWithError("packed bytes differ from the reference");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// "Decode/sparse/64KiB/ssse3": direction, content, size, path. The ratio table groups runs by
// everything before the path.
std::string Name(const char* direction, Content content, std::size_t size, const CodecPath& path) {
  const std::string sizeName =
      size >= (1u << 20) ? std::to_string(size >> 20) + "MiB" : std::to_string(size >> 10) + "KiB";
  return std::string(direction) + "/" + ContentName(content) + "/" + sizeName + "/" +
         std::string(path.name);
}

void RegisterAll() {
  for (const char* direction : {"Decode", "Encode"}) {
    for (Content content : {Content::kSparse, Content::kRandom, Content::kConstant}) {
      for (std::size_t size : {std::size_t{64} << 10, std::size_t{4} << 20}) {
        for (const CodecPath& path : pack_internal::AvailableCodecPaths()) {
          const std::string name = Name(direction, content, size, path);
          if (direction[0] == 'D') {
            benchmark::RegisterBenchmark(name.c_str(), Decode, path, content, size);
          } else {
            benchmark::RegisterBenchmark(name.c_str(), Encode, path, content, size);
          }
        }
      }
    }
  }
}

// Shows the usual table and keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) {
        continue;
      }
      const std::string name = run.benchmark_name();
      const std::size_t slash = name.rfind('/');
      // CPU time, not wall time: the machine may be shared, and a core lent to another process
      // should not count against one path. Later repetitions overwrite earlier ones; with
      // --benchmark_repetitions the ratios use
      // the last, so prefer --benchmark_min_time for steadier figures.
      times_[name.substr(0, slash)][name.substr(slash + 1)] = run.GetAdjustedCPUTime();
    }
  }

  void PrintRatios() const {
    const std::string best(pack_internal::BestCodecPath().name);
    std::printf(
        "\nSpeed as a multiple of the plain reference (same run; '%s' is what the program "
        "uses):\n",
        best.c_str());
    for (const auto& [group, byPath] : times_) {
      const auto plain = byPath.find("plain");
      if (plain == byPath.end()) {
        continue;
      }
      std::printf("  %-24s", group.c_str());
      for (const auto& [path, time] : byPath) {
        if (path != "plain") {
          std::printf("  %s %6.1fx", path.c_str(), plain->second / time);
        }
      }
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace
}  // namespace tolvarin

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  tolvarin::RegisterAll();
  tolvarin::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
