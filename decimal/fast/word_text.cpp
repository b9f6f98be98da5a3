#include "decimal/fast/word_text.h"

#include <algorithm>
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

// The value of the first `count` (1 to 7) of eight readable characters,
// as one chunk: the others shifted out, zeros shifted in in front.
Word ReadShortChunk(const char* characters, std::size_t count) {
  assert(count >= 1 && count < 8);
  const std::uint64_t chunk = LoadChunk(characters) << (8 * (8 - count)) |
                              std::uint64_t{0x3030303030303030} >> (8 * count);
  return IsDigitChunk(chunk) ? ChunkValue(chunk) : ReadWord(characters, count);
}

// The value of the first `count` (1 to 15) of at least sixteen readable
// characters: a chunk or two instead of a digit at a time.
Word ReadHead(const char* digits, std::size_t count) {
  assert(count >= 1 && count < WordDigits);
  if (count < 8) return ReadShortChunk(digits, count);
  const std::uint64_t low = LoadChunk(digits + count - 8);
  if (!IsDigitChunk(low)) return ReadWord(digits, count);
  const Word high = count == 8 ? 0 : ReadShortChunk(digits, count - 8);
  return high * ChunkBase + ChunkValue(low);
}

// The value of a word's sixteen digits.
Word ReadFullWord(const char* digits) {
#if defined(__SSE2__)
  // All sixteen at once: digits joined into pairs, fours and eights by
  // multiply-adds in 16- and 32-bit lanes.
  if (!AreSixteenDigits(digits)) return ReadWord(digits, WordDigits);
  const __m128i values = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(digits)),
                                      _mm_set1_epi8('0'));
  const __m128i zero = _mm_setzero_si128();
  const __m128i tensAndUnits = _mm_set1_epi32(10 | 1 << 16);
  const __m128i pairs = _mm_packs_epi32(
      _mm_madd_epi16(_mm_unpacklo_epi8(values, zero), tensAndUnits),
      _mm_madd_epi16(_mm_unpackhi_epi8(values, zero), tensAndUnits));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(100 | 1 << 16));
  const __m128i eights =
      _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(10000 | 1 << 16));
  const auto high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(eights));
  const auto low = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4)));
  return Word{high} * ChunkBase + low;
#else
  std::uint64_t high = LoadChunk(digits);
  std::uint64_t low = LoadChunk(digits + 8);
  if (!IsDigitChunk(high) || !IsDigitChunk(low)) return ReadWord(digits, WordDigits);
  return ChunkValue(high) * ChunkBase + ChunkValue(low);
#endif
}

// Two words as their thirty-two digits, leading zeros included: the first
// word's sixteen, then the second's. Inlined into the loop, which then keeps
// its constants in registers.
[[gnu::always_inline]] inline void WriteTwoWords(Word first, Word second, char* out) {
#if defined(__SSE2__)
  // Each word's two chunks split into fours in 32-bit lanes; the fours of
  // both words, packed into eight lanes of 16 bits, into pairs; each word's
  // pairs into digits. Every split is a multiplication by a reciprocal in
  // every lane.
  const auto fours = [](Word word) {
    const __m128i chunks = _mm_set_epi64x(static_cast<long long>(word % ChunkBase),
                                          static_cast<long long>(word / ChunkBase));
    const __m128i thousands =  // chunk / 10000, exact for chunks below 10^8
        _mm_srli_epi64(_mm_mul_epu32(chunks, _mm_set1_epi32(static_cast<int>(0xD1B71759))), 45);
    const __m128i units = _mm_sub_epi32(chunks, _mm_mul_epu32(thousands, _mm_set1_epi32(10000)));
    return _mm_or_si128(thousands, _mm_slli_epi64(units, 32));
  };
  const __m128i both = _mm_packs_epi32(fours(first), fours(second));
  const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(both, _mm_set1_epi16(5243)), 3);
  const __m128i rest = _mm_sub_epi16(both, _mm_mullo_epi16(hundreds, _mm_set1_epi16(100)));
  const auto digits = [](__m128i pairs) {
    // A pair's tens from its product with 6554 / 2^16, its units from the
    // fraction that product leaves, times ten.
    const __m128i scaled = _mm_set1_epi16(6554);
    const __m128i tens = _mm_mulhi_epu16(pairs, scaled);
    const __m128i units = _mm_mulhi_epu16(_mm_mullo_epi16(pairs, scaled), _mm_set1_epi16(10));
    return _mm_add_epi8(_mm_or_si128(tens, _mm_slli_epi16(units, 8)), _mm_set1_epi8('0'));
  };
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), digits(_mm_unpacklo_epi16(hundreds, rest)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + WordDigits),
                   digits(_mm_unpackhi_epi16(hundreds, rest)));
#else
  for (const Word word : {first, second}) {
    const std::uint64_t high = ValueChunk(static_cast<std::uint32_t>(word / ChunkBase));
    const std::uint64_t low = ValueChunk(static_cast<std::uint32_t>(word % ChunkBase));
    std::memcpy(out, &high, sizeof high);
    std::memcpy(out + 8, &low, sizeof low);
    out += WordDigits;
  }
#endif
}

}  // namespace

std::size_t TextToWords(std::string_view digits, Word* words) {
  assert(digits.size() <= WorkWords * WordDigits);
  std::size_t count = 0;
  std::size_t end = digits.size();
  for (; end >= WordDigits; end -= WordDigits) {
    words[count++] = ReadFullWord(digits.data() + end - WordDigits);
  }
  // The first word's digits, fewer than sixteen: in chunks when the text
  // has whole words after them.
  if (end > 0) {
    words[count] = count > 0 ? ReadHead(digits.data(), end) : ReadWord(digits.data(), end);
    ++count;
  }
  return count;
}

void WordsToDigits(const Word* words, std::size_t size, std::size_t count, char* out) {
  // From the least significant end: two whole words at a time, then what
  // is left of the number, at most two words, through a buffer; past the
  // number's words only zeros are left.
  char* end = out + count;
  std::size_t index = 0;
  for (; index + 1 < size && end - out >= static_cast<std::ptrdiff_t>(2 * WordDigits);
       index += 2) {
    end -= 2 * WordDigits;
    WriteTwoWords(words[index + 1], words[index], end);
  }
  if (index < size && end > out) {
    char last[2 * WordDigits];
    WriteTwoWords(index + 1 < size ? words[index + 1] : 0, words[index], last);
    const std::size_t taken = std::min(static_cast<std::size_t>(end - out), sizeof last);
    end -= taken;
    std::memcpy(end, last + sizeof last - taken, taken);
  }
  if (end > out) std::memset(out, '0', static_cast<std::size_t>(end - out));
}

std::size_t DigitCount(const Word* words, std::size_t size) {
  while (size > 1 && words[size - 1] == 0) --size;
  if (size == 0) return 1;
  std::size_t digits = 1;
  for (Word top = words[size - 1]; top >= 10; top /= 10) ++digits;
  return digits + WordDigits * (size - 1);
}

}  // namespace decarith
