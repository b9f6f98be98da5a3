// Floor square root of a word array: the long-hand method a word at a time,
// as long division brings down a word, with twice the root as the divisor.
//
// At these sizes (at most eight root words) one pass of schoolbook steps
// costs less than Newton's or the recursive square root, whose divisions
// each redo the set-up a growing divisor needs here only once: the top words
// of twice the root, which the estimates divide by, are known after the
// second step, and later steps move them by a unit at most.

#include <algorithm>
#include <cassert>

#include "decimal/fast/word_cores.h"

namespace decarith {

void SquareRootWords(Word* root, Word* u, std::size_t n) {
  assert(n >= 1 && n <= TextWords / 2 && u[2 * n - 1] >= RootLeadingWord);
  constexpr auto Base = static_cast<LazyWord>(WordBase);
  // As long division does it, each step subtracts its word times the
  // divisor, here 2 * root * WordBase + word, without carrying from word to
  // word: the rest's words, and the root's, are lazy words (word.h), brought
  // into range once, at the end. After k words the rest is rest[2n - 2k ..
  // 2n - k], and the word above it what the step before left there.
  LazyWord rest[WorkWords + 1];
  LazyWord words[TextWords / 2];  // the root, lazy

  // First word: the root of the top two words, from floating point.
  const Word first = SquareRootWide(u[2 * n - 1], u[2 * n - 2]);
  const WordPair left = SquareRemainderWide(u[2 * n - 1], u[2 * n - 2], first);
  std::copy(u, u + 2 * n - 2, rest);
  rest[2 * n - 2] = static_cast<LazyWord>(left.low);
  rest[2 * n - 1] = static_cast<LazyWord>(left.high);
  rest[2 * n] = 0;
  words[n - 1] = static_cast<LazyWord>(first);

  // Twice the root, in range, its words twice[n - k .. n] after k words
  // (twice[n] is 0 or 1), each ready to be multiplied by the next word.
  Word twice[TextWords / 2 + 1];
  FactorWord factors[TextWords / 2 + 1];
  // Adds `amount` (a few words at most either way) to twice's word `at`,
  // carries it on, and makes each word it changed ready again.
  const auto addToTwice = [&](std::size_t at, LazyWord amount) {
    do {
      const LazySplit split = SplitLazy(static_cast<LazyWord>(twice[at]) + amount);
      twice[at] = static_cast<Word>(split.remainder);
      factors[at] = FactorWord(twice[at]);
      amount = split.quotient;
      ++at;
    } while (amount != 0);
  };
  twice[n] = 0;
  factors[n] = FactorWord(0);
  twice[n - 1] = 0;
  addToTwice(n - 1, 2 * static_cast<LazyWord>(first));
  // The estimates divide by twice the root's top two words and the next
  // (before the second step the trial word itself, taken as 0 there: a
  // few units in that place would move the estimate by far less than one).
  const auto estimateFor = [&](std::size_t k) {
    const Word next = k >= 2 ? twice[n - 2] : 0;
    return QuotientEstimate((DoubleWord{twice[n]} * WordBase + twice[n - 1]) * WordBase + next);
  };
  QuotientEstimate estimate;
  if (n >= 2) estimate = estimateFor(1);

  for (std::size_t k = 1; k < n; ++k) {
    // Bring down two words: the rest is rest[j .. j + k + 2], below it
    // the number's words still untouched.
    const std::size_t j = 2 * n - 2 * k - 2;
    const std::size_t t = j + k + 2;
    // Estimate. Twice the root leads with a word of 0 or 1, and so does the
    // rest: its top two words and what the step before left above them
    // stand at their third word, which the estimate takes as its top.
    const LazyWord top = (rest[t + 1] * Base + rest[t]) * Base + rest[t - 1];
    assert(top < LazyBound && top > -LazyBound);
    rest[t - 1] = top;
    rest[t] = 0;
    LazyWord word = estimate.Of(top, rest[t - 2]);
    if (k == 1 && n == 2) {
      // The first estimate divides by twice the root alone, the trial word
      // below it left out, and may be a few too large; the next step takes
      // that up, unless this is the last. Then the rest less the word's own
      // share, word^2, over the same makes it as good as the others.
      const DoubleWord square = DoubleWord{static_cast<Word>(word)} * static_cast<Word>(word);
      const auto squareWords = static_cast<LazyWord>(BaseDivisor.Divide(square).quotient);
      word = estimate.Of(top, rest[t - 2] - squareWords);
    }

    // Multiply and subtract: rest -= word * (2 * root * WordBase + word),
    // twice's words first, from the top, then word * word in the lowest two.
    LazyWord low = 0;
    for (std::size_t i = k + 1; i >= 1; --i) {
      const FactorWord::Parts parts = factors[n - k - 1 + i].Times(word);
      rest[j + i + 1] -= parts.high + low;
      low = parts.low;
    }
    const DoubleWord square = static_cast<DoubleWord>(SignedDoubleWord{word} * word);
    const WordDivisor::Result split = BaseDivisor.Divide(square);
    rest[j + 1] -= static_cast<LazyWord>(split.quotient) + low;
    rest[j] -= static_cast<LazyWord>(split.remainder);

    // The word joins the root, and twice it joins twice the root. The
    // second step's estimates take the word below the top two in; a carry
    // into the words they divide by moves their number by a unit or so,
    // which changes no estimate.
    words[n - 1 - k] = word;
    twice[n - k - 1] = 0;
    addToTwice(n - k - 1, 2 * word);
    if (k == 1 && n > 2) estimate = estimateFor(2);
  }

  // The rest into range: u[0 .. n] and a top word, which is 0 unless the
  // rest is below 0.
  LazyWord top = rest[n + 1] + CarryLazyWords(u, rest, n + 1);
  // The last word was at most one off. Moving it by one unit either way
  // takes that times twice the root, and one, off the rest: done lazily and
  // carried into range again.
  const LazyWord move = top < 0 ? -1 : CompareWords(u, twice, n + 1) > 0 ? 1 : 0;
  if (move != 0) {
    for (std::size_t i = 0; i <= n; ++i) {
      rest[i] = static_cast<LazyWord>(u[i]) - move * static_cast<LazyWord>(twice[i]);
    }
    rest[0] -= 1;
    top += CarryLazyWords(u, rest, n + 1);
    words[0] += move;
  }
  assert(top == 0);
  std::fill(u + n + 1, u + 2 * n, 0);

  [[maybe_unused]] const LazyWord carry = CarryLazyWords(root, words, n);
  assert(carry == 0);
}

}  // namespace decarith
