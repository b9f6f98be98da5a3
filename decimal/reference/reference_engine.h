#pragma once

// The reference engine: the library's original procedures, kept as they were
// to check the fast engine against. Sums, differences and products run on the
// editions' number arrays (number_array.h), four digits per element in the
// limb edition and one in the digit edition; long division finds each
// quotient digit by a binary search over TIMES and takes it off with MINUS;
// the factorial multiplies factor by factor with TIMES; the square root is
// the long-hand digit-pair method over DIVIDE, TIMES, MINUS and PLUS. Built
// into the tests, the benchmarks and the probe, never into the programs.
// Included by reference.cpp beside it.

#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decimal/engine.h"
#include "decimal/reference/number_array.h"
#include "decimal/steps.inl"
#include "decimal/text_model.h"

namespace decarith {
namespace reference_cores {

// Adds the lowest `count` elements. Returns the carry out of the top one.
template <Edition E>
bool AddElements(const NumberArray<E>& first, const NumberArray<E>& second, NumberArray<E>& sum,
                 std::size_t count) {
  using Element = typename NumberArray<E>::Element;
  constexpr int Base = NumberArray<E>::Base;
  int carry = 0;
  for (std::size_t k = 0; k < count; ++k) {
    std::size_t index = NumberArray<E>::Units - k;
    int value = first[index] + second[index] + carry;
    carry = value >= Base ? 1 : 0;
    sum[index] = static_cast<Element>(value - carry * Base);
  }
  return carry == 1;
}

// larger - smaller over the lowest `count` elements; larger must not be the
// smaller number (an unchecked operand that is only makes the result wrap,
// harmlessly).
template <Edition E>
void SubtractElements(const NumberArray<E>& larger, const NumberArray<E>& smaller,
                      NumberArray<E>& difference, std::size_t count) {
  using Element = typename NumberArray<E>::Element;
  constexpr int Base = NumberArray<E>::Base;
  int borrow = 0;
  for (std::size_t k = 0; k < count; ++k) {
    std::size_t index = NumberArray<E>::Units - k;
    int value = larger[index] - smaller[index] - borrow;
    borrow = value < 0 ? 1 : 0;
    difference[index] = static_cast<Element>(value + borrow * Base);
  }
}

// Long multiplication, one row per element of `second`, into a product whose
// elements are all 0. The product fills the lowest firstCount + secondCount
// elements.
template <Edition E>
void MultiplyElements(const NumberArray<E>& first, std::size_t firstCount,
                      const NumberArray<E>& second, std::size_t secondCount,
                      NumberArray<E>& product) {
  using Element = typename NumberArray<E>::Element;
  constexpr std::size_t Units = NumberArray<E>::Units;
  constexpr int Base = NumberArray<E>::Base;
  assert(firstCount + secondCount <= Units + 1 - NumberArray<E>::Lowest);
  for (std::size_t row = 0; row < secondCount; ++row) {
    // 9999 + 9999 * 9999 + carry stays far below 2^31.
    std::int32_t carry = 0;
    std::int32_t multiplier = second[Units - row];
    for (std::size_t column = 0; column < firstCount; ++column) {
      std::size_t index = Units - row - column;
      std::int32_t value = product[index] + first[Units - column] * multiplier + carry;
      carry = value / Base;
      product[index] = static_cast<Element>(value - carry * Base);
    }
    // No earlier row has written the element above this row.
    product[Units - row - firstCount] = static_cast<Element>(carry);
  }
}

// Digits in the number an element holds (1 for 0).
inline std::size_t DigitCount(std::int32_t value) {
  std::size_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

inline std::int32_t PowerOfTen(std::size_t exponent) {
  std::int32_t power = 1;
  while (exponent-- > 0) power *= 10;
  return power;
}

// Brings a dividend digit down; the remainder never holds a leading zero (the
// empty text is zero), so that digit texts compare by length first.
inline void BringDown(ShortText& remainder, char digit) {
  if (!(remainder.empty() && digit == '0')) remainder.append(digit);
}

// The next quotient digit: the largest k with divisor * k not above the
// remainder, found by binary search (5, then 2 or 7, ...), at most four
// products. The remainder then loses the product that was found.
template <Edition E, Engine G>
char NextQuotientDigit(ShortText& remainder, const ShortText& divisor) {
  if (CompareDigitTexts(remainder, divisor) < 0) return '0';
  int low = 1;
  int high = 9;
  ShortText product;  // divisor * (low - 1): the largest probe not above the remainder
  while (low <= high) {
    int probe = (low + high) / 2;
    const char digit = static_cast<char>('0' + probe);
    ShortText candidate = steps::TIMES<E, G>(divisor, std::string_view(&digit, 1), true);
    std::strong_ordering order = CompareDigitTexts(candidate, remainder);
    if (order > 0) {
      high = probe - 1;
      continue;
    }
    low = probe + 1;
    product = candidate;
    if (order == 0) break;
  }
  assert(low > 1);
  remainder = steps::MINUS<E, G>(remainder, product, true);
  if (remainder == "0") remainder.clear();
  return static_cast<char>('0' + (low - 1));
}

// The leading group (1 to 99) as a number.
inline int GroupValue(std::string_view group) {
  int value = 0;
  for (char digit : group) value = value * 10 + (digit - '0');
  return value;
}

// The largest digit whose square does not exceed the leading group.
inline int FirstRootDigit(int group) {
  int root = 1;
  while ((root + 1) * (root + 1) <= group) ++root;
  return root;
}

inline ShortText NumberText(int value) {
  ShortText text;
  if (value >= 10) text.append(static_cast<char>('0' + value / 10));
  text.append(static_cast<char>('0' + value % 10));
  return text;
}

// The next root digit x: the largest with (10 * twiceRoot + x) * x not above
// the remainder. Takes that product off the remainder and makes twiceRoot
// twice the root extended by x. Works with the limb edition's operations.
template <Engine G>
char NextRootDigit(ShortText& remainder, ShortText& twiceRoot) {
  constexpr Edition Limb = Edition::Limb;
  ShortText estimate = "0";
  // A remainder shorter than 10 * twiceRoot gives 0 without a division.
  if (remainder.size() >= twiceRoot.size() + 1) {
    estimate = steps::DIVIDE<Limb, G>(remainder, twiceRoot + '0', true, true);
  }
  if (estimate == "0") {
    twiceRoot.append('0');
    return '0';
  }
  // Refinement: estimate = remainder / (10 * twiceRoot + estimate), capped at 9,
  // until it settles; a step up by exactly one is taken again at once, which
  // keeps the estimate from swinging between two values.
  auto refined = [&](const ShortText& trial) -> ShortText {
    if (trial.size() >= 2) return "9";
    return steps::DIVIDE<Limb, G>(remainder, twiceRoot + trial, true, true);
  };
  ShortText previous;
  while (previous != estimate) {
    previous = estimate;
    estimate = refined(estimate);
    if (steps::MINUS<Limb, G>(estimate, "1", true) == previous) estimate = refined(estimate);
  }
  twiceRoot += estimate;
  remainder = steps::MINUS<Limb, G>(remainder, steps::TIMES<Limb, G>(twiceRoot, estimate, true),
                                    true);
  twiceRoot = steps::PLUS<Limb, G>(twiceRoot, estimate, true);
  return estimate.front();
}

}  // namespace reference_cores

template <Edition E>
struct ReferenceEngine {
  struct Division {
    ShortText divisor;
    ShortText remainder;  // without leading zeros; empty for 0
  };

