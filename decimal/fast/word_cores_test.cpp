// The word cores on their own, where their contracts reach further than
// the operations take them today: divisions whose shapes the engine's own
// calls never give, long division's rare last corrections and its lazy
// words at the bounds of their range, the two-by-one division's rare
// correction, the small divisors' steps at the bounds of their reciprocals,
// and square roots at the bounds of their words and where a root word's
// estimate is too large. The operations over the cores are checked against
// the reference engine and GMP in decimal/check/.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "decimal/fast/word_cores.h"
#include "decimal/fast/word_text.h"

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
        // Small divisors take two words a step: a word left over or none.
        DivisionCase{"one-word-small-pairs", {WordBase - 1, 12}, {7}},
        DivisionCase{"one-word-small-pairs-and-one", {5, WordBase - 1, 12, WordBase - 2}, {3}},
        DivisionCase{"one-word-not-small", {WordBase - 1, WordBase - 1, 12}, {SmallDivisorLimit}},
        DivisionCase{"one-significant-word", {WordBase - 1, 2, 3}, {7, 0}},
        // The scaled long division the square root takes.
        DivisionCase{"scaled", {9, 8, 7, 6}, {5, 1}},
        // The divisor's top two words at their least, WordBase^2 / 2, where
        // the estimate's ratios are largest; and at their largest.
        DivisionCase{"divisor-top-least", {WordBase - 1, WordBase - 1, WordBase - 1, WordBase - 1},
                     {0, Half}},
        DivisionCase{"divisor-top-largest", Words(5, WordBase - 1), {7, WordBase - 1, WordBase - 1}},
        // The longest divisor and number there are.
        DivisionCase{"longest", Words(WorkWords, WordBase - 1), Words(TextWords, WordBase - 1)},
        DivisionCase{"longest-divisor-least-top", Words(WorkWords, WordBase - 1),
                     [] {
                       Words words(TextWords, 0);
                       words.back() = 1;
                       return words;
                     }()},
        // A number's top word equal to the divisor's: its quotient word is
        // not 0, and the division may not start a word lower.
        DivisionCase{"top-equals-divisor-top", {0, 0, Half}, {1, Half}},
        // The last estimate one too small, which takes the divisor off once
        // more, and one too large, which adds it back.
        DivisionCase{"takes-off-once-more",
                     {7305881020772327, 1205547376632989, 8293614971914571},
                     {0, 1715576641624538}},
        DivisionCase{"takes-off-once-more-scaled",
                     {0, 0, 1178634274089482, 2423143311138030, 241}, {3003757522378011, 716}},
        DivisionCase{"adds-back",
                     {9322383491252660, 4243171514467014, WordBase - 1, WordBase - 1, WordBase - 1,
                      WordBase - 1},
                     {WordBase - 1, WordBase - 1, WordBase - 1}},
        // Remainders on the way below 0 and above the divisor: estimates
        // below 0 and of WordBase or more, carried into range at the end.
        DivisionCase{"estimate-below-zero",
                     {6446870868093341, WordBase - 1, 1244092769646344, WordBase - 1,
                      183776042019665, 6041303070657548},
                     {WordBase - 1, WordBase - 1, WordBase - 1}},
        DivisionCase{"estimate-of-a-word-and-more",
                     {2996959299044208, 2507688546968827, 7791867178178781, WordBase - 1},
                     {WordBase - 1, 3665561159272351, WordBase - 1}}),
    [](const testing::TestParamInfo<DivisionCase>& param) {
      std::string name = param.param.id;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

// number = quotient * divisor + remainder for seeded divisors and quotients
// of every length, with remainders of 0 (whose words come out of the
// estimates' lazy words at either end of their range), of divisor - 1 and
// between: DivideWords gives back that quotient and remainder.
TEST(DivideWords, GivesBackTheQuotientAndRemainderOfSeededNumbers) {
  std::mt19937_64 random(28);
  std::uniform_int_distribution<Word> anyWord(0, WordBase - 1);
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::size_t n = 2 + static_cast<std::size_t>(round) % (TextWords - 1);
    const std::size_t m = 1 + static_cast<std::size_t>(round / 15) % (WorkWords - n);
    Words divisor(n);
    Words quotient(m);
    for (Word& word : divisor) word = anyWord(random);
    for (Word& word : quotient) word = anyWord(random);
    divisor[n - 1] = std::max<Word>(divisor[n - 1] >> (round % 50), 1);
    Words remainder(n, 0);
    if (round % 3 == 1) {
      // divisor - 1
      remainder = divisor;
      std::size_t low = 0;
      while (remainder[low] == 0) remainder[low++] = WordBase - 1;
      --remainder[low];
    } else if (round % 3 == 2) {
      remainder = divisor;
      remainder[n - 1] = anyWord(random) % divisor[n - 1];
    }
    Words number(m + n, 0);
    MultiplyWords(number.data(), quotient.data(), m, divisor.data(), n);
    Words addend(m + n, 0);
    std::copy(remainder.begin(), remainder.end(), addend.begin());
    ASSERT_EQ(AddWords(number.data(), number.data(), addend.data(), m + n), 0u);

    Words gotQuotient(m + n, ~Word{0});
    Words gotRemainder(n, ~Word{0});
    DivideWords(gotQuotient.data(), gotRemainder.data(), number.data(), m + n, divisor.data(), n);
    quotient.resize(m + n, 0);
    EXPECT_EQ(gotQuotient, quotient);
    EXPECT_EQ(gotRemainder, remainder);
  }
}

struct LazyCase {
  const char* id;
  std::vector<LazyWord> lazy;
  Words words;
  LazyWord carry;
};

