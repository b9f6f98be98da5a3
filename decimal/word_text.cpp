#include "decimal/word_text.h"

#include <array>
#include <cassert>

namespace decarith {
namespace {

constexpr Word DigitValue(char character) {
  auto value = static_cast<unsigned char>(character - '0');
  return value < 10 ? value : 0;
}

// The value of up to nine digits.
Word ReadWord(const char* digits, std::size_t count) {
  Word value = 0;
  for (std::size_t i = 0; i < count; ++i) value = value * 10 + DigitValue(digits[i]);
  return value;
}

// "00" to "99", two characters each.
constexpr std::array<char, 200> DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// A word as its nine digits, leading zeros included.
void WriteWord(Word word, char* out) {
  Word high = word / 10000;  // five digits
  Word low = word % 10000;   // four digits
  out[0] = static_cast<char>('0' + high / 10000);
  Word highPairs = high % 10000;
  for (std::size_t pair : {highPairs / 100, highPairs % 100, low / 100, low % 100}) {
    out[1] = DigitPairs[2 * pair];
    out[2] = DigitPairs[2 * pair + 1];
    out += 2;
  }
}

}  // namespace

std::size_t TextToWords(std::string_view digits, Word* words) {
  assert(digits.size() <= WorkWords * WordDigits);
  std::size_t count = 0;
  std::size_t end = digits.size();
  for (; end >= WordDigits; end -= WordDigits) {
    words[count++] = ReadWord(digits.data() + end - WordDigits, WordDigits);
  }
  if (end > 0) words[count++] = ReadWord(digits.data(), end);
  return count;
}

void WordsToDigits(const Word* words, std::size_t size, std::size_t count, char* out) {
  // From the least significant end: whole words, then the part of one that
  // starts the text.
  char* end = out + count;
  for (std::size_t index = 0; end - out >= static_cast<std::ptrdiff_t>(WordDigits); ++index) {
    WriteWord(index < size ? words[index] : 0, end - WordDigits);
    end -= WordDigits;
  }
  if (end > out) {
    std::size_t index = count / WordDigits;
    char nine[WordDigits];
    WriteWord(index < size ? words[index] : 0, nine);
    std::size_t part = static_cast<std::size_t>(end - out);
    for (std::size_t i = 0; i < part; ++i) out[i] = nine[WordDigits - part + i];
  }
}

std::size_t DigitCount(const Word* words, std::size_t size) {
  while (size > 1 && words[size - 1] == 0) --size;
  if (size == 0) return 1;
  std::size_t digits = 1;
  for (Word top = words[size - 1]; top >= 10; top /= 10) ++digits;
  return digits + WordDigits * (size - 1);
}

}  // namespace decarith
