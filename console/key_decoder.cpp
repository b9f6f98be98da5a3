#include "console/key_decoder.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "console/cp437.h"

namespace console {

namespace {

constexpr std::uint8_t EscapeByte = 0x1B;
constexpr std::uint8_t Bell = 0x07;
constexpr std::uint8_t Cancel = 0x18;      // CAN
constexpr std::uint8_t Substitute = 0x1A;  // SUB
constexpr std::uint8_t DeleteByte = 0x7F;
// Every C1 control in UTF-8 starts with this byte; ST (U+009C) ends a
// control string as Esc \ does.
constexpr std::uint8_t C1Lead = 0xC2;
constexpr std::uint8_t StringTerminatorTail = 0x9C;
// The C1 controls are U+0080 to this; a character of UTF-8's two bytes or
// more is U+0080 at least (no longer form of a lower one is taken).
constexpr char32_t LastC1 = 0x9F;
// A C1 control stands for Esc and its code less this (U+009B for Esc [).
constexpr char32_t C1Offset = 0x40;
// Esc [ M opens an X10 mouse report: a button, a column and a row.
constexpr std::uint8_t MouseReportFinal = 'M';
constexpr int MouseReportValues = 3;
// A bracketed paste: its end, and the key numbers of its start and end.
constexpr std::string_view PasteEndMarker = "\x1b[201~";
constexpr int PasteStartNumber = 200, PasteEndNumber = 201;
// xterm's form of a key with a character and modifiers: Esc [ 27 ;
// modifiers ; code ~.
constexpr int ModifiedCharacterNumber = 27;
// Larger parameters read as this, which names nothing.
constexpr int ParameterCeiling = 1 << 24;
// Asked of Parameter for one that may be absent, where 0 would be a value:
// any number below 0 would do, as no parameter is.
constexpr int Absent = -1;
// The event of a CSI u key that is let go: no key press.
constexpr int KeyReleaseEvent = 3;

constexpr KeyPress ForeignKey{key::Foreign, 0};

bool InRange(std::uint8_t byte, std::uint8_t lowest, std::uint8_t highest) {
  return byte >= lowest && byte <= highest;
}

// CAN and SUB end whatever sequence, report or string is being read, and
// give nothing.
bool Cancels(std::uint8_t byte) { return byte == Cancel || byte == Substitute; }

KeyTime Later(KeyTime time, KeyTime wait) {
  constexpr KeyTime latest = std::numeric_limits<KeyTime>::max();
  return time > latest - wait ? latest : time + wait;
}

// The keys of the VT220's numbered form, Esc [ number ~, as xterm, the
// Linux console and rxvt send them. 25 to 34 (the VT220's F13 to F20) are
// what the Linux console and rxvt send for Shift and F3 to F10. (Shift
// changes no code of the grey keys, Home to Page Down: a modifier of theirs
// here would change nothing.)
struct NumberedKeyName {
  int number;
  PcKey key;
  int modifiers;
};
constexpr NumberedKeyName NumberedKeys[] = {
    {1, PcKey::Home, 0},   {2, PcKey::Insert, 0},   {3, PcKey::Delete, 0},
    {4, PcKey::End, 0},    {5, PcKey::PageUp, 0},   {6, PcKey::PageDown, 0},
    {7, PcKey::Home, 0},   {8, PcKey::End, 0},      {11, PcKey::F1, 0},
    {12, PcKey::F2, 0},    {13, PcKey::F3, 0},      {14, PcKey::F4, 0},
    {15, PcKey::F5, 0},    {17, PcKey::F6, 0},      {18, PcKey::F7, 0},
    {19, PcKey::F8, 0},    {20, PcKey::F9, 0},      {21, PcKey::F10, 0},
    {23, PcKey::F11, 0},   {24, PcKey::F12, 0},     {25, PcKey::F3, modifier::Shift},
    {26, PcKey::F4, modifier::Shift},               {28, PcKey::F5, modifier::Shift},
    {29, PcKey::F6, modifier::Shift},               {31, PcKey::F7, modifier::Shift},
    {32, PcKey::F8, modifier::Shift},               {33, PcKey::F9, modifier::Shift},
    {34, PcKey::F10, modifier::Shift},
};

// The keys a final byte names in Esc [ 1 ; modifiers final, and in SS3.
std::optional<PcKey> LetterKey(std::uint8_t final) {
  switch (final) {
    case 'A': return PcKey::Up;
    case 'B': return PcKey::Down;
    case 'C': return PcKey::Right;
    case 'D': return PcKey::Left;
    case 'H': return PcKey::Home;
    case 'F': return PcKey::End;
    case 'E': return PcKey::Centre;  // xterm's keypad 5
    case 'P': return PcKey::F1;
    case 'Q': return PcKey::F2;
    case 'R': return PcKey::F3;
    case 'S': return PcKey::F4;
    default: return std::nullopt;
  }
}

// rxvt's cursor keys with a modifier: Shift as Esc [ a to d, Ctrl as Esc O
// a to d.
std::optional<PcKey> RxvtArrow(std::uint8_t final) {
  switch (final) {
    case 'a': return PcKey::Up;
    case 'b': return PcKey::Down;
    case 'c': return PcKey::Right;
    case 'd': return PcKey::Left;
    default: return std::nullopt;
  }
}

// The characters of the keypad in application mode, Esc O j to y and
// Esc O X.
std::optional<char> KeypadCharacter(std::uint8_t final) {
  constexpr std::string_view keypad = "*+,-./0123456789";  // j to y
  if (InRange(final, 'j', 'y')) return keypad[final - 'j'];
  if (final == 'X') return '=';
  return std::nullopt;
}

// The code points the CSI u form (kitty's) gives the keypad and the
// modifier keys themselves.
constexpr int KeypadFirstCode = 57399;      // 0 to 9, then . / * - + Enter = ,
constexpr std::string_view KeypadCodeCharacters = "0123456789./*-+\r=,";
constexpr int KeypadCursorFirstCode = 57417;  // Left, Right, Up, Down, ... Centre
constexpr PcKey KeypadCursorKeys[] = {PcKey::Left,     PcKey::Right, PcKey::Up,  PcKey::Down,
                                      PcKey::PageUp,   PcKey::PageDown, PcKey::Home,
                                      PcKey::End,      PcKey::Insert, PcKey::Delete,
                                      PcKey::Centre};
constexpr int FirstModifierKeyCode = 57441, LastModifierKeyCode = 57452;
constexpr int LargestCodePoint = 0x10FFFF;

}  // namespace

KeyTime EscapeDelayOf(const char* value) {
  std::string_view text = value != nullptr ? value : "";
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return DefaultEscapeDelay;
  }
  KeyTime delay = 0;
  auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), delay);
  if (error == std::errc::result_out_of_range || delay > LongestEscapeDelay) {
    return LongestEscapeDelay;
  }
  return std::max<KeyTime>(delay, 1);
}

