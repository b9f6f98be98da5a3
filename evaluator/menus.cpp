#include "evaluator/menus.h"

#include <array>
#include <string_view>

#include "evaluator/editors.h"
#include "evaluator/screen_style.h"
#include "evaluator/velmora.h"

namespace velmora {

using console::Console;

namespace {

struct ListScreen {
  int titleColumn;
  std::string_view title;
  int headingColumn;
  std::string_view heading;
  int itemColumn;
  std::array<std::string_view, 8> items;  // from FirstItemRow on
  std::string_view exitLine;              // at column 36 of the row below them
  int promptColumn;                       // the prompt ends at column 67 of BottomRow
  std::string_view prompt;
};

constexpr int HeadingRow = 8;
constexpr int FirstItemRow = 9;

// The item lines differ in their dashes and endings; users know them so.
constexpr ListScreen VariableList{
    30, "Set VARIABLE Values.", 28, "YOU HAVE EIGHT VARIABLES:", 29,
    {"A-STRING FOR BIGNUM.", "B--STRING FOR BIGNUM.", "C--STRING FOR... ...", "D-... ...",
     "E--... ...", "F--", "G--", "H--STRING FOR BIGNUM."},
    "I--EXIT", 13, "ENTER LETTER FOR CHOICE OF VARIABLE YOU WANT TO CHANGE>"};

constexpr ListScreen FormulaList{
    31, "Set FORMULA Values.", 29, "YOU HAVE EIGHT FORMULAS:", 30,
    {"1-FORMULA FOR BIGNUM.", "2-FORMULA FOR BIGNUM.", "3--FORMULA FOR... ...", "4-... ...",
     "5--... ...", "6--", "7--", "8--FORMULA FOR BIGNUM."},
    "9--EXIT", 14, "ENTER NUMBER FOR CHOICE OF FORMULA YOU WANT TO CHANGE>"};

struct EditScreen {
  std::string_view title;  // at column 34 of TitleRow
  int abortColumn;         // on BottomRow
  std::string_view abortLine;
};

constexpr EditScreen VariableEdit{"Set Variables", 27, "PRESS <ESC> TO ABORT VARIABLE ENTRY."};
constexpr EditScreen FormulaEdit{"Set Formulas", 23, "PRESS <ESC> TO ABORT FORMULA ENTRY."};

// The edit screens' rows: the current text, and the prompt with the
// editor's length label to its right and the typed text below it.
constexpr int CurrentTextRow = 5;
constexpr int EditPromptRow = 13;
constexpr int EditColumn = 1, EditRow = EditPromptRow + 1;
constexpr int LabelColumn = 34, LabelRow = EditPromptRow;

void ShowList(Console& console, const ListScreen& list) {
  console.ClearWindow();
  console.SetColour(colour::White);
  console.WriteAt(list.titleColumn, TitleRow, list.title);
  console.WriteAt(list.headingColumn, HeadingRow, list.heading);
  console.LowIntensity();
  int row = FirstItemRow;
  for (std::string_view item : list.items) console.WriteAt(list.itemColumn, row++, item);
  console.WriteAt(36, row, list.exitLine);
  console.MoveCursor(list.promptColumn, BottomRow);
  console.SetColour(colour::BlinkingYellow);
  console.Write(list.prompt);
  console.SetColour(colour::White);
}

// Draws the edit screen up to the point where the editor takes over, in
// white.
void ShowEditScreen(Console& console, const EditScreen& screen, unsigned char name,
                    const ShortText& slot) {
  console.ClearWindow();
  console.MoveCursor(34, TitleRow);
  console.SetColour(colour::White);
  console.Write(screen.title);
  console.SetColour(colour::Yellow);
  console.MoveCursor(1, CurrentTextRow);
  console.WriteCharacter(name);
  console.Write("=");
  console.Write(slot);
  console.SetColour(colour::BlinkingYellow);
  console.MoveCursor(1, EditPromptRow);
  console.Write("ENTER NEW VALUE FOR ");
  console.WriteCharacter(name);
  console.Write(" BELOW>");
  console.WriteAt(screen.abortColumn, BottomRow, screen.abortLine);
  console.SetColour(colour::White);
}

// The tone marks every wait for a menu key, the first one included.
int ReadMenuKey(Console& console) {
  console.Tone(110, 20, console::ToneKind::Wait);
  return console.GetKey();
}

}  // namespace

void ShowVariableMenu(Console& console) { ShowList(console, VariableList); }
void ShowFormulaMenu(Console& console) { ShowList(console, FormulaList); }

void VariableEditScreen(Console& console, unsigned char name, ShortText& slot) {
  ShowEditScreen(console, VariableEdit, name, slot);
  EditValue(console, EditColumn, EditRow, EditorLength, slot, LabelColumn, LabelRow, name);
}

void FormulaEditScreen(Console& console, unsigned char name, ShortText& slot) {
  ShowEditScreen(console, FormulaEdit, name, slot);
  EditFormula(console, EditColumn, EditRow, EditorLength, slot, LabelColumn, LabelRow,
              name);
}

// Only this menu takes its letters in either case.
void VariableMenu(Console& console, ProgramState& state) {
  for (;;) {
    ShowVariableMenu(console);
    state.MenuKey = ' ';
    int key = ReadMenuKey(console);
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    state.MenuKey = static_cast<unsigned char>(key);
    if (state.MenuKey == 'I') return;
    if (state.MenuKey >= 'A' && state.MenuKey <= 'H') {
      VariableEditScreen(console, state.MenuKey, state.Variables[state.MenuKey - 'A']);
    }
  }
}

void FormulaMenu(Console& console, ProgramState& state) {
  for (;;) {
    ShowFormulaMenu(console);
    state.MenuKey = ' ';
    state.MenuKey = static_cast<unsigned char>(ReadMenuKey(console));
    if (state.MenuKey == '9') return;
    if (state.MenuKey >= '1' && state.MenuKey <= '8') {
      FormulaEditScreen(console, state.MenuKey, state.Formulas[state.MenuKey - '1']);
    }
  }
}

}  // namespace velmora
