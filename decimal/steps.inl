#pragma once

// The text-level steps of every operation, written once for both editions
// and both engines: operand tests, signs, trims, point alignment and
// scaling, and every length rule of each edition. They decide each result's
// text; the engine (engine.h) only computes digits. Included over the fast
// engine by decimal/fast/editions.inl, for the programs, and over the
// reference engine by decimal/reference/reference_engine.h, for the tests,
// the benchmarks and the probe.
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
  // The tests only spare the longer operand an insert of no zeros.
  if (first.size() < length) first.insert(0, Zeros(length - first.size()));
  if (second.size() < length) second.insert(0, Zeros(length - second.size()));
  if (length == 0) return std::nullopt;
  return point;
}

// The usual form of a sum or difference: .75, never 0.75; 1.5, never 1.50.
// The tests spare the calls that would change nothing.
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
    // the point at the very end when F is 0 (the leading zeros go below).
    if (*point > 0) text.insert(text.size() - (digits - (*point - 1)), '.');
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

// Gives an operand the shape every length rule of TIMES counts: zeros ending
// its fraction go.
template <Edition E>
inline void ShapeFactor(ShortText& operand) {
  if (Holds(operand, '.') && operand.ends_with('0')) TrimTrailingZeros(operand);
  // The limb edition also takes a number ending in its point as a whole number.
  if constexpr (E == Edition::Limb) {
    if (operand.ends_with('.')) DropPoint(operand);
  }
}

// Whether `digits` digits fit the array the product is worked in.
template <Edition E>
constexpr bool FitsProductArray(std::size_t digits) {
  // The digit edition works in one array of 255 digits; the limb edition's
  // has room for the product of any two texts.
  return E == Edition::Limb || digits <= ShortText::Capacity;
}

// Turns a shaped operand into the digit text the engine multiplies: no sign,
// no point, "0" for no digit. Returns the zeros ending it that were counted off.
template <Edition E>
inline std::size_t FactorDigits(ShortText& operand) {
  const bool hadPoint = Holds(operand, '.');
  DropPoint(operand);
  std::size_t countedZeros = 0;
  // The limb edition leaves the zeros leading a fraction's digits and the
  // zeros ending the operand out of the multiplication (the product gets the
  // latter back; the former only add digits to multiply, the product the
  // same); the digit edition multiplies every digit.
  if constexpr (E == Edition::Limb) {
    if (hadPoint) TrimLeadingZeros(operand);
    const std::size_t signs = operand.starts_with('-') ? 1 : 0;
    while (operand.size() - signs > 1 && operand.ends_with('0')) {
      operand.pop_back();
      ++countedZeros;
    }
  }
  TakeMinusSign(operand);
  if (operand.empty()) operand = "0";
  return countedZeros;
}

// Turns the leading digits of a product of `productDigits` digits into the
// limb edition's product text: each counted zero cancels a fraction digit or
// comes back at the end. False when too long, unless every digit is a
// fraction digit: those may be cut at 255 characters.
inline bool WriteLimbProduct(ShortText& text, std::size_t productDigits,
                             std::size_t fractionDigits, std::size_t countedZeros) {
  const std::size_t cancelled = std::min(countedZeros, fractionDigits);
  fractionDigits -= cancelled;
  const std::size_t zerosBack = countedZeros - cancelled;
  if (text.size() + zerosBack > ShortText::Capacity) return false;
  text.append(Zeros(zerosBack));
  if (productDigits > ShortText::Capacity && fractionDigits < productDigits) return false;
  if (fractionDigits > 0) {
    // Zeros in front up to fractionDigits digits, keeping the first 255 characters.
    if (productDigits < fractionDigits) text.insert(0, Zeros(fractionDigits - productDigits));
    text.insert(text.size() > fractionDigits ? text.size() - fractionDigits : 0, '.');
  }
  return true;
}

// Turns the digits of a product of two digit texts `multiplied` digits long
// together into the digit edition's product text: every digit, leading zeros
// included, and nothing cut. False when there is no room for the point.
inline bool WriteDigitProduct(ShortText& text, std::size_t productDigits,
                              std::size_t fractionDigits, std::size_t multiplied) {
  text.insert(0, Zeros(multiplied - productDigits));
  if (fractionDigits > 0) {
    if (text.size() < fractionDigits) text.insert(0, Zeros(fractionDigits - text.size()));
    if (text.full()) return false;
    text.insert(text.size() - fractionDigits, '.');
  }
  return true;
}

