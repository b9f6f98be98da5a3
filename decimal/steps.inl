#pragma once

// The text-level steps of every operation, written once for both editions
// and both engines: operand tests, signs, trims, point alignment and
// scaling, and every length rule of each edition. They decide each result's
// text; the engine (engine.h) only computes digits. Included by the files
// that instantiate the operations: limb_edition.cpp and digit_edition.cpp
// over the fast engine for the programs, reference.cpp over the reference
// engine for the tests, the benchmarks and the probe.
//
// The editions differ by the template parameter E and a few `if constexpr`
// branches, each saying what differs.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "decimal/decarith.h"
#include "decimal/engine.h"
#include "decimal/text_model.h"

namespace decarith::steps {

// PLUS and MINUS hand mixed signs to each other.
template <Edition E, Engine G>
ShortText PLUS(ShortText first, ShortText second, bool KnownValid);
template <Edition E, Engine G>
ShortText MINUS(ShortText first, ShortText second, bool KnownValid);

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
  if (first.size() < length) first.insert(0, Zeros(length - first.size()));
  if (second.size() < length) second.insert(0, Zeros(length - second.size()));
  if (length == 0) return std::nullopt;
  return point;
}

// The usual form of a sum or difference: .75, never 0.75; 1.5, never 1.50.
inline void TrimResult(ShortText& text) {
  if (text.starts_with('0')) TrimLeadingZeros(text);
  if (Holds(text, '.') && text.ends_with('0')) TrimTrailingZeros(text);
}

// Sum of two unsigned operands, or nullopt at a length limit.
template <Edition E, Engine G>
std::optional<ShortText> AddMagnitudes(ShortText first, ShortText second) {
  std::optional<std::size_t> point = AlignOperands(first, second);
  if (!point) return std::nullopt;
  std::size_t digits = first.size();
  DigitSum sum = G::Add(first, second);
  if (sum.carried && digits == ShortText::Capacity) return std::nullopt;  // 256 digits

  ShortText text = sum.carried ? ShortText("1") + sum.digits.view() : sum.digits;
  if constexpr (E == Edition::Limb) {
    // The limb edition writes the digits, then keeps F fraction digits, with
    // the point at the very end when F is 0.
    TrimLeadingZeros(text);
    if (*point > 0) {
      std::size_t fractionDigits = digits - (*point - 1);
      if (text.size() < fractionDigits) text.insert(0, Zeros(fractionDigits - text.size()));
      text.insert(text.size() - fractionDigits, '.');
    }
  } else {
    // The digit edition writes every digit with the point where it falls, and
    // none after the last digit; no room for the point means "bad".
    std::size_t pointAfterCarry = *point > 0 && sum.carried ? *point + 1 : *point;
    if (pointAfterCarry > 0 && pointAfterCarry <= text.size()) {
      if (text.full()) return std::nullopt;
      text.insert(pointAfterCarry - 1, '.');
    }
  }
  TrimResult(text);
  return text;
}

struct Difference {
  ShortText text;
  bool swapped;  // the second operand was the larger
};

// |first - second| of two unsigned operands, or nullopt at a length limit.
template <Edition E, Engine G>
std::optional<Difference> SubtractMagnitudes(ShortText first, ShortText second) {
  std::optional<std::size_t> point = AlignOperands(first, second);
  if (!point) return std::nullopt;
  // Aligned digit texts of one length sort in numeric order.
  bool swapped = first < second;
  if (swapped) std::swap(first, second);
  ShortText text = G::Subtract(first, second);
  // The limb edition puts the point at its position, after the last digit
  // too; the digit edition only between digits.
  if (*point > 0 && (E == Edition::Limb || *point <= text.size())) {
    if (text.full()) return std::nullopt;
    text.insert(*point - 1, '.');
  }
  TrimResult(text);
  return Difference{text, swapped};
}

// --- PLUS and MINUS ---------------------------------------------------------

