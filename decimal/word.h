#pragma once

// The word of the fast engine: nine decimal digits in 32 bits, worked with
// 64-bit intermediates. This is the only code that knows how wide a word is:
// every step that needs two words of room (a product, a quotient of two
// words by one) is done here, so the cores never reason about overflow.

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace decarith {

using Word = std::uint32_t;
inline constexpr std::size_t WordDigits = 9;
inline constexpr Word WordBase = 1'000'000'000;

// Words of a 255-digit text; a working number of the cores (a product, a
// dividend scaled by a power of ten) never needs more than twice that.
inline constexpr std::size_t TextWords = (255 + WordDigits - 1) / WordDigits;
inline constexpr std::size_t WorkWords = 2 * TextWords;

// 10^exponent for an exponent below WordDigits.
constexpr Word PowerOfTenWord(std::size_t exponent) {
  assert(exponent < WordDigits);
  Word power = 1;
  while (exponent-- > 0) power *= 10;
  return power;
}

// high * WordBase + low.
struct WordPair {
  Word high;
  Word low;
};

// a * b + carry + addend as two words; all four below WordBase, so the sum
// stays below WordBase^2.
constexpr WordPair MultiplyWide(Word a, Word b, Word carry = 0, Word addend = 0) {
  std::uint64_t value = std::uint64_t{a} * b + carry + addend;
  return {static_cast<Word>(value / WordBase), static_cast<Word>(value % WordBase)};
}

struct WordDivision {
  Word quotient;
  Word remainder;
};

// (high * WordBase + low) / divisor, with high below divisor so that the
// quotient is one word.
constexpr WordDivision DivideWide(Word high, Word low, Word divisor) {
  assert(high < divisor);
  std::uint64_t value = std::uint64_t{high} * WordBase + low;
  return {static_cast<Word>(value / divisor), static_cast<Word>(value % divisor)};
}

// The quotient word of long division's step D3: (top, next, third) divided by
// a divisor led by (divisorTop, divisorNext), with divisorTop at least
// WordBase / 2 and top not above divisorTop. The estimate from the two top
// words is lowered while the second divisor word shows it too large; the
// result is the true quotient word or one more.
constexpr Word EstimateQuotientWord(Word top, Word next, Word third, Word divisorTop,
                                    Word divisorNext) {
  assert(divisorTop >= WordBase / 2 && top <= divisorTop);
  std::uint64_t numerator = std::uint64_t{top} * WordBase + next;
  std::uint64_t estimate = numerator / divisorTop;
  std::uint64_t rest = numerator % divisorTop;
  while (estimate >= WordBase ||
         estimate * divisorNext > rest * WordBase + third) {
    --estimate;
    rest += divisorTop;
    if (rest >= WordBase) break;
  }
  return static_cast<Word>(estimate);
}

// floor(sqrt(high * WordBase + low)): one word.
inline Word SquareRootWide(Word high, Word low) {
  std::uint64_t value = std::uint64_t{high} * WordBase + low;
  auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(value)));
  while (root * root > value) --root;
  while ((root + 1) * (root + 1) <= value) ++root;
  return static_cast<Word>(root);
}

// value - root^2 for the root SquareRootWide gives: at most 2 * root, so at
// most two words with a high word of 0 or 1.
constexpr WordPair SquareRemainderWide(Word high, Word low, Word root) {
  std::uint64_t rest = std::uint64_t{high} * WordBase + low - std::uint64_t{root} * root;
  return {static_cast<Word>(rest / WordBase), static_cast<Word>(rest % WordBase)};
}

// The largest factor c with c^2 * (top * WordBase + next + 1) at most
// WordBase^2: scaling a number led by the words top and next by c^2 keeps it
// within its words and, for top below WordBase / 4, brings its top word to at
// least WordBase / 4.
inline Word SquareRootScale(Word top, Word next) {
  const std::uint64_t lead = std::uint64_t{top} * WordBase + next + 1;
  const std::uint64_t limit = std::uint64_t{WordBase} * WordBase;
  auto scale = static_cast<std::uint64_t>(static_cast<double>(WordBase) /
                                          std::sqrt(static_cast<double>(lead)));
  while (scale > 1 && scale * scale * lead > limit) --scale;
  while ((scale + 1) * (scale + 1) * lead <= limit) ++scale;
  return static_cast<Word>(scale);
}

// A column of a long multiplication: a sum of word products, kept as
// high * WordBase + low. The low part folds into the high part before it can
// overflow, so a column may hold any number of products.
class ProductSum {
 public:
  explicit constexpr ProductSum(std::uint64_t start = 0) : low_(start) {}

  constexpr void Add(Word a, Word b) {
    low_ += std::uint64_t{a} * b;
    if (low_ >= FoldAt) Fold();
  }

  // Takes the column's word off and leaves the carry into the next column.
  constexpr Word TakeWord() {
    Fold();
    Word word = static_cast<Word>(low_);
    low_ = high_;
    high_ = 0;
    return word;
  }

 private:
  // Room above for one more product of two words.
  static constexpr std::uint64_t FoldAt =
      UINT64_MAX - std::uint64_t{WordBase - 1} * (WordBase - 1);

  constexpr void Fold() {
    high_ += low_ / WordBase;
    low_ %= WordBase;
  }

  std::uint64_t low_;
  std::uint64_t high_ = 0;
};

}  // namespace decarith
