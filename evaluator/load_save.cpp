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

SavedFileRead Parsed(const FileRead& read) {
  if (!read.bytes) return {std::nullopt, read.refusal};
  std::optional<SavedItems> items = ParseSavedValues(*read.bytes);
  if (!items) {
    return {std::nullopt, "its sixteen lines go on past " + std::to_string(SavedFileLimit) +
                              " bytes"};
  }
  return {items, ""};
}

}  // namespace

// The read stops where the text has ended or the file has; the parse
// refuses what has not ended within SavedFileLimit bytes.
SavedFileRead ReadSavedFile(const std::filesystem::path& path) {
  return Parsed(ReadFileSafely(path, SavedFileLimit, SavedTextEnded));
}

SavedFileRead ReadSavedValues(int descriptor) {
  return Parsed(ReadDescriptorSafely(descriptor, SavedFileLimit, SavedTextEnded));
}

// No colour is set here: the prompt, the typed name and the message keep
// the blinking yellow the main menu left.
void LoadValues(Console& console, ProgramState& state) {
  ShortText name = AskForName(console, "Name of file to load>");
  SavedItems items;
  if (name.empty()) {
    // No name: the sixteen lines are typed at the keyboard.
    for (ShortText& item : items) item = console.ReadLine(ShortText::Capacity);
  } else if (SavedFileRead read = ReadSavedFile(FileSystemName(name)); read.items) {
    // The whole text is read before anything is replaced, so that a file
    // that cannot be read leaves every value as it was.
    items = *read.items;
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