template <Edition E, Engine G>
ShortText TIMES(ShortText first, ShortText second, bool KnownValid) {
  if (!KnownValid && (!IsDecimal(first) || !IsDecimal(second))) return Bad;
  for (ShortText* operand : {&first, &second}) ShapeFactor<E>(*operand);
  const std::size_t firstFraction = FractionDigits(first);
  const std::size_t secondFraction = FractionDigits(second);
  const std::size_t fractionDigits = firstFraction + secondFraction;
  const bool negative = first.starts_with('-') != second.starts_with('-');
  // The operands' characters but the points that have digits after them.
  const std::size_t digitsAndSigns = first.size() + second.size() - (firstFraction > 0 ? 1 : 0) -
                                     (secondFraction > 0 ? 1 : 0);
  if (!FitsProductArray<E>(digitsAndSigns)) return Bad;

  for (ShortText* operand : {&first, &second}) {
    if (operand->starts_with('0')) TrimLeadingZeros(*operand);
  }
  if (first == "0" || second == "0") return "0";
  // A factor "1" gives the other operand in the shape it now has (-007 stays).
  if (first == "1") return second;
  if (second == "1") return first;

  std::size_t countedZeros = 0;
  for (ShortText* operand : {&first, &second}) countedZeros += FactorDigits<E>(*operand);
  // Reached only by an unchecked empty operand beside a full one.
  if (!FitsProductArray<E>(first.size() + second.size())) return Bad;
  DigitProduct product = G::Multiply(first, second);
  ShortText& result = product.leading;
  // The limb edition cuts fraction digits at the length limit; the digit
  // edition writes every digit or none.
  const bool written =
      E == Edition::Limb
          ? WriteLimbProduct(result, product.digits, fractionDigits, countedZeros)
          : WriteDigitProduct(result, product.digits, fractionDigits, first.size() + second.size());
  if (!written) return Bad;
  // A product keeps the zeros its fraction ends with (1.5 times 1.2 is 1.80).
  if (result.starts_with('0')) TrimLeadingZeros(result);
  return negative ? NegatedResult<E>(result) : result;
}

// --- DIVIDE -----------------------------------------------------------------

// Gives an operand its shortest unsigned form, with a point (-2.50 -> "2.5",
// 007 -> "7."). False where the digit edition has no room for the point.
template <Edition E>
inline bool ShortestWithPoint(ShortText& text) {
  TakeMinusSign(text);
  if (Holds(text, '.') && text.ends_with('0')) TrimTrailingZeros(text);
  if (text.starts_with('0')) TrimLeadingZeros(text);
  if (Holds(text, '.')) return true;
  // The digit edition refuses a full text; the limb edition lets it go
  // without its point.
  if constexpr (E == Edition::Digit) {
    if (text.full()) return false;
  }
  text.append('.');
  return true;
}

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

// Multiplies both operands by ten until the divisor is a whole number, then
// trims their leading zeros. False where a point cannot move.
template <Edition E>
inline bool ScaleToWholeDivisor(ShortText& dividend, ShortText& divisor) {
  for (std::size_t passes = divisor.size() - PointPosition(divisor); passes > 0; --passes) {
    // The limb edition fails once a point has been lost at the length limit;
    // the digit edition before a full text could lose it.
    if constexpr (E == Edition::Limb) {
      if (!Holds(dividend, '.') || !Holds(divisor, '.')) return false;
    } else {
      if (dividend.full() || divisor.full()) return false;
    }
    MovePointRight(dividend);
    MovePointRight(divisor);
  }
  for (ShortText* text : {&dividend, &divisor}) {
    if (text->starts_with('0')) TrimLeadingZeros(*text);
  }
  return true;
}

// Makes the integer part of a quotient a result: 0 when empty, and signed
// even then (-1 divided by 4 gives -0).
inline void FinishInteger(ShortText& digits, bool negative) {
  if (digits.starts_with('0')) TrimLeadingZeros(digits);
  if (digits.empty()) digits = "0";
  if (negative) digits = Negated(digits);
}

// The quotient by one: the scaled dividend itself, point and all (5 / 1 is
// "5."), or its integer part.
inline ShortText DividedByOne(const ShortText& dividend, bool negative, bool IntegerOnly) {
  if (IntegerOnly) {
    ShortText digits(dividend.view().substr(0, Find(dividend, '.')));
    FinishInteger(digits, negative);
    return digits;
  }
  return negative ? Negated(dividend) : dividend;
}

// Continues a quotient whose remainder is not 0 with fraction digits until
// the text is full, one place left for a sign (a digit more would be cut off
// when the sign goes on, as a quotient is cut, not rounded).
template <Engine G>
inline void ContinueQuotient(typename G::Division& division, ShortText& quotient, bool negative) {
  if (quotient == "0") quotient.clear();
  if (!Holds(quotient, '.')) quotient.append('.');
  const std::size_t limit = negative ? ShortText::Capacity - 1 : ShortText::Capacity;
  if (quotient.size() < limit) {
    quotient += G::MoreQuotientDigits(division, limit - quotient.size());
  }
}

