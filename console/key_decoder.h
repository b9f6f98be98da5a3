#pragma once

#include <cstdint>
#include <optional>

#include "console/console.h"

namespace console {

// One input as ncurses' get_wch delivers it: the code of a key without a
// character (KEY_UP, KEY_F(1), ...) or a typed character.
struct TerminalInput {
  bool isKeyCode = false;
  std::uint32_t value = 0;
  static TerminalInput KeyCode(int code) { return {true, static_cast<std::uint32_t>(code)}; }
  static TerminalInput Character(char32_t character) { return {false, character}; }
};

// The PC key for a terminal input: characters as their code page 437 codes
// (Enter 13, Backspace 8 whichever code the terminal sends for it, Esc 27),
// cursor and function keys as code 0 and their scan code. Nothing for keys
// the programs do not know and characters code page 437 lacks.
std::optional<KeyPress> DecodeKey(TerminalInput input);

}  // namespace console
