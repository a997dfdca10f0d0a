// How long the pack viewer takes to redraw a 64 KiB pack at 4x zoom, at every depth: the tiles
// decoded, the zoomed Format_Indexed8 image built and the visible part painted. The budget is
// 50 ms. The reference in the same run is a plain copy of as many bytes as the zoomed image
// holds: the least any redraw that writes every pixel of it could cost.
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>

#include "app/gui/prompts.h"
#include "app/gui/tile_viewer.h"

namespace tolvarin {
namespace {

constexpr std::size_t kPackBytes = 64 * 1024;
constexpr int kZoom = 4;
constexpr double kBudgetMs = 50.0;

class SilentPrompts : public Prompts {
 public:
  std::optional<QString> AskOpenFileName(const QString&, const QString&) override { return {}; }
  std::optional<QString> AskSaveFileName(const QString&, const QString&) override { return {}; }
  void ShowMessage(const QString&) override {}
  void ShowError(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
  void ShowCheckReport(const CheckRows&, const QString&, std::function<void(int)>) override {}
};

std::vector<std::uint8_t> RandomPack() {
  std::mt19937 random(2026);
  std::vector<std::uint8_t> pack(kPackBytes);
  for (auto& byte : pack) {
    byte = static_cast<std::uint8_t>(random());
  }
  return pack;
}

// One viewer for the whole run, shown as a user sees it; made and destroyed by main(), inside the
// QApplication's life.
TileViewer* theViewer = nullptr;

std::unique_ptr<TileViewer> MakeViewer(Prompts& prompts) {
  auto viewer = std::make_unique<TileViewer>(prompts);
  viewer->ShowPack(QStringLiteral("0376F7:C3A2B0|0000"), RandomPack(), QString());
  viewer->Zoom1->setCurrentIndex(viewer->Zoom1->findData(kZoom));
  viewer->show();
  QApplication::processEvents();
  return viewer;
}

TileViewer& Viewer() {
  return *theViewer;
}

void SetDepth(int bpp) {
  TileViewer& viewer = Viewer();
  viewer.Depth1->setCurrentIndex(viewer.Depth1->findData(bpp));
  QApplication::processEvents();
}

void Redraw(benchmark::State& state) {
  const int bpp = static_cast<int>(state.range(0));
  SetDepth(bpp);
  TileViewer& viewer = Viewer();
  for (auto _ : state) {
    viewer.Redraw();
    viewer.Canvas1->repaint();
    benchmark::DoNotOptimize(viewer.Image().constBits());
  }
  const QImage& image = viewer.Image();
  state.counters["pixels"] = static_cast<double>(image.width()) * image.height();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kPackBytes));
}

// A plain copy of the zoomed image's bytes, from a buffer of the same size.
void Reference(benchmark::State& state) {
  const int bpp = static_cast<int>(state.range(0));
  SetDepth(bpp);
  const auto bytes = static_cast<std::size_t>(Viewer().Image().sizeInBytes());
  std::vector<std::uint8_t> from(bytes, 1);
  std::vector<std::uint8_t> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kPackBytes));
}

BENCHMARK(Redraw)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(Reference)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// Shows the usual table, then each depth's redraw against the budget and the reference.
class BudgetReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) {
        continue;
      }
      const std::string name = run.benchmark_name();
      const std::size_t slash = name.find('/');
      const int bpp = std::atoi(name.c_str() + slash + 1);
      // Wall time: the user waits for it. The machine may be shared, so the figure is an upper
      // bound rather than what the redraw alone costs.
      const double ms = run.GetAdjustedRealTime();
      (name.starts_with("Redraw") ? redraw_ : reference_)[bpp] = ms;
      if (name.starts_with("Redraw")) {
        redrawCpu_[bpp] = run.GetAdjustedCPUTime();
      }
    }
  }

  // True when every depth met the budget.
  bool PrintSummary() const {
    bool met = true;
    std::printf("\n64 KiB pack at %dx zoom (budget %.0f ms):\n", kZoom, kBudgetMs);
    for (const auto& [bpp, ms] : redraw_) {
      const auto reference = reference_.find(bpp);
      std::printf("  %d bpp  redraw %7.2f ms (CPU %.2f ms)  %s", bpp, ms, redrawCpu_.at(bpp),
                  ms < kBudgetMs ? "met" : "MISSED");
      if (reference != reference_.end()) {
        std::printf("  (%.1fx a plain copy of the image's bytes, %.2f ms)", ms / reference->second,
                    reference->second);
      }
      std::printf("\n");
      met = met && ms < kBudgetMs;
    }
    return met;
  }

 private:
  std::map<int, double> redraw_;
  std::map<int, double> redrawCpu_;
  std::map<int, double> reference_;
};

}  // namespace
}  // namespace tolvarin

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  tolvarin::SilentPrompts prompts;
  const std::unique_ptr<tolvarin::TileViewer> viewer = tolvarin::MakeViewer(prompts);
  tolvarin::theViewer = viewer.get();
  tolvarin::BudgetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool met = reporter.PrintSummary();
  benchmark::Shutdown();
  return met ? 0 : 1;
}
