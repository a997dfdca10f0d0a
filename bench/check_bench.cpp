// Checking a whole pointer table: the job Check pointers and `tolvarin check` run. The image is
// made by bench/make_image.py, either a 4 MiB image with 2,000 packs (the default) or one whose
// table fills the image (--fill-table: 793,447 records of 8-byte packs, every pack overlapping its
// neighbours):
//   bench/make_image.py /tmp/image.smc [--fill-table] && check_bench /tmp/image.smc
// Times the check on the loaded image (findings kept, as the window keeps them), the check with
// every finding worded as the command line prints it (and dropped, as the command line drops it
// once printed), and the load plus the printed check. As a reference from the same run, reading
// the table's lines as text (Read pointers); the ratio to it is printed last.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/check.h"
#include "app/jobs.h"
#include "rom/pointer_table.h"

namespace tolvarin {
namespace {

std::string imagePath;
std::map<std::string, double> cpuSeconds;  // per iteration, by benchmark

// What the command line does with each finding: its line of text appended to one buffer, which
// is handed on (and here dropped) whenever it fills.
std::size_t PrintedCheck(const RomImage& image, CheckReport* out) {
  constexpr std::size_t kFlushAt = std::size_t{1} << 16;
  std::size_t bytes = 0;
  std::string printed;
  printed.reserve(kFlushAt + 1024);
  const CheckFindingSink print = [&](const CheckReport& report, const CheckFinding& finding) {
    AppendCheckFindingText(printed, report, finding);
    printed += '\n';
    if (printed.size() >= kFlushAt) {
      bytes += printed.size();
      benchmark::DoNotOptimize(printed.data());
      printed.clear();
    }
  };
  CheckReport report = CheckPointerTable(image, print);
  bytes += printed.size() + CheckSummaryText(report.summary).size() + 1;
  if (out != nullptr) {
    *out = std::move(report);
  }
  return bytes;
}

void BM_ReadTableLines(benchmark::State& state) {
  const RomImage image = LoadRom(imagePath);
  for (auto _ : state) {
    PointerTableRead table = ReadPointerTable(image);
    benchmark::DoNotOptimize(table);
  }
}

void BM_CheckLoadedImage(benchmark::State& state) {
  const RomImage image = LoadRom(imagePath);
  for (auto _ : state) {
    CheckReport report = CheckPointerTable(image);
    benchmark::DoNotOptimize(report);
  }
  const CheckReport report = CheckPointerTable(image);
  state.counters["lines"] = report.summary.lines;
  state.counters["packs"] = report.summary.packs;
  state.counters["findings"] = static_cast<double>(report.findings.size());
  state.SetBytesProcessed(state.iterations() * report.summary.packedBytes);
}

void BM_CheckPrinted(benchmark::State& state) {
  const RomImage image = LoadRom(imagePath);
  std::size_t printed = 0;
  for (auto _ : state) {
    printed = PrintedCheck(image, nullptr);
    benchmark::DoNotOptimize(printed);
  }
  CheckReport report;
  PrintedCheck(image, &report);
  state.counters["findings"] = static_cast<double>(report.FindingCount());
  state.counters["printed_MB"] = static_cast<double>(printed) / 1e6;
}

void BM_LoadAndCheckPrinted(benchmark::State& state) {
  for (auto _ : state) {
    const RomImage image = LoadRom(imagePath);
    std::size_t printed = PrintedCheck(image, nullptr);
    benchmark::DoNotOptimize(printed);
  }
}

// Each benchmark's CPU time per iteration, kept for the ratios printed at the end.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        cpuSeconds[run.benchmark_name()] =
            run.cpu_accumulated_time / static_cast<double>(run.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

BENCHMARK(BM_ReadTableLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckLoadedImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckPrinted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndCheckPrinted)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvarin

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: check_bench IMAGE [benchmark options]\n");
    return 2;
  }
  tolvarin::imagePath = argv[1];
  tolvarin::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& cpu = tolvarin::cpuSeconds;
  if (const auto reference = cpu.find("BM_ReadTableLines"); reference != cpu.end()) {
    std::printf("\nCPU time as a multiple of reading the table's lines (same run):\n");
    for (const auto& [name, seconds] : cpu) {
      std::printf("  %-24s %8.1f ms  %6.2fx\n", name.c_str(), seconds * 1e3,
                  seconds / reference->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
