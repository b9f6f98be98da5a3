// The word cores on their own, where their contracts reach further than
// the operations take them today: divisions whose shapes the engine's own
// calls never give, the two-by-one division's rare correction, the small
// divisors' steps at the bounds of their reciprocals, and square
// roots at the bounds of their words and where a root word's estimate is
// too large. The
// operations over the cores are checked against the reference engine and
// GMP in decimal/check/.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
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
        // Either side of the bound of small divisors, which divide otherwise.
        DivisionCase{"one-word-small", {WordBase - 1, WordBase - 1, 12}, {SmallDivisorLimit - 1}},
        DivisionCase{"one-word-not-small", {WordBase - 1, WordBase - 1, 12}, {SmallDivisorLimit}},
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

// A small divisor's step gives what a division instruction would, for the
// divisors at each bound of the reciprocal's shift (2, powers of two and the
// numbers beside them, the largest), one that leaves WordBase mod itself
// largest (a factor of WordBase + 1), and the largest remainders and words.
TEST(SmallWordDivisor, GivesTheQuotientAndRemainderOfAStep) {
  const Word divisors[] = {2,       3,       7,        255,     256,      257,     1024,
                           1025,    1 << 20, 9999999,  1 << 26, 98428513, SmallDivisorLimit - 1};
  for (Word divisor : divisors) {
    const SmallWordDivisor by(divisor);
    for (Word remainder : {Word{0}, Word{1}, divisor / 2, divisor - 1}) {
      for (Word word : {Word{0}, Word{1}, WordBase / 2, WordBase - 1}) {
        SCOPED_TRACE(std::to_string(divisor) + " " + std::to_string(remainder) + " " +
                     std::to_string(word));
        const DoubleWord value = DoubleWord{remainder} * WordBase + word;
        const WordDivisor::Result step = by.DivideStep(remainder, word);
        EXPECT_EQ(step.quotient, static_cast<Word>(value / divisor));
        EXPECT_EQ(step.remainder, static_cast<Word>(value % divisor));
      }
    }
  }
}

// root^2 <= number < (root + 1)^2, and the rest left in the number's words is
// number - root^2.
void ExpectFloorRoot(const Words& number, const Words& root, const Words& rest) {
  const std::size_t n = root.size();
  Words square(2 * n, 0);
  MultiplyWords(square.data(), root.data(), n, root.data(), n);
  Words back = square;
  Words restWide(2 * n, 0);
  std::copy(rest.begin(), rest.end(), restWide.begin());
  EXPECT_EQ(AddWords(back.data(), back.data(), restWide.data(), 2 * n), 0u);
  EXPECT_EQ(back, number) << "root^2 + rest";
  // rest <= 2 * root, so that (root + 1)^2 = root^2 + 2 * root + 1 is above.
  Words twice(n + 1, 0);
  twice[n] = AddWords(twice.data(), root.data(), root.data(), n);
  EXPECT_LE(CompareWords(rest.data(), twice.data(), n + 1), 0) << "rest above twice the root";
}

// The root of a number of 2n words, checked as ExpectFloorRoot does; the
// number's words above its rest must be left 0.
Words RootOf(const Words& number) {
  const std::size_t n = number.size() / 2;
  Words work = number;
  Words root(n, ~Word{0});
  SquareRootWords(root.data(), work.data(), n);
  const Words rest(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(n + 1));
  ExpectFloorRoot(number, root, rest);
  EXPECT_EQ(SignificantWords(work.data() + n + 1, n - 1), 0u) << "words above the rest";
  return root;
}

struct RootCase {
  const char* id;
  Words number;  // lowest word first
  Words root;
};

TEST(SquareRootWords, GivesTheFloorRootAndItsRest) {
  constexpr Word Top = WordBase - 1;
  const RootCase cases[] = {
      // One word: the least top word, and the largest number.
      {"one-word-least", {0, RootLeadingWord}, {WordBase / 10}},
      {"one-word-largest", {Top, Top}, {Top}},
      // Every word full: each estimate past the base is held to its top.
      {"all-full", Words(16, Top), Words(8, Top)},
      // The least number of sixteen words, a perfect square.
      {"sixteen-words-least", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, RootLeadingWord},
       {0, 0, 0, 0, 0, 0, 0, WordBase / 10}},
      // The first estimate five and four too large, then one too large after the
      // root's second word.
      {"first-word-adds-back-five",
       {9725630740907669, 1108097963362937, 6789837242488866, 103108162085964},
       {}},
      {"first-word-adds-back-four",
       {4098927372902352, 2931096557329769, 677833356719052, 330477681390091, 7153315718365737,
        177737233523762},
       {}},
      {"third-word-adds-back",
       {1470282460517240, 8701645441055458, 7906058524832228, 2878872416481105, 9201204160786396,
        9231831962633487},
       {}},
  };
  for (const RootCase& c : cases) {
    SCOPED_TRACE(c.id);
    const Words root = RootOf(c.number);
    if (!c.root.empty()) {
      EXPECT_EQ(root, c.root);
    }
  }
}

// root^2 and root^2 + 2 * root, the least and the largest numbers of which
// root is the floor root.
std::vector<Words> NumbersOfRoot(const Words& root) {
  const std::size_t n = root.size();
  Words square(2 * n, 0);
  MultiplyWords(square.data(), root.data(), n, root.data(), n);
  Words twice(2 * n, 0);
  twice[n] = AddWords(twice.data(), root.data(), root.data(), n);
  Words largest = square;
  AddWords(largest.data(), largest.data(), twice.data(), 2 * n);
  return {square, largest};
}

TEST(SquareRootWords, GivesTheRootOfItsSquareAndOfTheLargestNumberBelowTheNextSquare) {
  const struct {
    const char* id;
    Words root;
  } cases[] = {
      {"one-word", {WordBase / 10 + 3}},
      // Words of half the base: twice each is the base, carried a word up.
      {"half-words", {WordBase / 2, WordBase / 2, WordBase / 2}},
      {"limb-boundaries", {99999999, 1, WordBase - 1, WordBase / 10}},
      {"eight-words", {1, 2, 3, 4, 5, 6, 7, WordBase - 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    for (const Words& number : NumbersOfRoot(c.root)) EXPECT_EQ(RootOf(number), c.root);
  }
}

// The same, and numbers near them, for roots of every length from a fixed
// seed (the differential and soak runs draw roots afresh through the engine).
TEST(SquareRootWords, GivesTheFloorRootOfSeededNumbers) {
  std::mt19937_64 random(28);
  std::uniform_int_distribution<Word> anyWord(0, WordBase - 1);
  std::uniform_int_distribution<Word> topWord(WordBase / 10, WordBase - 1);
  for (int round = 0; round < 1000; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::size_t n = 1 + static_cast<std::size_t>(round) % (TextWords / 2);
    Words root(n);
    for (Word& word : root) word = anyWord(random);
    root[n - 1] = topWord(random);
    for (Words number : NumbersOfRoot(root)) {
      EXPECT_EQ(RootOf(number), root);
      // Near it: the lower half's words replaced.
      for (std::size_t i = 0; i + 1 < n; ++i) number[i] = anyWord(random);
      RootOf(number);
    }
  }
}

}  // namespace
}  // namespace decarith
