#pragma once

// The word of the fast engine: sixteen decimal digits in 64 bits, worked
// with 128-bit intermediates. This is the only code that knows how wide a
// word is: every step that needs two words of room (a product, a quotient of
// two words by one) is done here, so the cores never reason about overflow.
//
// Sixteen digits make a word exactly two chunks of digit characters
// (digit_chunks.h), and few words keep the quadratic cores short: a 255-digit
// number has sixteen.

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "text/short_text.h"

namespace decarith {

using Word = std::uint64_t;
__extension__ typedef unsigned __int128 DoubleWord;

inline constexpr std::size_t WordDigits = 16;
inline constexpr Word WordBase = 10'000'000'000'000'000;

// Words of a 255-digit text; a working number of the cores (a product, a
// dividend scaled by a power of ten) never needs more than twice that.
inline constexpr std::size_t TextWords = (ShortText::Capacity + WordDigits - 1) / WordDigits;
inline constexpr std::size_t WorkWords = 2 * TextWords;

// 10^exponent for an exponent below WordDigits, from a table: the shifts of
// the division's steps take one each.
inline constexpr auto PowersOfTen = [] {
  std::array<Word, WordDigits> powers{};
  Word power = 1;
  for (Word& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();
constexpr Word PowerOfTenWord(std::size_t exponent) {
  assert(exponent < WordDigits);
  return PowersOfTen[exponent];
}

// Division by a fixed divisor through its reciprocal, worked out once
// (Moller and Granlund's two-by-one division): two multiplications and a few
// additions in place of a division instruction.
class WordDivisor {
 public:
  struct Result {
    Word quotient;
    Word remainder;
  };

  explicit constexpr WordDivisor(Word divisor)
      : divisor_(divisor),
        shift_(std::countl_zero(divisor)),
        normalized_(divisor << shift_),
        // (2^128 - 1) / normalized - 2^64 as a division whose quotient fits
        // a word, which costs the library routine one hardware division
        reciprocal_(static_cast<Word>((DoubleWord{~normalized_} << 64 | ~Word{0}) / normalized_)) {
    assert(divisor != 0);
  }

  constexpr Word divisor() const { return divisor_; }

  // value / divisor and its remainder, for a quotient below 2^64.
  constexpr Result Divide(DoubleWord value) const {
    assert(value >> 64 < divisor_);
    Result result = DivideNormalized(value << shift_);
    return {result.quotient, result.remainder >> shift_};
  }

  // One step of short division, (remainder * WordBase + word) / divisor,
  // with the remainder (below the divisor) taken and given shifted left as
  // the divisor's top bit needs: a run of steps keeps it so and takes no
  // shift on the way from one step to the next.
  constexpr Result DivideStep(Word shiftedRemainder, Word word) const {
    // The word shifted in two halves; ">> 1 >> (63 - shift)" is ">> (64 -
    // shift)" without the undefined shift by 64 when shift is 0.
    DoubleWord shiftedWord = DoubleWord{(word >> 1) >> (63 - shift_)} << 64 | (word << shift_);
    return DivideNormalized(DoubleWord{shiftedRemainder} * WordBase + shiftedWord);
  }
  constexpr Word Unshifted(Word remainder) const { return remainder >> shift_; }

 private:
  // The two-by-one division of a value already shifted: the quotient and
  // the shifted remainder.
  constexpr Result DivideNormalized(DoubleWord shifted) const {
    Word high = static_cast<Word>(shifted >> 64);
    Word low = static_cast<Word>(shifted);
    DoubleWord estimate = DoubleWord{reciprocal_} * high + shifted;
    Word quotient = static_cast<Word>(estimate >> 64) + 1;
    Word remainder = low - quotient * normalized_;
    // One too many about half the time: corrected without a branch.
    Word tooMany = -static_cast<Word>(remainder > static_cast<Word>(estimate));
    quotient += tooMany;
    remainder += tooMany & normalized_;
    if (remainder >= normalized_) [[unlikely]] {
      ++quotient;
      remainder -= normalized_;
    }
    return {quotient, remainder};
  }

  Word divisor_;
  int shift_;
  Word normalized_;  // the divisor shifted to its top bit
  Word reciprocal_;  // floor((2^128 - 1) / normalized) - 2^64
};

inline constexpr WordDivisor BaseDivisor(WordBase);

// Divisors below this take short division through SmallWordDivisor: a
// step's remainder then times WordBase mod the divisor, plus a word, stays
// below 2^55, which a single-word reciprocal divides exactly.
inline constexpr Word SmallDivisorLimit = 100'000'000;

// Short division by a divisor below SmallDivisorLimit a word at a time:
// each step's (remainder * WordBase + word) is split as remainder *
// (WordBase / divisor) plus (remainder * (WordBase % divisor) + word) /
// divisor, the latter below 2^55 and divided by one multiplication by a
// reciprocal (Granlund and Montgomery's division by invariant integers).
// Fewer operations and a shorter chain from step to step than the two-by-one
// division by a divisor of any size.
class SmallWordDivisor {
 public:
  explicit constexpr SmallWordDivisor(Word divisor)
      : divisor_(divisor),
        shift_(Shift(divisor)),
        reciprocal_(static_cast<Word>(((DoubleWord{1} << (shift_ + 64)) - 1) / divisor + 1)),
        baseQuotient_(WordBase / divisor),
        baseRemainder_(WordBase % divisor),
        baseSquareRemainder_(Reduce(baseRemainder_ * baseRemainder_)) {
    assert(divisor >= 2 && divisor < SmallDivisorLimit);
  }

  constexpr Word divisor() const { return divisor_; }

  // (remainder * WordBase + word) / divisor and its remainder, for a
  // remainder below the divisor.
  constexpr WordDivisor::Result DivideStep(Word remainder, Word word) const {
    assert(remainder < divisor_ && word < WordBase);
    const Word rest = remainder * baseRemainder_ + word;  // below 2^DividendBits
    const Word part = Quotient(rest);
    return {remainder * baseQuotient_ + part, rest - part * divisor_};
  }

  // (remainder * WordBase^2 + first * WordBase + second) mod divisor, for a
  // remainder below the divisor: two steps' remainder through one division,
  // WordBase^2 and the first word taken mod the divisor first.
  constexpr Word TwoStepRemainder(Word remainder, Word first, Word second) const {
    assert(remainder < divisor_ && first < WordBase && second < WordBase);
    // Each term below WordBase, so that the sum stays below 2^DividendBits.
    return Reduce(remainder * baseSquareRemainder_ + Reduce(first) * baseRemainder_ + second);
  }

 private:
  static constexpr int DividendBits = 55;
  static_assert((SmallDivisorLimit - 1) * (SmallDivisorLimit - 1) + WordBase <=
                Word{1} << DividendBits);
  static_assert(3 * WordBase <= Word{1} << DividendBits);

  // For dividends below 2^Bits, with bits those of divisor - 1 (the
  // divisor is at most 2^bits): 2^(Bits + bits) over the divisor, rounded
  // up, is exact for any such dividend once the product is shifted right by
  // Bits + bits, and at most 2^(Bits + 1), a word. Bits is at least 55, more
  // for the divisors of few bits, so that the shift takes the product's high
  // word; this is the shift past it. (The steps' dividends, below 2 *
  // WordBase, leave the bound a bit to spare: a bit less would divide them
  // exactly too.)
  static constexpr int Shift(Word divisor) {
    const int bits = std::bit_width(divisor - 1);
    return std::max(DividendBits, 64 - bits) + bits - 64;
  }

  // value / divisor, for a value below 2^DividendBits: one multiplication.
  constexpr Word Quotient(Word value) const {
    return static_cast<Word>(DoubleWord{value} * reciprocal_ >> 64) >> shift_;
  }

  // value mod divisor, for a value below 2^DividendBits.
  constexpr Word Reduce(Word value) const { return value - Quotient(value) * divisor_; }

  Word divisor_;
  int shift_;  // of the product's high word
  Word reciprocal_;
  Word baseQuotient_;         // WordBase / divisor
  Word baseRemainder_;        // WordBase % divisor
  Word baseSquareRemainder_;  // WordBase^2 % divisor
};

// high * WordBase + low.
struct WordPair {
  Word high;
  Word low;
};

// A value below WordBase^2 as a pair. Its top bits times a fixed reciprocal
// give the high word or one less (the bits and the reciprocal's fraction
// left out are worth less than one), which the low word shows.
constexpr WordPair SplitWide(DoubleWord value) {
  assert(value < DoubleWord{WordBase} * WordBase);
  constexpr int Shift = 53;  // leaves the top below 2^54
  constexpr Word Reciprocal = static_cast<Word>((DoubleWord{1} << (64 + Shift)) / WordBase);
  Word top = static_cast<Word>(value >> Shift);
  Word high = static_cast<Word>((DoubleWord{top} * Reciprocal) >> 64);
  Word low = static_cast<Word>(value) - high * WordBase;
  Word under = -static_cast<Word>(low >= WordBase);
  return {high - under, low - (under & WordBase)};
}

// a * b + carry + addend as two words; all four below WordBase, so the sum
// stays below WordBase^2.
constexpr WordPair MultiplyWide(Word a, Word b, Word carry = 0, Word addend = 0) {
  return SplitWide(DoubleWord{a} * b + carry + addend);
}

// A word of a running remainder that is let out of its range for a while:
// long division and the square root subtract each product's two parts from
// their places and carry nothing until the end, so the words are signed and
// may hold many times WordBase. LazyBound is what both keep them under.
using LazyWord = std::int64_t;
__extension__ typedef __int128 SignedDoubleWord;
inline constexpr LazyWord LazyBound = LazyWord{1} << 62;

// The signed quotient and remainder of a lazy word (below LazyBound either
// way) by WordBase, the remainder from 0 to WordBase - 1.
struct LazySplit {
  LazyWord quotient;
  LazyWord remainder;
};
constexpr LazySplit SplitLazy(LazyWord value) {
  // Moved up by a multiple of WordBase past LazyBound, the value divides as
  // an unsigned word: a multiplication by the compiler's reciprocal, where a
  // signed division would take its sign apart first.
  constexpr Word Shifts = LazyBound / WordBase + 1;
  constexpr auto Bound = static_cast<Word>(LazyBound);
  static_assert(Shifts * WordBase >= Bound && Shifts * WordBase <= ~Word{0} - Bound);
  assert(value < LazyBound && value > -LazyBound);
  const Word shifted = static_cast<Word>(value) + Shifts * WordBase;
  const Word quotient = shifted / WordBase;
  return {static_cast<LazyWord>(quotient - Shifts),
          static_cast<LazyWord>(shifted - quotient * WordBase)};
}

// A divisor word made ready to be multiplied by signed factors, the
// quotient words of long division and the words of a square root: factor *
// word splits into high * WordBase + low through one multiplication by the
// word's share of WordBase, word * 2^63 / WordBase cut, in place of a
// division. The cut loses less than a unit of the high part, which the low
// part, from -WordBase to 2 * WordBase, takes up.
class FactorWord {
 public:
  // What Times takes: a factor not past this either way keeps the high
  // part's loss below one unit (factor * 2^-63 < 1).
  static constexpr LazyWord FactorBound = LazyWord{1} << 60;

  struct Parts {
    LazyWord high;
    LazyWord low;
  };

  // Left unset: a divisor fills only the words it has.
  FactorWord() = default;
  explicit constexpr FactorWord(Word word)
      : word_(word), share_(BaseDivisor.Divide(DoubleWord{word} << 63).quotient) {
    assert(word < WordBase);
  }

  constexpr Parts Times(LazyWord factor) const {
    assert(factor < FactorBound && factor > -FactorBound);
    // factor * share / 2^63 as the high word of twice the factor times the
    // share: no shift across the two words of the product.
    const auto high = static_cast<LazyWord>(
        SignedDoubleWord{2 * factor} * static_cast<LazyWord>(share_) >> 64);
    // Both products wrap alike: their difference, the low part, is exact.
    const auto low =
        static_cast<LazyWord>(static_cast<Word>(factor) * word_ - static_cast<Word>(high) * WordBase);
    return {high, low};
  }

 private:
  Word word_;
  Word share_;  // floor(word * 2^63 / WordBase), below 2^63
};

// The quotient word of a step of long division or of the square root,
// estimated from the top two words of the running remainder (top, which may
// hold more than a word, and next, lazy words) over the divisor's top as one
// number D from WordBase^2 / 10 up to 3 * WordBase^2 (long division gives
// its divisor's top two words, at least WordBase^2 / 2; the root's divisor,
// twice the root, leads with a word of 0 to 2 and gives its top three): top
// * (WordBase^2 / D) + next * (WordBase / D), each ratio a fixed-point number
// of 63 bits at most. Taken from the remainder's and the
// divisor's top words alone and cut, it is within one of the remainder over
// the whole divisor; the words below move it by far less than a unit.
class QuotientEstimate {
 public:
  // D's range as the callers give it (above): a promise of theirs, which
  // only the constructor's assert reads.
  static constexpr DoubleWord LeastDivisor = DoubleWord{WordBase} * WordBase / 10;
  static constexpr DoubleWord DivisorBound = DoubleWord{WordBase} * WordBase * 3;

  // Left unset for a divisor of one word, which takes no estimates.
  QuotientEstimate() = default;
  explicit constexpr QuotientEstimate(DoubleWord divisorTop) {
    assert(divisorTop >= LeastDivisor && divisorTop < DivisorBound);  // 103 to 109 bits
    // D's top 64 bits stand for it, a relative error below 2^-63.
    const int cut = 64 - std::countl_zero(static_cast<Word>(divisorTop >> 64));
    const auto top = static_cast<Word>(divisorTop >> cut);
    // WordBase^2 * 2^59 / D, from 2^57 to 10 * 2^59 (one hardware division:
    // the quotient fits a word).
    wide_ = static_cast<Word>((DoubleWord{WordBase} * WordBase << (59 - cut)) / top);
    // WordBase * 2^112 / D, the same ratio over WordBase.
    narrow_ = BaseDivisor.Divide(DoubleWord{wide_} << 53).quotient;
  }

  // The estimate for a top whose estimate stays below FactorWord's bound.
  constexpr LazyWord Of(LazyWord top, LazyWord next) const {
    const SignedDoubleWord sum = SignedDoubleWord{top} * static_cast<LazyWord>(wide_) +
                                 (SignedDoubleWord{next} * static_cast<LazyWord>(narrow_) >> 53);
    return static_cast<LazyWord>(sum >> 59);
  }

 private:
  Word wide_;    // WordBase^2 * 2^59 / D
  Word narrow_;  // WordBase * 2^112 / D
};

// floor(sqrt(high * WordBase + low)): one word.
inline Word SquareRootWide(Word high, Word low) {
  DoubleWord value = DoubleWord{high} * WordBase + low;
  auto root = static_cast<Word>(std::sqrt(static_cast<double>(value)));
  while (DoubleWord{root} * root > value) --root;
  while (DoubleWord{root + 1} * (root + 1) <= value) ++root;
  return root;
}

// value - root^2 for the root SquareRootWide gives: at most 2 * root, so two
// words with a high word of 0 or 1.
constexpr WordPair SquareRemainderWide(Word high, Word low, Word root) {
  return SplitWide(DoubleWord{high} * WordBase + low - DoubleWord{root} * root);
}

// A column of a long multiplication: a sum of word products. 128 bits hold
// ColumnLimit of them with room to spare, more than any column of two
// operands of WorkWords words has.
using ColumnSum = DoubleWord;
inline constexpr std::size_t ColumnLimit = 1800;
static_assert(DoubleWord{ColumnLimit} * (WordBase - 1) * (WordBase - 1) <
              DoubleWord{WordBase} << 64);
static_assert(ColumnLimit >= WorkWords);

constexpr ColumnSum WordProduct(Word a, Word b) { return DoubleWord{a} * b; }

// Turns the column sums of a long multiplication into words, lowest first.
// Each column splits on its own into a low word, a middle word one place up
// and a small high part two places up, so that only a carry of 0 to 2 runs
// from column to column instead of a division's chain.
class ColumnCarry {
 public:
  constexpr Word Take(ColumnSum column) {
    WordDivisor::Result low = BaseDivisor.Divide(column);
    Word sum = low.remainder + middle_ + high_ + carry_;  // below 2 * WordBase + 2 * ColumnLimit
    carry_ = static_cast<Word>(sum >= WordBase) + static_cast<Word>(sum >= 2 * WordBase);
    middle_ = low.quotient % WordBase;
    high_ = older_;
    older_ = low.quotient / WordBase;  // below ColumnLimit
    return sum - carry_ * WordBase;
  }

  // Nothing left to carry: the product had room for every column.
  constexpr bool Done() const { return (middle_ | high_ | older_ | carry_) == 0; }

 private:
  Word middle_ = 0;  // from the column below
  Word high_ = 0;    // from two columns below
  Word older_ = 0;   // the last column's high part, for the column after next
  Word carry_ = 0;
};

}  // namespace decarith
