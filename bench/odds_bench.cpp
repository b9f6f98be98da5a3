// One cycle's calculation in each odds program, for its largest cases,
// without the screen.
#include <benchmark/benchmark.h>

#include "odds/exact.h"
#include "odds/float.h"

namespace {

void ExactCycle(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(odds::ExactOdds(145, 72));
}
BENCHMARK(ExactCycle)->Name("ExactOdds/145/72")->Unit(benchmark::kMicrosecond);

void FloatCycle(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(odds::FloatOddsTexts(1500, 750));
}
BENCHMARK(FloatCycle)->Name("FloatOddsTexts/1500/750")->Unit(benchmark::kMicrosecond);

}  // namespace
