#pragma once

// What each operation owes its caller, worked out with exact arithmetic
// (GMP) from the operands' shapes and values, never from the library's own
// steps: the failure rule that gives "bad", or the exact value and the form
// of the result. Shared by the oracle test and the fuzzing harnesses.
//
// A result that is a number must be well-formed and equal the exact result
// cut after its last digit (sums, differences, products and factorials that
// fit are exact; quotients and roots are truncated, never rounded). A "bad"
// must be one that a failure rule of that edition gives, and a rule that
// gives "bad" must get it. The operands handed to the rules are well-formed
// numbers (IsDecimal); a text that is none fails every operation.

#include <gmpxx.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "decimal/decarith.h"

namespace decarith::oracle {

// The longest text, 255 characters.
inline constexpr std::size_t Capacity = ShortText::Capacity;

// --- Exact values and shapes ------------------------------------------------

inline mpz_class PowerOfTen(std::size_t exponent) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
  return power;
}

inline bool Negative(std::string_view text) { return text.starts_with('-'); }

inline std::string Magnitude(std::string_view text) {
  return std::string(Negative(text) ? text.substr(1) : text);
}

inline bool HasPoint(std::string_view text) { return text.find('.') != std::string_view::npos; }

inline std::size_t IntegerDigits(std::string_view magnitude) {
  return std::min(magnitude.find('.'), magnitude.size());
}

inline std::size_t FractionDigits(std::string_view text) {
  auto point = text.find('.');
  return point == std::string_view::npos ? 0 : text.size() - point - 1;
}

// The digits of a number as an integer: text = Scaled / 10^FractionDigits.
inline mpz_class Scaled(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  mpz_class value(digits.empty() ? "0" : digits, 10);
  return Negative(text) ? mpz_class(-value) : value;
}

inline mpq_class Value(std::string_view text) {
  mpq_class value(Scaled(text), PowerOfTen(FractionDigits(text)));
  value.canonicalize();
  return value;
}

inline std::size_t DigitCount(const mpz_class& value) {
  return value == 0 ? 1 : mpz_class(abs(value)).get_str().size();
}

// exact * 10^places, cut toward zero.
inline mpz_class Truncated(const mpq_class& exact, std::size_t places) {
  mpz_class scaled = exact.get_num() * PowerOfTen(places);
  mpz_class quotient;
  mpz_tdiv_q(quotient.get_mpz_t(), scaled.get_mpz_t(), exact.get_den().get_mpz_t());
  return quotient;
}

inline std::string WithoutLeadingZeros(std::string text) {
  std::size_t zeros = 0;
  while (text.size() - zeros > 1 && text[zeros] == '0') ++zeros;
  text.erase(0, zeros);
  return text == "." ? "0" : text;
}

inline std::string WithoutFractionZeros(std::string text) {
  if (!HasPoint(text)) return text;
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  return text == "." ? "0" : text;
}

// --- What an operation owes a caller ----------------------------------------

struct Expectation {
  std::optional<std::string> badRule;         // the failure rule that gives "bad"
  mpq_class exact;                            // the exact result when there is none
  std::optional<std::string> text;            // the exact text, where the rules fix it
  std::optional<std::size_t> fractionDigits;  // digits after the point, when not cut
  bool trimsFraction = false;                 // the fraction never ends in "0"
  bool truncates = false;                     // the result may be cut short of the exact value
  bool fills = false;                         // a result cut short has 255 characters
  bool integer = false;                       // the result has no point
};

inline Expectation Bad(std::string rule) {
  Expectation expectation;
  expectation.badRule = std::move(rule);
  return expectation;
}

inline Expectation Text(std::string text) {
  Expectation expectation;
  expectation.exact = Value(text);
  expectation.text = std::move(text);
  return expectation;
}

