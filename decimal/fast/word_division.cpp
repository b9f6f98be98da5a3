// Long division of word arrays: Knuth's algorithm D, and the choice between
// it and short division.

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "decimal/fast/word_cores.h"

namespace decarith {

Word MultiplySubtract(Word* u, const Word* v, std::size_t size, Word factor) {
  using Signed = std::int64_t;
  constexpr Signed Base = static_cast<Signed>(WordBase);
  // Each product splits on its own; only what the next place owes, 0 to 2,
  // runs from word to word.
  Word high = 0;
  Signed owed = 0;
  for (std::size_t index = 0; index < size; ++index) {
    WordPair product = MultiplyWide(factor, v[index]);
    // At least -2 * WordBase, below WordBase.
    Signed rest = static_cast<Signed>(u[index]) - static_cast<Signed>(product.low) -
                  static_cast<Signed>(high) - owed;
    owed = static_cast<Signed>(rest < 0) + static_cast<Signed>(rest < -Base);
    u[index] = static_cast<Word>(rest + owed * Base);
    high = product.high;
  }
  // The product is at most WordBase^(size + 1) above u, so the top owes at
  // most one.
  Signed rest = static_cast<Signed>(u[size]) - static_cast<Signed>(high) - owed;
  owed = static_cast<Signed>(rest < 0);
  u[size] = static_cast<Word>(rest + owed * Base);
  return static_cast<Word>(owed);
}

Divisor::Divisor(const Word* divisor, std::size_t size)
    : size_(SignificantWords(divisor, size)),
      scale_(size_ >= 2 ? WordBase / (divisor[size_ - 1] + 1) : 1),
      small_(size_ == 1 && divisor[0] >= 2 && divisor[0] < SmallDivisorLimit) {
  // Only the reciprocal the divisions use is worked out.
  if (small_) {
    smallTop_ = SmallWordDivisor(divisor[0]);
  } else {
    top_ = WordDivisor(ScaledTop(divisor));
  }
}

Word Divisor::ScaledTop(const Word* divisor) {
  assert(size_ > 0 && size_ <= TextWords);
  std::copy(divisor, divisor + size_, words_);
  if (size_ >= 2) {
    // D1. Normalize: the divisor times WordBase / (top + 1), which brings its
    // top word to at least WordBase / 2 without lengthening it. (The
    // dividend takes the same scale before it is divided.)
    [[maybe_unused]] Word carry = MultiplyBySmall(words_, size_, scale_);
    assert(carry == 0 && words_[size_ - 1] >= WordBase / 2);
  }
  return words_[size_ - 1];
}

void Divisor::Divide(Word* quotient, Word* u, std::size_t size) const {
  const std::size_t n = size_;
  assert(size >= n);
  if (small_) {
    // A small divisor: short division, a word at a time, as below.
    const SmallWordDivisor by = smallTop_;
    Word remainder = u[size - 1];
    for (std::size_t index = size - 1; index-- > 0;) {
      WordDivisor::Result step = by.DivideStep(remainder, u[index]);
      quotient[index] = step.quotient;
      remainder = step.remainder;
    }
    u[0] = remainder;
    return;
  }
  if (n == 1) {
    // A one-word divisor: short division, a word at a time. (The top word
    // is below the divisor: its quotient word is 0.)
    const WordDivisor by = top_;
    Word remainder = by.DivideStep(0, u[size - 1]).remainder;  // shifted, as the steps take it
    for (std::size_t index = size - 1; index-- > 0;) {
      WordDivisor::Result step = by.DivideStep(remainder, u[index]);
      quotient[index] = step.quotient;
      remainder = step.remainder;
    }
    u[0] = by.Unshifted(remainder);
    return;
  }
  const Word* v = words_;
  const WordDivisor divisorTop = top_;
  // D2. One quotient word per step, from the top; u[j .. j + n] is the
  // running remainder, below v * WordBase.
  for (std::size_t j = size - n; j-- > 0;) {
    // D3. Estimate the word from the top of the remainder and the divisor:
    // the true word or one more.
    Word estimate =
        EstimateQuotientWord(u[j + n], u[j + n - 1], u[j + n - 2], divisorTop, v[n - 2]);
    // D4. Multiply and subtract.
    Word borrow = MultiplySubtract(u + j, v, n, estimate);
    // D5. Test the remainder: a borrow means the estimate was one too large.
    if (borrow != 0) [[unlikely]] {
      // D6. Add back (rare: about two steps in WordBase take it); the carry
      // out of the top cancels the borrow.
      --estimate;
      Word top = u[j + n] + AddWords(u + j, u + j, v, n);
      u[j + n] = top >= WordBase ? top - WordBase : top;
    }
    assert(u[j + n] == 0);
    quotient[j] = estimate;
    // D7. Next j.
  }
}

void DivideWords(Word* quotient, Word* remainder, const Word* number, std::size_t numberSize,
                 const Word* divisor, std::size_t divisorSize) {
  const Divisor by(divisor, divisorSize);
  std::fill(remainder, remainder + divisorSize, 0);
  std::fill(quotient, quotient + numberSize, 0);
  if (numberSize < by.size()) {
    std::copy(number, number + numberSize, remainder);
    return;
  }
  // D1, the dividend's part: the divisor's scale, with a word more on top.
  Word u[WorkWords + 1];
  std::copy(number, number + numberSize, u);
  u[numberSize] = MultiplyBySmall(u, numberSize, by.scale());
  by.Divide(quotient, u, numberSize + 1);
  // D8. Unnormalize: the remainder is what is left, divided by the scale.
  if (by.scale() == 1) {
    std::copy(u, u + by.size(), remainder);
  } else {
    [[maybe_unused]] Word rest = DivideBySmall(remainder, u, by.size(), by.scale());
    assert(rest == 0);
  }
}

}  // namespace decarith
