#pragma once

#include <string>
#include <vector>

#include "console/key_decoder.h"

namespace console {

// The few terminfo matters that need <term.h>, kept apart from the rest
// because that header defines macros with everyday names (lines, columns,
// bell). All of them need the terminal that ncurses has set up.

// Keeps the programs on the terminal's main screen: undoes the switch to the
// alternate screen that ncurses makes when it starts, and keeps it from
// switching there or back again (after a suspend, at the end). So the last
// screen stays visible when a program ends, with the shell prompt below it.
// Call right after newterm, before anything is drawn.
void StayOnMainScreen();

// Keeps the terminal's palette as the user set it: the programs define no
// colour of their own, yet ncurses sends the terminal's reset of its
// original colours (oc) each time it takes the terminal back after a
// suspend, which would undo colours the user chose.
void KeepThePalette();

// The bytes that send the string capability `name` (padding done), or
// nothing when the terminal lacks it.
std::string CapabilityBytes(const char* name);

// Whether the terminal can put the cursor at a row and column.
bool CanMoveTheCursor();
// The bytes that move the cursor to (row, column), counted from 0, or
// nothing when it cannot.
std::string CursorMoveBytes(int row, int column);

// The escape sequences the terminal's description gives for the cursor,
// editing and function keys (the keypad's corners as Home, End, Page Up and
// Page Down, as on the PC keypad), for the key decoder.
std::vector<KeySequence> TerminalKeySequences();

}  // namespace console
