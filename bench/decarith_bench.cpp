// Timing of each decarith operation on full-length operands, in each edition.

#include <benchmark/benchmark.h>

#include <string>

#include "decimal/decarith.h"

namespace {

using decarith::Edition;

// A digit text of `count` digits led by `lead`, the rest a fixed spread of digits.
ShortText Digits(std::size_t count, char lead) {
  std::string digits(1, lead);
  for (std::size_t i = 1; i < count; ++i) digits += static_cast<char>('0' + (i * 7 + 3) % 10);
  return ShortText(digits);
}

template <Edition E>
void Plus255Digits(benchmark::State& state) {
  const ShortText first = Digits(255, '3'), second = Digits(255, '4');
  for (auto _ : state) benchmark::DoNotOptimize(decarith::PLUS<E>(first, second, false));
}

template <Edition E>
void Minus255Digits(benchmark::State& state) {
  const ShortText first = Digits(255, '3'), second = Digits(255, '4');
  for (auto _ : state) benchmark::DoNotOptimize(decarith::MINUS<E>(first, second, false));
}

template <Edition E>
void Times127By127Digits(benchmark::State& state) {
  const ShortText first = Digits(127, '8'), second = Digits(127, '9');
  for (auto _ : state) benchmark::DoNotOptimize(decarith::TIMES<E>(first, second, false));
}

template <Edition E>
void DivideOneByThree(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(decarith::DIVIDE<E>("1", "3", false, false));
}

template <Edition E>
void DivideTwentyTwoBySeven(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(decarith::DIVIDE<E>("22", "7", false, false));
}

template <Edition E>
void Divide250By125Digits(benchmark::State& state) {
  const ShortText dividend = Digits(250, '9'), divisor = Digits(125, '3');
  for (auto _ : state)
    benchmark::DoNotOptimize(decarith::DIVIDE<E>(dividend, divisor, false, false));
}

template <Edition E>
void Factorial145(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(decarith::FAC<E>("145"));
}

void RootOfTwo(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(decarith::ROOT("2"));
}

void RootOf123_456(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(decarith::ROOT("123.456"));
}

void RootOf253DigitInteger(benchmark::State& state) {
  const ShortText radicand = Digits(253, '5');
  for (auto _ : state) benchmark::DoNotOptimize(decarith::ROOT(radicand));
}

BENCHMARK_TEMPLATE(Plus255Digits, Edition::Limb);
BENCHMARK_TEMPLATE(Plus255Digits, Edition::Digit);
BENCHMARK_TEMPLATE(Minus255Digits, Edition::Limb);
BENCHMARK_TEMPLATE(Minus255Digits, Edition::Digit);
BENCHMARK_TEMPLATE(Times127By127Digits, Edition::Limb);
BENCHMARK_TEMPLATE(Times127By127Digits, Edition::Digit);
BENCHMARK_TEMPLATE(DivideOneByThree, Edition::Limb);
BENCHMARK_TEMPLATE(DivideOneByThree, Edition::Digit);
BENCHMARK_TEMPLATE(DivideTwentyTwoBySeven, Edition::Limb);
BENCHMARK_TEMPLATE(DivideTwentyTwoBySeven, Edition::Digit);
BENCHMARK_TEMPLATE(Divide250By125Digits, Edition::Limb);
BENCHMARK_TEMPLATE(Divide250By125Digits, Edition::Digit);
BENCHMARK_TEMPLATE(Factorial145, Edition::Limb);
BENCHMARK_TEMPLATE(Factorial145, Edition::Digit);
BENCHMARK(RootOfTwo);
BENCHMARK(RootOf123_456);
BENCHMARK(RootOf253DigitInteger);

}  // namespace
