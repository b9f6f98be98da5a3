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
#include "console/pc_keyboard.h"

namespace console {

// Milliseconds on a clock that never goes back.
using KeyTime = std::int64_t;

// The escape delay: how long the decoder waits for the rest of whatever it
// has begun (an Esc's sequence, a control string, a character's UTF-8
// bytes) before it settles it. An Esc with nothing behind it for this long
// is the Esc key. 100 ms holds a key together over a slow ssh link, where
// its bytes may come 30 ms apart, and a lone Esc still acts at once to a
// person.
inline constexpr KeyTime DefaultEscapeDelay = 100;
// The longest escape delay taken; a longer one would leave Esc unusable.
inline constexpr KeyTime LongestEscapeDelay = 10000;

// The escape delay that `value` (ESCDELAY in the environment, as ncurses
// programs read it; nothing when unset) asks for: whole milliseconds, from
// 1 to LongestEscapeDelay (a number beyond them as the nearer one; 0 waits
// as little as the clock can tell). Anything but digits gives the default.
KeyTime EscapeDelayOf(const char* value);

// A paste that has had no byte for this long is over, its end lost: the
// keys after it count as typed again. Far longer than any gap within a
// paste, so that the rest of one never walks the menus.
inline constexpr KeyTime PasteSilenceLimit = 1000;

// A control string that has begun waits this long for each of its bytes
// (or the escape delay, when that is longer): a terminal sends a reply in
// one burst, and a slow link may hold part of it back well past the escape
// delay, when the rest must not be typed.
inline constexpr KeyTime StringSilenceLimit = 1000;

// The most bytes one control sequence or control string may run to. Past
// it the decoder gives a sequence up and reads what follows afresh; a
// string's further bytes are dropped still, to its end or to the first
// pause of the escape delay, so that bytes that never end one cannot keep
// the keyboard from the program, and none of a long string is typed.
inline constexpr std::size_t SequenceLimit = 4096;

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

// A key's escape sequence as the terminal's description gives it, and the
// PC key it stands for.
struct KeySequence {
  std::string bytes;
  PcKey key;
  int modifiers = 0;
};

// Turns the bytes a terminal sends into PC keys, with no terminal behind it:
// the bytes and the time they came are all it knows. One state machine
// after the DEC and ECMA-48 model reads them (text, Esc, control sequences,
// SS3, the control strings), so a sequence split across reads goes on
// where it stopped.
//
// - Text in the locale's encoding gives its code page 437 codes (é 130);
//   CR gives Enter, DEL and BS Backspace, NUL the PC's Ctrl+2 (0, 3);
//   other control codes, LF (Ctrl+J) among them, give their own codes, as
//   Ctrl and a letter do on the PC. A character code page 437 lacks, a byte that is no text in the
//   encoding and a raw C1 byte (0x80 to 0x9F, which no locale here has a
//   character for) give key::Foreign, so that it is refused aloud rather
//   than lost; what follows is read afresh.
// - Control sequences (Esc [, or CSI as the UTF-8 character U+009B) and
//   SS3 sequences (Esc O) of cursor, editing and function keys give the
//   PC's code 0 and scan code, with Shift, Ctrl and Alt as the PC gives
//   them (Ctrl+Up 0, 141; F11 0, 133; Shift+Tab 0, 15): the forms of the
//   terminal's own description first, then those terminals send (xterm's
//   with their modifier parameter, the VT220's, rxvt's and the Linux
//   console's, the keypad in application mode). The CSI u forms (Esc [ 13
//   u, and xterm's Esc [ 27 ; 5 ; 13 ~) are the key they name with its
//   modifiers. Esc before a whole key is Alt with that key, and Esc and a
//   character within the escape delay is Alt and that character (Alt+Q 0,
//   16; Alt+1 0, 120); with no PC code, key::Foreign. A C0 control inside
//   a sequence counts as its own key, and the sequence goes on.
// - A sequence that names no key a PC has, or is cut short (by Esc, by a
//   byte it cannot hold, or by the escape delay), gives key::Foreign. CAN
//   and SUB cancel a sequence silently.
// - Reports and replies are no keys, and give nothing: sequences with a
//   private marker (Esc [ ?, <, =, >) or intermediate bytes, mouse reports
//   (X10's Esc [ M and three bytes, with mode 1005's UTF-8 coordinates,
//   and the other forms), focus reports, cursor position reports and key
//   releases; and the control strings OSC (Esc ]), DCS (Esc P), APC (Esc
//   _), PM (Esc ^) and SOS (Esc X), read to their end (ST, that is Esc \,
//   or BEL for OSC; U+009C in UTF-8) however they are split, cancelled by
//   CAN or SUB, and given up when StringSilenceLimit passes with no byte
//   (past SequenceLimit, the escape delay). An introducer with nothing
//   after it within the delay is the Alt key it also is (Esc P is Alt+P).
// - A bracketed paste (Esc [ 200 ~ to Esc [ 201 ~) gives typed characters
//   only: each key is marked as pasted, and its controls (Enter, Esc,
//   Tab, Backspace...) come as key::Foreign, to be refused.
// - An Esc that nothing follows within the escape delay is the Esc key.
//
// Any bytes at all are safe: nothing is held back but the few bytes of a
// paste's end marker, and every byte is looked at once.
class KeyDecoder {
 public:
  explicit KeyDecoder(TextDecoding text = TextDecoding::Utf8(),
                      std::vector<KeySequence> terminalKeys = {},
                      KeyTime escapeDelay = DefaultEscapeDelay);