  static DigitSum Add(std::string_view first, std::string_view second) {
    using namespace reference_cores;
    constexpr std::size_t Units = NumberArray<E>::Units;
    const std::size_t digits = first.size();
    const std::size_t count = ElementsFor<E>(digits);
    NumberArray<E> firstElements, secondElements, sum;
    TextToLimbs<E>(first, firstElements);
    TextToLimbs<E>(second, secondElements);
    bool carried = AddElements<E>(firstElements, secondElements, sum, count);
    const std::size_t top = Units + 1 - count;
    // Overflowing N digits: a carry out, or a top element with more digits than
    // its share of N (the limb edition's top element may hold fewer than four).
    bool grew =
        carried || sum[top] >= PowerOfTen(digits - NumberArray<E>::DigitsPerElement * (count - 1));
    // The lowest N digits; the limb edition writes its top element without
    // leading zeros.
    ShortText written = *LimbsToText<E>(sum, top, 0);
    if (written.size() > digits) return {written.substr(written.size() - digits), grew};
    return {written.insert(0, Zeros(digits - written.size())), grew};
  }

  static ShortText Subtract(std::string_view larger, std::string_view smaller) {
    using namespace reference_cores;
    constexpr std::size_t Units = NumberArray<E>::Units;
    const std::size_t digits = larger.size();
    const std::size_t count = ElementsFor<E>(digits);
    NumberArray<E> largerElements, smallerElements, difference;
    TextToLimbs<E>(larger, largerElements);
    TextToLimbs<E>(smaller, smallerElements);
    SubtractElements<E>(largerElements, smallerElements, difference, count);
    ShortText text = *LimbsToText<E>(difference, Units + 1 - count, 0);
    return text.insert(0, Zeros(digits - std::min(digits, text.size())));
  }

