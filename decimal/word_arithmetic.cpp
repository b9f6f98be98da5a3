// Sums, differences, products and short quotients of word arrays.

#include <cassert>

#include "decimal/word_cores.h"

namespace decarith {

// Handles numbers held as arrays of base-WordBase words, least significant word first, in buffers
// the caller supplies. Sums, differences and small products run upward from word 0 and return the
// final carry or borrow; comparison and short division start at the top word.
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

// Both inputs are read at an index before sum is written there, so sum may be one of them, as when
// DivideLong adds back.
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
    // Adding WordBase first keeps the word in range: 3 - 5 becomes WordBase - 2 with a borrow of
    // 1.
    difference[index] = a[index] + borrow * WordBase - taken;
  }
  return borrow;
}

void MultiplyWords(Word* product, const Word* a, std::size_t aSize, const Word* b,
                   std::size_t bSize) {
  assert(aSize > 0 && bSize > 0);
  // Column by column: each column's products are summed before one carry is
  // taken out, instead of a carry per product.
  ProductSum column;
  for (std::size_t k = 0; k + 1 < aSize + bSize; ++k) {
    // These bounds keep i and k - i inside their arrays: for sizes 3 and 2, column 3 holds only
    // a[2] * b[1].
    std::size_t first = k < bSize ? 0 : k - bSize + 1;
    std::size_t last = k < aSize ? k : aSize - 1;
    for (std::size_t i = first; i <= last; ++i) column.Add(a[i], b[k - i]);
    product[k] = column.TakeWord();
  }
  product[aSize + bSize - 1] = column.TakeWord();
}

Word MultiplyBySmall(Word* number, std::size_t size, Word factor) {
  Word carry = 0;
  for (std::size_t index = 0; index < size; ++index) {
    WordPair value = MultiplyWide(number[index], factor, carry);
    number[index] = value.low;
    carry = value.high;
  }
  return carry;
}

Word DivideBySmall(Word* quotient, const Word* number, std::size_t size, Word divisor) {
  assert(divisor != 0);
  Word remainder = 0;
  for (std::size_t index = size; index-- > 0;) {
    // The remainder stays below the divisor, so each quotient fits one word.
    WordDivision step = DivideWide(remainder, number[index], divisor);
    quotient[index] = step.quotient;
    remainder = step.remainder;
  }
  return remainder;
}

}  // namespace decarith