KeyPress KeyOfCharacter(char32_t character) {
  switch (character) {
    case U'\r': return KeyPress{key::Enter, 0};
    case 0x7F:  // what most terminals send for Backspace
    case U'\b': return KeyPress{key::Backspace, 0};
    case 0: return PcCharacterPress(U'2', modifier::Ctrl);  // Ctrl+2, Ctrl+@ and Ctrl+Space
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

KeyPress AsPasted(KeyPress key) {
  bool character = (key.code >= 32 && key.code <= 126) || (key.code >= 128 && key.code <= 255);
  KeyPress pasted = character ? key : ForeignKey;
  pasted.pasted = true;
  return pasted;
}

KeyDecoder::KeyDecoder(TextDecoding text, std::vector<KeySequence> terminalKeys,
                       KeyTime escapeDelay)
    : text_(text), terminalKeys_(std::move(terminalKeys)), escapeDelay_(escapeDelay) {}

void KeyDecoder::Feed(std::string_view bytes, KeyTime now, std::vector<KeyPress>& keys) {
  Expire(now, keys);
  for (char byte : bytes) Take(static_cast<std::uint8_t>(byte), keys);
  lastByteTime_ = now;
}

// A paste's end marker cut short is settled first, then the paste's
// silence, when both are due.
void KeyDecoder::Expire(KeyTime now, std::vector<KeyPress>& keys) {
  for (std::optional<KeyTime> deadline = Deadline(); deadline && now >= *deadline;
       deadline = Deadline()) {
    Settle(keys);
  }
}

std::optional<KeyTime> KeyDecoder::Deadline() const {
  if (state_ == State::Ground) {
    if (!pasting_) return std::nullopt;
    return Later(lastByteTime_, PasteSilenceLimit);
  }
  bool stringGoesOn = (state_ == State::ControlString || state_ == State::StringEscape) &&
                      sequenceLength_ < SequenceLimit;
  if (stringGoesOn) return Later(lastByteTime_, std::max(escapeDelay_, StringSilenceLimit));
  return Later(lastByteTime_, escapeDelay_);
}

void KeyDecoder::ToGround() {
  state_ = State::Ground;
  alt_ = false;
}

void KeyDecoder::Emit(KeyPress key, std::vector<KeyPress>& keys) {
  keys.push_back(pasting_ ? AsPasted(key) : key);
}

// What was begun when nothing more came: a lone Esc is the Esc key, and
// Esc with an introducer alone is Alt and that key; a character cut short
// is no text; a key's sequence cut short is refused; a report or a string
// goes; a paste's end marker cut short was pasted text, and a paste with
// nothing more is over.
void KeyDecoder::Settle(std::vector<KeyPress>& keys) {
  switch (state_) {
    case State::Ground:
      pasting_ = false;
      break;
    case State::Character:
      Emit(ForeignKey, keys);
      break;
    case State::Escape:
      Emit(alt_ ? PcKeyPress(PcKey::Escape, modifier::Alt) : KeyPress{key::Escape, 0}, keys);
      break;
    case State::ControlSequence:
    case State::SingleShift:
      if (sequenceLength_ == 2 && !eightBit_) {
        Emit(PcCharacterPress(static_cast<unsigned char>(sequence_[1]), modifier::Alt), keys);
      } else {
        CutShort(keys);
      }
      break;
    case State::LinuxFunctionKey:
      CutShort(keys);
      break;
    case State::StringIntroduced:
      Emit(PcCharacterPress(stringIntroducer_, modifier::Alt), keys);
      break;
    case State::MouseReport:
    case State::ControlString:
    case State::StringEscape:
      break;
    case State::PasteEndMarker:
      ReleasePasteMarker(keys);
      return;
  }
  ToGround();
}

void KeyDecoder::Take(std::uint8_t byte, std::vector<KeyPress>& keys) {
  switch (state_) {
    case State::Ground:
      TakeText(byte, keys);
      return;
    case State::Character:
      if (!InRange(byte, lowestNext_, highestNext_)) {
        Emit(ForeignKey, keys);  // the character cut short
        ToGround();
        TakeText(byte, keys);
        return;
      }
      character_ = (character_ << 6) | (byte & 0x3F);
      lowestNext_ = 0x80;
      highestNext_ = 0xBF;
      if (--continuationsLeft_ == 0) {
        state_ = State::Ground;
        TakeCharacter(character_, true, keys);
      }
      return;
    case State::Escape:
      TakeEscaped(byte, keys);
      return;
    case State::ControlSequence:
    case State::SingleShift:
    case State::LinuxFunctionKey:
      TakeSequenceByte(byte, keys);
      return;
    case State::MouseReport:
      TakeMouseByte(byte, keys);
      return;
    case State::StringIntroduced:
      state_ = State::ControlString;
      TakeStringByte(byte);
      return;
    case State::ControlString:
      TakeStringByte(byte);
      return;
    case State::StringEscape:
      if (byte == '\\' || Cancels(byte)) {
        ToGround();  // ST: the string is whole
      } else {
        // An escape sequence ends the string, as on a terminal.
        state_ = State::Escape;
        alt_ = false;
        TakeEscaped(byte, keys);
      }
      return;
    case State::PasteEndMarker:
      if (byte == static_cast<unsigned char>(PasteEndMarker[markerLength_])) {
        if (++markerLength_ == PasteEndMarker.size()) {
          pasting_ = false;
          ToGround();
        }
        return;
      }
      ReleasePasteMarker(keys);
      TakeText(byte, keys);
      return;
  }
}

void KeyDecoder::TakeText(std::uint8_t byte, std::vector<KeyPress>& keys) {
  if (byte == EscapeByte) {
    if (pasting_) {
      state_ = State::PasteEndMarker;
      markerLength_ = 1;
      return;
    }
    state_ = State::Escape;  // alt_ is false: every way to text leaves it so
    return;
  }
  if (byte < 0x80) {
    alt_ = false;  // only a character after Esc may carry it here
    TakeCharacter(byte, false, keys);
    return;
  }
  if (!text_.utf8) {
    // A byte without a character is no text; one whose character is a C1
    // control is refused as that character is.
    char32_t character = text_.upperHalf[byte - 0x80];
    if (character == 0) {
      Emit(ForeignKey, keys);
      alt_ = false;
    } else {
      TakeCharacter(character, false, keys);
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
    // A continuation byte on its own (a raw C1 byte among them), or no
    // UTF-8 byte at all.
    Emit(ForeignKey, keys);
    alt_ = false;
    return;
  }
  state_ = State::Character;
}

// A whole character of the text: its key (Alt and it after an Esc), or
// in UTF-8 the C1 control that opens a sequence or a string as Esc and a
// byte would.
void KeyDecoder::TakeCharacter(char32_t character, bool fromUtf8, std::vector<KeyPress>& keys) {
  if (fromUtf8 && !pasting_ && character <= LastC1 &&
      Introduce(static_cast<std::uint8_t>(character - C1Offset), true)) {
    return;
  }
  bool alt = alt_;
  alt_ = false;
  Emit(alt ? PcCharacterPress(character, modifier::Alt) : KeyOfCharacter(character), keys);
}

// After an Esc: an introducer, a second Esc (Alt for what follows), or a
// key with Alt.
void KeyDecoder::TakeEscaped(std::uint8_t byte, std::vector<KeyPress>& keys) {
  if (byte == EscapeByte) {
    if (!alt_) {
      alt_ = true;
      return;
    }
    Emit(PcKeyPress(PcKey::Escape, modifier::Alt), keys);  // Esc Esc, and a new Esc
    alt_ = false;
    return;
  }
  if (Cancels(byte)) {
    ToGround();
    return;
  }
  if (Introduce(byte, false)) return;
  const char pair[] = {static_cast<char>(EscapeByte), static_cast<char>(byte)};
  if (std::optional<KeyPress> own = TerminalKey(std::string_view(pair, 2))) {
    ToGround();
    Emit(*own, keys);
    return;
  }
  if (alt_) {
    // Alt+Esc, and the byte after it on its own.
    Emit(PcKeyPress(PcKey::Escape, modifier::Alt), keys);
    ToGround();
    TakeText(byte, keys);
    return;
  }
  if (byte >= 0x80) {
    // Alt and a character beyond ASCII, once it is whole.
    state_ = State::Ground;
    alt_ = true;
    TakeText(byte, keys);
    return;
  }
  ToGround();
  Emit(PcCharacterPress(byte, modifier::Alt), keys);
}

// Esc and `byte`, or the C1 control that stands for them: a control
// sequence, an SS3 sequence or a control string begins. False for any
// other byte.
bool KeyDecoder::Introduce(std::uint8_t byte, bool eightBit) {
  switch (byte) {
    case '[':
      StartSequence(Introducer::ControlSequence);
      break;
    case 'O':
      StartSequence(Introducer::SingleShift);
      break;
    case ']':  // OSC
    case 'P':  // DCS
    case 'X':  // SOS
    case '^':  // PM
    case '_':  // APC
      stringIntroducer_ = byte;
      afterUtf8Lead_ = false;
      sequenceLength_ = 0;
      // Esc P alone may be Alt+P; the 8-bit form is a string at once.
      state_ = eightBit ? State::ControlString : State::StringIntroduced;
      break;
    default:
      return false;
  }
  eightBit_ = eightBit;
  return true;
}

void KeyDecoder::StartSequence(Introducer introducer) {
  introducer_ = introducer;
  sequence_[0] = static_cast<char>(EscapeByte);
  sequence_[1] = introducer == Introducer::ControlSequence ? '[' : 'O';
  sequenceLength_ = 2;
  for (auto& parameter : parameters_) parameter.fill(-1);
  parameterIndex_ = 0;
  subParameterIndex_ = 0;
  privateMarker_ = false;
  intermediates_ = false;
  malformed_ = false;
  state_ = introducer == Introducer::ControlSequence ? State::ControlSequence
                                                     : State::SingleShift;
}

void KeyDecoder::TakeSequenceByte(std::uint8_t byte, std::vector<KeyPress>& keys) {
  if (Cancels(byte)) {
    ToGround();
    return;
  }
  if (byte == EscapeByte) {
    CutShort(keys);
    state_ = State::Escape;
    return;
  }
  if (byte < 0x20) {
    // A control inside a sequence acts on its own, and the sequence goes on.
    Emit(KeyOfCharacter(byte), keys);
    return;
  }
  if (byte == DeleteByte) return;  // ignored inside a sequence
  if (byte >= 0x80 || sequenceLength_ - 2 == SequenceLimit) {
    // No sequence holds it, or it has run too long: read afresh.
    CutShort(keys);
    TakeText(byte, keys);
    return;
  }
  bool first = sequenceLength_ == 2;
  if (sequenceLength_ < sequence_.size()) sequence_[sequenceLength_] = static_cast<char>(byte);
  ++sequenceLength_;

  if (state_ == State::LinuxFunctionKey) {
    std::optional<KeyPress> key;
    if (InRange(byte, 'A', 'E')) {
      key = PcKeyPress(static_cast<PcKey>(static_cast<int>(PcKey::F1) + (byte - 'A')),
                       alt_ ? modifier::Alt : 0);
    }
    if (!key && !InRange(byte, 0x40, 0x7E)) {
      CutShort(keys);
      TakeText(byte, keys);
      return;
    }
    ToGround();
    Emit(key.value_or(ForeignKey), keys);
    return;
  }
  if (state_ == State::SingleShift) {
    if (InRange(byte, 0x30, 0x3F)) {
      AddParameterByte(byte);
    } else if (InRange(byte, 0x40, 0x7E)) {
      FinishSingleShift(byte, keys);
    } else {
      CutShort(keys);  // SS3 has no intermediates
      TakeText(byte, keys);
    }
    return;
  }
  if (first && byte == '[') {  // the Linux console's F1 to F5
    state_ = State::LinuxFunctionKey;
    return;
  }
  if (first && byte == MouseReportFinal) {
    reportValuesLeft_ = MouseReportValues;
    reportLead_ = false;
    state_ = State::MouseReport;
    return;
  }
  if (InRange(byte, 0x30, 0x3F)) {
    if (InRange(byte, 0x3C, 0x3F) && first) {
      privateMarker_ = true;
    } else if (intermediates_ || InRange(byte, 0x3C, 0x3F)) {
      malformed_ = true;  // out of ECMA-48's order
    } else {
      AddParameterByte(byte);
    }
  } else if (InRange(byte, 0x20, 0x2F)) {
    // rxvt's Shift with a numbered key, Esc [ number $, is whole as it
    // stands; a reply's "$" always has another parameter or a final byte.
    if (byte == '$' && !first && !privateMarker_ && !intermediates_ && !malformed_ &&
        parameterIndex_ == 0 && subParameterIndex_ == 0) {
      FinishSequence(byte, keys);
      return;
    }
    intermediates_ = true;
  } else {
    FinishSequence(byte, keys);
  }
}

void KeyDecoder::AddParameterByte(std::uint8_t byte) {
  if (byte == ';') {
    ++parameterIndex_;
    subParameterIndex_ = 0;
    return;
  }
  if (byte == ':') {
    ++subParameterIndex_;
    return;
  }
  if (!InRange(byte, '0', '9')) {
    malformed_ = true;
    return;
  }
  if (parameterIndex_ >= ParameterCapacity || subParameterIndex_ >= SubParameterCapacity) return;
  int& value = parameters_[parameterIndex_][subParameterIndex_];
  value = std::min(std::max(value, 0) * 10 + (byte - '0'), ParameterCeiling);
}

int KeyDecoder::Parameter(std::size_t index, std::size_t sub, int absent) const {
  if (index >= ParameterCapacity || sub >= SubParameterCapacity) return absent;
  int value = parameters_[index][sub];
  return value < 0 ? absent : value;
}

// The modifiers that parameter `index` gives (1 + their bits; none when it
// is absent), and Alt when an Esc came first.
int KeyDecoder::Modifiers(std::size_t index) const {
  int modifiers = std::max(Parameter(index, 0, 1), 1) - 1;
  return modifiers | (alt_ ? modifier::Alt : 0);
}

void KeyDecoder::FinishSequence(std::uint8_t final, std::vector<KeyPress>& keys) {
  std::optional<KeyPress> key = SequenceKey(final);
  ToGround();
  if (key) Emit(*key, keys);
}

// The key a whole control sequence gives: nothing for a report or reply,
// or a paste's start or end; key::Foreign when it names no key of a PC.
std::optional<KeyPress> KeyDecoder::SequenceKey(std::uint8_t final) {
  if (std::optional<KeyPress> own = TerminalKeyOfSequence()) return own;
  if (privateMarker_ || intermediates_) return std::nullopt;  // replies and reports
  if (malformed_) return ForeignKey;
  bool noParameters = Parameter(0, 0, Absent) < 0 && parameterIndex_ == 0;
  if (std::optional<PcKey> named = LetterKey(final)) {
    int first = Parameter(0, 0, 1);
    if (first == 1) return PcKeyPress(*named, Modifiers(1));
    // Esc [ row ; column R answers a question for the cursor's place.
    if (final == 'R') return std::nullopt;
    return ForeignKey;
  }
  switch (final) {
    case 'G':  // the Linux console's keypad 5
      if (noParameters) return PcKeyPress(PcKey::Centre, 0);  // no parameter, no modifier
      return ForeignKey;
    case 'Z':  // back tab
      if (Parameter(0, 0, 1) == 1) return PcKeyPress(PcKey::Tab, Modifiers(1) | modifier::Shift);
      return ForeignKey;
    case '~':
      return NumberedKey(Parameter(0), Modifiers(1));
    case '$':  // rxvt: Shift, Ctrl, and both
      return NumberedKey(Parameter(0), Modifiers(1) | modifier::Shift);
    case '^':
      return NumberedKey(Parameter(0), Modifiers(1) | modifier::Ctrl);
    case '@':
      return NumberedKey(Parameter(0), Modifiers(1) | modifier::Ctrl | modifier::Shift);
    case 'u':
      if (Parameter(1, 1, 1) == KeyReleaseEvent) return std::nullopt;
      return CharacterKey(Parameter(0, 0, Absent), Parameter(0, 1, Absent), Modifiers(1));
    case 'I':  // focus in and out
    case 'O':
      if (noParameters) return std::nullopt;
      return ForeignKey;
    case 'M':  // mouse reports: rxvt's, and highlight tracking's
    case 'T':
    case 't':  // the window's size
    case 'n':  // answers to status questions
    case 'x':  // the terminal's parameters
      return std::nullopt;
    default:
      if (std::optional<PcKey> arrow = RxvtArrow(final); arrow && noParameters) {
        return PcKeyPress(*arrow, modifier::Shift);  // rxvt's Shift: no parameters at all
      }
      return ForeignKey;
  }
}

// Esc [ number ; modifiers ~ and rxvt's forms of it; 27 is xterm's key
// with a character, 200 and 201 a paste's start and end.
std::optional<KeyPress> KeyDecoder::NumberedKey(int number, int modifiers) {
  if (number == PasteStartNumber) {
    pasting_ = true;
    return std::nullopt;
  }
  if (number == PasteEndNumber) return std::nullopt;  // of a paste that was over already
  if (number == ModifiedCharacterNumber && Parameter(2, 0, Absent) >= 0) {
    return CharacterKey(Parameter(2), Absent, modifiers);  // no shifted character
  }
  for (const NumberedKeyName& known : NumberedKeys) {
    if (known.number == number) return PcKeyPress(known.key, modifiers | known.modifiers);
  }
  return ForeignKey;
}

// The key of a code point a CSI u form names (with the shifted character
// when the terminal tells it), with modifiers.
std::optional<KeyPress> KeyDecoder::CharacterKey(int code, int shifted, int modifiers) const {
  if (code < 0 || code > LargestCodePoint) return ForeignKey;
  if (code >= FirstModifierKeyCode && code <= LastModifierKeyCode) {
    return std::nullopt;  // Shift, Ctrl or Alt itself: no key of its own on the PC
  }
  if (code >= KeypadFirstCode &&
      code < KeypadFirstCode + static_cast<int>(KeypadCodeCharacters.size())) {
    code = static_cast<unsigned char>(KeypadCodeCharacters[code - KeypadFirstCode]);
  } else if (code >= KeypadCursorFirstCode &&
             code < KeypadCursorFirstCode + static_cast<int>(std::size(KeypadCursorKeys))) {
    return PcKeyPress(KeypadCursorKeys[code - KeypadCursorFirstCode], modifiers);
  }
  if ((modifiers & modifier::Shift) != 0 && shifted > 0 && shifted <= LargestCodePoint) {
    code = shifted;
    modifiers &= ~modifier::Shift;
  }
  return PcCharacterPress(static_cast<char32_t>(code), modifiers);
}

// An SS3 sequence: Esc O, a modifier perhaps, and a final byte.
void KeyDecoder::FinishSingleShift(std::uint8_t final, std::vector<KeyPress>& keys) {
  KeyPress key = SingleShiftKey(final);
  ToGround();
  Emit(key, keys);
}

KeyPress KeyDecoder::SingleShiftKey(std::uint8_t final) const {
  if (std::optional<KeyPress> own = TerminalKeyOfSequence()) return *own;
  // The modifier is the last parameter: Esc O 5 A, or Esc O 1 ; 5 A. One
  // past those kept is not known, and no terminal sends so many.
  if (malformed_ || parameterIndex_ >= ParameterCapacity) return ForeignKey;
  int modifiers = Modifiers(parameterIndex_);
  if (std::optional<PcKey> named = LetterKey(final)) return PcKeyPress(*named, modifiers);
  if (final == 'M') return PcKeyPress(PcKey::Enter, modifiers);  // the keypad's Enter
  if (std::optional<char> keypad = KeypadCharacter(final)) {
    return PcCharacterPress(static_cast<unsigned char>(*keypad), modifiers);
  }
  if (std::optional<PcKey> arrow = RxvtArrow(final)) {
    return PcKeyPress(*arrow, modifiers | modifier::Ctrl);
  }
  return ForeignKey;
}

// A sequence that will not be finished: refused if it could have been a
// key, dropped if it was a report.
void KeyDecoder::CutShort(std::vector<KeyPress>& keys) {
  bool report = state_ == State::ControlSequence && (privateMarker_ || intermediates_);
  ToGround();
  if (!report) Emit(ForeignKey, keys);
}

void KeyDecoder::TakeMouseByte(std::uint8_t byte, std::vector<KeyPress>& keys) {
  if (Cancels(byte)) {
    ToGround();
    return;
  }
  if (byte < 0x20) {
    // No part of a report: it was cut short, and the control counts.
    ToGround();
    TakeText(byte, keys);
    return;
  }
  if (reportLead_) {
    reportLead_ = false;
    // Mode 1005 writes a value of 96 and above as two UTF-8 bytes; in the
    // X10 form a byte is a value, so a lead byte without its continuation
    // was one.
    bool continuation = InRange(byte, 0x80, 0xBF);
    if (--reportValuesLeft_ == 0) {
      ToGround();
      if (!continuation) TakeText(byte, keys);
      return;
    }
    if (continuation) return;
  }
  if (InRange(byte, 0xC2, 0xDF)) {
    reportLead_ = true;
    return;
  }
  if (--reportValuesLeft_ == 0) ToGround();
}

void KeyDecoder::TakeStringByte(std::uint8_t byte) {
  if (Cancels(byte)) {
    ToGround();
    return;
  }
  if (byte == EscapeByte) {
    state_ = State::StringEscape;
    return;
  }
  if (byte == Bell && stringIntroducer_ == ']') {
    ToGround();
    return;
  }
  if (text_.utf8 && afterUtf8Lead_ && byte == StringTerminatorTail) {
    ToGround();
    return;
  }
  afterUtf8Lead_ = byte == C1Lead;
  // Past the bound the string is dropped still, but only a pause of the
  // escape delay (its deadline from now on) need end it.
  sequenceLength_ = std::min(sequenceLength_ + 1, SequenceLimit);
}

// The bytes of what looked like a paste's end marker were pasted text:
// the Esc, refused, and the rest.
void KeyDecoder::ReleasePasteMarker(std::vector<KeyPress>& keys) {
  state_ = State::Ground;
  Emit(ForeignKey, keys);
  for (std::size_t at = 1; at < markerLength_; ++at) {
    Emit(KeyOfCharacter(static_cast<unsigned char>(PasteEndMarker[at])), keys);
  }
  markerLength_ = 0;
}

std::optional<KeyPress> KeyDecoder::TerminalKey(std::string_view bytes) const {
  for (const KeySequence& known : terminalKeys_) {
    if (known.bytes == bytes) {
      return PcKeyPress(known.key, known.modifiers | (alt_ ? modifier::Alt : 0));
    }
  }
  return std::nullopt;
}

// The terminal's own key that the sequence read (from its Esc) is; one longer
// than was kept is none of them.
std::optional<KeyPress> KeyDecoder::TerminalKeyOfSequence() const {
  if (sequenceLength_ > sequence_.size()) return std::nullopt;
  return TerminalKey(std::string_view(sequence_.data(), sequenceLength_));
}

std::vector<KeyPress> DecodeKeys(KeyDecoder decoder, std::span<const TimedBytes> input,
                                 KeyTime end) {
  std::vector<KeyPress> keys;
  for (const TimedBytes& bytes : input) decoder.Feed(bytes.bytes, bytes.at, keys);
  decoder.Expire(end, keys);
  return keys;
}

}  // namespace console
