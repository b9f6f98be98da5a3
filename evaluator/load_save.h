#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "console/console.h"
#include "evaluator/saved_values.h"
#include "evaluator/velmora.h"

// Main-menu choices 3 and 4: the eight variables and eight formulas loaded
// from a saved-values file, or saved to one. Each asks for the file's name
// on a cleared window; a file that cannot be loaded or saved is reported
// with the failure tone and leaves every value as it was.

namespace velmora {

// The sixteen items of a saved-values file as a load takes them, or why it
// refuses the file, in words: why it cannot be opened or read, what it is
// when it is no file to read at once (a FIFO, a terminal, a directory), or
// that its text goes on past SavedFileLimit bytes.
struct SavedFileRead {
  std::optional<SavedItems> items;
  std::string refusal;
};

SavedFileRead ReadSavedFile(const std::filesystem::path& path);

// The same from an open descriptor (standard input), whatever it is.
SavedFileRead ReadSavedValues(int descriptor);

// Reads the sixteen items from the named file, or with no name from the
// keyboard, and only then replaces the variables and formulas with them.
void LoadValues(console::Console& console, ProgramState& state);

// Writes the variables and formulas to the named file, or with no name
// shows them until a key.
void SaveValues(console::Console& console, ProgramState& state);

}  // namespace velmora
