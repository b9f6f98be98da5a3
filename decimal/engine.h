#pragma once

// What an engine gives the operations. The text-level steps
// (decimal/steps.inl) decide every result's text: operand tests, signs,
// trims, points, scaling and the length rules of each edition. An engine only
// computes digits, from digit texts to digit texts (digits only: the
// operations take signs and points off first), and there are two: the fast
// engine works on wide words (decimal/fast/fast_engine.h), the reference
// engine keeps the library's original procedures
// (decimal/reference/reference_engine.h). An operand that no test has checked
// may bring other characters; an engine then answers anything, without
// fault.

#include <concepts>
#include <cstddef>
#include <string_view>

#include "text/short_text.h"

namespace decarith {

// A sum of two texts of N digits: its lowest N digits, leading zeros
// included, and whether it reached 10^N.
struct DigitSum {
  ShortText digits;
  bool carried;
};

// A product: its first 255 digits without leading zeros ("0" for zero) and
// how many digits it has in all.
struct DigitProduct {
  ShortText leading;
  std::size_t digits;
};

template <typename G>
concept Engine = requires(std::string_view digits, typename G::Division& division,
                          std::size_t count, unsigned n) {
  // first + second, of one length N from 1 to 255.
  { G::Add(digits, digits) } -> std::same_as<DigitSum>;
  // larger - smaller, of one length N, as N digits with leading zeros.
  { G::Subtract(digits, digits) } -> std::same_as<ShortText>;
  // first * second, each of 1 to 255 digits.
  { G::Multiply(digits, digits) } -> std::same_as<DigitProduct>;
  // Long division by a divisor without leading zeros that is not 0 or 1:
  // the divisor and the running remainder (0 at the start).
  { G::StartDivision(digits) } -> std::same_as<typename G::Division>;
  // Brings the digits down into the remainder one by one: one quotient digit
  // each.
  { G::QuotientDigits(division, digits) } -> std::same_as<ShortText>;
  { G::RemainderIsZero(division) } -> std::same_as<bool>;
  // Brings zeros down into a remainder that is not 0: up to `count` more
  // quotient digits, ending where the remainder becomes 0.
  { G::MoreQuotientDigits(division, count) } -> std::same_as<ShortText>;
  // n! for n from 2 to FacLimit, without leading zeros.
  { G::Factorial(n) } -> std::same_as<ShortText>;
  // The floor square root of a digit text that is not all zeros, read in
  // pairs (an odd length leads with a single digit): one digit per pair,
  // leading zeros included.
  { G::RootDigits(digits) } -> std::same_as<ShortText>;
};

}  // namespace decarith
