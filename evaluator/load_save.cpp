#include "evaluator/load_save.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "evaluator/safe_files.h"
#include "evaluator/saved_values.h"
#include "evaluator/screen_style.h"

namespace velmora {

using console::Console;

namespace {

// Where the name is asked for; a refusal follows on the next row.
constexpr int NamePromptColumn = 1;
constexpr int NamePromptRow = 13;

static_assert(std::tuple_size_v<SavedItems> == VariableCount + FormulaCount);
// A file a load reads whole is never too large to be saved over in place.
static_assert(InPlaceWriteLimit >= SavedFileLimit);

// A name is typed in code page 437, as the screen shows it; the file system
// spells names in UTF-8, so "café" typed here opens the file "café".
std::filesystem::path FileSystemName(const ShortText& name) {
  return console::Cp437ToUtf8(name);
}

SavedItems CurrentItems(const ProgramState& state) {
  SavedItems items;
  std::copy(state.Variables.begin(), state.Variables.end(), items.begin());
  std::copy(state.Formulas.begin(), state.Formulas.end(), items.begin() + VariableCount);
  return items;
}

void ReplaceItems(ProgramState& state, const SavedItems& items) {
  std::copy(items.begin(), items.begin() + VariableCount, state.Variables.begin());
  std::copy(items.begin() + VariableCount, items.end(), state.Formulas.begin());
}

// Reads the whole text before anything is replaced, so that a file that
// cannot be read leaves every value as it was. The read stops where the
// text has ended or the file has; the parse refuses what has not ended
// within SavedFileLimit bytes.
std::optional<SavedItems> ReadSavedFile(const ShortText& name) {
  std::optional<std::string> bytes =
      ReadFileSafely(FileSystemName(name), SavedFileLimit, SavedTextEnded);
  if (!bytes) return std::nullopt;
  return ParseSavedValues(*bytes);
}

bool WriteSavedFile(Console& console, const ShortText& name, const SavedItems& items) {
  FileWrite write = WriteFileSafely(FileSystemName(name), SavedLines(items));
  // A terminal (/dev/tty) now shows the lines over the program's screen.
  if (write.toDevice) console.RedrawScreen();
  return write.written;
}

// The name is used whole, however long.
ShortText AskForName(Console& console, std::string_view prompt) {
  console.ClearWindow();
  console.MoveCursor(NamePromptColumn, NamePromptRow);
  console.Write(prompt);
  return console.ReadLine(ShortText::Capacity);
}

void Refuse(Console& console, std::string_view message) {
  console.Write(message);
  FailureTone(console);
}

}  // namespace

// No colour is set here: the prompt, the typed name and the message keep
// the blinking yellow the main menu left.
void LoadValues(Console& console, ProgramState& state) {
  ShortText name = AskForName(console, "Name of file to load>");
  SavedItems items;
  if (name.empty()) {
    // No name: the sixteen lines are typed at the keyboard.
    for (ShortText& item : items) item = console.ReadLine(ShortText::Capacity);
  } else if (std::optional<SavedItems> read = ReadSavedFile(name)) {
    items = *read;
  } else {
    Refuse(console, "FILE DOES NOT EXIST!");
    return;
  }
  ReplaceItems(state, items);
}

void SaveValues(Console& console, ProgramState& state) {
  ShortText name = AskForName(console, "Name of file to output>");
  SavedItems items = CurrentItems(state);
  if (name.empty()) {
    // No name: the sixteen lines go to the screen, and stay there until a
    // key (both codes of a two-code key) lets the menu redraw over them.
    for (const ShortText& item : items) console.WriteLine(item);
    if (console.GetKey() == 0) console.GetKey();
    return;
  }
  if (!WriteSavedFile(console, name, items)) Refuse(console, "FILE CANNOT BE SAVED!");
}

}  // namespace velmora