// Length and point of an unsigned sum or difference before its sign: the
// integer digits, the point (the digit edition writes none when no digit
// follows it) and the fraction without its final zeros. The limb edition cuts
// at 255 characters.
struct ResultShape {
  std::size_t length;
  bool point;
};

inline ResultShape UnsignedShape(Edition edition, const mpz_class& scaled,
                                 std::size_t fraction, bool hasPoint) {
  if (!hasPoint || (edition == Edition::Digit && fraction == 0)) {
    return {DigitCount(scaled), false};
  }
  mpz_class power = PowerOfTen(fraction);
  mpz_class integer = scaled / power;
  std::string text = integer > 0 ? integer.get_str() : "";
  std::string fractionDigits = mpz_class(scaled % power).get_str();
  if (fraction > 0)
    text.append(".").append(fraction - fractionDigits.size(), '0').append(fractionDigits);
  else
    text += ".";
  if (edition == Edition::Limb && text.size() > Capacity) text.resize(Capacity);
  text = WithoutFractionZeros(text);
  return {text.size(), HasPoint(text)};
}

inline bool NegativeTooLong(Edition edition, ResultShape shape) {
  return shape.length == Capacity && (edition == Edition::Digit || !shape.point);
}

struct MagnitudeResult {
  std::optional<std::string> badRule;
  ResultShape shape{0, false};
};

// Sum (add) or difference of two unsigned operands.
inline MagnitudeResult Magnitudes(Edition edition, const std::string& first,
                                  const std::string& second, bool add) {
  bool hasPoint = HasPoint(first) || HasPoint(second);
  std::size_t integer = std::max(IntegerDigits(first), IntegerDigits(second));
  std::size_t fraction = std::max(FractionDigits(first), FractionDigits(second));
  if (hasPoint && integer + 1 + fraction > Capacity) {
    return {"alignment would need an operand of 256 characters"};
  }
  std::size_t digits = hasPoint ? integer + fraction : std::max(first.size(), second.size());
  mpq_class exact =
      add ? mpq_class(Value(first) + Value(second)) : mpq_class(Value(first) - Value(second));
  mpz_class scaled = Truncated(abs(exact), fraction);
  bool carried = scaled >= PowerOfTen(digits);
  if (add && digits == Capacity && carried) return {"a sum of 256 digits"};
  if (add && edition == Edition::Digit && hasPoint && fraction > 0 &&
      digits + carried + 1 > Capacity) {
    return {"digits and point of a sum need 256 characters"};
  }
  return {std::nullopt, UnsignedShape(edition, scaled, fraction, hasPoint)};
}

inline Expectation SumOrDifference(Edition edition, const std::string& first,
                                   const std::string& second, bool minus) {
  Expectation expectation;
  expectation.exact =
      minus ? mpq_class(Value(first) - Value(second)) : mpq_class(Value(first) + Value(second));
  expectation.trimsFraction = true;
  // The text "0" hands the other operand back as given.
  if (!minus && first == "0") return Text(second);
  if (!minus && second == "0") return Text(first);
  if (minus && second == "0") return Text(first);
  bool firstNegative = Negative(first);
  bool secondNegative = Negative(second);
  std::string a = Magnitude(first);
  std::string b = Magnitude(second);

  if (minus && firstNegative != secondNegative) {
    // A sum of magnitudes that must leave room for a sign.
    const std::string_view fills = "a mixed-sign difference whose sum fills the text";
    if (a == "0" || b == "0") {
      // The inner sum hands its other operand back as given.
      const std::string& sum = a == "0" ? b : a;
      if (sum.size() == Capacity) return Bad(std::string(fills));
      return Text(firstNegative ? "-" + sum : sum);
    }
    MagnitudeResult sum = Magnitudes(edition, a, b, true);
    if (sum.badRule) return Bad("inner sum: " + *sum.badRule);
    if (sum.shape.length == Capacity) return Bad(std::string(fills));
    // A limb-edition sum cut at 255 characters may have been shortened by its
    // trailing zeros after the cut.
    expectation.truncates = edition == Edition::Limb;
    return expectation;
  }

  bool add = !minus && firstNegative == secondNegative;
  if (!add) {
    // PLUS of mixed signs is MINUS of the positive and the negative's magnitude.
    std::string from = minus || !firstNegative ? a : b;
    std::string taken = minus || !firstNegative ? b : a;
    if (!minus && taken == "0") return Text(from);
    if (from == taken) return Text("0");
    a = from;
    b = taken;
  }
  MagnitudeResult result = Magnitudes(edition, a, b, add);
  if (result.badRule) return Bad(*result.badRule);
  bool bothNegative = minus && firstNegative;
  bool negative = add ? firstNegative : ((Value(a) < Value(b)) != bothNegative);
  if (negative && NegativeTooLong(edition, result.shape)) {
    return Bad("a negative result of 255 characters");
  }
  // The limb edition cuts a fraction digit at the limit.
  expectation.truncates = edition == Edition::Limb;
  return expectation;
}

