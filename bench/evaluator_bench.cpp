// How long velmora takes to evaluate a heavy formula: two nested square
// roots of a long number, a factorial and a division that does not come out
// even, on long values.

#include <benchmark/benchmark.h>

#include <string>

#include "evaluator/formula_pipeline.h"

namespace {

// ½½A*B!/C
const ShortText HeavyFormula = "\xAB\xAB" "A*B!/C";

void SetHeavyValues(velmora::ProgramState& state) {
  std::string longNumber;
  for (int digit = 0; digit < 120; ++digit) longNumber += static_cast<char>('1' + digit % 9);
  state.Variables[0] = ShortText(longNumber + "." + longNumber.substr(0, 40));
  state.Variables[1] = "60";
  state.Variables[2] = "7.000123";
}

void BM_EvaluateHeavyFormula(benchmark::State& run) {
  velmora::ProgramState state;
  SetHeavyValues(state);
  velmora::InfixToRpn(state, HeavyFormula, state.RpnText);
  velmora::EvaluateRpn(state, state.RpnText);
  if (!state.TranslationValid || state.ResultText == "bad") {
    run.SkipWithError("the heavy formula has no value");
  }
  ShortText discarded;
  for (auto _ : run) {
    velmora::EvaluateRpn(state, state.RpnText);
    benchmark::DoNotOptimize(state.ResultText);
    while (!state.Stack.StackEmpty) velmora::Pop(state.Stack, discarded);
  }
}
BENCHMARK(BM_EvaluateHeavyFormula)->Unit(benchmark::kMillisecond);

// The translations of a formula of the full 255 characters.
void BM_TranslateLongFormula(benchmark::State& run) {
  velmora::ProgramState state;
  ShortText formula = "A";
  while (formula.size() + 2 <= ShortText::Capacity) formula += "+B";
  ShortText discarded;
  for (auto _ : run) {
    velmora::InfixToRpn(state, formula, state.RpnText);
    velmora::RpnToCallText(state, state.RpnText);
    benchmark::DoNotOptimize(state.ResultText);
    while (!state.Stack.StackEmpty) velmora::Pop(state.Stack, discarded);
  }
}
BENCHMARK(BM_TranslateLongFormula)->Unit(benchmark::kMicrosecond);

}  // namespace
