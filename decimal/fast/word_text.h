#pragma once

// Digit texts to and from the fast engine's words: the text model's side of
// the fast cores. A number in words is an array, least significant word
// first, sixteen digits to a word.

#include <cstddef>
#include <string_view>

#include "decimal/fast/word.h"

namespace decarith {

// Reads a digit text (at most WorkWords * WordDigits digits) into words;
// returns how many it wrote, (size + 15) / 16. A character that is no digit
// counts as 0: only an unchecked operand brings one, and it must not
// overflow a word.
std::size_t TextToWords(std::string_view digits, Word* words);

// Writes the lowest `count` digits of a number of `size` words, leading
// zeros included, to out[0] .. out[count - 1].
void WordsToDigits(const Word* words, std::size_t size, std::size_t count, char* out);

// Digits of a number of `size` words without leading zeros (1 for zero).
std::size_t DigitCount(const Word* words, std::size_t size);

}  // namespace decarith