// Long division of digit texts, the dividend's point at 1-based `point`
// (0 or past the last digit: no fraction digits): the quotient's digits with
// the point where the dividend's falls, continued while a remainder is left.
template <Engine G>
inline ShortText LongDivision(const ShortText& dividend, std::size_t point,
                              const ShortText& divisor, bool negative, bool IntegerOnly) {
  typename G::Division division = G::StartDivision(divisor);
  // Every way out returns this one text, which is then built in place.
  const bool pointInside = point >= 1 && point <= dividend.size();
  ShortText quotient = G::QuotientDigits(
      division, pointInside ? dividend.view().substr(0, point - 1) : dividend.view());
  if (pointInside) {
    if (IntegerOnly) {
      FinishInteger(quotient, negative);
      return quotient;
    }
    quotient.append('.');
    quotient += G::QuotientDigits(division, dividend.view().substr(point - 1));
  }
  if (quotient.starts_with('0')) TrimLeadingZeros(quotient);
  if (!G::RemainderIsZero(division)) {
    // Only a dividend without fraction digits comes here with IntegerOnly.
    if (IntegerOnly) {
      FinishInteger(quotient, negative);
      return quotient;
    }
    ContinueQuotient<G>(division, quotient, negative);
  }
  if (negative) quotient = Negated(quotient);
  return quotient;
}

template <Edition E, Engine G>
ShortText DIVIDE(ShortText dividend, ShortText divisor, bool KnownValid, bool IntegerOnly) {
  if (!KnownValid && (!IsDecimal(dividend) || !IsDecimal(divisor))) return Bad;
  const bool negative = Holds(dividend, '-') != Holds(divisor, '-');
  if (!ShortestWithPoint<E>(dividend) || !ShortestWithPoint<E>(divisor)) return Bad;
  // Zero has the form "0." by now.
  if (divisor == "0.") return Bad;
  if (dividend == divisor) return negative ? "-1" : "1";
  if (dividend == "0.") return "0";

  if (!ScaleToWholeDivisor<E>(dividend, divisor)) return Bad;
  DropPoint(divisor);
  if (divisor == "1") return DividedByOne(dividend, negative, IntegerOnly);
  const std::size_t dividendPoint = PointPosition(dividend);
  DropPoint(dividend);
  return LongDivision<G>(dividend, dividendPoint, divisor, negative, IntegerOnly);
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
  if (n > FacLimit) return Bad;
  return G::Factorial(n);
}

// --- ROOT (limb edition only) -------------------------------------------------

// The long-hand digit-pair square root. The operand's digits are split into
// pairs counted from the point; each pair yields one root digit. The root is
// cut, never rounded: the radicand is padded with "00" pairs to
// RadicandDigits (254) digits, or 255 when the integer part is odd, and the
// last pair yields no digit, giving RootCut (126) or 127 digits.
inline constexpr std::size_t RadicandDigits = ShortText::Capacity - 1;
static_assert(RadicandDigits / 2 - 1 == RootCut);

template <Engine G>
ShortText ROOT(ShortText x) {
  // --- Set-up: the radicand's digits in pairs aligned on the point.
  if (!IsDecimal(x) || Holds(x, '-')) return Bad;
  TrimLeadingZeros(x);
  TrimTrailingZeros(x);
  if (x == "0" || x == "0." || x == "1" || x == "1.") return x;

  std::size_t point = Find(x, '.');
  std::size_t integerDigits = point == ShortText::npos ? x.size() : point;
  ShortText radicand(x.view().substr(0, integerDigits));
  if (point != ShortText::npos) {
    const std::string_view fraction = x.view().substr(point + 1);
    radicand += fraction;
    if (fraction.size() % 2 == 1) radicand.append('0');
  }
  // Pairs of zeros up to 254 digits (255 when the integer part is odd). An
  // integer part of 254 or 255 digits leaves no room for any: then every
  // pair is an integer pair and the last one yields its digit too, giving the
  // true root of 127 or 128 digits.
  const bool onlyIntegerPairs = integerDigits >= RadicandDigits;
  if (radicand.size() < RadicandDigits) {
    radicand.append(Zeros(RadicandDigits - radicand.size() + radicand.size() % 2));
  }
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
  ShortText root(rootDigits.view().substr(0, rootIntegerDigits));
  root += '.';
  root += rootDigits.view().substr(std::min(rootIntegerDigits, rootDigits.size()));
  TrimTrailingZeros(root);
  return root;
}

}  // namespace decarith::steps
