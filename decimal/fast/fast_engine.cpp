#include "decimal/fast/fast_engine.h"

#include <algorithm>
#include <cassert>

#include "decimal/fast/word_cores.h"
#include "decimal/fast/word_text.h"
#include "decimal/text_model.h"

namespace decarith {
namespace {

// The lowest `count` digits (at most 255) of a number, leading zeros included.
ShortText LowDigits(const Word* words, std::size_t size, std::size_t count) {
  assert(count <= ShortText::Capacity);
  ShortText digits;
  digits.resize(count);
  WordsToDigits(words, size, count, digits.data());
  return digits;
}

}  // namespace

DigitSum FastEngine::Add(std::string_view first, std::string_view second) {
  assert(first.size() == second.size() && !first.empty());
  Word a[TextWords];
  Word b[TextWords];
  const std::size_t size = TextToWords(first, a);
  TextToWords(second, b);
  Word carry = AddWords(a, a, b, size);
  // Past N digits: a carry out of the top word, or a top word that holds
  // more digits than its share of N.
  const std::size_t topDigits = first.size() - WordDigits * (size - 1);
  bool carried = carry != 0 || (topDigits < WordDigits && a[size - 1] >= PowerOfTenWord(topDigits));
  return {LowDigits(a, size, first.size()), carried};
}

ShortText FastEngine::Subtract(std::string_view larger, std::string_view smaller) {
  assert(larger.size() == smaller.size() && !larger.empty());
  Word a[TextWords];
  Word b[TextWords];
  const std::size_t size = TextToWords(larger, a);
  TextToWords(smaller, b);
  SubtractWords(a, a, b, size);
  return LowDigits(a, size, larger.size());
}

DigitProduct FastEngine::Multiply(std::string_view first, std::string_view second) {
  assert(!first.empty() && !second.empty());
  Word a[TextWords];
  Word b[TextWords];
  Word product[WorkWords];
  const std::size_t aSize = TextToWords(first, a);
  const std::size_t bSize = TextToWords(second, b);
  MultiplyWords(product, a, aSize, b, bSize);
  const std::size_t digits = DigitCount(product, aSize + bSize);
  char all[WorkWords * WordDigits];
  WordsToDigits(product, aSize + bSize, digits, all);
  return {ShortText(std::string_view(all, std::min(digits, ShortText::Capacity))), digits};
}

FastEngine::Division FastEngine::StartDivision(std::string_view divisor) {
  Word words[TextWords];
  std::size_t size = SignificantWords(words, TextToWords(divisor, words));
  if (size == 0) {
    // A divisor of no value, which only an unchecked operand that is no
    // number brings, divides as one, so that nothing divides by zero.
    words[0] = 1;
    size = 1;
  }
  return Division(words, size);
}

FastEngine::Division::Division(const Word* words, std::size_t size) : divisor(words, size) {
  // Only the words the divisor has are ever read.
  std::fill(remainder, remainder + divisor.size(), 0);
}

// Divides number (remainder * 10^places + what the caller added, all times
// the scale; `size` words) and keeps the new remainder: the quotient's
// `places` digits, since the remainder was below the divisor.
ShortText FastEngine::Division::Continue(Word* number, std::size_t size, std::size_t places) {
  // Zero words on top would only give quotient words of 0; one word above
  // the significant ones keeps the quotient's words below WordBase.
  const std::size_t n = divisor.size();
  size = std::min(size, std::max(SignificantWords(number, size) + 1, n));
  Word quotient[WorkWords];
  divisor.Divide(quotient, number, size);
  std::copy(number, number + n, remainder);
  return LowDigits(quotient, size - n, places);
}

ShortText FastEngine::QuotientDigits(Division& division, std::string_view digits) {
  // No digits (a dividend that starts with its point) bring down nothing: the
  // steps below would come to the same empty text and unchanged remainder.
  if (digits.empty()) return {};
  // (remainder * 10^L + the digits) * scale over the divisor times the scale:
  // the digits' words times the scale, with a word on top for its carry, ...
  const std::size_t n = division.divisor.size();
  const Word scale = division.divisor.scale();
  Word brought[WorkWords + 1];
  std::size_t size = TextToWords(digits, brought);
  brought[size] = scale == 1 ? 0 : MultiplyBySmall(brought, size, scale);
  ++size;
  // A remainder of 0 moved up is 0: the sum below would be the brought words
  // alone, so they are divided as they are.
  if (RemainderIsZero(division)) {
    while (size < n) brought[size++] = 0;
    return division.Continue(brought, size, digits.size());
  }
  // ... and the remainder, already times the scale, moved up past them.
  Word number[WorkWords + 1];
  const std::size_t numberSize = ShiftByDigits(number, division.remainder, n, digits.size());
  assert(size <= numberSize);
  Word carry = AddWords(number, number, brought, size);
  for (std::size_t index = size; carry != 0 && index < numberSize; ++index) {
    carry = ++number[index] == WordBase ? 1 : 0;
    if (carry != 0) number[index] = 0;
  }
  assert(carry == 0);
  return division.Continue(number, numberSize, digits.size());
}

bool FastEngine::RemainderIsZero(const Division& division) {
  return SignificantWords(division.remainder, division.divisor.size()) == 0;
}

ShortText FastEngine::MoreQuotientDigits(Division& division, std::size_t count) {
  assert(!RemainderIsZero(division));
  Word number[WorkWords + 1];
  const std::size_t size =
      ShiftByDigits(number, division.remainder, division.divisor.size(), count);
  ShortText digits = division.Continue(number, size, count);
  // Digit by digit, the division would have ended at the first remainder of
  // 0; the zeros it would not have written are the quotient's last ones.
  if (RemainderIsZero(division)) {
    while (digits.ends_with('0')) digits.pop_back();
  }
  return digits;
}

ShortText FastEngine::Factorial(unsigned n) {
  Word product[TextWords];
  const std::size_t size = FactorialWords(product, n);
  return LowDigits(product, size, DigitCount(product, size));
}

ShortText FastEngine::RootDigits(std::string_view pairs) {
  // The pairs from the first that is not zero (the leading zero pairs give
  // the root's leading zeros), with zero pairs appended until they fill an
  // even number of words, the top one with WordDigits - 1 digits or more, as
  // the root core takes them: each pair appended gives the root a zero digit
  // at the end, dropped again below.
  const std::size_t significant = pairs.size() - pairs.find_first_not_of('0');
  const std::size_t rootWords = (significant + 2 * WordDigits - 1) / (2 * WordDigits);
  const std::size_t padded = 2 * WordDigits * rootWords - significant % 2;
  char digits[ShortText::Capacity + 2 * WordDigits];
  std::copy(pairs.end() - significant, pairs.end(), digits);
  std::fill(digits + significant, digits + padded, '0');
  Word number[TextWords];
  TextToWords(std::string_view(digits, padded), number);
  Word root[TextWords / 2];  // the root of a full text's words: half of them
  SquareRootWords(root, number, rootWords);

  // One digit per pair: leading zeros, then the root without the digits the
  // appended pairs gave it.
  const std::size_t count = (pairs.size() + 1) / 2;
  const std::size_t kept = (significant + 1) / 2;
  char all[TextWords / 2 * WordDigits];  // the root's digits at most; more would stay unread
  WordsToDigits(root, rootWords, rootWords * WordDigits, all);
  ShortText text(Zeros(count - kept));
  text.append(std::string_view(all, kept));
  return text;
}

}  // namespace decarith
