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

#include <cstddef>
#include <string_view>

#include "text/short_text.h"

namespace decarith {

enum class Edition { Limb, Digit };

// The error word every operation returns when it fails.
inline constexpr std::string_view Bad = "bad";

// True for a well-formed number: not empty; only "1234567890-."; at most one
// point; at most one minus sign, and only first; at least one digit.
bool IsDecimal(std::string_view text);

// first + second, exact. "bad" for an operand that is no number (unless
// KnownValid), when lining up the points would need an operand of 256
// characters, for a sum of 256 digits, and for a negative sum with no room
// for its sign in front of a digit. A sum otherwise too long loses its last
// fraction digit in the limb edition and is "bad" in the digit edition. The
// text "0" hands the other operand back as given (0 plus 007 is "007").
template <Edition E>
ShortText PLUS(ShortText first, ShortText second, bool KnownValid);

// first - second, exact; fails as PLUS does. With mixed signs the sum of the
// magnitudes must also leave room for a sign: "bad" when it fills 255
// characters.
template <Edition E>
ShortText MINUS(ShortText first, ShortText second, bool KnownValid);

// first * second with every fraction digit of the exact product that fits
// (1.5 times 1.2 is "1.80"). "bad" for an operand that is no number (unless
// KnownValid) and for a product too long for 255 characters; only a product
// made of fraction digits alone is cut instead (limb edition). The digit
// edition also refuses operands that pass 255 characters together (a point
// with digits after it not counted), even when one is "1" or "0". The limb
// edition leaves zeros ending the operands out of the multiplication, so
// 100 times 0.25 is "25" there and "25.00" in the digit edition.
template <Edition E>
ShortText TIMES(ShortText first, ShortText second, bool KnownValid);

// dividend / divisor: the exact quotient, or one cut (never rounded) at 255
// characters; with IntegerOnly the integer part only ("-0" for -1 / 4).
// "bad" for an operand that is no number (unless KnownValid), a zero divisor,
// operands too long to be scaled until the divisor is whole, and a negative
// quotient of 255 integer digits, which has no room for its sign. The digit
// edition also refuses an operand of 255 digits without a point, which has no
// room for one. Dividing by one returns the scaled dividend with its point
// (5 / 1 is "5.").
template <Edition E>
ShortText DIVIDE(ShortText dividend, ShortText divisor, bool KnownValid, bool IntegerOnly);

// The largest number FAC takes. 145! has 252 digits; the limit is kept at
// 145 although 146! would fit.
inline constexpr unsigned FacLimit = 145;

// x! for a whole number x from 0 to FacLimit (leading zeros allowed); "bad"
// for anything else, including "-0" and "5.".
template <Edition E>
ShortText FAC(ShortText x);

// x * x, that is TIMES(x, x, false) (limb edition only).
ShortText SQUARE(ShortText x);

// The digits after which ROOT cuts a root whose operand has an even number
// of integer digits; one more for an odd number.
inline constexpr std::size_t RootCut = 126;

// The square root of x >= 0, cut (never rounded) after RootCut (126)
// digits, or 127 when the integer part has an odd number of digits; zeros
// ending the fraction are dropped but the point stays (the root of 4 is
// "2."). An integer part of 254 or 255 digits gives all 127 or 128 integer
// digits of the root. "bad" for an operand that is no number or has a minus
// sign (limb edition only).
ShortText ROOT(ShortText x);

// ---- The operations by name, on a chosen engine ----
//
// The operations above run on the fast engine. The library holds a second
// engine, the reference engine: its original procedures, written apart from
// the fast one and several times slower, under the same text-level steps, so
// that both give every call the same text. A program that checks each
// answer as it is computed (velmora --verify) makes each call on both
// through these tables and compares; the tests, benchmarks and probe run
// the two side by side the same way.

enum class Operation { Plus, Minus, Times, Divide, Fac, Square, Root };

// The operations of one edition over one engine. SQUARE and ROOT are null in
// the digit edition's tables.
struct OperationTable {
  ShortText (*PLUS)(ShortText, ShortText, bool);
  ShortText (*MINUS)(ShortText, ShortText, bool);
  ShortText (*TIMES)(ShortText, ShortText, bool);
  ShortText (*DIVIDE)(ShortText, ShortText, bool, bool);
  ShortText (*FAC)(ShortText);
  ShortText (*SQUARE)(ShortText);
  ShortText (*ROOT)(ShortText);
};

// The fast engine's: the operations above.
template <Edition E>
inline constexpr OperationTable FastTable = {
    &PLUS<E>, &MINUS<E>, &TIMES<E>, &DIVIDE<E>, &FAC<E>,
    E == Edition::Limb ? &SQUARE : nullptr, E == Edition::Limb ? &ROOT : nullptr};

// The reference engine's, defined with it in decarith::reference, which a
// program that uses them links as well.
extern const OperationTable ReferenceLimbTable;
extern const OperationTable ReferenceDigitTable;
template <Edition E>
inline constexpr const OperationTable& ReferenceTable =
    E == Edition::Limb ? ReferenceLimbTable : ReferenceDigitTable;

// One call of `operation` from a table that has it: the second operand,
// KnownValid and IntegerOnly go only to the operations that take them.
inline ShortText RunOperation(const OperationTable& table, Operation operation,
                              const ShortText& first, const ShortText& second, bool knownValid,
                              bool integerOnly) {
  switch (operation) {
    case Operation::Plus: return table.PLUS(first, second, knownValid);
    case Operation::Minus: return table.MINUS(first, second, knownValid);
    case Operation::Times: return table.TIMES(first, second, knownValid);
    case Operation::Divide: return table.DIVIDE(first, second, knownValid, integerOnly);
    case Operation::Fac: return table.FAC(first);
    case Operation::Square: return table.SQUARE(first);
    case Operation::Root: return table.ROOT(first);
  }
  return Bad;
}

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
