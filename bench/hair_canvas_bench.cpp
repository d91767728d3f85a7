// libs: hair
// The erase rule on the largest canvas (15 × 15 cells), as the brush screen asks it for every
// cell a stroke erases:
//   BM_EraseCheckFullCanvas   a new canvas without own hair (every cell painted): the check for
//                             the centre cell, whose search floods the whole rest of the canvas;
//   BM_EraseCheckEveryCell    the same canvas, the check for each of the 225 cells in turn
//                             (time per iteration is for all 225);
//   BM_EraseCheckSerpentine   a one-cell-wide path winding through every row: an inner cell's
//                             search runs the length of one side before it refuses.
// Each reports "of_frame": the time of one iteration as a share of a 60 Hz frame (16.7 ms).
#include "hair/HairCanvas.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kSide = 15;
constexpr double kFrame = 1.0 / 60.0;

hair::HairCanvas fullCanvas() {
  hair::HairCanvas canvas;
  canvas.setGridAllowance(kSide * kSide);
  canvas.build(kSide, kSide, nullptr, 9);
  return canvas;
}

// Even rows filled; odd rows joined at the right end, then the left, and so on.
hair::HairCanvas serpentine() {
  auto own = hair::PixmanHair::create();
  own->width = kSide;
  own->height = kSide;
  for (int r = 0; r < kSide; ++r) {
    for (int c = 0; c < kSide; ++c) {
      const bool joint = (r % 4 == 1 && c == kSide - 1) || (r % 4 == 3 && c == 0);
      own->pixels.push_back(r % 2 == 0 || joint ? 1 : 0);
    }
  }
  hair::HairCanvas canvas;
  canvas.setGridAllowance(kSide * kSide);
  canvas.build(kSide, kSide, own.get(), 9);
  return canvas;
}

template <typename F>
void timed(benchmark::State& state, F&& f) {
  double total = 0.0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    f();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  state.counters["of_frame"] = total / static_cast<double>(state.iterations()) / kFrame;
}

void BM_EraseCheckFullCanvas(benchmark::State& state) {
  const hair::HairCanvas canvas = fullCanvas();
  timed(state, [&] { benchmark::DoNotOptimize(canvas.checkContinuousErase(kSide / 2, kSide / 2)); });
}
BENCHMARK(BM_EraseCheckFullCanvas)->Unit(benchmark::kMicrosecond);

void BM_EraseCheckEveryCell(benchmark::State& state) {
  const hair::HairCanvas canvas = fullCanvas();
  timed(state, [&] {
    int allowed = 0;
    for (int r = 0; r < kSide; ++r) {
      for (int c = 0; c < kSide; ++c) allowed += canvas.checkContinuousErase(c, r) ? 1 : 0;
    }
    benchmark::DoNotOptimize(allowed);
  });
}
BENCHMARK(BM_EraseCheckEveryCell)->Unit(benchmark::kMicrosecond);

void BM_EraseCheckSerpentine(benchmark::State& state) {
  const hair::HairCanvas canvas = serpentine();
  timed(state, [&] { benchmark::DoNotOptimize(canvas.checkContinuousErase(kSide / 2, kSide / 2 + 1)); });
}
BENCHMARK(BM_EraseCheckSerpentine)->Unit(benchmark::kMicrosecond);

}  // namespace
