// n! as a word array.

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "decimal/word_cores.h"

namespace decarith {
namespace {

// product = first * (first + 1) * ... * last, for first <= last; returns its
// length in words. A range whose product fits a word is multiplied out at
// once; a longer one by halves, whose products are of about one length, so
// that one long multiplication at the top does most of the work instead of
// one pass over the growing product per factor.
std::size_t RangeProduct(Word* product, unsigned first, unsigned last) {
  Word group = 1;
  unsigned factor = first;
  for (; factor <= last && std::uint64_t{group} * factor < WordBase; ++factor) group *= factor;
  if (factor > last) {
    product[0] = group;
    return 1;
  }
  const unsigned middle = first + (last - first) / 2;
  Word low[TextWords];
  Word high[TextWords];
  const std::size_t lowSize = RangeProduct(low, first, middle);
  const std::size_t highSize = RangeProduct(high, middle + 1, last);
  Word full[WorkWords];
  MultiplyWords(full, low, lowSize, high, highSize);
  const std::size_t size = SignificantWords(full, lowSize + highSize);
  assert(size <= TextWords);
  std::copy(full, full + size, product);
  return size;
}

}  // namespace

std::size_t FactorialWords(Word* product, unsigned n) {
  assert(n <= 145);
  if (n < 2) {
    product[0] = 1;
    return 1;
  }
  const std::size_t size = RangeProduct(product, 2, n);
  assert(size <= TextWords);
  return size;
}

}  // namespace decarith
