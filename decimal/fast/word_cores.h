#pragma once

// The fast engine's cores: whole-number arithmetic on arrays of words
// (word.h), least significant word first. They know nothing of signs,
// points, texts or editions, and call no operation; each states what it
// returns and which lengths it takes. Output arrays overlap no input unless
// a core says so.
//
// Nothing beyond schoolbook methods pays here: numbers have at most 32
// words, far below where Karatsuba multiplication or a divide-and-conquer
// division wins, so the cores stay the plain ones.

#include <cstddef>

#include "decimal/fast/word.h"

namespace decarith {

// Length without the zero words on top (0 for zero).
std::size_t SignificantWords(const Word* number, std::size_t size);

// Sign of a - b for two numbers of `size` words.
int CompareWords(const Word* a, const Word* b, std::size_t size);

// sum = a + b, all three `size` words (sum may be a or b); returns the carry
// out of the top word, 0 or 1.
Word AddWords(Word* sum, const Word* a, const Word* b, std::size_t size);

// difference = a - b, all three `size` words (difference may be a); returns
// the borrow out of the top word, 1 when a < b (the words then hold
// a - b + WordBase^size).
Word SubtractWords(Word* difference, const Word* a, const Word* b, std::size_t size);

// product = a * b, product of aSize + bSize words; both sizes at least 1.
void MultiplyWords(Word* product, const Word* a, std::size_t aSize, const Word* b,
                   std::size_t bSize);

// number = number * factor in place over `size` words; returns the word
// carried out of the top.
Word MultiplyBySmall(Word* number, std::size_t size, Word factor);

// shifted = number * 10^places, of places / WordDigits + 1 words more than
// the number (the new top word may be 0); returns its size. The two do not
// overlap.
std::size_t ShiftByDigits(Word* shifted, const Word* number, std::size_t size,
                          std::size_t places);

// quotient = number / divisor over `size` words (quotient may be number);
// returns the remainder. divisor is not 0.
Word DivideBySmall(Word* quotient, const Word* number, std::size_t size, Word divisor);

// words = the number the lazy words (word.h) stand for, lazy[k] *
// WordBase^k summed, less the returned carry times WordBase^size: each word
// from 0 to WordBase - 1, the carry signed. Each lazy word is below LazyBound
// either way.
LazyWord CarryLazyWords(Word* words, const LazyWord* lazy, std::size_t size);

// A divisor that is not 0, made ready once for any number of divisions:
// step D1 of Knuth's long division for a divisor of two words or more (the
// scale that brings its top word to at least WordBase / 2), each scaled
// word ready to be multiplied by a quotient word and the estimate of a
// quotient word from its top two words; or the reciprocal of a divisor of
// one word, which takes short division (by SmallWordDivisor below
// SmallDivisorLimit). A division run in pieces, dividend words brought down
// into a remainder that stays scaled, so prepares nothing twice.
class Divisor {
 public:
  Divisor(const Word* divisor, std::size_t size);

  // Significant words of the divisor.
  std::size_t size() const { return size_; }
  // What both numbers of a long division are multiplied by (1 for short
  // division).
  Word scale() const { return scale_; }

  // Steps D2 to D7: quotient (size - this->size() words) of a dividend
  // already times the scale, below divisor * scale * WordBase^(size -
  // this->size()); the dividend's lowest this->size() words are left holding
  // the remainder times the scale.
  void Divide(Word* quotient, Word* number, std::size_t size) const;

 private:
  // Fills words_ with the scaled divisor; returns its top word.
  Word ScaledTop(const Word* divisor);
  void LongDivide(Word* quotient, Word* number, std::size_t size) const;

  Word words_[TextWords];  // times the scale
  std::size_t size_;
  Word scale_;
  bool small_;  // one word from 2 to below SmallDivisorLimit
  // Two words or more: words_ ready for the quotient words, and their
  // estimate.
  FactorWord factors_[TextWords];
  QuotientEstimate estimate_;
  // One word: its reciprocal, or that of the divisor when small_; the other
  // is 1.
  WordDivisor top_ = One;
  SmallWordDivisor smallTop_ = Two;

  static constexpr WordDivisor One{1};
  static constexpr SmallWordDivisor Two{2};
};

// quotient (numberSize words) and remainder (divisorSize words) of number by
// a divisor that is not 0: Knuth's long division from D1 to D8, or short
// division for one significant word.
void DivideWords(Word* quotient, Word* remainder, const Word* number, std::size_t numberSize,
                 const Word* divisor, std::size_t divisorSize);

// The least top word SquareRootWords takes: one of WordDigits - 1 digits,
// which any number can be given by appending pairs of zero digits (the
// root then gains one zero digit for each, to be dropped again). It makes
// the root's top word at least WordBase / 10, close enough to the base for
// the estimates of the root's words to be good.
inline constexpr Word RootLeadingWord = WordBase / 100;

// root (n words, n from 1 to TextWords / 2) = floor(sqrt(number)) for a
// number of 2n words whose top word is at least RootLeadingWord; number's
// lowest n + 1 words are left holding number - root^2, at most 2 * root, and
// the words above them 0.
void SquareRootWords(Word* root, Word* number, std::size_t n);

// product = n!, for n from 0 to FacLimit (at most TextWords words); returns its
// length in words.
std::size_t FactorialWords(Word* product, unsigned n);

}  // namespace decarith