template <Edition E, Engine G>
ShortText PLUS(ShortText first, ShortText second, bool KnownValid) {
  if (!KnownValid && (!IsDecimal(first) || !IsDecimal(second))) return Bad;
  // Only the text "0" is taken as zero, and the other operand comes back as given.
  if (first == "0") return second;
  if (second == "0") return first;
  bool firstNegative = TakeMinusSign(first);
  bool secondNegative = TakeMinusSign(second);
  if (firstNegative && !secondNegative) return MINUS<E, G>(second, first, true);
  if (secondNegative && !firstNegative) return MINUS<E, G>(first, second, true);
  std::optional<ShortText> sum = AddMagnitudes<E, G>(first, second);
  if (!sum) return Bad;
  return firstNegative ? NegatedResult<E>(*sum) : *sum;
}

template <Edition E, Engine G>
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
    ShortText sum = PLUS<E, G>(first, second, true);
    if (sum == Bad || sum.full()) return Bad;
    return firstNegative ? sum.insert(0, '-') : sum;
  }
  if (first == second) return "0";
  bool bothNegative = TakeMinusSign(first);
  TakeMinusSign(second);
  std::optional<Difference> difference = SubtractMagnitudes<E, G>(first, second);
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

template <Edition E, Engine G>
ShortText TIMES(ShortText first, ShortText second, bool KnownValid) {
  if (!KnownValid && (!IsDecimal(first) || !IsDecimal(second))) return Bad;

  // Shape of the operands: zeros ending a fraction go; the limb edition also
  // takes a number ending in its point as a whole number.
  for (ShortText* operand : {&first, &second}) {
    if (Holds(*operand, '.') && operand->ends_with('0')) TrimTrailingZeros(*operand);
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
    if (Holds(*operand, '.')) {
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

  DigitProduct product = G::Multiply(first, second);
  ShortText result;
  if constexpr (E == Edition::Limb) {
    result = product.leading;
    // The product's digit count, not limited to 255.
    int productDigits = static_cast<int>(product.digits);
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
    result = product.leading;
    result.insert(0, Zeros(first.size() + second.size() - product.digits));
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
  std::size_t point = Find(text, '.');
  if (point == ShortText::npos) return;
  if (point + 1 == text.size()) {
    text.insert(point, '0');
  } else {
    std::swap(text[point], text[point + 1]);
  }
}

// The integer part of a quotient as a result: 0 when empty, and signed even
// then (-1 divided by 4 gives -0).
inline ShortText IntegerFinish(ShortText digits, bool negative) {
  if (digits.starts_with('0')) TrimLeadingZeros(digits);
  if (digits.empty()) digits = "0";
  return negative ? Negated(digits) : digits;
}

template <Edition E, Engine G>
ShortText DIVIDE(ShortText dividend, ShortText divisor, bool KnownValid, bool IntegerOnly) {
  // Preparation: unsigned texts in their shortest form, each with a point.
  if (!KnownValid && (!IsDecimal(dividend) || !IsDecimal(divisor))) return Bad;
  bool negative = Holds(dividend, '-') != Holds(divisor, '-');
  for (ShortText* text : {&dividend, &divisor}) TakeMinusSign(*text);
  for (ShortText* text : {&dividend, &divisor}) {
    if (Holds(*text, '.') && text->ends_with('0')) TrimTrailingZeros(*text);
  }
  for (ShortText* text : {&dividend, &divisor}) {
    if (text->starts_with('0')) TrimLeadingZeros(*text);
  }
  if (divisor == "0" || divisor == "0.") return Bad;
  for (ShortText* text : {&dividend, &divisor}) {
    if (Holds(*text, '.')) continue;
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
      if (!Holds(dividend, '.') || !Holds(divisor, '.')) return Bad;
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
      return IntegerFinish(dividendCopy.view().substr(0, Find(dividendCopy, '.')), negative);
    }
    return negative ? Negated(dividendCopy) : dividendCopy;
  }

  // Long division over the dividend's digits, the point where it falls.
  typename G::Division division = G::StartDivision(divisor);
  ShortText quotient;
  if (dividendPoint >= 1 && dividendPoint <= dividend.size()) {
    quotient = G::QuotientDigits(division, dividend.view().substr(0, dividendPoint - 1));
    if (IntegerOnly) return IntegerFinish(quotient, negative);
    quotient.append('.');
    quotient += G::QuotientDigits(division, dividend.view().substr(dividendPoint - 1));
  } else {
    quotient = G::QuotientDigits(division, dividend);
  }
  if (quotient.starts_with('0')) TrimLeadingZeros(quotient);
  if (G::RemainderIsZero(division)) return negative ? Negated(quotient) : quotient;

  // Fraction digits until the text is full, one place left for a sign.
  if (quotient == "0") quotient.clear();
  if (!Holds(quotient, '.')) {
    if (IntegerOnly) return IntegerFinish(quotient, negative);
    quotient.append('.');
  }
  const std::size_t limit = negative ? ShortText::Capacity - 1 : ShortText::Capacity;
  if (quotient.size() < limit) {
    quotient += G::MoreQuotientDigits(division, limit - quotient.size());
  }
  return negative ? Negated(quotient) : quotient;
}

// --- FAC --------------------------------------------------------------------

template <Edition E, Engine G>
ShortText FAC(ShortText x) {
  bool valid = IsDecimal(x);
  if (x.starts_with('0')) TrimLeadingZeros(x);
  // Sorting before "0" means empty, negative (-0 too) or starting with a point.
  if (x < "0" || Holds(x, '.') || !valid) return Bad;
  if (x == "0" || x == "1") return "1";
  if (x.size() > 3) return Bad;
  unsigned n = 0;
  for (char digit : x) n = n * 10 + static_cast<unsigned>(digit - '0');
  // 145! has 252 digits; the limit is kept at 145 although 146! would fit.
  if (n > 145) return Bad;
  return G::Factorial(n);
}

// --- ROOT (limb edition only) -------------------------------------------------

// The long-hand digit-pair square root. The operand's digits are split into
// pairs counted from the point; each pair yields one root digit. The root is
// cut, never rounded: the radicand is padded with "00" pairs to 254 or 255
// digits and the last pair yields no digit, giving 126 or 127 digits.
template <Engine G>
ShortText ROOT(ShortText x) {
  // --- Set-up: the radicand's digits in pairs aligned on the point.
  if (!IsDecimal(x) || Holds(x, '-')) return Bad;
  TrimLeadingZeros(x);
  TrimTrailingZeros(x);
  if (x == "0" || x == "0." || x == "1" || x == "1.") return x;

  std::size_t point = Find(x, '.');
  std::size_t integerDigits = point == ShortText::npos ? x.size() : point;
  ShortText radicand = x.substr(0, integerDigits);
  if (point != ShortText::npos) {
    ShortText fraction = x.substr(point + 1);
    if (fraction.size() % 2 == 1) fraction.append('0');
    radicand += fraction;
  }
  // Pairs of zeros up to 254 digits (255 when the integer part is odd). An
  // integer part of 254 or 255 digits leaves no room for any: then every
  // pair is an integer pair and the last one yields its digit too, giving the
  // true root of 127 or 128 digits.
  const bool onlyIntegerPairs = integerDigits >= 254;
  if (radicand.size() < 254) radicand.append(Zeros(254 - radicand.size() + radicand.size() % 2));
  const std::size_t rootIntegerDigits = (integerDigits + 1) / 2;

  // --- The pairs that yield a digit: all but the last, unless all are
  // integer pairs; and always up to the first that is not zero (zero pairs
  // lead only for a radicand below one, each yielding a zero digit).
  const std::size_t leading = radicand.size() % 2 == 1 ? 1 : 2;
  const std::size_t pairs = (radicand.size() + 1) / 2;
  std::size_t firstNonZero = 0;
  for (std::size_t start = 0, size = leading;
       start < radicand.size() &&
       radicand.view().substr(start, size).find_first_not_of('0') == std::string_view::npos;
       start += size, size = 2) {
    ++firstNonZero;
  }
  const std::size_t yielding = std::max(onlyIntegerPairs ? pairs : pairs - 1, firstNonZero + 1);
  ShortText rootDigits = G::RootDigits(radicand.view().substr(0, leading + 2 * (yielding - 1)));

  // --- Finish: the point after the first half of the integer digits.
  ShortText root = rootDigits.substr(0, rootIntegerDigits);
  root += '.';
  root += rootDigits.substr(rootIntegerDigits);
  TrimTrailingZeros(root);
  return root;
}

}  // namespace decarith::steps
