#pragma once

// decarith: exact arithmetic on decimal numbers held as text.
//
// A number is a ShortText of digits with at most one point and at most one
// leading minus sign ("-12.5", ".5", "5.", "007", "-0"). Every operation
// takes its operands by value, never changes the caller's texts, and returns
// a new text: the result, or the error word "bad" when it fails. "bad" is no
// number, so an operation that tests its operands passes a failure on.
//
// The library comes in two editions from one source. The limb edition keeps
// four digits per 32-bit element and has all seven operations; velmora links
// it. The digit edition keeps one digit per 8-bit element and has no SQUARE
// and no ROOT; breskol-exact links it. The editions give the same results
// except at a few length limits and in the forms of some results (5. plus 3.
// is "8." in the limb edition and "8" in the digit edition).
//
// KnownValid true means the caller vouches that both operands are well-formed
// numbers, so they are not tested.

#include <string_view>

#include "text/short_text.h"

namespace decarith {

enum class Edition { Limb, Digit };

// The error word every operation returns when it fails.
inline constexpr std::string_view Bad = "bad";

// True for a well-formed number: not empty; only "1234567890-."; at most one
// point; at most one minus sign, and only first; at least one digit.
bool IsDecimal(std::string_view text);

// first + second. "bad" for an operand that is no number (unless KnownValid),
// or a result that needs more than 255 characters before its last fraction
// digit.
template <Edition E>
ShortText PLUS(ShortText first, ShortText second, bool KnownValid);

// first - second; fails as PLUS does.
template <Edition E>
ShortText MINUS(ShortText first, ShortText second, bool KnownValid);

// first * second, with every fraction digit of the exact product that fits
// (1.5 times 1.2 is "1.80"); fails as PLUS does.
template <Edition E>
ShortText TIMES(ShortText first, ShortText second, bool KnownValid);

// dividend / divisor: the exact quotient, or one cut (never rounded) at 255
// characters; with IntegerOnly the integer part only. "bad" also for a zero
// divisor.
template <Edition E>
ShortText DIVIDE(ShortText dividend, ShortText divisor, bool KnownValid, bool IntegerOnly);

// x! for a whole number x from 0 to 145; "bad" for anything else.
template <Edition E>
ShortText FAC(ShortText x);

// x * x (limb edition only).
ShortText SQUARE(ShortText x);

// The square root of x >= 0, cut after 126 or 127 digits (limb edition only).
ShortText ROOT(ShortText x);

}  // namespace decarith

// The operations of one edition under short names, for the programs.
namespace limb {
using decarith::IsDecimal;
using decarith::ROOT;
using decarith::SQUARE;
inline ShortText PLUS(ShortText a, ShortText b, bool KnownValid) {
  return decarith::PLUS<decarith::Edition::Limb>(a, b, KnownValid);
}
inline ShortText MINUS(ShortText a, ShortText b, bool KnownValid) {
  return decarith::MINUS<decarith::Edition::Limb>(a, b, KnownValid);
}
inline ShortText TIMES(ShortText a, ShortText b, bool KnownValid) {
  return decarith::TIMES<decarith::Edition::Limb>(a, b, KnownValid);
}
inline ShortText DIVIDE(ShortText a, ShortText b, bool KnownValid, bool IntegerOnly) {
  return decarith::DIVIDE<decarith::Edition::Limb>(a, b, KnownValid, IntegerOnly);
}
inline ShortText FAC(ShortText x) { return decarith::FAC<decarith::Edition::Limb>(x); }
}  // namespace limb

namespace digit {
using decarith::IsDecimal;
inline ShortText PLUS(ShortText a, ShortText b, bool KnownValid) {
  return decarith::PLUS<decarith::Edition::Digit>(a, b, KnownValid);
}
inline ShortText MINUS(ShortText a, ShortText b, bool KnownValid) {
  return decarith::MINUS<decarith::Edition::Digit>(a, b, KnownValid);
}
inline ShortText TIMES(ShortText a, ShortText b, bool KnownValid) {
  return decarith::TIMES<decarith::Edition::Digit>(a, b, KnownValid);
}
inline ShortText DIVIDE(ShortText a, ShortText b, bool KnownValid, bool IntegerOnly) {
  return decarith::DIVIDE<decarith::Edition::Digit>(a, b, KnownValid, IntegerOnly);
}
inline ShortText FAC(ShortText x) { return decarith::FAC<decarith::Edition::Digit>(x); }
}  // namespace digit
