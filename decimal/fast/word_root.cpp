// Floor square root of a word array: the long-hand method a word at a time,
// as long division brings down a word, with twice the root as the divisor.
//
// At these sizes (at most eight root words) one pass of schoolbook steps
// costs less than Newton's or the recursive square root, whose divisions
// each redo the set-up a growing divisor needs here only once: the top two
// words of the root, which the estimates divide by, are known after the
// first step and never change.

#include <cassert>

#include "decimal/fast/word_cores.h"

namespace decarith {
namespace {

// An estimate of the next root word, never below it: floor(rest / (2 *
// root * WordBase)), held to WordBase - 1, from the top words of rest (u[0
// .. k + 2], the remainder with two words brought down, of which u[k + 2] is
// 0 or 1) and of root (k words, led by `top` and `next`, the latter 0 for a
// root of one word). It is taken as the quotient of half the rest's top
// three words by the root's top two, the true quotient or one more: at most
// two above the root word once the root has two words, at most five above
// the second word, whose estimate divides by one word. (An estimate too
// large costs add-backs only.)
Word EstimateRootWord(const Word* u, std::size_t k, const WordDivisor& top, Word next) {
  // Half the rest's words k + 1, k and k - 1: each takes the odd unit of the
  // word above it.
  const Word half2 = (u[k + 2] * WordBase + u[k + 1]) / 2;
  const Word half1 = ((u[k + 1] & 1) * WordBase + u[k]) / 2;
  const Word half0 = ((u[k] & 1) * WordBase + u[k - 1]) / 2;
  // The quotient by the top word, lowered while the next word shows it too
  // large, as in long division's step D3 (from at most ten too large, since
  // the top word is at least WordBase / 10).
  WordDivisor::Result first = top.Divide(DoubleWord{half2} * WordBase + half1);
  Word estimate = first.quotient;
  DoubleWord rest = first.remainder;
  while (DoubleWord{estimate} * next > rest * WordBase + half0) {
    --estimate;
    rest += top.divisor();
    if (rest >= WordBase) break;
  }
  return estimate < WordBase ? estimate : WordBase - 1;
}

}  // namespace

void SquareRootWords(Word* root, Word* u, std::size_t n) {
  assert(n >= 1 && n <= TextWords / 2 && u[2 * n - 1] >= RootLeadingWord);
  // The root is found from its top word down: after k words, root[n - k ..
  // n - 1] holds them and u[2n - 2k .. 2n - k] the rest, at most twice the
  // root so far. twice[n - k .. n] holds twice the root so far; the word
  // below it, twice[n - k - 1], takes the next trial word, so that
  // twice[n - k - 1 .. n] is 2 * root * WordBase + trial, the number a trial
  // word multiplies.
  Word twice[TextWords / 2 + 1];

  // First word: the root of the top two words, from floating point.
  const Word first = SquareRootWide(u[2 * n - 1], u[2 * n - 2]);
  const WordPair left = SquareRemainderWide(u[2 * n - 1], u[2 * n - 2], first);
  u[2 * n - 2] = left.low;
  u[2 * n - 1] = left.high;
  root[n - 1] = first;
  twice[n - 1] = 2 * first;
  twice[n] = 0;
  if (twice[n - 1] >= WordBase) {
    twice[n - 1] -= WordBase;
    twice[n] = 1;
  }
  const WordDivisor top(first);

  for (std::size_t k = 1; k < n; ++k) {
    // Bring down two words: the rest is u[j .. j + k + 2].
    const std::size_t j = 2 * n - 2 * k - 2;
    Word* v = twice + (n - k - 1);

    // Estimate: at least the true word, and rarely above it.
    Word word = EstimateRootWord(u + j, k, top, k >= 2 ? root[n - 2] : 0);

    // Multiply and subtract: rest -= word * (2 * root * WordBase + word).
    v[0] = word;
    Word borrow = MultiplySubtract(u + j, v, k + 2, word);

    // Add back while the rest went below 0: one less takes back
    // 2 * root * WordBase + 2 * word - 1 (word the one too large); the
    // carry out of the top word cancels the borrow.
    while (borrow != 0) {
      --word;
      // 2 * word + 1 is below 2 * WordBase; its carry goes to twice's lowest
      // word, which is even, so it takes no further place.
      const Word odd = 2 * word + 1;
      const Word carried = odd >= WordBase ? 1 : 0;
      v[0] = odd - carried * WordBase;
      v[1] += carried;
      const Word carry = AddWords(u + j, u + j, v, k + 2);
      v[1] -= carried;
      Word topWord = u[j + k + 2] + carry;
      if (topWord >= WordBase) {
        topWord -= WordBase;
        borrow = 0;
      }
      u[j + k + 2] = topWord;
    }
    assert(u[j + k + 2] <= 1);

    // The word joins the root, and twice it joins twice the root.
    root[n - 1 - k] = word;
    v[0] = 2 * word;
    if (v[0] >= WordBase) {
      v[0] -= WordBase;
      ++v[1];  // even, so below WordBase - 1 before
    }
  }
}

}  // namespace decarith