TEST(CarryLazyWords, GivesTheWordsInRangeAndTheCarryOut) {
  constexpr auto Base = static_cast<LazyWord>(WordBase);
  constexpr LazyWord Largest = LazyBound - 1;
  const LazyCase cases[] = {
      {"in-range", {5, 7}, {5, 7}, 0},
      {"below-zero", {-1, 1}, {WordBase - 1, 0}, 0},
      {"a-base", {Base, 0}, {0, 1}, 0},
      // A word's rest and the carry from below make the base, 0 and -1.
      {"rest-and-carry-make-the-base", {3 * Base, Base - 3}, {0, 0}, 1},
      {"rest-and-carry-make-zero", {-Base, 1}, {0, 0}, 0},
      {"rest-and-carry-below-zero", {-2 * Base, 1}, {0, WordBase - 1}, -1},
      {"largest-either-way", {Largest, -Largest}, {1686018427387903, 8313981572612558}, -462},
      {"least-either-way", {-Largest, Largest}, {8313981572612097, 1686018427387441}, 461},
  };
  for (const LazyCase& c : cases) {
    SCOPED_TRACE(c.id);
    Words words(c.lazy.size(), ~Word{0});
    EXPECT_EQ(CarryLazyWords(words.data(), c.lazy.data(), c.lazy.size()), c.carry);
    EXPECT_EQ(words, c.words);
  }
}

// The words of a digit text as the digits' places give them, lowest first,
// a character that is no digit counting as 0; and the text of the lowest
// `count` digits of words, leading zeros included.
Words WordsOf(const std::string& digits) {
  Words words((digits.size() + WordDigits - 1) / WordDigits, 0);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::size_t place = digits.size() - 1 - i;
    const char c = digits[i];
    Word& word = words[place / WordDigits];
    Word power = 1;
    for (std::size_t p = 0; p < place % WordDigits; ++p) power *= 10;
    if (c >= '0' && c <= '9') word += static_cast<Word>(c - '0') * power;
  }
  return words;
}
std::string DigitsOf(const Words& words, std::size_t count) {
  std::string text;
  for (std::size_t place = count; place-- > 0;) {
    const std::size_t index = place / WordDigits;
    Word word = index < words.size() ? words[index] : 0;
    for (std::size_t p = 0; p < place % WordDigits; ++p) word /= 10;
    text += static_cast<char>('0' + word % 10);
  }
  return text;
}

// Texts of every length up to three words and the longest, whose first
// word has any number of digits, one a chunk of eight or two of them: read
// into words and written back, with leading zeros, cut, and past the
// number's words; and with a character that is no digit at each place of
// the first word and of the one after it.
TEST(WordText, ReadsAndWritesDigitTextsOfEveryLength) {
  std::vector<std::size_t> lengths;
  for (std::size_t length = 1; length <= 3 * WordDigits + 1; ++length) lengths.push_back(length);
  lengths.push_back(ShortText::Capacity);
  for (const std::size_t length : lengths) {
    std::string digits;
    for (std::size_t i = 0; i < length; ++i) digits += static_cast<char>('1' + (i * 7 + 3) % 9);
    SCOPED_TRACE(digits);
    Words words(WorkWords, ~Word{0});
    const std::size_t size = TextToWords(digits, words.data());
    words.resize(size);
    EXPECT_EQ(words, WordsOf(digits));
    for (const std::size_t count : {length, length + 17, length / 2}) {
      std::string written(count, 'x');
      WordsToDigits(words.data(), size, count, written.data());
      EXPECT_EQ(written, DigitsOf(words, count)) << count << " digits";
    }
    for (std::size_t at = 0; at < std::min(length, 2 * WordDigits); ++at) {
      std::string marred = digits;
      marred[at] = 'x';
      Words read(WorkWords, ~Word{0});
      read.resize(TextToWords(marred, read.data()));
      EXPECT_EQ(read, WordsOf(marred)) << "no digit at " << at;
    }
  }
}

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

// A small divisor's step, and the remainder of two steps at once, give what
// a division instruction would, for the divisors at each bound of the
// reciprocal's shift (2, powers of two and the numbers beside them, the
// largest), one that leaves WordBase mod itself largest (a factor of
// WordBase + 1), and the largest remainders and words.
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
        // Two steps' remainder at once, the largest word second and first.
        for (const Word second : {Word{0}, WordBase - 1}) {
          const DoubleWord twoSteps = (value % divisor) * WordBase + second;
          EXPECT_EQ(by.TwoStepRemainder(remainder, word, second),
                    static_cast<Word>(twoSteps % divisor));
        }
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
      // The second word's estimate from twice the first word alone five and
      // four too large, and the third's one too large, before each takes off
      // its own share.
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
      // The last word one too small and one too large, set right at the end.
      {"last-word-one-more", {Top, Top, Top, Top, Top, Top, Top, 3365865084169158}, {}},
      {"last-word-one-less", {8874012878028360, 0, 0, 0, 7084847826012231, 0, 0, 100000000000000}, {}},
      // Lazy root words below 0 and of WordBase or more on the way, and a
      // carry from twice the root's lowest word into the words the
      // estimates divide by.
      {"word-below-zero",
       {0, 0, 8795283406926377, 2718638289539782, 0, 1731457573134715, 0, 100000000000000},
       {}},
      {"word-of-the-base",
       {1134808468285885, Top, 7602587296271905, Top, 936351053788316, 649595221684703, Top, Top},
       {}},
      {"carry-into-the-estimates",
       {Top, Top, Top, Top, 6995810973192278, 855663154024804, 4807589533481070, 8968485435401686,
        Top, 164059459924223, Top, Top, Top, Top, Top, Top},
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
