// The word cores on their own, where their contracts reach further than
// the operations take them today: divisions whose shapes the engine's own
// calls never give, and the two-by-one division's rare correction. The
// operations over the cores are checked against the reference engine and
// GMP in decimal/check/.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "decimal/fast/word_cores.h"

namespace decarith {
namespace {

using Words = std::vector<Word>;  // lowest word first

struct DivisionCase {
  std::string id;
  Words number;
  Words divisor;
};

void PrintTo(const DivisionCase& c, std::ostream* out) { *out << c.id; }

class DivideWordsTest : public testing::TestWithParam<DivisionCase> {};

// number = quotient * divisor + remainder, with the remainder below the
// divisor: the quotient and the remainder are the true ones.
TEST_P(DivideWordsTest, GivesTheQuotientAndTheRemainder) {
  const DivisionCase& c = GetParam();
  const std::size_t numberSize = c.number.size();
  const std::size_t divisorSize = c.divisor.size();
  Words quotient(numberSize, ~Word{0});
  Words remainder(divisorSize, ~Word{0});
  DivideWords(quotient.data(), remainder.data(), c.number.data(), numberSize, c.divisor.data(),
              divisorSize);
  EXPECT_LT(CompareWords(remainder.data(), c.divisor.data(), divisorSize), 0);

  Words back(numberSize + divisorSize, 0);
  MultiplyWords(back.data(), quotient.data(), numberSize, c.divisor.data(), divisorSize);
  Words addend(back.size(), 0);
  std::copy(remainder.begin(), remainder.end(), addend.begin());
  EXPECT_EQ(AddWords(back.data(), back.data(), addend.data(), back.size()), 0u);
  Words expected(back.size(), 0);
  std::copy(c.number.begin(), c.number.end(), expected.begin());
  EXPECT_EQ(back, expected);
}

constexpr Word Half = WordBase / 2;

INSTANTIATE_TEST_SUITE_P(
    Shapes, DivideWordsTest,
    testing::Values(
        // Fewer words than the divisor: a quotient of 0, the number left over.
        DivisionCase{"shorter-number", {5, 7}, {1, 2, 3}},
        DivisionCase{"shorter-number-full-words", {WordBase - 1}, {0, 1}},
        // A divisor already at its top scale is divided by as it is.
        DivisionCase{"top-scale-divisor", {4, 5, Half + 6, 7}, {123, Half}},
        DivisionCase{"top-scale-divisor-full", {WordBase - 1, WordBase - 1, WordBase - 2},
                     {WordBase - 1, WordBase - 1}},
        // One significant word: short division, the remainder in the lowest.
        DivisionCase{"one-word", {1, 2, 3}, {7}},
        DivisionCase{"one-significant-word", {WordBase - 1, 2, 3}, {7, 0}},
        // The scaled long division the square root takes.
        DivisionCase{"scaled", {9, 8, 7, 6}, {5, 1}}),
    [](const testing::TestParamInfo<DivisionCase>& param) {
      std::string name = param.param.id;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

struct TwoByOneCase {
  const char* id;
  Word divisor;
  DoubleWord value;
};

// The two-by-one division through the divisor's reciprocal gives what a
// division instruction would, the rare second correction included.
TEST(WordDivisor, GivesTheQuotientAndRemainderOfTwoWordsByOne) {
  const TwoByOneCase cases[] = {
      {"base", WordBase, DoubleWord{WordBase - 1} * WordBase + (WordBase - 1)},
      {"one", 1, ~Word{0}},
      {"top-bit", Word{1} << 63, (DoubleWord{1} << 127) - 1},
      // The reciprocal of 2^20 + 16 loses almost a whole unit to its cut:
      // this value's estimate is one too low after the first correction.
      {"second-correction", 1048592, DoubleWord{280613} * WordBase + 1011136128024568},
  };
  for (const TwoByOneCase& c : cases) {
    SCOPED_TRACE(c.id);
    const WordDivisor::Result result = WordDivisor(c.divisor).Divide(c.value);
    EXPECT_EQ(result.quotient, static_cast<Word>(c.value / c.divisor));
    EXPECT_EQ(result.remainder, static_cast<Word>(c.value % c.divisor));
  }
}

}  // namespace
}  // namespace decarith
