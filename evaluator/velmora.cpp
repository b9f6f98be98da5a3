#include "evaluator/velmora.h"

#include <cerrno>
#include <cstdio>
#include <new>

namespace velmora {

using console::Console;

namespace {

// Every run starts with an empty results log, so nothing an earlier run
// wrote survives. A log that cannot be created stops the program before the
// menu: the evaluate command could not keep its records.
void CreateEmptyResultsLog(Console& console) {
  std::FILE* log = std::fopen(ResultsLogName, "wb");
  if (log == nullptr) {
    console.Stop(console::ErrorFromErrno(errno, console::AccessDenied));
  }
  if (std::fclose(log) != 0) {
    console.Stop(console::ErrorFromErrno(errno, console::DiskWriteError));
  }
}

}  // namespace

void StartUp(Console& console, ProgramState& state) {
  for (ShortText& variable : state.Variables) variable = "?";
  for (state.CharIndex = 1; state.CharIndex <= 8; ++state.CharIndex) {
    state.Formulas[state.CharIndex - 1] = "???";
  }
  state.MenuKey = ' ';
  CreateEmptyResultsLog(console);
}

void ShowMainMenu(Console& console) {
  console.ClearWindow();
  console.HighIntensity();
  console.SetColour(15);
  console.WriteAt(15, 1, "velmora");
  console.LowIntensity();
  console.WriteAt(28, 10, "1---Set VARIABLE Values.");
  console.WriteAt(29, 11, "2---Set FORMULA Values.");
  console.WriteAt(29, 12, "3---LOAD Saved Values.");
  console.WriteAt(28, 13, "4---SAVE Current Values.");
  console.WriteAt(22, 14, "5---EVALUATE Formulas & Expressions.");
  console.WriteAt(36, 15, "6---STOP!");
  console.MoveCursor(15, 25);
  console.SetColour(142);
  console.Write("ENTER NUMBDR WHICH CORRESPONDS TO CHOICE YOU WANT>");
}

void RunVelmora(Console& console) {
  ProgramState state;
  try {
    StartUp(console, state);
    for (;;) {
      ShowMainMenu(console);
      console.Tone(880, 20, console::ToneKind::Wait);
      state.MenuKey = static_cast<unsigned char>(console.GetKey());
      state.MenuChoice = static_cast<std::uint8_t>(state.MenuKey - 48);
      switch (state.MenuChoice) {
        case 1: VariableMenu(console, state); break;
        case 2: FormulaMenu(console, state); break;
        case 3: LoadValues(console, state); break;
        case 4: SaveValues(console, state); break;
        case 5: EvaluateFormulas(console, state); break;
        case 6: console.Exit(0);
        default: break;
      }
      state.MenuKey = ' ';
    }
  } catch (const std::bad_alloc&) {
    console.Stop(console::OutOfMemory);
  }
}

}  // namespace velmora
