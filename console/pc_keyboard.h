#pragma once

#include "console/console.h"

namespace console {

// The PC keyboard's codes for its keys held with Shift, Ctrl and Alt, as
// its keyboard routine gives them: what a terminal's report of a key and
// its modifiers turns into.

// Modifiers held with a key, as bits: a terminal's modifier parameter
// (xterm's, and that of the CSI u form) less one. Other bits (Super, Hyper,
// Meta) are keys the PC does not have; Caps Lock and Num Lock are states,
// not keys held.
namespace modifier {
inline constexpr int Shift = 1;
inline constexpr int Alt = 2;
inline constexpr int Ctrl = 4;
inline constexpr int Others = 8 | 16 | 32;
inline constexpr int Locks = 64 | 128;
}  // namespace modifier

// The keys whose codes their character does not tell: the function,
// cursor and editing keys (Centre is the keypad's 5 with Num Lock off),
// and Tab, Enter, Backspace and Esc, which give codes of their own with
// Shift, Ctrl or Alt.
enum class PcKey {
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Home, Up, PageUp, Left, Centre, Right, End, Down, PageDown, Insert, Delete,
  Tab, Enter, Backspace, Escape,
};

// What the PC gives for `key` held with `modifiers`: Alt counts before
// Ctrl and Ctrl before Shift, as on the PC. key::Foreign for a combination
// the PC gives nothing for (Alt with the keypad's 5) and for any modifier
// it does not have.
KeyPress PcKeyPress(PcKey key, int modifiers);

// What the PC gives for the key of its typing area that types `character`
// (either of the two the US layout puts on it) held with `modifiers`:
// with Shift its other character, with Ctrl its control code (Ctrl+2 is
// the two-code key 0, 3), with Alt its two-code key (Alt+1 is 0, 120). A
// control code stands for its Ctrl key (1 for Ctrl+A; CR, HT, BS, DEL and
// Esc for Enter, Tab, Backspace and Esc). The space bar's blank comes with
// any of them. Without modifiers every character gives its own key
// (KeyOfCharacter); with them, one with no key of the layout (é) gives
// key::Foreign, as do modifiers the PC does not have.
KeyPress PcCharacterPress(char32_t character, int modifiers);

}  // namespace console
