#include "bench/gmp_peer.h"

#include <gmp.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "decimal/decarith.h"

namespace gmp_peer {
namespace {

constexpr std::size_t Capacity = ShortText::Capacity;

// Scaling needs powers up to two operands' worth of digits.
constexpr std::size_t LargestPower = 2 * Capacity + 10;

// Room for the longest integer a job spells: a product of two operands.
constexpr std::size_t DigitRoom = 2 * Capacity + 16;

// The working integers and the powers of ten, made once and reused, so that
// no job allocates: GMP at its fastest is the figure to beat.
struct Workspace {
  mpz_t first, second, result, remainder;
  std::array<mpz_t, LargestPower + 1> powers;

  Workspace() {
    mpz_init2(first, 4096);
    mpz_init2(second, 4096);
    mpz_init2(result, 4096);
    mpz_init2(remainder, 4096);
    for (std::size_t exponent = 0; exponent <= LargestPower; ++exponent) {
      mpz_init(powers[exponent]);
      mpz_ui_pow_ui(powers[exponent], 10, exponent);
    }
  }
  ~Workspace() {
    mpz_clear(first);
    mpz_clear(second);
    mpz_clear(result);
    mpz_clear(remainder);
    for (mpz_t& power : powers) mpz_clear(power);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;
};

Workspace work;

const mpz_t& PowerOfTen(std::size_t exponent) { return work.powers[exponent]; }

// A number as read: magnitude = digits / 10^fractionDigits.
struct Shape {
  bool negative = false;
  bool point = false;
  std::size_t fractionDigits = 0;
  std::size_t integerDigits = 0;      // before the point, leading zeros not counted
  std::size_t significantDigits = 0;  // of the digits, leading zeros not counted
};

// Reads a well-formed number's magnitude into `magnitude`; false for a text
// that is no number. With trimFraction the zeros ending a fraction are left
// out, as the library's products, quotients and roots leave them.
bool Read(std::string_view text, mpz_t magnitude, Shape& shape, bool trimFraction) {
  shape = {};
  if (text.size() > Capacity) return false;
  if (text.starts_with('-')) {
    shape.negative = true;
    text.remove_prefix(1);
  }
  std::size_t point = text.find('.');
  std::string_view integer = text.substr(0, point);
  std::string_view fraction;
  if (point != std::string_view::npos) {
    shape.point = true;
    fraction = text.substr(point + 1);
  }
  if (integer.empty() && fraction.empty()) return false;
  if (trimFraction) {
    while (fraction.ends_with('0')) fraction.remove_suffix(1);
  }
  std::size_t leadingZeros = std::min(integer.find_first_not_of('0'), integer.size());
  shape.integerDigits = integer.size() - leadingZeros;
  shape.fractionDigits = fraction.size();

  // The digits without their point, for mpz_set_str.
  char digits[Capacity + 2];
  std::copy(integer.begin(), integer.end(), digits);
  std::copy(fraction.begin(), fraction.end(), digits + integer.size());
  std::size_t count = integer.size() + fraction.size();
  if (count == 0) digits[count++] = '0';
  digits[count] = '\0';
  // Only digits: a second sign or point, or anything else, is no number.
  if (std::strspn(digits, "0123456789") != count) return false;
  std::string_view all(digits, count);
  shape.significantDigits = count - std::min(all.find_first_not_of('0'), count);
  mpz_set_str(magnitude, digits, 10);
  return true;
}

// How a result's text is finished.
struct Form {
  bool dropFractionZeros;  // zeros ending the fraction go (the point stays)
  bool dropBarePoint;      // and then a point with nothing after it too
  bool alwaysPoint;        // a point even without fraction digits
  bool signedZero;         // a negative zero keeps its minus sign
};
constexpr Form SumForm{true, false, false, false};
constexpr Form ProductForm{false, false, false, false};
constexpr Form CutQuotientForm{false, false, false, false};
constexpr Form ExactQuotientForm{true, true, false, false};
constexpr Form ScaledDividendForm{false, false, true, false};
constexpr Form IntegerQuotientForm{false, false, false, true};
constexpr Form RootForm{true, false, true, false};

// Writes a non-negative integer's digits (no leading zeros; "0" for zero);
// 0 when it has too many to be any result.
std::size_t Spell(const mpz_t value, char* digits) {
  if (mpz_sizeinbase(value, 10) + 2 > DigitRoom) return 0;
  mpz_get_str(digits, 10, value);
  return std::strlen(digits);
}

// The result text of `count` digits of which the last fractionDigits stand
// after the point, finished as `form` says; "bad" past 255 characters.
ShortText Place(bool negative, const char* digits, std::size_t count, std::size_t fractionDigits,
                Form form) {
  if (count == 0) return "bad";
  char text[DigitRoom + Capacity + 4];
  std::size_t length = 0;
  if (negative) text[length++] = '-';
  std::size_t start = length;
  if (fractionDigits >= count) {
    text[length++] = '.';
    std::memset(text + length, '0', fractionDigits - count);
    length += fractionDigits - count;
    std::memcpy(text + length, digits, count);
    length += count;
  } else {
    std::size_t integerDigits = count - fractionDigits;
    std::memcpy(text + length, digits, integerDigits);
    length += integerDigits;
    if (fractionDigits > 0) {
      text[length++] = '.';
      std::memcpy(text + length, digits + integerDigits, fractionDigits);
      length += fractionDigits;
    }
  }
  bool point = fractionDigits > 0;
  if (point && form.dropFractionZeros) {
    while (text[length - 1] == '0') --length;
    if (form.dropBarePoint && text[length - 1] == '.') {
      --length;
      point = false;
    }
  }
  if (form.alwaysPoint && !point) text[length++] = '.';
  std::string_view magnitude(text + start, length - start);
  bool zero = magnitude.find_first_not_of("0.") == std::string_view::npos;
  if (magnitude == "." || magnitude.empty()) {
    text[start] = '0';
    length = start + 1;
  }
  if (zero && negative && !form.signedZero) {
    return ShortText(std::string_view(text + 1, length - 1));
  }
  if (length > Capacity) return "bad";
  return ShortText(std::string_view(text, length));
}

ShortText Place(bool negative, const mpz_t magnitude, std::size_t fractionDigits, Form form) {
  char digits[DigitRoom];
  return Place(negative, digits, Spell(magnitude, digits), fractionDigits, form);
}

ShortText Add(std::string_view first, std::string_view second, bool subtract) {
  Shape x, y;
  if (!Read(first, work.first, x, false) || !Read(second, work.second, y, false)) return "bad";
  std::size_t fraction = std::max(x.fractionDigits, y.fractionDigits);
  if (x.fractionDigits < fraction) {
    mpz_mul(work.first, work.first, PowerOfTen(fraction - x.fractionDigits));
  }
  if (y.fractionDigits < fraction) {
    mpz_mul(work.second, work.second, PowerOfTen(fraction - y.fractionDigits));
  }
  if (x.negative) mpz_neg(work.first, work.first);
  if (y.negative != subtract) mpz_neg(work.second, work.second);
  mpz_add(work.result, work.first, work.second);
  bool negative = mpz_sgn(work.result) < 0;
  mpz_abs(work.result, work.result);
  return Place(negative, work.result, fraction, SumForm);
}

}  // namespace

ShortText Plus(std::string_view first, std::string_view second) {
  return Add(first, second, false);
}

ShortText Minus(std::string_view first, std::string_view second) {
  return Add(first, second, true);
}

ShortText Times(std::string_view first, std::string_view second) {
  Shape x, y;
  if (!Read(first, work.first, x, true) || !Read(second, work.second, y, true)) return "bad";
  mpz_mul(work.result, work.first, work.second);
  if (mpz_sgn(work.result) == 0) return "0";
  return Place(x.negative != y.negative, work.result, x.fractionDigits + y.fractionDigits,
               ProductForm);
}

ShortText Square(std::string_view x) {
  Shape shape;
  if (!Read(x, work.first, shape, true)) return "bad";
  mpz_mul(work.result, work.first, work.first);
  if (mpz_sgn(work.result) == 0) return "0";
  return Place(false, work.result, 2 * shape.fractionDigits, ProductForm);
}

ShortText Divide(std::string_view dividend, std::string_view divisor, bool integerOnly) {
  Shape x, y;
  if (!Read(dividend, work.first, x, true) || !Read(divisor, work.second, y, true)) return "bad";
  if (mpz_sgn(work.second) == 0) return "bad";
  if (mpz_sgn(work.first) == 0) return "0";
  bool negative = x.negative != y.negative;
  // Normalised texts that are equal: one.
  if (x.fractionDigits == y.fractionDigits && mpz_cmp(work.first, work.second) == 0) {
    return negative ? "-1" : "1";
  }
  mpz_t& quotient = work.result;

  // A divisor that scales to one: the dividend, scaled, with its point.
  if (mpz_cmp_ui(work.second, 1) == 0) {
    std::size_t fraction = 0;
    if (y.fractionDigits >= x.fractionDigits) {
      mpz_mul(quotient, work.first, PowerOfTen(y.fractionDigits - x.fractionDigits));
    } else {
      fraction = x.fractionDigits - y.fractionDigits;
      mpz_set(quotient, work.first);
    }
    if (!integerOnly) return Place(negative, quotient, fraction, ScaledDividendForm);
    mpz_tdiv_q(quotient, quotient, PowerOfTen(fraction));
    return Place(negative, quotient, 0, IntegerQuotientForm);
  }

  if (integerOnly) {
    // Both to the same scale, then the integer quotient.
    if (y.fractionDigits >= x.fractionDigits) {
      mpz_mul(work.first, work.first, PowerOfTen(y.fractionDigits - x.fractionDigits));
    } else {
      mpz_mul(work.second, work.second, PowerOfTen(x.fractionDigits - y.fractionDigits));
    }
    mpz_tdiv_q(quotient, work.first, work.second);
    return Place(negative, quotient, 0, IntegerQuotientForm);
  }

  // The quotient has integerGuess or one more integer digits (none below one);
  // asking for the fraction digits that fill the text at integerGuess gives
  // at most one digit too many, which is cut off the text.
  long exponent = (static_cast<long>(x.significantDigits) - static_cast<long>(x.fractionDigits)) -
                  (static_cast<long>(y.significantDigits) - static_cast<long>(y.fractionDigits));
  std::size_t integerGuess = exponent > 0 ? static_cast<std::size_t>(exponent) : 0;
  std::size_t limit = negative ? Capacity - 1 : Capacity;
  if (integerGuess + 2 > limit) return "error: no room for the quotient's point";
  std::size_t fraction = limit - 1 - integerGuess;
  long scale = static_cast<long>(fraction + y.fractionDigits) - static_cast<long>(x.fractionDigits);
  if (scale >= 0) {
    mpz_mul(work.first, work.first, PowerOfTen(static_cast<std::size_t>(scale)));
  } else {
    mpz_mul(work.second, work.second, PowerOfTen(static_cast<std::size_t>(-scale)));
  }
  mpz_tdiv_qr(quotient, work.remainder, work.first, work.second);
  char digits[DigitRoom];
  std::size_t count = Spell(quotient, digits);
  bool exact = mpz_sgn(work.remainder) == 0;
  if (count > fraction && count - fraction > integerGuess) {
    exact = exact && digits[count - 1] == '0';
    --count;
    --fraction;
  }
  return Place(negative, digits, count, fraction, exact ? ExactQuotientForm : CutQuotientForm);
}

ShortText Factorial(std::string_view x) {
  Shape shape;
  if (!Read(x, work.first, shape, false) || shape.negative || shape.point) return "bad";
  if (mpz_cmp_ui(work.first, decarith::FacLimit) > 0) return "bad";
  mpz_fac_ui(work.result, mpz_get_ui(work.first));
  return Place(false, work.result, 0, ProductForm);
}

ShortText Root(std::string_view x) {
  Shape shape;
  if (!Read(x, work.first, shape, true) || shape.negative) return "bad";
  if (mpz_sgn(work.first) == 0) return "0";
  if (shape.fractionDigits == 0 && mpz_cmp_ui(work.first, 1) == 0) return shape.point ? "1." : "1";
  if (shape.integerDigits > Capacity - 2) return "error: integer part too long for a root";

  // The radicand's digits, split into pairs from the point and filled with
  // zero pairs to 254 or 255 characters; every pair but the last gives one
  // root digit, so the root is the integer root of all the rest.
  std::size_t radicandLength = shape.integerDigits % 2 == 1 ? Capacity : Capacity - 1;
  std::size_t rootDigits = (radicandLength - 1) / 2;
  long shift = static_cast<long>(radicandLength - 2) -
               static_cast<long>(shape.integerDigits + shape.fractionDigits);
  if (shift >= 0) {
    mpz_mul(work.first, work.first, PowerOfTen(static_cast<std::size_t>(shift)));
  } else {
    mpz_tdiv_q(work.first, work.first, PowerOfTen(static_cast<std::size_t>(-shift)));
  }
  mpz_sqrt(work.result, work.first);

  // The root digits with the leading zeros of a root below one.
  char digits[DigitRoom];
  std::size_t count = Spell(work.result, digits);
  if (count < rootDigits) {
    std::memmove(digits + rootDigits - count, digits, count);
    std::memset(digits, '0', rootDigits - count);
    count = rootDigits;
  }
  std::size_t integerRootDigits = (shape.integerDigits + 1) / 2;
  return Place(false, digits, count, count - integerRootDigits, RootForm);
}

}  // namespace gmp_peer
