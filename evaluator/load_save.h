#pragma once

#include "console/console.h"
#include "evaluator/velmora.h"

// Main-menu choices 3 and 4: the eight variables and eight formulas loaded
// from a saved-values file, or saved to one. Each asks for the file's name
// on a cleared window; a file that cannot be loaded or saved is reported
// with the failure tone and leaves every value as it was.

namespace velmora {

// Reads the sixteen items from the named file, or with no name from the
// keyboard, and only then replaces the variables and formulas with them.
void LoadValues(console::Console& console, ProgramState& state);

// Writes the variables and formulas to the named file, or with no name
// shows them until a key.
void SaveValues(console::Console& console, ProgramState& state);

}  // namespace velmora
