#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace console {

// Milliseconds on a clock that never goes back.
using KeyTime = std::int64_t;

// An Esc with nothing behind it for this long is the Esc key; the rest of a
// key's sequence, and the letter of an Alt key, come well within it.
inline constexpr KeyTime EscapeTimeout = 25;

// What the bytes of typed text stand for: UTF-8, or one character per byte
// as a single-byte locale (C, ISO 8859-1, ...) has it.
struct TextDecoding {
  bool utf8 = true;
  // For a single-byte locale: the character of each byte 128 to 255 (at
  // [byte - 128]), 0 for a byte the locale has no character for. Bytes
  // below 128 are ASCII.
  std::array<char32_t, 128> upperHalf{};

  static TextDecoding Utf8() { return {}; }
  static TextDecoding SingleByte(const std::array<char32_t, 128>& upperHalf) {
    return {false, upperHalf};
  }
};

// A key's escape sequence and the PC key it stands for.
struct KeySequence {
  std::string bytes;
  KeyPress key;
};

// Turns the bytes a terminal sends into PC keys, with no terminal behind it:
// the bytes and the time they came are all it knows.
//
// - Text in the locale's encoding gives its code page 437 codes (é 130);
//   CR gives Enter, DEL and BS Backspace; other control codes, LF (Ctrl+J)
//   among them, give their own codes, as Ctrl and a letter do on the PC. A character code
//   page 437 lacks, and a byte that is no text in the encoding, give
//   key::Foreign, so that it is refused aloud rather than lost.
// - The escape sequences of cursor, editing and function keys give code 0
//   and the key's scan code: those of the terminal's own description first,
//   then the ones terminals commonly send (both cursor-key modes, the VT220
//   editing keys, the Linux console's and rxvt's function keys). The 8-bit
//   CSI (the character U+009B, or the byte 0x9B where the locale has no
//   other character for it) opens a control sequence as Esc [ does.
// - An X10 mouse report, Esc [ M (or CSI M) and three bytes of 32 and
//   above, is read whole and gives nothing: a terminal sends these when a
//   program before this one left mouse tracking on, and its bytes are no
//   typing.
// - Esc followed at once by a letter is Alt and that letter: code 0 and its
//   PC scan code (Alt+Q 16, Alt+A 30, Alt+Z 44...).
// - An Esc that nothing follows within EscapeTimeout is the Esc key.
// - An unknown sequence and a sequence cut short are dropped by themselves;
//   the bytes around them still count.
//
// Any bytes at all are safe: what it holds back is bounded, and every byte
// is looked at once.
class KeyDecoder {
 public:
  explicit KeyDecoder(TextDecoding text = TextDecoding::Utf8(),
                      std::vector<KeySequence> terminalKeys = {});

  // The bytes that came at `now` (never earlier than the last call's time):
  // the keys they complete go to the end of `keys`.
  void Feed(std::string_view bytes, KeyTime now, std::vector<KeyPress>& keys);
  // Nothing came until `now`: bytes held back that have waited their time
  // are settled (a lone Esc becomes Esc), their keys go to `keys`.
  void Expire(KeyTime now, std::vector<KeyPress>& keys);
  // When Expire will have something to settle, if anything is held back.
  std::optional<KeyTime> Deadline() const;

 private:
  enum class State {
    Text,
    Escape,
    ControlSequence,
    LinuxFunctionKey,
    SingleShift,
    MouseReport,
    Utf8
  };
  // The longest sequence kept for looking up; a longer one is unknown.
  static constexpr std::size_t SequenceCapacity = 16;

  void Take(std::uint8_t byte, std::vector<KeyPress>& keys);
  void TakeText(std::uint8_t byte, std::vector<KeyPress>& keys);
  void TakeCharacter(char32_t character, std::vector<KeyPress>& keys);
  void StartSequence(std::uint8_t introducer, State state);
  void AddToSequence(std::uint8_t byte);
  void EndSequence(std::uint8_t byte, std::vector<KeyPress>& keys);
  void DropAndRetake(std::uint8_t byte, std::vector<KeyPress>& keys);
  void Settle(std::vector<KeyPress>& keys);
  std::optional<KeyPress> Lookup(std::string_view sequence) const;

  TextDecoding text_;
  std::vector<KeySequence> terminalKeys_;
  State state_ = State::Text;
  KeyTime lastByteTime_ = 0;
  std::array<char, SequenceCapacity> sequence_{};
  std::size_t sequenceLength_ = 0;
  bool sequenceTooLong_ = false;
  int reportBytesLeft_ = 0;  // of a mouse report
  // A UTF-8 character being put together.
  char32_t character_ = 0;
  int continuationsLeft_ = 0;
  std::uint8_t lowestNext_ = 0x80, highestNext_ = 0xBF;  // the next byte's range
};

// Bytes and the time they came.
struct TimedBytes {
  KeyTime at;
  std::string_view bytes;
};

// Every key of `input` (in order, times never going back), as `decoder`
// gives them when nothing more comes until `end`.
std::vector<KeyPress> DecodeKeys(KeyDecoder decoder, std::span<const TimedBytes> input,
                                 KeyTime end);

// The PC key of a typed character: its code page 437 code, CR as Enter,
// DEL and BS as Backspace; key::Foreign for a character code page
// 437 lacks or shows only as the glyph of a control code; nothing for NUL.
std::optional<KeyPress> KeyOfCharacter(char32_t character);

// The Alt key of a letter, either case: code 0 and the PC scan code.
std::optional<KeyPress> AltKeyOfLetter(char letter);

}  // namespace console