// The shapes TIMES gives its operands before multiplying.
struct Factor {
  bool negative;
  std::size_t trimmedLength;  // with sign and point, once its fraction lost its final zeros
  std::string text;           // after the trims, with its sign
  std::string digits;         // what is multiplied, sign and point taken off
  std::size_t fraction;
  std::size_t countedZeros = 0;
};

inline Factor ShapeFactor(Edition edition, const std::string& operand) {
  Factor factor{};  // each part set below, from its sign on
  factor.negative = Negative(operand);
  std::string magnitude = Magnitude(operand);
  if (HasPoint(magnitude) && magnitude.back() == '0') magnitude = WithoutFractionZeros(magnitude);
  factor.trimmedLength = factor.negative + magnitude.size();
  if (edition == Edition::Limb && magnitude.ends_with('.')) magnitude.pop_back();
  factor.fraction = FractionDigits(magnitude);
  if (!factor.negative && magnitude.starts_with('0')) magnitude = WithoutLeadingZeros(magnitude);
  factor.text = (factor.negative ? "-" : "") + magnitude;
  std::string digits = magnitude;
  if (HasPoint(digits)) {
    digits.erase(digits.find('.'), 1);
    if (edition == Edition::Limb && !factor.negative) digits = WithoutLeadingZeros(digits);
  }
  if (edition == Edition::Limb) {
    while (digits.size() > 1 && digits.back() == '0') {
      digits.pop_back();
      ++factor.countedZeros;
    }
  }
  factor.digits = digits.empty() ? "0" : digits;
  return factor;
}

inline Expectation Product(Edition edition, const std::string& first, const std::string& second) {
  Expectation expectation;
  expectation.exact = Value(first) * Value(second);
  Factor a = ShapeFactor(edition, first);
  Factor b = ShapeFactor(edition, second);
  std::size_t fraction = a.fraction + b.fraction;
  bool negative = a.negative != b.negative;
  if (edition == Edition::Digit) {
    std::size_t lengths = a.trimmedLength + b.trimmedLength - (a.fraction > 0) - (b.fraction > 0);
    if (lengths > Capacity || fraction > Capacity) return Bad("operand texts too long together");
  }
  if (a.text == "0" || b.text == "0") return Text("0");
  if (a.text == "1") return Text(b.text);
  if (b.text == "1") return Text(a.text);

  mpz_class product = mpz_class(a.digits, 10) * mpz_class(b.digits, 10);
  std::size_t productDigits = DigitCount(product);
  if (edition == Edition::Limb) {
    std::size_t zeros = a.countedZeros + b.countedZeros;
    std::size_t cancelled = std::min(zeros, fraction);
    fraction -= cancelled;
    zeros -= cancelled;
    if (fraction == 0 && productDigits + zeros > Capacity) {
      return Bad("a product of over 255 digits");
    }
    if (fraction > 0 && fraction < productDigits && productDigits > Capacity) {
      return Bad("a product of over 255 digits, not all of them fraction digits");
    }
    if (negative && fraction == 0 && product != 0 && productDigits + zeros == Capacity) {
      return Bad("a negative product of 255 characters");
    }
  } else {
    std::size_t written = a.digits.size() + b.digits.size();
    if (fraction > 0 && std::max(written, fraction) >= Capacity) {
      return Bad("no room for the point");
    }
    std::size_t length = productDigits;
    if (fraction > 0) {
      std::size_t integer = product >= PowerOfTen(fraction) ? productDigits - fraction : 0;
      length = integer + 1 + fraction;
    }
    if (negative && length == Capacity) return Bad("a negative product of 255 characters");
  }
  // Every fraction digit is kept, cut only at the length limit.
  expectation.fractionDigits = fraction;
  expectation.truncates = true;
  return expectation;
}

