// Repack over a table that fills a 4 MiB image: about 780,000 records of 8-byte packs, each
// overlapping its neighbours and several sharing a start, with an empty packs folder. The job must
// stay linear in the records: the core on the loaded image, the whole job as the command runs it
// (list the folder, repack, CRC-32s, write the new image), and a plain loop that only reads every
// record and walks its pack, the least any repack must do, as the reference measured in the same
// run. The peak resident memory of the process is printed last.
//
//   repack_bench [benchmark options]       run the benchmarks
//   repack_bench --save IMAGE              write the image, to time `tolvarin repack` on it
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/repack.h"
#include "base/files.h"
#include "pack/pack.h"
#include "tests/support/images.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kImageSize = 4 << 20;
constexpr std::size_t kRecords = 780000;
// The packs lie before the table, 0x36000 bytes for 780,000 packs: a new pack every 0.28 bytes.
constexpr std::size_t kPackArea = 0x36000;

// Random bytes (any 8-byte pack decodes from them), the table at its place, one record per pack.
Bytes FullTableImage() {
  Bytes image = testing::SeededBytes(kImageSize, 780);
  std::size_t at = testing::kTableOffset;
  for (std::size_t i = 0; i < kRecords; ++i) {
    const std::size_t offset = i * kPackArea / kRecords;
    const auto record =
        testing::RecordBytes({static_cast<std::uint8_t>(0x80 + offset / 0x8000),
                              static_cast<std::uint8_t>((0x8000 + offset % 0x8000) >> 8),
                              static_cast<std::uint8_t>(offset & 0xFF), 8});
    std::copy(record.begin(), record.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    at += 5;
  }
  image[at] = image[at + 1] = 0xFF;
  return image;
}

const Bytes& Image() {
  static const Bytes image = FullTableImage();
  return image;
}

void BM_PlainRecordWalk(benchmark::State& state) {
  const Bytes& image = Image();
  for (auto _ : state) {
    std::int64_t ends = 0;
    for (std::size_t at = testing::kTableOffset; image[at] != 0xFF || image[at + 1] != 0xFF;
         at += 5) {
      const std::int32_t offset =
          (image[at + 4] - 0x80) * 0x8000 + (image[at + 2] | image[at + 3] << 8) - 0x8000;
      ends += PackExtent(image, offset, image[at] | image[at + 1] << 8).groupEnd;
    }
    benchmark::DoNotOptimize(ends);
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_PlainRecordWalk)->Unit(benchmark::kMillisecond);

void BM_RepackImageEmptyFolder(benchmark::State& state) {
  const Bytes& image = Image();
  for (auto _ : state) {
    RepackResult result = RepackImage(
        image, std::nullopt, [](const std::string&) { return std::optional<Bytes>(); }, {});
    benchmark::DoNotOptimize(result.image.data());
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_RepackImageEmptyFolder)->Unit(benchmark::kMillisecond);

// One pack edited and moved into room after the table: the free-space map is built from every kept
// pack.
void BM_RepackImageOneMove(benchmark::State& state) {
  const Bytes& image = Image();
  RepackOptions options;
  options.freeRanges = {{0x3F0000, 0x400000}};
  const Bytes edited = testing::SeededBytes(200, 7);
  for (auto _ : state) {
    RepackResult result = RepackImage(
        image, std::nullopt,
        [&edited](const std::string& name) {
          return name == "0376F7" ? std::optional<Bytes>(edited) : std::nullopt;
        },
        options);
    benchmark::DoNotOptimize(result.image.data());
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_RepackImageOneMove)->Unit(benchmark::kMillisecond);

void BM_RepackJobEmptyFolder(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("tolvarin-repack-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "packs");
  const RomImage rom = *RomImage::FromFileBytes(Image(), dir.string(), HeaderMode::kNo);
  RepackOutputs outputs;
  outputs.romPath = (dir / "rom.smc").string();
  outputs.outPath = (dir / "out.smc").string();
  for (auto _ : state) {
    std::vector<std::string> report =
        Repack(rom, std::nullopt, (dir / "packs").string(), outputs, {});
    benchmark::DoNotOptimize(report.data());
  }
  std::filesystem::remove_all(dir);
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_RepackJobEmptyFolder)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvarin

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--save") == 0) {
    tolvarin::WriteFileAtomic(argv[2], tolvarin::Image());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}
