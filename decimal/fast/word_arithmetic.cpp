// Sums, differences, products and short quotients of word arrays.

#include <algorithm>
#include <cassert>

#include "decimal/fast/word_cores.h"

namespace decarith {

std::size_t SignificantWords(const Word* number, std::size_t size) {
  while (size > 0 && number[size - 1] == 0) --size;
  return size;
}

int CompareWords(const Word* a, const Word* b, std::size_t size) {
  for (std::size_t index = size; index-- > 0;) {
    if (a[index] != b[index]) return a[index] < b[index] ? -1 : 1;
  }
  return 0;
}

Word AddWords(Word* sum, const Word* a, const Word* b, std::size_t size) {
  Word carry = 0;
  for (std::size_t index = 0; index < size; ++index) {
    Word value = a[index] + b[index] + carry;  // below 2 * WordBase: no overflow
    carry = value >= WordBase ? 1 : 0;
    sum[index] = value - carry * WordBase;
  }
  return carry;
}

Word SubtractWords(Word* difference, const Word* a, const Word* b, std::size_t size) {
  Word borrow = 0;
  for (std::size_t index = 0; index < size; ++index) {
    Word taken = b[index] + borrow;
    borrow = a[index] < taken ? 1 : 0;
    difference[index] = a[index] + borrow * WordBase - taken;
  }
  return borrow;
}

void MultiplyWords(Word* product, const Word* a, std::size_t aSize, const Word* b,
                   std::size_t bSize) {
  assert(aSize > 0 && bSize > 0 && std::min(aSize, bSize) <= ColumnLimit);
  // Every product is added to its column first and the carries are taken
  // in one pass at the end, instead of a carry per product.
  ColumnSum columns[2 * WorkWords];  // aSize + bSize of them at most; more would stay unread
  std::fill(columns, columns + aSize + bSize, 0);
  for (std::size_t j = 0; j < bSize; ++j) {
    for (std::size_t i = 0; i < aSize; ++i) columns[i + j] += WordProduct(a[i], b[j]);
  }
  ColumnCarry carry;
  for (std::size_t k = 0; k < aSize + bSize; ++k) product[k] = carry.Take(columns[k]);
  assert(carry.Done());
}

Word MultiplyBySmall(Word* number, std::size_t size, Word factor) {
  // Each word's product splits on its own; only a carry of 0 or 1 runs from
  // word to word, so the products need not wait for each other.
  Word high = 0;
  Word carry = 0;
  for (std::size_t index = 0; index < size; ++index) {
    WordPair product = MultiplyWide(number[index], factor);
    Word sum = product.low + high + carry;  // below 2 * WordBase
    carry = sum >= WordBase ? 1 : 0;
    number[index] = sum - carry * WordBase;
    high = product.high;
  }
  return high + carry;
}

std::size_t ShiftByDigits(Word* shifted, const Word* number, std::size_t size,
                          std::size_t places) {
  const std::size_t words = places / WordDigits;
  std::fill(shifted, shifted + words, 0);
  std::copy(number, number + size, shifted + words);
  const std::size_t rest = places % WordDigits;
  shifted[words + size] =
      rest == 0 ? 0 : MultiplyBySmall(shifted + words, size, PowerOfTenWord(rest));
  return words + size + 1;
}

LazyWord CarryLazyWords(Word* words, const LazyWord* lazy, std::size_t size) {
  constexpr auto Base = static_cast<LazyWord>(WordBase);
  // Each word splits on its own; only a unit either way runs on from the
  // sum of one word's rest and the carry from below.
  LazyWord carry = 0;
  for (std::size_t k = 0; k < size; ++k) {
    const LazySplit split = SplitLazy(lazy[k]);
    const LazyWord word = split.remainder + carry;  // within a carry of the range
    const LazyWord unit = static_cast<LazyWord>(word >= Base) - static_cast<LazyWord>(word < 0);
    words[k] = static_cast<Word>(word - unit * Base);
    carry = split.quotient + unit;
  }
  return carry;
}

Word DivideBySmall(Word* quotient, const Word* number, std::size_t size, Word divisor) {
  const WordDivisor by(divisor);
  Word remainder = 0;  // shifted, as the steps take it
  for (std::size_t index = size; index-- > 0;) {
    WordDivisor::Result step = by.DivideStep(remainder, number[index]);
    quotient[index] = step.quotient;
    remainder = step.remainder;
  }
  return by.Unshifted(remainder);
}

}  // namespace decarith
