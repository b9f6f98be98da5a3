// n! as a word array.

#include <cassert>
#include <cstdint>

#include "decimal/decarith.h"
#include "decimal/fast/word_cores.h"

namespace decarith {

std::size_t FactorialWords(Word* product, unsigned n) {
  assert(n <= FacLimit);
  product[0] = 1;
  std::size_t size = 1;
  // Consecutive factors are gathered into one word, so the long product
  // takes a pass per group of seven or more factors, not one per factor.
  // (Multiplying halves of the range instead spends more on the carries of
  // its many short products than it saves.)
  auto take = [&](Word group) {
    Word carry = MultiplyBySmall(product, size, group);
    if (carry != 0) product[size++] = carry;
  };
  Word group = 1;
  for (Word factor = 2; factor <= n; ++factor) {  // 1 would change no group
    if (group * factor >= WordBase) {  // no overflow: group < 10^16, factor <= FacLimit
      take(group);
      group = 1;
    }
    group *= factor;
  }
  take(group);
  assert(size <= TextWords);
  return size;
}

}  // namespace decarith
