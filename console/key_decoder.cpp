#include "console/key_decoder.h"

#include <limits>
#include <utility>

#include "console/cp437.h"

namespace console {

namespace {

constexpr std::uint8_t EscapeByte = 0x1B;
// The 8-bit control sequence introducer, as a character and as the byte a
// single-byte locale may have it as.
constexpr char32_t ControlSequenceIntroducer = 0x9B;
constexpr std::uint8_t ControlSequenceByte = 0x9B;
// Esc [ M opens an X10 mouse report: a button and a column and a row, each a
// byte of 32 and above.
constexpr std::uint8_t MouseReportFinal = 'M';
constexpr int MouseReportBytes = 3;

constexpr KeyPress ForeignKey{key::Foreign, 0};

constexpr KeyPress Extended(int scanCode) { return KeyPress{0, scanCode}; }

struct CommonSequence {
  std::string_view bytes;
  KeyPress key;
};

// What terminals send whatever their description says: cursor keys in both
// modes (CSI and SS3), Home and End in the xterm, VT220 and rxvt forms, the
// VT220 editing keys, and F1 to F10 as xterm, the VT220, rxvt and the Linux
// console send them.
constexpr CommonSequence CommonSequences[] = {
    {"\x1b[A", Extended(scan::Up)},       {"\x1bOA", Extended(scan::Up)},
    {"\x1b[B", Extended(scan::Down)},     {"\x1bOB", Extended(scan::Down)},
    {"\x1b[C", Extended(scan::Right)},    {"\x1bOC", Extended(scan::Right)},
    {"\x1b[D", Extended(scan::Left)},     {"\x1bOD", Extended(scan::Left)},
    {"\x1b[H", Extended(scan::Home)},     {"\x1bOH", Extended(scan::Home)},
    {"\x1b[1~", Extended(scan::Home)},    {"\x1b[7~", Extended(scan::Home)},
    {"\x1b[F", Extended(scan::End)},      {"\x1bOF", Extended(scan::End)},
    {"\x1b[4~", Extended(scan::End)},     {"\x1b[8~", Extended(scan::End)},
    {"\x1b[2~", Extended(scan::Insert)},  {"\x1b[3~", Extended(scan::Delete)},
    {"\x1b[5~", Extended(scan::PageUp)},  {"\x1b[6~", Extended(scan::PageDown)},
    {"\x1bOP", Extended(scan::F1)},       {"\x1b[11~", Extended(scan::F1)},
    {"\x1b[[A", Extended(scan::F1)},      {"\x1bOQ", Extended(scan::F1 + 1)},
    {"\x1b[12~", Extended(scan::F1 + 1)}, {"\x1b[[B", Extended(scan::F1 + 1)},
    {"\x1bOR", Extended(scan::F1 + 2)},   {"\x1b[13~", Extended(scan::F1 + 2)},
    {"\x1b[[C", Extended(scan::F1 + 2)},  {"\x1bOS", Extended(scan::F1 + 3)},
    {"\x1b[14~", Extended(scan::F1 + 3)}, {"\x1b[[D", Extended(scan::F1 + 3)},
    {"\x1b[15~", Extended(scan::F1 + 4)}, {"\x1b[[E", Extended(scan::F1 + 4)},
    {"\x1b[17~", Extended(scan::F1 + 5)}, {"\x1b[18~", Extended(scan::F1 + 6)},
    {"\x1b[19~", Extended(scan::F1 + 7)}, {"\x1b[20~", Extended(scan::F1 + 8)},
    {"\x1b[21~", Extended(scan::F10)},
    // the keypad's Enter in application mode
    {"\x1bOM", KeyPress{key::Enter, 0}},
};

// The PC scan codes of the letter keys, by row of the keyboard.
constexpr std::string_view TopLetterRow = "QWERTYUIOP";     // 16 to 25
constexpr std::string_view MiddleLetterRow = "ASDFGHJKL";   // 30 to 38
constexpr std::string_view BottomLetterRow = "ZXCVBNM";     // 44 to 50

bool InRange(std::uint8_t byte, std::uint8_t lowest, std::uint8_t highest) {
  return byte >= lowest && byte <= highest;
}

}  // namespace

std::optional<KeyPress> KeyOfCharacter(char32_t character) {
  switch (character) {
    case U'\r': return KeyPress{key::Enter, 0};
    case 0x7F:  // what most terminals send for Backspace
    case U'\b': return KeyPress{key::Backspace, 0};
    case 0: return std::nullopt;  // code 0 would read as the start of a two-code key
    default: break;
  }
  // Control keys give their codes, as Ctrl and a letter do on the PC: LF
  // is Ctrl+J, 10, not Enter, which a terminal sends as CR.
  if (character < 0x7F) return KeyPress{static_cast<int>(character), 0};
  // Only 128 to 255: a typed glyph of a control code (♪ is 13) must not
  // act as that control key.
  std::optional<std::uint8_t> byte = Cp437Byte(character);
  if (byte && *byte >= 128) return KeyPress{*byte, 0};
  return ForeignKey;
}

std::optional<KeyPress> AltKeyOfLetter(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  for (auto [row, firstScanCode] : {std::pair{TopLetterRow, 16}, std::pair{MiddleLetterRow, 30},
                                    std::pair{BottomLetterRow, 44}}) {
    std::size_t at = row.find(letter);
    if (at != std::string_view::npos) return Extended(firstScanCode + static_cast<int>(at));
  }
  return std::nullopt;
}

namespace {

// The key of a typed character, when it has one, goes to `keys`.
void AddKeyOfCharacter(char32_t character, std::vector<KeyPress>& keys) {
  if (std::optional<KeyPress> press = KeyOfCharacter(character)) keys.push_back(*press);
}

}  // namespace

KeyDecoder::KeyDecoder(TextDecoding text, std::vector<KeySequence> terminalKeys)
    : text_(text), terminalKeys_(std::move(terminalKeys)) {}

void KeyDecoder::Feed(std::string_view bytes, KeyTime now, std::vector<KeyPress>& keys) {
  Expire(now, keys);
  for (char byte : bytes) Take(static_cast<std::uint8_t>(byte), keys);
  lastByteTime_ = now;
}

void KeyDecoder::Expire(KeyTime now, std::vector<KeyPress>& keys) {
  if (state_ != State::Text && now >= *Deadline()) Settle(keys);
}

std::optional<KeyTime> KeyDecoder::Deadline() const {
  if (state_ == State::Text) return std::nullopt;
  constexpr KeyTime latest = std::numeric_limits<KeyTime>::max();
  return lastByteTime_ > latest - EscapeTimeout ? latest : lastByteTime_ + EscapeTimeout;
}

// Bytes held back when nothing more came: a lone Esc is the Esc key, and
// Esc O alone is Alt and the letter O; a character cut short is no text;
// anything else was a sequence cut short.
void KeyDecoder::Settle(std::vector<KeyPress>& keys) {
  if (state_ == State::Escape) keys.push_back(KeyPress{key::Escape, 0});
  if (state_ == State::SingleShift && sequenceLength_ == 2) keys.push_back(*AltKeyOfLetter('O'));
  if (state_ == State::Utf8) keys.push_back(ForeignKey);
  state_ = State::Text;
}

void KeyDecoder::Take(std::uint8_t byte, std::vector<KeyPress>& keys) {
  switch (state_) {
    case State::Text:
      TakeText(byte, keys);
      return;
    case State::Escape:
      if (byte == '[') {
        StartSequence(byte, State::ControlSequence);
      } else if (byte == 'O') {
        StartSequence(byte, State::SingleShift);
      } else if (std::optional<KeyPress> alt = AltKeyOfLetter(static_cast<char>(byte))) {
        const char pair[] = {static_cast<char>(EscapeByte), static_cast<char>(byte)};
        keys.push_back(Lookup(std::string_view(pair, 2)).value_or(*alt));
        state_ = State::Text;
      } else {
        // Esc and whatever came behind it (a second Esc starts anew).
        keys.push_back(KeyPress{key::Escape, 0});
        DropAndRetake(byte, keys);
      }
      return;
    case State::ControlSequence:
      if (sequenceLength_ == 2 && byte == '[') {  // the Linux console's F1 to F5
        AddToSequence(byte);
        state_ = State::LinuxFunctionKey;
      } else if (sequenceLength_ == 2 && byte == MouseReportFinal) {
        reportBytesLeft_ = MouseReportBytes;
        state_ = State::MouseReport;
      } else if (InRange(byte, 0x20, 0x3F)) {  // parameters and intermediates
        AddToSequence(byte);
      } else {
        EndSequence(byte, keys);
      }
      return;
    case State::LinuxFunctionKey:
      EndSequence(byte, keys);
      return;
    case State::SingleShift:
      if (InRange(byte, 0x30, 0x3F)) {  // xterm's modifier parameters
        AddToSequence(byte);
      } else {
        EndSequence(byte, keys);
      }
      return;
    case State::MouseReport:
      // A control code is no part of a report: it was cut short.
      if (byte < 0x20) {
        DropAndRetake(byte, keys);
      } else if (--reportBytesLeft_ == 0) {
        state_ = State::Text;
      }
      return;
    case State::Utf8:
      if (!InRange(byte, lowestNext_, highestNext_)) {
        keys.push_back(ForeignKey);  // the character cut short
        DropAndRetake(byte, keys);
        return;
      }
      character_ = (character_ << 6) | (byte & 0x3F);
      lowestNext_ = 0x80;
      highestNext_ = 0xBF;
      if (--continuationsLeft_ == 0) {
        state_ = State::Text;
        TakeCharacter(character_, keys);
      }
      return;
  }
}

void KeyDecoder::TakeText(std::uint8_t byte, std::vector<KeyPress>& keys) {
  if (byte == EscapeByte) {
    state_ = State::Escape;
    return;
  }
  if (byte < 0x80) {
    AddKeyOfCharacter(byte, keys);
    return;
  }
  if (!text_.utf8) {
    char32_t character = text_.upperHalf[byte - 0x80];
    // A locale without a character of its own at 0x9B has the 8-bit CSI there.
    if (character == 0 && byte == ControlSequenceByte) character = ControlSequenceIntroducer;
    if (character == 0) {
      keys.push_back(ForeignKey);  // no character in this locale
    } else {
      TakeCharacter(character, keys);
    }
    return;
  }
  // A lead byte, and the range its first continuation byte must lie in:
  // anything else would be an overlong form, a surrogate or beyond U+10FFFF.
  lowestNext_ = 0x80;
  highestNext_ = 0xBF;
  if (InRange(byte, 0xC2, 0xDF)) {
    continuationsLeft_ = 1;
    character_ = byte & 0x1F;
  } else if (InRange(byte, 0xE0, 0xEF)) {
    continuationsLeft_ = 2;
    character_ = byte & 0x0F;
    if (byte == 0xE0) lowestNext_ = 0xA0;
    if (byte == 0xED) highestNext_ = 0x9F;
  } else if (InRange(byte, 0xF0, 0xF4)) {
    continuationsLeft_ = 3;
    character_ = byte & 0x07;
    if (byte == 0xF0) lowestNext_ = 0x90;
    if (byte == 0xF4) highestNext_ = 0x8F;
  } else {
    keys.push_back(ForeignKey);  // a continuation byte on its own, or no UTF-8 byte at all
    return;
  }
  state_ = State::Utf8;
}

// A whole character of the text: its key, or the start of a control sequence.
void KeyDecoder::TakeCharacter(char32_t character, std::vector<KeyPress>& keys) {
  if (character == ControlSequenceIntroducer) {
    StartSequence('[', State::ControlSequence);  // looked up as Esc [ would be
    return;
  }
  AddKeyOfCharacter(character, keys);
}

void KeyDecoder::StartSequence(std::uint8_t introducer, State state) {
  sequence_[0] = static_cast<char>(EscapeByte);
  sequence_[1] = static_cast<char>(introducer);
  sequenceLength_ = 2;
  sequenceTooLong_ = false;
  state_ = state;
}

void KeyDecoder::AddToSequence(std::uint8_t byte) {
  if (sequenceLength_ == sequence_.size()) {
    sequenceTooLong_ = true;  // read on to its end, then dropped
    return;
  }
  sequence_[sequenceLength_++] = static_cast<char>(byte);
}

// A final byte ends the sequence, which gives its key if it is a known one;
// any other byte breaks it.
void KeyDecoder::EndSequence(std::uint8_t byte, std::vector<KeyPress>& keys) {
  if (!InRange(byte, 0x40, 0x7E)) {
    DropAndRetake(byte, keys);
    return;
  }
  AddToSequence(byte);
  if (!sequenceTooLong_) {
    std::optional<KeyPress> known = Lookup(std::string_view(sequence_.data(), sequenceLength_));
    if (known) keys.push_back(*known);
  }
  state_ = State::Text;
}

// A byte that cannot go on what was held back drops that alone, and then
// counts by itself.
void KeyDecoder::DropAndRetake(std::uint8_t byte, std::vector<KeyPress>& keys) {
  state_ = State::Text;
  TakeText(byte, keys);
}

std::optional<KeyPress> KeyDecoder::Lookup(std::string_view sequence) const {
  for (const KeySequence& known : terminalKeys_) {
    if (known.bytes == sequence) return known.key;
  }
  for (const CommonSequence& known : CommonSequences) {
    if (known.bytes == sequence) return known.key;
  }
  return std::nullopt;
}

std::vector<KeyPress> DecodeKeys(KeyDecoder decoder, std::span<const TimedBytes> input,
                                 KeyTime end) {
  std::vector<KeyPress> keys;
  for (const TimedBytes& bytes : input) decoder.Feed(bytes.bytes, bytes.at, keys);
  decoder.Expire(end, keys);
  return keys;
}

}  // namespace console
