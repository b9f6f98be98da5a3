// Floor square root of a word array: the recursive square root with
// remainder (Zimmermann's "Karatsuba square root"), over the division core.

#include <algorithm>
#include <cassert>

#include "decimal/fast/word_cores.h"

namespace decarith {
namespace {

// number += 1 over `size` words, for a number whose top word is not full:
// nothing carries out (both uses have a top word of 0 or 1).
void Increment(Word* number, [[maybe_unused]] std::size_t size) {
  assert(number[size - 1] < WordBase - 1);
  std::size_t index = 0;
  while (++number[index] == WordBase) number[index++] = 0;
}

// number -= 1 over `size` words, for a number that is not 0.
void Decrement(Word* number, [[maybe_unused]] std::size_t size) {
  assert(SignificantWords(number, size) > 0);
  std::size_t index = 0;
  while (number[index] == 0) number[index++] = WordBase - 1;
  --number[index];
}

// root (n words) = floor(sqrt(a)) and rest (n + 1 words) = a - root^2, at
// most 2 * root, for a of 2n words whose top word is at least WordBase / 4.
void SquareRootRemainder(Word* root, Word* rest, const Word* a, std::size_t n) {
  assert(a[2 * n - 1] >= WordBase / 4);
  if (n == 1) {
    root[0] = SquareRootWide(a[1], a[0]);
    WordPair left = SquareRemainderWide(a[1], a[0], root[0]);
    rest[0] = left.low;
    rest[1] = left.high;
    return;
  }
  // a = (high part) * B^2 + a1 * B + a0 with B = WordBase^low: the high
  // part of 2 * high words, a1 and a0 of low words each.
  const std::size_t low = n / 2;
  const std::size_t high = n - low;

  // The root and remainder of the high part.
  Word topRoot[TextWords];
  Word topRest[TextWords + 1];
  SquareRootRemainder(topRoot, topRest, a + 2 * low, high);

  // One division extends the root: q = (topRest * B + a1) / (2 * topRoot),
  // which is at most B, and u its remainder.
  Word numerator[WorkWords];
  std::copy(a + low, a + 2 * low, numerator);
  std::copy(topRest, topRest + high + 1, numerator + low);
  Word twiceRoot[TextWords + 1];
  twiceRoot[high] = AddWords(twiceRoot, topRoot, topRoot, high);
  Word q[WorkWords];
  Word u[TextWords + 1];
  DivideWords(q, u, numerator, low + high + 1, twiceRoot, high + 1);
  assert(SignificantWords(q, low + high + 1) <= low + 1);

  // root = topRoot * B + q, one word wider while q may be B itself.
  Word extended[TextWords + 1];
  std::copy(q, q + low, extended);
  std::copy(topRoot, topRoot + high, extended + low);
  extended[n] = 0;
  if (q[low] != 0) {
    assert(q[low] == 1);
    Increment(extended + low, high + 1);
  }

  // rest = u * B + a0 - q^2; when that is negative the root is one too
  // large: root - 1, and rest + 2 * (root - 1) + 1.
  Word t[TextWords + 1];
  std::copy(a, a + low, t);
  std::copy(u, u + high + 1, t + low);
  Word square[WorkWords] = {};
  MultiplyWords(square, q, low + 1, q, low + 1);
  assert(SignificantWords(square, 2 * low + 2) <= n + 1);
  if (CompareWords(t, square, n + 1) < 0) {
    Decrement(extended, n + 1);
    Word twicePlusOne[TextWords + 1];
    twicePlusOne[n] = AddWords(twicePlusOne, extended, extended, n);
    Increment(twicePlusOne, n + 1);
    [[maybe_unused]] Word carry = AddWords(t, t, twicePlusOne, n + 1);
    assert(carry == 0);
  }
  [[maybe_unused]] Word borrow = SubtractWords(rest, t, square, n + 1);
  assert(borrow == 0 && extended[n] == 0);
  std::copy(extended, extended + n, root);
}

}  // namespace

void SquareRootWords(Word* root, const Word* number, std::size_t size) {
  std::fill(root, root + (size + 1) / 2, 0);
  const std::size_t significant = SignificantWords(number, size);
  if (significant == 0) return;
  // An even number of words, 2n, led by a word of at least WordBase / 4:
  // one that is smaller is scaled by c^2, which makes the root c times
  // larger, and floor(floor(c * root) / c) is the root again.
  const std::size_t n = (significant + 1) / 2;
  Word a[WorkWords] = {};
  std::copy(number, number + significant, a);
  Word scale = 1;
  if (a[2 * n - 1] < WordBase / 4) {
    scale = SquareRootScale(a[2 * n - 1], a[2 * n - 2]);
    [[maybe_unused]] Word carry = MultiplyBySmall(a, 2 * n, scale);
    carry += MultiplyBySmall(a, 2 * n, scale);
    assert(carry == 0);
  }
  Word scaledRoot[TextWords];
  Word rest[TextWords + 1];
  SquareRootRemainder(scaledRoot, rest, a, n);
  if (scale > 1) DivideBySmall(scaledRoot, scaledRoot, n, scale);
  std::copy(scaledRoot, scaledRoot + n, root);
}

}  // namespace decarith