  static DigitProduct Multiply(std::string_view first, std::string_view second) {
    using namespace reference_cores;
    constexpr std::size_t Units = NumberArray<E>::Units;
    const std::size_t firstCount = ElementsFor<E>(first.size());
    const std::size_t secondCount = ElementsFor<E>(second.size());
    NumberArray<E> firstElements, secondElements;
    // Every element of the product starts at 0, as long multiplication
    // needs; the product's text is read from its top element down.
    NumberArray<E> product{};
    TextToLimbs<E>(first, firstElements);
    TextToLimbs<E>(second, secondElements);
    MultiplyElements<E>(firstElements, firstCount, secondElements, secondCount, product);
    std::size_t top = Units + 1 - (firstCount + secondCount);
    while (top < Units && product[top] == 0) ++top;
    ShortText leading = *LimbsToText<E>(product, top, 0);
    return {leading, DigitCount(product[top]) + NumberArray<E>::DigitsPerElement * (Units - top)};
  }

  static Division StartDivision(std::string_view divisor) { return {divisor, {}}; }

  static ShortText QuotientDigits(Division& division, std::string_view digits) {
    ShortText quotient;
    for (char digit : digits) {
      reference_cores::BringDown(division.remainder, digit);
      quotient.append(
          reference_cores::NextQuotientDigit<E, ReferenceEngine>(division.remainder,
                                                                division.divisor));
    }
    return quotient;
  }

  static bool RemainderIsZero(const Division& division) { return division.remainder.empty(); }

  static ShortText MoreQuotientDigits(Division& division, std::size_t count) {
    ShortText quotient;
    for (; count > 0 && !division.remainder.empty(); --count) {
      division.remainder.append('0');
      quotient.append(
          reference_cores::NextQuotientDigit<E, ReferenceEngine>(division.remainder,
                                                                division.divisor));
    }
    return quotient;
  }

  static ShortText Factorial(unsigned n) {
    ShortText product = "1";
    for (unsigned factor = 2; factor <= n; ++factor) {
      char digits[4];
      auto end = std::to_chars(digits, digits + sizeof digits, factor).ptr;
      product = steps::TIMES<E, ReferenceEngine>(
          product, std::string_view(digits, static_cast<std::size_t>(end - digits)), true);
    }
    return product;
  }

  // The digit-pair method: the first digit from the squares 1 to 81, every
  // further one estimated by integer divisions and refined until it settles.
  static ShortText RootDigits(std::string_view pairs) {
    using namespace reference_cores;
    using Limb = ReferenceEngine<Edition::Limb>;
    std::size_t cursor = pairs.size() % 2 == 1 ? 1 : 2;
    ShortText group = pairs.substr(0, cursor);
    ShortText rootDigits;
    // Zero pairs lead only for a radicand below one; each is a zero root digit.
    while (group == "00" || group == "0") {
      rootDigits.append('0');
      group = pairs.substr(cursor, 2);
      cursor += 2;
    }
    const int leading = GroupValue(group);  // "05" is 5
    const int first = FirstRootDigit(leading);
    rootDigits.append(static_cast<char>('0' + first));
    ShortText remainder = NumberText(leading - first * first);
    ShortText twiceRoot = NumberText(2 * first);
    // Bring each further pair down; each yields a digit.
    while (cursor < pairs.size()) {
      ShortText next = pairs.substr(cursor, 2);
      cursor += 2;
      if (remainder == "0") remainder.clear();
      remainder += next;
      rootDigits.append(NextRootDigit<Limb>(remainder, twiceRoot));
    }
    return rootDigits;
  }
};

static_assert(Engine<ReferenceEngine<Edition::Limb>>);
static_assert(Engine<ReferenceEngine<Edition::Digit>>);

}  // namespace decarith
