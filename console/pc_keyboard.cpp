#include "console/pc_keyboard.h"

#include <optional>
#include <string_view>

#include "console/key_decoder.h"

namespace console {

namespace {

constexpr KeyPress ForeignKey{key::Foreign, 0};
constexpr KeyPress Code(int code) { return KeyPress{code, 0}; }
constexpr KeyPress Extended(int scanCode) { return KeyPress{0, scanCode}; }

// A key's codes alone and with each modifier.
struct Codes {
  KeyPress plain, shift, ctrl, alt;
};

// In the order of PcKey. The cursor and editing keys are the grey ones,
// whose codes Shift does not change.
constexpr Codes PcKeyCodes[] = {
    {Extended(59), Extended(84), Extended(94), Extended(104)},    // F1
    {Extended(60), Extended(85), Extended(95), Extended(105)},    // F2
    {Extended(61), Extended(86), Extended(96), Extended(106)},    // F3
    {Extended(62), Extended(87), Extended(97), Extended(107)},    // F4
    {Extended(63), Extended(88), Extended(98), Extended(108)},    // F5
    {Extended(64), Extended(89), Extended(99), Extended(109)},    // F6
    {Extended(65), Extended(90), Extended(100), Extended(110)},   // F7
    {Extended(66), Extended(91), Extended(101), Extended(111)},   // F8
    {Extended(67), Extended(92), Extended(102), Extended(112)},   // F9
    {Extended(68), Extended(93), Extended(103), Extended(113)},   // F10
    {Extended(133), Extended(135), Extended(137), Extended(139)}, // F11
    {Extended(134), Extended(136), Extended(138), Extended(140)}, // F12
    {Extended(scan::Home), Extended(scan::Home), Extended(119), Extended(151)},
    {Extended(scan::Up), Extended(scan::Up), Extended(141), Extended(152)},
    {Extended(scan::PageUp), Extended(scan::PageUp), Extended(132), Extended(153)},
    {Extended(scan::Left), Extended(scan::Left), Extended(115), Extended(155)},
    {Extended(76), Extended(76), Extended(143), ForeignKey},      // Centre
    {Extended(scan::Right), Extended(scan::Right), Extended(116), Extended(157)},
    {Extended(scan::End), Extended(scan::End), Extended(117), Extended(159)},
    {Extended(scan::Down), Extended(scan::Down), Extended(145), Extended(160)},
    {Extended(scan::PageDown), Extended(scan::PageDown), Extended(118), Extended(161)},
    {Extended(scan::Insert), Extended(scan::Insert), Extended(146), Extended(162)},
    {Extended(scan::Delete), Extended(scan::Delete), Extended(147), Extended(163)},
    {Code(key::Tab), Extended(15), Extended(148), Extended(165)},
    {Code(key::Enter), Code(key::Enter), Code(10), Extended(28)},
    {Code(key::Backspace), Code(key::Backspace), Code(127), Extended(14)},
    {Code(key::Escape), Code(key::Escape), Code(key::Escape), Extended(1)},
};

// A key of the typing area: its two characters, its Alt key's scan code
// and what Ctrl gives with it.
struct TypingKey {
  char base;
  char shifted;
  int altScan;
  KeyPress ctrl;
};

// The keys that are not letters (the letters follow their rows below).
constexpr TypingKey SymbolKeys[] = {
    {'1', '!', 120, ForeignKey}, {'2', '@', 121, Extended(3)}, {'3', '#', 122, ForeignKey},
    {'4', '$', 123, ForeignKey}, {'5', '%', 124, ForeignKey},  {'6', '^', 125, Code(30)},
    {'7', '&', 126, ForeignKey}, {'8', '*', 127, ForeignKey},  {'9', '(', 128, ForeignKey},
    {'0', ')', 129, ForeignKey}, {'-', '_', 130, Code(31)},    {'=', '+', 131, ForeignKey},
    {'[', '{', 26, Code(27)},    {']', '}', 27, Code(29)},     {';', ':', 39, ForeignKey},
    {'\'', '"', 40, ForeignKey}, {'`', '~', 41, ForeignKey},   {'\\', '|', 43, Code(28)},
    {',', '<', 51, ForeignKey},  {'.', '>', 52, ForeignKey},   {'/', '?', 53, ForeignKey},
};

// The letters by row of the keyboard, with the scan code of each row's first.
struct LetterRow {
  std::string_view letters;
  int firstScanCode;
};
constexpr LetterRow LetterRows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};

// The key of the typing area that types `character`, if any.
std::optional<TypingKey> TypingKeyOf(char32_t character) {
  for (const TypingKey& key : SymbolKeys) {
    if (character == static_cast<unsigned char>(key.base) ||
        character == static_cast<unsigned char>(key.shifted)) {
      return key;
    }
  }
  char32_t small = character >= U'A' && character <= U'Z' ? character - U'A' + U'a' : character;
  for (const LetterRow& row : LetterRows) {
    for (std::size_t at = 0; at < row.letters.size(); ++at) {
      auto letter = static_cast<char>(row.letters[at]);
      if (small != static_cast<unsigned char>(letter)) continue;
      auto capital = static_cast<char>(letter - 'a' + 'A');
      return TypingKey{letter, capital, row.firstScanCode + static_cast<int>(at),
                       Code(letter - 'a' + 1)};
    }
  }
  return std::nullopt;
}

// The key whose Ctrl code a control character is: every code below 32 is
// some key's, NUL Ctrl+2's.
TypingKey CtrlKeyOf(char32_t control) {
  if (control >= 1 && control <= 26) return *TypingKeyOf(U'a' + control - 1);
  for (const TypingKey& key : SymbolKeys) {
    if (key.ctrl == Code(static_cast<int>(control))) return key;
  }
  return *TypingKeyOf(U'2');
}

// The keys a terminal sends a control character for, whose codes are their own.
std::optional<PcKey> NamedKeyOf(char32_t character) {
  switch (character) {
    case U'\r': return PcKey::Enter;
    case U'\t': return PcKey::Tab;
    case U'\b':
    case 0x7F: return PcKey::Backspace;
    case 0x1B: return PcKey::Escape;
    default: return std::nullopt;
  }
}

}  // namespace

KeyPress PcKeyPress(PcKey key, int modifiers) {
  if ((modifiers & modifier::Others) != 0) return ForeignKey;
  const Codes& codes = PcKeyCodes[static_cast<std::size_t>(key)];
  if ((modifiers & modifier::Alt) != 0) return codes.alt;
  if ((modifiers & modifier::Ctrl) != 0) return codes.ctrl;
  if ((modifiers & modifier::Shift) != 0) return codes.shift;
  return codes.plain;
}

KeyPress PcCharacterPress(char32_t character, int modifiers) {
  modifiers &= ~modifier::Locks;
  if (modifiers == 0) return KeyOfCharacter(character);
  if ((modifiers & modifier::Others) != 0) return ForeignKey;
  if (std::optional<PcKey> named = NamedKeyOf(character)) return PcKeyPress(*named, modifiers);
  if (character == U' ') return Code(' ');
  std::optional<TypingKey> key = TypingKeyOf(character);
  if (character < 0x20) {  // Ctrl and the key of that code (the blank has its own above)
    key = CtrlKeyOf(character);
    modifiers |= modifier::Ctrl;
  }
  if (!key) return ForeignKey;
  if ((modifiers & modifier::Alt) != 0) return Extended(key->altScan);
  if ((modifiers & modifier::Ctrl) != 0) return key->ctrl;
  return Code(static_cast<unsigned char>(key->shifted));
}

}  // namespace console
