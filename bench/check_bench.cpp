// Checking a whole pointer table: the job Check pointers and `tolvarin check` run. The image is
// made by bench/make_image.py (a 4 MiB image with 2,000 packs by default):
//   bench/make_image.py /tmp/image.smc && check_bench /tmp/image.smc
// Times the check on the loaded image, and the load plus the check as the command does it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/check.h"
#include "app/jobs.h"

namespace tolvarin {
namespace {

std::string imagePath;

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
BENCHMARK(BM_CheckLoadedImage)->Unit(benchmark::kMillisecond);

void BM_LoadAndCheck(benchmark::State& state) {
  for (auto _ : state) {
    const RomImage image = LoadRom(imagePath);
    std::string text = CheckReportText(CheckPointerTable(image));
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_LoadAndCheck)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvarin

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: check_bench IMAGE [benchmark options]\n");
    return 2;
  }
  tolvarin::imagePath = argv[1];
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
