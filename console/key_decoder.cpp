#include "console/key_decoder.h"

#include <curses.h>

#include "console/cp437.h"

namespace console {

namespace {

KeyPress Character(int code) { return KeyPress{code, 0}; }
KeyPress Extended(int scanCode) { return KeyPress{0, scanCode}; }

std::optional<KeyPress> DecodeKeyCode(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) return Extended(scan::F1 + code - KEY_F(1));
  switch (code) {
    case KEY_ENTER: return Character(key::Enter);
    case KEY_BACKSPACE: return Character(key::Backspace);
    // The keypad's corner keys and the VT220 editing keys stand for the
    // same movements.
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND: return Extended(scan::Home);
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT: return Extended(scan::End);
    case KEY_PPAGE:
    case KEY_A3: return Extended(scan::PageUp);
    case KEY_NPAGE:
    case KEY_C3: return Extended(scan::PageDown);
    case KEY_UP: return Extended(scan::Up);
    case KEY_DOWN: return Extended(scan::Down);
    case KEY_LEFT: return Extended(scan::Left);
    case KEY_RIGHT: return Extended(scan::Right);
    case KEY_IC: return Extended(scan::Insert);
    case KEY_DC: return Extended(scan::Delete);
    default: return std::nullopt;
  }
}

std::optional<KeyPress> DecodeCharacter(char32_t character) {
  switch (character) {
    case U'\r':
    case U'\n': return Character(key::Enter);
    case 0x7F:  // what most terminals send for Backspace
    case U'\b': return Character(key::Backspace);
    case 0: return std::nullopt;  // code 0 would read as the start of a two-code key
    default: break;
  }
  // Control keys give their codes, as Ctrl and a letter do on the PC.
  if (character < 0x7F) return Character(static_cast<int>(character));
  // Only 128 to 255: a typed glyph of a control code (♪ is 13) must not
  // act as that control key.
  std::optional<std::uint8_t> byte = Cp437Byte(character);
  if (byte && *byte >= 128) return Character(*byte);
  return std::nullopt;
}

}  // namespace

std::optional<KeyPress> DecodeKey(TerminalInput input) {
  if (input.isKeyCode) return DecodeKeyCode(static_cast<int>(input.value));
  return DecodeCharacter(input.value);
}

}  // namespace console
