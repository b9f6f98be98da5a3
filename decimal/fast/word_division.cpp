// Long division of word arrays: Knuth's algorithm D with its carries left to
// the end, and the choice between it and short division.

#include <algorithm>
#include <cassert>

#include "decimal/fast/word_cores.h"

namespace decarith {

Divisor::Divisor(const Word* divisor, std::size_t size)
    : size_(SignificantWords(divisor, size)),
      scale_(size_ >= 2 ? WordBase / (divisor[size_ - 1] + 1) : 1),
      small_(size_ == 1 && divisor[0] >= 2 && divisor[0] < SmallDivisorLimit) {
  // Only what the divisions use is worked out.
  if (small_) {
    smallTop_ = SmallWordDivisor(divisor[0]);
    return;
  }
  const Word top = ScaledTop(divisor);
  if (size_ == 1) {
    top_ = WordDivisor(top);
    return;
  }
  for (std::size_t i = 0; i < size_; ++i) factors_[i] = FactorWord(words_[i]);
  estimate_ = QuotientEstimate(DoubleWord{top} * WordBase + words_[size_ - 2]);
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
  assert(size >= size_);
  if (small_) {
    // A small divisor: short division, two words at a time. The remainder
    // two words on comes from the one before them through one division, so
    // that the steps wait for one division each instead of two; the two
    // quotient words are worked out beside it.
    const SmallWordDivisor by = smallTop_;
    Word remainder = u[size - 1];
    std::size_t index = size - 1;
    for (; index >= 2; index -= 2) {
      // Words of 0, all that the zeros brought down after a remainder give,
      // leave two multiplications out of the remainder's.
      Word next;
      if ((u[index - 1] | u[index - 2]) == 0) {
        next = by.TwoStepRemainder(remainder, 0, 0);
      } else {
        next = by.TwoStepRemainder(remainder, u[index - 1], u[index - 2]);
      }
      const WordDivisor::Result first = by.DivideStep(remainder, u[index - 1]);
      quotient[index - 1] = first.quotient;
      quotient[index - 2] = by.DivideStep(first.remainder, u[index - 2]).quotient;
      remainder = next;
    }
    if (index == 1) {
      const WordDivisor::Result last = by.DivideStep(remainder, u[0]);
      quotient[0] = last.quotient;
      remainder = last.remainder;
    }
    u[0] = remainder;
    return;
  }
  if (size_ == 1) {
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
  LongDivide(quotient, u, size);
}

// Knuth's steps with the carries left to the end: each step subtracts its
// quotient word times the divisor from the remainder's words without
// carrying from word to word, so that the products of a step need not wait
// for each other and the next estimate waits only for the top ones. The
// estimates, within one of the true word over a remainder that may be
// a little below 0 or above the divisor, keep each remainder within that and
// the words far below LazyBound (each of the at most n + 1 steps that reach a
// word moves it by less than 4 * WordBase); the last remainder and the
// quotient words are brought into range once, at the end.
void Divisor::LongDivide(Word* quotient, Word* u, std::size_t size) const {
  const std::size_t n = size_;
  constexpr auto Base = static_cast<LazyWord>(WordBase);
  LazyWord rest[WorkWords + 2];
  std::copy(u, u + size, rest);
  rest[size] = 0;
  LazyWord words[WorkWords];
  // A top word of 0 over one below the divisor's top gives a quotient word
  // of 0: the steps start a word lower.
  if (size > n && u[size - 1] == 0 && u[size - 2] < words_[n - 1]) {
    quotient[size - n - 1] = 0;
    --size;
  }
  // D2. One quotient word per step, from the top; rest[j .. j + n] is the
  // running remainder, and rest[j + n + 1] what the step before left above
  // it.
  for (std::size_t j = size - n; j-- > 0;) {
    // D3. Estimate from the remainder's top, which takes in the word above.
    const LazyWord top = rest[j + n + 1] * Base + rest[j + n];
    assert(top < LazyBound && top > -LazyBound);
    rest[j + n] = top;
    const LazyWord estimate = estimate_.Of(top, rest[j + n - 1]);
    // D4. Multiply and subtract, the top first: each product's high part
    // one place up, its low part in its own.
    LazyWord low = 0;
    for (std::size_t i = n; i-- > 0;) {
      const FactorWord::Parts parts = factors_[i].Times(estimate);
      rest[j + i + 1] -= parts.high + low;
      low = parts.low;
    }
    rest[j] -= low;
    words[j] = estimate;
    // D7. Next j.
  }

  // D5. Test the remainder, once: its words into range, u[0 .. n - 1] and
  // a top word that is 0 unless the remainder is below 0 or not below the
  // divisor.
  LazyWord top = rest[n] + CarryLazyWords(u, rest, n);
  // D6. Add back, or take off once more: the last estimate was at most one
  // off, which one divisor and one unit of the lowest quotient word set
  // right.
  if (top < 0) {
    top += static_cast<LazyWord>(AddWords(u, u, words_, n));
    --words[0];
  } else if (top > 0 || CompareWords(u, words_, n) >= 0) {
    top -= static_cast<LazyWord>(SubtractWords(u, u, words_, n));
    ++words[0];
  }
  assert(top == 0);

  // The quotient words into range.
  [[maybe_unused]] const LazyWord carry = CarryLazyWords(quotient, words, size - n);
  assert(carry == 0);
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
