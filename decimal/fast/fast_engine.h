#pragma once

// The fast engine: digit texts become wide words (word.h), the word cores
// (word_cores.h) compute, and the words become digit texts again. The same
// engine serves both editions; what differs between them is all in the
// operations. See engine.h for what each function gives.

#include <cstddef>
#include <string_view>

#include "decimal/engine.h"
#include "decimal/fast/word.h"
#include "decimal/fast/word_cores.h"

namespace decarith {

struct FastEngine {
  struct Division {
    // A divisor that is not 0 and a remainder of 0.
    Division(const Word* words, std::size_t size);

    Divisor divisor;
    Word remainder[TextWords];  // times the divisor's scale, divisor.size() words

    ShortText Continue(Word* number, std::size_t size, std::size_t places);
  };

  static DigitSum Add(std::string_view first, std::string_view second);
  static ShortText Subtract(std::string_view larger, std::string_view smaller);
  static DigitProduct Multiply(std::string_view first, std::string_view second);
  static Division StartDivision(std::string_view divisor);
  static ShortText QuotientDigits(Division& division, std::string_view digits);
  static bool RemainderIsZero(const Division& division);
  static ShortText MoreQuotientDigits(Division& division, std::size_t count);
  static ShortText Factorial(unsigned n);
  static ShortText RootDigits(std::string_view pairs);
};

static_assert(Engine<FastEngine>);

}  // namespace decarith
