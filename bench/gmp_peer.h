#pragma once

// The same jobs as decarith's operations done with GMP integers, text in and
// text out, to measure the library against: each reads its operands from
// decimal text (mpz_set_str on the digits, the point kept as a count of
// fraction digits), computes on the scaled integers and writes the result
// with mpz_get_str, putting the point back in.
//
// The results have the library's forms for well-formed operands of the usual
// shapes: ".25" for a value below one, quotients cut at 255 characters,
// roots cut after 126 or 127 digits with the point kept, sums with their
// fraction's trailing zeros dropped, products with them kept. They do not
// follow the library at its length limits, at its forms of "-0" and of a zero
// operand, nor where its two editions differ; there they may answer
// differently (or "bad"), which the comparisons detect.
//
// Not reentrant: the working integers are module-level, as the library's are.

#include <string_view>

#include "decimal/check/operation_table.h"
#include "text/short_text.h"

namespace gmp_peer {

// first + second and first - second; "bad" for an operand that is no number
// and for a result over 255 characters.
ShortText Plus(std::string_view first, std::string_view second);
ShortText Minus(std::string_view first, std::string_view second);

// first * second with every fraction digit of the exact product; "bad" for an
// operand that is no number and for a product over 255 characters.
ShortText Times(std::string_view first, std::string_view second);

// dividend / divisor: the exact quotient or one cut at 255 characters (254
// and the sign for a negative one); with integerOnly the integer part ("-0"
// for -1 / 4). A divisor of one returns the scaled dividend with its point
// (5 / 1 is "5."). "bad" for an operand that is no number and a zero divisor;
// "error: ..." for a quotient whose integer part leaves no room for a point.
ShortText Divide(std::string_view dividend, std::string_view divisor, bool integerOnly);

// x! for a whole number x from 0 to decarith::FacLimit (leading zeros allowed), else "bad".
ShortText Factorial(std::string_view x);

// x * x.
ShortText Square(std::string_view x);

// The square root of x >= 0 cut after 126 digits, or 127 when the integer
// part has an odd number of digits; trailing fraction zeros dropped, the
// point kept. "bad" for a negative operand or one that is no number;
// "error: ..." for an integer part of more than 253 digits.
ShortText Root(std::string_view x);

// The job of `operation`: the second operand and integerOnly go only to the
// operations that take them. The peer tests every operand, so it takes no
// known-valid flag.
inline ShortText Run(decarith::Operation operation, std::string_view first,
                     std::string_view second, bool integerOnly) {
  switch (operation) {
    case decarith::Operation::Plus: return Plus(first, second);
    case decarith::Operation::Minus: return Minus(first, second);
    case decarith::Operation::Times: return Times(first, second);
    case decarith::Operation::Divide: return Divide(first, second, integerOnly);
    case decarith::Operation::Fac: return Factorial(first);
    case decarith::Operation::Square: return Square(first);
    case decarith::Operation::Root: return Root(first);
  }
  return "bad";
}

}  // namespace gmp_peer
