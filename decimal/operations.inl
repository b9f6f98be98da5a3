// The operations of both editions, as templates over Edition. Included by
// limb_edition.cpp and digit_edition.cpp, which instantiate them, so that each
// program links only its own edition.
//
// Three layers: the text model (text_model.h, number_array.h); a magnitude
// core that adds, subtracts and multiplies number arrays and knows nothing of
// signs or points; and the public operations, which handle signs, points,
// flags and the length limits around the core.

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "decimal/decarith.h"
#include "decimal/number_array.h"
#include "decimal/text_model.h"

namespace decarith {

// --- Magnitude core ---------------------------------------------------------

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

// Long multiplication, one row per element of `second`. The product fills
// the lowest firstCount + secondCount elements.
template <Edition E>
void MultiplyElements(const NumberArray<E>& first, std::size_t firstCount,
                      const NumberArray<E>& second, std::size_t secondCount,
                      NumberArray<E>& product) {
  using Element = typename NumberArray<E>::Element;
  constexpr std::size_t Units = NumberArray<E>::Units;
  constexpr int Base = NumberArray<E>::Base;
  assert(firstCount + secondCount <= Units + 1 - NumberArray<E>::Lowest);
  for (std::size_t k = 0; k < firstCount + secondCount; ++k) product[Units - k] = 0;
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

// --- Shared steps of the operations -----------------------------------------

// "-" in front of an unsigned result of PLUS, MINUS or TIMES.
template <Edition E>
ShortText NegatedResult(const ShortText& text) {
  // The digit edition never cuts a result for its sign, point or not.
  if constexpr (E == Edition::Digit) {
    if (text.full()) return Bad;
  }
  return Negated(text);
}

inline bool TakeMinusSign(ShortText& text) {
  if (!text.starts_with('-')) return false;
  text.erase(0, 1);
  return true;
}

// Brings two unsigned operands to one digit count N, aligned on the point.
// Returns the common 1-based point position (0 for integers), or nullopt at
// the length limit or when there is no digit at all.
inline std::optional<std::size_t> AlignOperands(ShortText& first, ShortText& second) {
  std::optional<std::size_t> point = AlignPoints(first, second);
  if (!point) return std::nullopt;
  std::size_t length = std::max(first.size(), second.size());
  first.insert(0, Zeros(length - first.size()));
  second.insert(0, Zeros(length - second.size()));
  if (length == 0) return std::nullopt;
  return point;
}

// The usual form of a sum or difference: .75, never 0.75; 1.5, never 1.50.
inline void TrimResult(ShortText& text) {
  if (text.starts_with('0')) TrimLeadingZeros(text);
  if (text.contains('.') && text.ends_with('0')) TrimTrailingZeros(text);
}

// Sum of two unsigned operands, or nullopt at a length limit.
template <Edition E>
std::optional<ShortText> AddMagnitudes(ShortText first, ShortText second) {
  constexpr std::size_t Units = NumberArray<E>::Units;
  std::optional<std::size_t> point = AlignOperands(first, second);
  if (!point) return std::nullopt;
  std::size_t digits = first.size();
  std::size_t count = ElementsFor<E>(digits);
  NumberArray<E> firstElements, secondElements, sum;
  TextToLimbs<E>(first, firstElements);
  TextToLimbs<E>(second, secondElements);
  bool carried = AddElements<E>(firstElements, secondElements, sum, count);
  std::size_t top = Units + 1 - count;
  // Overflowing N digits: a carry out, or a top element with more digits than
  // its share of N (the limb edition's top element may hold fewer than four).
  bool grew =
      carried || sum[top] >= PowerOfTen(digits - NumberArray<E>::DigitsPerElement * (count - 1));
  if (grew && digits == ShortText::Capacity) return std::nullopt;  // 256 digits
  if (carried) sum[--top] = 1;

  ShortText text;
  if constexpr (E == Edition::Limb) {
    // The limb edition writes the digits, then keeps F fraction digits, with
    // the point at the very end when F is 0.
    text = *LimbsToText<E>(sum, top, 0);
    if (*point > 0) {
      std::size_t fractionDigits = digits - (*point - 1);
      if (text.size() < fractionDigits) text.insert(0, Zeros(fractionDigits - text.size()));
      text.insert(text.size() - fractionDigits, '.');
    }
  } else {
    // The digit edition writes every digit with the point where it falls, and
    // none after the last digit; no room for the point means "bad".
    std::size_t pointAfterCarry = *point > 0 && carried ? *point + 1 : *point;
    std::optional<ShortText> written = LimbsToText<E>(sum, top, pointAfterCarry);
    if (!written) return std::nullopt;
    text = *written;
  }
  TrimResult(text);
  return text;
}

struct Difference {
  ShortText text;
  bool swapped;  // the second operand was the larger
};

// |first - second| of two unsigned operands, or nullopt at a length limit.
template <Edition E>
std::optional<Difference> SubtractMagnitudes(ShortText first, ShortText second) {
  constexpr std::size_t Units = NumberArray<E>::Units;
  std::optional<std::size_t> point = AlignOperands(first, second);
  if (!point) return std::nullopt;
  // Aligned digit texts of one length sort in numeric order.
  bool swapped = first < second;
  if (swapped) std::swap(first, second);
  std::size_t digits = first.size();
  std::size_t count = ElementsFor<E>(digits);
  NumberArray<E> larger, smaller, difference;
  TextToLimbs<E>(first, larger);
  TextToLimbs<E>(second, smaller);
  SubtractElements<E>(larger, smaller, difference, count);

  ShortText text;
  if constexpr (E == Edition::Limb) {
    text = *LimbsToText<E>(difference, Units + 1 - count, 0);
    text.insert(0, Zeros(digits - std::min(digits, text.size())));
    if (*point > 0) {
      if (text.full()) return std::nullopt;
      text.insert(*point - 1, '.');
    }
  } else {
    // Every digit written, the point where it falls (none after the last digit).
    std::optional<ShortText> written = LimbsToText<E>(difference, Units + 1 - digits, *point);
    if (!written) return std::nullopt;
    text = *written;
  }
  TrimResult(text);
  return Difference{text, swapped};
}

// --- PLUS and MINUS ---------------------------------------------------------

template <Edition E>
ShortText PLUS(ShortText first, ShortText second, bool KnownValid) {
  if (!KnownValid && (!IsDecimal(first) || !IsDecimal(second))) return Bad;
  // Only the text "0" is taken as zero, and the other operand comes back as given.
  if (first == "0") return second;
  if (second == "0") return first;
  bool firstNegative = TakeMinusSign(first);
  bool secondNegative = TakeMinusSign(second);
  if (firstNegative && !secondNegative) return MINUS<E>(second, first, true);
  if (secondNegative && !firstNegative) return MINUS<E>(first, second, true);
  std::optional<ShortText> sum = AddMagnitudes<E>(first, second);
  if (!sum) return Bad;
  return firstNegative ? NegatedResult<E>(*sum) : *sum;
}

template <Edition E>
ShortText MINUS(ShortText first, ShortText second, bool KnownValid) {
  if (!KnownValid && (!IsDecimal(first) || !IsDecimal(second))) return Bad;
  if (second == "0") return first;
  bool firstNegative = first.starts_with('-');
  bool secondNegative = second.starts_with('-');
  if (firstNegative != secondNegative) {
    // Mixed signs make a sum of magnitudes, refused when it leaves no room for
    // a sign, even where none is needed.
    TakeMinusSign(first);
    TakeMinusSign(second);
    ShortText sum = PLUS<E>(first, second, true);
    if (sum == Bad || sum.full()) return Bad;
    return firstNegative ? sum.insert(0, '-') : sum;
  }
  if (first == second) return "0";
  bool bothNegative = TakeMinusSign(first);
  TakeMinusSign(second);
  std::optional<Difference> difference = SubtractMagnitudes<E>(first, second);
  if (!difference) return Bad;
  // -5.0 minus -5 keeps its sign: "-0".
  bool negative = difference->swapped != bothNegative;
  return negative ? NegatedResult<E>(difference->text) : difference->text;
}

// --- TIMES ------------------------------------------------------------------

// Digits after the point, 0 when there is none or it is last.
inline std::size_t FractionDigits(const ShortText& text) {
  std::size_t point = PointPosition(text);
  return point == 0 ? 0 : text.size() - point;
}

template <Edition E>
ShortText TIMES(ShortText first, ShortText second, bool KnownValid) {
  constexpr std::size_t Units = NumberArray<E>::Units;
  if (!KnownValid && (!IsDecimal(first) || !IsDecimal(second))) return Bad;

  // Shape of the operands: zeros ending a fraction go; the limb edition also
  // takes a number ending in its point as a whole number.
  for (ShortText* operand : {&first, &second}) {
    if (operand->contains('.') && operand->ends_with('0')) TrimTrailingZeros(*operand);
    if constexpr (E == Edition::Limb) {
      if (operand->ends_with('.')) DropPoint(*operand);
    }
  }
  std::size_t firstFraction = FractionDigits(first);
  std::size_t secondFraction = FractionDigits(second);
  int fractionDigits = static_cast<int>(firstFraction + secondFraction);
  bool negative = first.starts_with('-') != second.starts_with('-');
  if constexpr (E == Edition::Digit) {
    // One digit per element: the digits of both operands must fit one array.
    std::size_t digitsAndSigns =
        first.size() + second.size() - (firstFraction > 0 ? 1 : 0) - (secondFraction > 0 ? 1 : 0);
    if (digitsAndSigns > ShortText::Capacity || fractionDigits > 255) return Bad;
  }
  for (ShortText* operand : {&first, &second}) {
    if (operand->starts_with('0')) TrimLeadingZeros(*operand);
  }
  if (first == "0" || second == "0") return "0";
  // A factor "1" gives the other operand in the shape it now has (-007 stays).
  if (first == "1") return second;
  if (second == "1") return first;

  // Digit texts. The limb edition counts the zeros ending each operand off
  // and puts them back afterwards, so they never enter the multiplication.
  int countedZeros = 0;
  for (ShortText* operand : {&first, &second}) {
    if (operand->contains('.')) {
      DropPoint(*operand);
      // The digit edition multiplies leading zeros like any digit.
      if constexpr (E == Edition::Limb) TrimLeadingZeros(*operand);
    }
    if constexpr (E == Edition::Limb) {
      std::size_t signs = operand->starts_with('-') ? 1 : 0;
      while (operand->size() - signs > 1 && operand->ends_with('0')) {
        operand->pop_back();
        ++countedZeros;
      }
    }
    TakeMinusSign(*operand);
    if (operand->empty()) *operand = "0";
  }
  if constexpr (E == Edition::Digit) {
    // Reached only by an unchecked empty operand beside a full one.
    if (first.size() + second.size() > ShortText::Capacity) return Bad;
  }

  std::size_t firstCount = ElementsFor<E>(first.size());
  std::size_t secondCount = ElementsFor<E>(second.size());
  NumberArray<E> firstElements, secondElements, product;
  TextToLimbs<E>(first, firstElements);
  TextToLimbs<E>(second, secondElements);
  MultiplyElements<E>(firstElements, firstCount, secondElements, secondCount, product);

  ShortText result;
  if constexpr (E == Edition::Limb) {
    std::size_t top = Units + 1 - (firstCount + secondCount);
    while (top < Units && product[top] == 0) ++top;
    result = *LimbsToText<E>(product, top, 0);
    // The product's digit count, not limited to 255.
    int productDigits = static_cast<int>(DigitCount(product[top]) + 4 * (Units - top));
    // Each counted zero cancels a fraction digit or comes back at the end.
    for (; countedZeros > 0; --countedZeros) {
      if (fractionDigits > 0) {
        --fractionDigits;
      } else {
        if (result.full()) return Bad;
        result.append('0');
      }
    }
    // Too long, unless every digit is a fraction digit: those may be cut.
    if (productDigits > 255 && fractionDigits < productDigits) return Bad;
    if (fractionDigits > 0) {
      // Zeros in front up to fractionDigits digits, keeping the first 255 characters.
      if (productDigits < fractionDigits) {
        result.insert(0, Zeros(static_cast<std::size_t>(fractionDigits - productDigits)));
      }
      std::size_t before = result.size() > static_cast<std::size_t>(fractionDigits)
                               ? result.size() - static_cast<std::size_t>(fractionDigits)
                               : 0;
      result.insert(before, '.');
    }
  } else {
    // Every digit of the product is written, leading zeros included, and
    // nothing is cut: no room for a zero or the point means "bad".
    std::size_t digits = first.size() + second.size();
    result = *LimbsToText<E>(product, Units + 1 - digits, 0);
    if (fractionDigits > 0) {
      std::size_t fraction = static_cast<std::size_t>(fractionDigits);
      if (result.size() < fraction) result.insert(0, Zeros(fraction - result.size()));
      if (result.full()) return Bad;
      result.insert(result.size() - fraction, '.');
    }
  }
  // A product keeps the zeros its fraction ends with (1.5 times 1.2 is 1.80).
  if (result.starts_with('0')) TrimLeadingZeros(result);
  return negative ? NegatedResult<E>(result) : result;
}

// --- DIVIDE -----------------------------------------------------------------

// Moves the point one place to the right: 1.25 -> 12.5, .05 -> 0.5,
// 12. -> 120. (in a full text that last step pushes the point out).
inline void MovePointRight(ShortText& text) {
  std::size_t point = text.find('.');
  if (point == ShortText::npos) return;
  if (point + 1 == text.size()) {
    text.insert(point, '0');
  } else {
    std::swap(text[point], text[point + 1]);
  }
}

// Brings a dividend digit down; the remainder never holds a leading zero (the
// empty text is zero), so that digit texts compare by length first.
inline void BringDown(ShortText& remainder, char digit) {
  if (!(remainder.empty() && digit == '0')) remainder.append(digit);
}

// The next quotient digit: the largest k with divisor * k not above the
// remainder, found by binary search (5, then 2 or 7, ...), at most four
// products. The remainder then loses the product that was found.
template <Edition E>
char NextQuotientDigit(ShortText& remainder, const ShortText& divisor) {
  if (CompareDigitTexts(remainder, divisor) < 0) return '0';
  int low = 1;
  int high = 9;
  ShortText product;  // divisor * (low - 1): the largest probe not above the remainder
  while (low <= high) {
    int probe = (low + high) / 2;
    const char digit = static_cast<char>('0' + probe);
    ShortText candidate = TIMES<E>(divisor, std::string_view(&digit, 1), true);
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
  remainder = MINUS<E>(remainder, product, true);
  if (remainder == "0") remainder.clear();
  return static_cast<char>('0' + (low - 1));
}

// The integer part of a quotient as a result: 0 when empty, and signed even
// then (-1 divided by 4 gives -0).
inline ShortText IntegerFinish(ShortText digits, bool negative) {
  if (digits.starts_with('0')) TrimLeadingZeros(digits);
  if (digits.empty()) digits = "0";
  return negative ? Negated(digits) : digits;
}

template <Edition E>
ShortText DIVIDE(ShortText dividend, ShortText divisor, bool KnownValid, bool IntegerOnly) {
  // Preparation: unsigned texts in their shortest form, each with a point.
  if (!KnownValid && (!IsDecimal(dividend) || !IsDecimal(divisor))) return Bad;
  bool negative = dividend.contains('-') != divisor.contains('-');
  for (ShortText* text : {&dividend, &divisor}) TakeMinusSign(*text);
  for (ShortText* text : {&dividend, &divisor}) {
    if (text->contains('.') && text->ends_with('0')) TrimTrailingZeros(*text);
  }
  for (ShortText* text : {&dividend, &divisor}) {
    if (text->starts_with('0')) TrimLeadingZeros(*text);
  }
  if (divisor == "0" || divisor == "0.") return Bad;
  for (ShortText* text : {&dividend, &divisor}) {
    if (text->contains('.')) continue;
    // The limb edition lets a full text go without its point.
    if constexpr (E == Edition::Digit) {
      if (text->full()) return Bad;
    }
    text->append('.');
  }
  if (dividend == divisor) return negative ? "-1" : "1";
  if (dividend == "0" || dividend == "0.") return "0";

  // Scaling: both texts times ten until the divisor is a whole number.
  for (std::size_t passes = divisor.size() - PointPosition(divisor); passes > 0; --passes) {
    if constexpr (E == Edition::Limb) {
      // A point lost at the length limit cannot move.
      if (!dividend.contains('.') || !divisor.contains('.')) return Bad;
    } else {
      if (dividend.full() || divisor.full()) return Bad;
    }
    MovePointRight(dividend);
    MovePointRight(divisor);
  }
  for (ShortText* text : {&dividend, &divisor}) {
    if (text->starts_with('0')) TrimLeadingZeros(*text);
  }
  const std::size_t dividendPoint = PointPosition(dividend);
  const ShortText dividendCopy = dividend;
  DropPoint(dividend);
  DropPoint(divisor);

  // Dividing by one: the scaled dividend itself, point and all (5 / 1 is "5.").
  if (divisor == "1") {
    if (IntegerOnly) {
      return IntegerFinish(dividendCopy.view().substr(0, dividendCopy.find('.')), negative);
    }
    return negative ? Negated(dividendCopy) : dividendCopy;
  }

  // Long division over the dividend's digits.
  ShortText quotient;
  ShortText remainder;
  for (std::size_t position = 1; position <= dividend.size(); ++position) {
    if (position == dividendPoint) {
      if (IntegerOnly) return IntegerFinish(quotient, negative);
      quotient.append('.');
    }
    BringDown(remainder, dividend[position - 1]);
    quotient.append(NextQuotientDigit<E>(remainder, divisor));
  }
  if (quotient.starts_with('0')) TrimLeadingZeros(quotient);
  if (remainder.empty()) return negative ? Negated(quotient) : quotient;

  // Fraction digits until the text is full, one place left for a sign.
  if (quotient == "0") quotient.clear();
  if (!quotient.contains('.')) {
    if (IntegerOnly) return IntegerFinish(quotient, negative);
    quotient.append('.');
  }
  const std::size_t limit = negative ? ShortText::Capacity - 1 : ShortText::Capacity;
  while (quotient.size() < limit && !remainder.empty()) {
    remainder.append('0');
    quotient.append(NextQuotientDigit<E>(remainder, divisor));
  }
  return negative ? Negated(quotient) : quotient;
}

// --- FAC --------------------------------------------------------------------

template <Edition E>
ShortText FAC(ShortText x) {
  bool valid = IsDecimal(x);
  if (x.starts_with('0')) TrimLeadingZeros(x);
  // Sorting before "0" means empty, negative (-0 too) or starting with a point.
  if (x < "0" || x.contains('.') || !valid) return Bad;
  if (x == "0" || x == "1") return "1";
  if (x.size() > 3) return Bad;
  int n = 0;
  for (char digit : x) n = n * 10 + DigitValue(digit);
  // 145! has 252 digits; the limit is kept at 145 although 146! would fit.
  if (n > 145) return Bad;
  ShortText product = "1";
  for (int factor = 2; factor <= n; ++factor) {
    char digits[4];
    auto end = std::to_chars(digits, digits + sizeof digits, factor).ptr;
    product =
        TIMES<E>(product, std::string_view(digits, static_cast<std::size_t>(end - digits)), true);
  }
  return product;
}

}  // namespace decarith
