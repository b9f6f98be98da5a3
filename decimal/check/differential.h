#pragma once

// Fast engine against reference engine: random calls biased to the edges
// (lengths at 0, 126 to 128, 253 to 255 and at the engines' word sizes, every
// form of zero, points first and last, signs, texts that are no numbers,
// operands passed unchecked, results that fill 255 characters), each run
// through both engines and compared byte for byte. Shared by the test suite
// and decarith-soak.
//
// A call that passes KnownValid true with an operand that is no number has
// no answer the library promises: both engines run it, and must end without
// fault, but their answers are compared only where one is decided (TIMES of
// an empty operand beside a full one is "bad" in the digit edition).

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "decimal/check/operation_table.h"
#include "decimal/decarith.h"

namespace decarith::differential {

std::string_view EditionName(Edition edition);

struct Call {
  Operation operation;
  Edition edition;
  std::string first;
  std::string second;
  bool knownValid = false;
  bool integerOnly = false;
};

// What a call gave in each engine.
struct EngineAnswers {
  std::string fast;
  std::string reference;
  bool compared;  // false where no answer is decided
};

// Runs a call of an operation its edition has (HasOperation) in both engines.
EngineAnswers Compare(const Call& call);

// A description of a call that disagrees, for a failure report: the call
// with its operands as C string literals, then both answers.
std::string Describe(const Call& call, const EngineAnswers& answers);

// The calls of a seeded comparison. Which of them it makes, and how often
// each shape comes, is a choice of cases, not a behaviour: a draw made
// otherwise makes other calls, each still compared, and only the reach of
// the calls is tested (every shape comes, and each digit pattern of a long
// operand comes often: CallMaker.MakesCallsOfEveryShape...,
// CallMaker.MakesLongOperandsOfEachDigitPattern).
class CallMaker {
 public:
  explicit CallMaker(std::uint64_t seed) : random_(seed) {}

  Call Next(Operation operation, Edition edition);

 private:
  std::size_t Below(std::size_t bound);
  std::size_t Between(std::size_t low, std::size_t high);
  bool OneIn(std::size_t chances);
  template <typename T, std::size_t N>
  const T& Pick(const T (&choices)[N]) {
    return choices[Below(N)];
  }

  std::size_t Length();
  std::string Digits(std::size_t count);
  std::string Number(std::size_t length);
  std::string Number() { return Number(Length()); }
  std::string NonNumber();
  std::string Operand();
  std::string Partner(const std::string& first, Operation operation);
  std::string Divisor(const std::string& dividend);
  std::string FactorialOperand();
  std::string RootOperand();

  std::mt19937_64 random_;
};

// What a soak of one operation in one edition found.
struct SoakCount {
  std::uint64_t compared = 0;
  std::uint64_t disagreements = 0;
};

// The disagreements a soak describes, at most, of one operation in one
// edition: the first of them tell all a fix needs.
inline constexpr std::uint64_t DescribedDisagreements = 10;

// How a soak runs a call: Compare, or a stand-in that shows the soak failing.
using Comparison = EngineAnswers (*)(const Call&);

// `calls` calls of an operation its edition has (HasOperation), made from
// `seed` and run through `compare`; the first DescribedDisagreements
// disagreements are described to `report`, each with the seed.
SoakCount Soak(std::uint64_t seed, Operation operation, Edition edition, std::uint64_t calls,
               std::ostream& report, Comparison compare = Compare);

}  // namespace decarith::differential