inline Expectation Quotient(Edition edition, const std::string& first, const std::string& second,
                            bool integerOnly) {
  if (Value(second) == 0) return Bad("a zero divisor");
  Expectation expectation;
  expectation.exact = Value(first) / Value(second);
  expectation.truncates = true;
  expectation.fills = !integerOnly;
  expectation.integer = integerOnly;  // the exact quotient cut after no fraction digit
  bool negative = (first.find('-') != std::string::npos) != (second.find('-') != std::string::npos);

  auto prepared = [](std::string text) {
    text = Magnitude(text);
    if (HasPoint(text) && text.back() == '0') text = WithoutFractionZeros(text);
    if (text.starts_with('0')) text = WithoutLeadingZeros(text);
    return text;
  };
  std::string dividend = prepared(first);
  std::string divisor = prepared(second);
  for (std::string* text : {&dividend, &divisor}) {
    if (HasPoint(*text)) continue;
    if (text->size() == Capacity) {
      if (edition == Edition::Digit) return Bad("no room for the point of a 255-character operand");
    } else {
      *text += '.';
    }
  }
  if (dividend == divisor) return Text(negative ? "-1" : "1");
  if (Value(dividend) == 0) return Text("0");

  std::size_t divisorPoint = HasPoint(divisor) ? divisor.find('.') + 1 : 0;
  std::size_t passes = divisor.size() - divisorPoint;
  std::size_t dividendFraction = FractionDigits(dividend);
  // Each pass past the dividend's fraction digits lengthens it by one.
  auto dividendLengthAfter = [&](std::size_t done) {
    return dividend.size() + (done > dividendFraction ? done - dividendFraction : 0);
  };
  if (passes > 0) {
    if (edition == Edition::Limb) {
      if (!HasPoint(divisor)) return Bad("a 255-character divisor cannot be scaled");
      if (!HasPoint(dividend)) return Bad("a 255-character dividend cannot be scaled");
      if (dividendLengthAfter(passes) > Capacity + 1) {
        return Bad("scaling pushes the dividend's point out");
      }
    } else {
      if (divisor.size() == Capacity || dividendLengthAfter(passes - 1) >= Capacity) {
        return Bad("scaling a 255-character operand");
      }
    }
  }
  if (negative && abs(expectation.exact) >= mpq_class(PowerOfTen(Capacity - 1))) {
    return Bad("a negative quotient of 255 integer digits");
  }
  return expectation;
}

inline Expectation Factorial(const std::string& operand) {
  if (!IsDecimal(operand)) return Bad("no number");
  std::string text = operand.starts_with('0') ? WithoutLeadingZeros(operand) : operand;
  if (Negative(text) || text.starts_with('.')) return Bad("negative, or no digit first");
  if (HasPoint(text)) return Bad("not a whole number");
  if (text.size() > 3 || std::stoul(text) > FacLimit) {
    return Bad("above " + std::to_string(FacLimit));
  }
  mpz_class factorial;
  mpz_fac_ui(factorial.get_mpz_t(), static_cast<unsigned long>(std::stoi(text)));
  return Text(factorial.get_str());
}

