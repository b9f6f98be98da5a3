#include "decimal/word_text.h"

#include <cassert>
#include <cstdint>
#include <cstring>

#include "decimal/digit_chunks.h"

namespace decarith {
namespace {

// A word's digits are read and written as two chunks of eight.
static_assert(WordDigits == 16);
constexpr Word ChunkBase = 100'000'000;

constexpr Word DigitValue(char character) {
  auto value = static_cast<unsigned char>(character - '0');
  return value < 10 ? value : 0;
}

// The value of up to sixteen digits, one by one.
Word ReadWord(const char* digits, std::size_t count) {
  Word value = 0;
  for (std::size_t i = 0; i < count; ++i) value = value * 10 + DigitValue(digits[i]);
  return value;
}

// The value of a word's sixteen digits.
Word ReadFullWord(const char* digits) {
  std::uint64_t high = LoadChunk(digits);
  std::uint64_t low = LoadChunk(digits + 8);
  if (!IsDigitChunk(high) || !IsDigitChunk(low)) return ReadWord(digits, WordDigits);
  return ChunkValue(high) * ChunkBase + ChunkValue(low);
}

// A word as its sixteen digits, leading zeros included.
void WriteWord(Word word, char* out) {
  std::uint64_t high = ValueChunk(static_cast<std::uint32_t>(word / ChunkBase));
  std::uint64_t low = ValueChunk(static_cast<std::uint32_t>(word % ChunkBase));
  std::memcpy(out, &high, sizeof high);
  std::memcpy(out + 8, &low, sizeof low);
}

}  // namespace

std::size_t TextToWords(std::string_view digits, Word* words) {
  assert(digits.size() <= WorkWords * WordDigits);
  std::size_t count = 0;
  std::size_t end = digits.size();
  for (; end >= WordDigits; end -= WordDigits) {
    words[count++] = ReadFullWord(digits.data() + end - WordDigits);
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
    char whole[WordDigits];
    WriteWord(index < size ? words[index] : 0, whole);
    std::size_t part = static_cast<std::size_t>(end - out);
    for (std::size_t i = 0; i < part; ++i) out[i] = whole[WordDigits - part + i];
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
