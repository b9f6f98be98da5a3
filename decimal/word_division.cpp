// Long division of word arrays: Knuth's algorithm D, and the choice between
// it and short division.

#include <algorithm>
#include <cassert>

#include "decimal/word_cores.h"

namespace decarith {
namespace {

// u[0 .. size] -= factor * v[0 .. size - 1]; returns the borrow out of
// u[size], 1 when factor * v was larger (u then holds the difference plus
// WordBase^(size + 1)).
Word MultiplySubtract(Word* u, const Word* v, std::size_t size, Word factor) {
  // Each product splits on its own; only two one-bit carries run from word
  // to word: one joining the products' halves, one borrowing from u.
  Word high = 0;
  Word carry = 0;
  Word borrow = 0;
  for (std::size_t index = 0; index < size; ++index) {
    WordPair product = MultiplyWide(factor, v[index]);
    Word taken = product.low + high + carry;  // below 2 * WordBase
    carry = static_cast<Word>(taken >= WordBase);
    taken -= carry * WordBase;
    high = product.high;
    Word need = taken + borrow;  // at most WordBase
    borrow = static_cast<Word>(u[index] < need);
    u[index] = u[index] + borrow * WordBase - need;
  }
  Word need = high + carry + borrow;
  borrow = static_cast<Word>(u[size] < need);
  u[size] = u[size] + borrow * WordBase - need;
  return borrow;
}

}  // namespace

void DivideLong(Word* quotient, Word* remainder, const Word* number, std::size_t numberSize,
                const Word* divisor, std::size_t divisorSize) {
  const std::size_t n = divisorSize;
  assert(n >= 2 && divisor[n - 1] != 0 && numberSize >= n && numberSize <= WorkWords);
  const std::size_t m = numberSize - n;

  // D1. Normalize: both numbers times WordBase / (top + 1), which brings the
  // divisor's top word to at least WordBase / 2 without lengthening it; the
  // dividend gains a word on top.
  const Word scale = WordBase / (divisor[n - 1] + 1);
  Word v[WorkWords];
  Word u[WorkWords + 1];
  std::copy(divisor, divisor + n, v);
  std::copy(number, number + numberSize, u);
  [[maybe_unused]] Word divisorCarry = MultiplyBySmall(v, n, scale);
  assert(divisorCarry == 0 && v[n - 1] >= WordBase / 2);
  u[numberSize] = MultiplyBySmall(u, numberSize, scale);
  const WordDivisor divisorTop(v[n - 1]);

  // D2. One quotient word per step, from the top; u[j .. j + n] is the
  // running remainder, below v * WordBase.
  for (std::size_t j = m + 1; j-- > 0;) {
    // D3. Estimate the word from the top of the remainder and the divisor:
    // the true word or one more.
    Word estimate =
        EstimateQuotientWord(u[j + n], u[j + n - 1], u[j + n - 2], divisorTop, v[n - 2]);
    // D4. Multiply and subtract.
    Word borrow = MultiplySubtract(u + j, v, n, estimate);
    // D5. Test the remainder: a borrow means the estimate was one too large.
    if (borrow != 0) {
      // D6. Add back (rare: about two steps in WordBase take it); the carry
      // out of the top cancels the borrow.
      --estimate;
      Word top = u[j + n] + AddWords(u + j, u + j, v, n);
      u[j + n] = top >= WordBase ? top - WordBase : top;
    }
    quotient[j] = estimate;
    // D7. Next j.
  }

  // D8. Unnormalize: the remainder is what is left, divided by the scale.
  [[maybe_unused]] Word rest = DivideBySmall(remainder, u, n, scale);
  assert(rest == 0);
}

void DivideWords(Word* quotient, Word* remainder, const Word* number, std::size_t numberSize,
                 const Word* divisor, std::size_t divisorSize) {
  const std::size_t significant = SignificantWords(divisor, divisorSize);
  assert(significant > 0);
  std::fill(remainder, remainder + divisorSize, 0);
  std::fill(quotient, quotient + numberSize, 0);
  if (numberSize < significant) {
    std::copy(number, number + numberSize, remainder);
  } else if (significant == 1) {
    remainder[0] = DivideBySmall(quotient, number, numberSize, divisor[0]);
  } else {
    DivideLong(quotient, remainder, number, numberSize, divisor, significant);
  }
}

}  // namespace decarith