inline Expectation Root(const std::string& operand) {
  if (!IsDecimal(operand)) return Bad("no number");
  if (operand.find('-') != std::string::npos) return Bad("a negative operand");
  std::string text = WithoutFractionZeros(WithoutLeadingZeros(operand));
  if (text == "0" || text == "0." || text == "1" || text == "1.") return Text(text);

  // The digit pairs: integer digits, fraction digits in an even count, then
  // "00" pairs to 254 or 255 digits, one pair more than the root's digits;
  // the last pair yields no digit unless all pairs are integer digits, and
  // leading zero pairs yield zeros.
  const std::size_t padded = 2 * (RootCut + 1);
  std::size_t integer = IntegerDigits(text);
  std::string radicand = text.substr(0, integer);
  if (HasPoint(text)) radicand += text.substr(integer + 1);
  if (radicand.size() % 2 != integer % 2) radicand += '0';
  while (radicand.size() < padded) radicand += "00";
  std::size_t leading = radicand.size() % 2 == 1 ? 1 : 2;
  std::size_t groups = (radicand.size() + 1) / 2;
  std::size_t firstNonZero = 0;  // index of the first group that is not all zeros
  for (std::size_t start = 0, size = leading; start < radicand.size();
       start += size, size = 2, ++firstNonZero) {
    if (radicand.substr(start, size).find_first_not_of('0') != std::string::npos) break;
  }
  std::size_t rootDigits = integer >= padded ? groups : std::max(groups - 1, firstNonZero + 1);
  std::size_t places = rootDigits - (integer + 1) / 2;

  mpz_class scaled = Scaled(text) * PowerOfTen(2 * places) / PowerOfTen(FractionDigits(text));
  mpz_class root;
  mpz_sqrt(root.get_mpz_t(), scaled.get_mpz_t());
  Expectation expectation;
  expectation.exact = mpq_class(root, PowerOfTen(places));
  expectation.exact.canonicalize();
  expectation.trimsFraction = true;
  return expectation;
}

// --- Judging a result -------------------------------------------------------

// What is wrong with a result, or nothing.
inline std::optional<std::string> Judge(const Expectation& expected, const ShortText& result) {
  std::string text(result.view());
  if (expected.badRule) {
    if (text == "bad") return std::nullopt;
    return "expected \"bad\" (" + *expected.badRule + ")";
  }
  if (text == "bad") return "\"bad\" that no failure rule gives";
  if (expected.text) {
    if (text == *expected.text) return std::nullopt;
    return "expected \"" + *expected.text + "\"";
  }
  if (!IsDecimal(text)) return "not a well-formed number";
  std::string magnitude = Magnitude(text);
  std::string integerPart = magnitude.substr(0, IntegerDigits(magnitude));
  if (integerPart.size() > 1 && integerPart[0] == '0') return "a leading zero";
  if (integerPart == "0" && HasPoint(magnitude)) return "a 0 before the point";
  if (expected.integer && HasPoint(text)) return "a point in an integer result";
  std::size_t places = FractionDigits(text);
  if (expected.trimsFraction && HasPoint(text) && text.back() == '0' && text.size() < Capacity) {
    return "a fraction ending in 0";
  }
  bool cut = Value(text) != expected.exact;
  if (Scaled(text) != Truncated(expected.exact, places)) {
    return "value differs from the exact result cut after " + std::to_string(places) +
           " fraction digits";
  }
  if (cut && !expected.truncates) return "not exact";
  if (cut && expected.fills && text.size() != Capacity) return "cut short of 255 characters";
  if (expected.fractionDigits && text.size() < Capacity && places != *expected.fractionDigits) {
    return "expected " + std::to_string(*expected.fractionDigits) + " fraction digits";
  }
  return std::nullopt;
}

}  // namespace decarith::oracle