  // The bytes that came at `now` (never earlier than the last call's time):
  // the keys they complete go to the end of `keys`.
  void Feed(std::string_view bytes, KeyTime now, std::vector<KeyPress>& keys);
  // Nothing came until `now`: what has waited its time is settled (a lone
  // Esc becomes Esc), its keys go to `keys`.
  void Expire(KeyTime now, std::vector<KeyPress>& keys);
  // When Expire will have something to settle, if anything is begun.
  std::optional<KeyTime> Deadline() const;
  KeyTime EscapeDelay() const { return escapeDelay_; }

 private:
  enum class State {
    Ground,             // text, typed or pasted
    Character,          // a UTF-8 character's continuation bytes
    Escape,             // after Esc (and a second Esc: Alt)
    ControlSequence,    // CSI: parameters, intermediates, the final byte
    SingleShift,        // SS3: a modifier, the final byte
    LinuxFunctionKey,   // Esc [ [ and one byte
    MouseReport,        // X10's and mode 1005's three values
    StringIntroduced,   // Esc and a string's introducer, nothing more yet
    ControlString,      // a string's body
    StringEscape,       // Esc inside a string: ST if a backslash follows
    PasteEndMarker,     // inside a paste, bytes that may be its end marker
  };
  enum class Introducer { ControlSequence, SingleShift };
  // Parameters kept of a control sequence (xterm's 27 ; modifiers ; code
  // has the most), each with the first of its sub-parameters (those after
  // ":", as CSI u's code:shifted and modifiers:event); more are read and
  // not kept.
  static constexpr std::size_t ParameterCapacity = 3;
  static constexpr std::size_t SubParameterCapacity = 2;
  // Of a sequence's bytes, those kept to compare with the terminal's own
  // key sequences; a longer sequence is none of them.
  static constexpr std::size_t SequenceCapacity = 16;

  void Take(std::uint8_t byte, std::vector<KeyPress>& keys);
  void TakeText(std::uint8_t byte, std::vector<KeyPress>& keys);
  void TakeEscaped(std::uint8_t byte, std::vector<KeyPress>& keys);
  void TakeSequenceByte(std::uint8_t byte, std::vector<KeyPress>& keys);
  void TakeMouseByte(std::uint8_t byte, std::vector<KeyPress>& keys);
  void TakeStringByte(std::uint8_t byte);
  void TakeCharacter(char32_t character, bool fromUtf8, std::vector<KeyPress>& keys);
  bool Introduce(std::uint8_t byte, bool eightBit);
  void StartSequence(Introducer introducer);
  void AddParameterByte(std::uint8_t byte);
  void FinishSequence(std::uint8_t final, std::vector<KeyPress>& keys);
  void FinishSingleShift(std::uint8_t final, std::vector<KeyPress>& keys);
  KeyPress SingleShiftKey(std::uint8_t final) const;
  std::optional<KeyPress> SequenceKey(std::uint8_t final);
  std::optional<KeyPress> NumberedKey(int number, int modifiers);
  std::optional<KeyPress> CharacterKey(int code, int shifted, int modifiers) const;
  void CutShort(std::vector<KeyPress>& keys);
  void ReleasePasteMarker(std::vector<KeyPress>& keys);
  void Emit(KeyPress key, std::vector<KeyPress>& keys);
  void Settle(std::vector<KeyPress>& keys);
  int Parameter(std::size_t index, std::size_t sub = 0, int absent = 0) const;
  int Modifiers(std::size_t index) const;
  std::optional<KeyPress> TerminalKey(std::string_view bytes) const;
  std::optional<KeyPress> TerminalKeyOfSequence() const;
  void ToGround();

  TextDecoding text_;
  std::vector<KeySequence> terminalKeys_;
  KeyTime escapeDelay_;
  State state_ = State::Ground;
  bool pasting_ = false;  // inside a bracketed paste
  bool alt_ = false;      // an Esc came before what is being read
  KeyTime lastByteTime_{};  // of the last bytes fed, read once some are
  // The sequence being read, from its Esc: as many bytes as fit, and its
  // length in all.
  std::array<char, SequenceCapacity> sequence_{};
  std::size_t sequenceLength_ = 0;
  Introducer introducer_ = Introducer::ControlSequence;
  bool eightBit_ = false;  // opened by a C1 character, not by Esc
  // Its parameters as read so far: [parameter][sub-parameter], -1 for one
  // not given.
  std::array<std::array<int, SubParameterCapacity>, ParameterCapacity> parameters_{};
  std::size_t parameterIndex_ = 0, subParameterIndex_ = 0;
  bool privateMarker_ = false;  // ? < = > first: a reply, never a key
  bool intermediates_ = false;  // bytes 0x20 to 0x2F before the final one
  bool malformed_ = false;      // a byte out of ECMA-48's order
  // A control string: its introducer (']' for OSC ends at BEL too) and
  // whether the last byte was the first of U+009C, both set as it opens.
  std::uint8_t stringIntroducer_{};
  bool afterUtf8Lead_{};
  // A mouse report: values left, and whether a value's UTF-8 lead byte came,
  // both set as it opens.
  int reportValuesLeft_{};
  bool reportLead_{};
  // A UTF-8 character being put together, from its lead byte on (which
  // sets these).
  char32_t character_{};
  int continuationsLeft_{};
  std::uint8_t lowestNext_{}, highestNext_{};  // the next byte's range
  // Of a paste's end marker, how many bytes have come.
  std::size_t markerLength_{};  // set as the marker's Esc comes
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
// DEL and BS as Backspace, NUL as the PC's Ctrl+2 (0, 3);
// key::Foreign for a character code page 437 lacks or shows only as the
// glyph of a control code.
KeyPress KeyOfCharacter(char32_t character);

// A key as a paste gives it, marked as pasted: a character as it is, any
// other key (a control code, a two-code key) as key::Foreign.
KeyPress AsPasted(KeyPress key);

}  // namespace console
