#include "evaluator/velmora.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "evaluator/load_save.h"
#include "evaluator/safe_files.h"
#include "evaluator/screen_style.h"

namespace velmora {

using console::Console;

namespace {

// Every run starts with an empty results log, so nothing an earlier run
// wrote survives. A log that cannot be created stops the program before the
// menu: the evaluate command could not keep its records. Only a regular file
// is emptied; /dev/null stays as it is.
void CreateEmptyResultsLog(Console& console) {
  ResultsLogFile log = OpenResultsLog(false);
  if (log.descriptor < 0) console.Stop(log.code, log.reason);
  if (log.regular && ::ftruncate(log.descriptor, 0) != 0) {
    int error = errno;
    ::close(log.descriptor);
    console.Stop(console::ErrorFromErrno(error, console::DiskWriteError),
                 std::string("cannot empty ") + ResultsLogName + ": " + std::strerror(error));
  }
  if (::close(log.descriptor) != 0) {
    int error = errno;
    console.Stop(console::ErrorFromErrno(error, console::DiskWriteError),
                 std::string("cannot close ") + ResultsLogName + ": " + std::strerror(error));
  }
}

}  // namespace

void StartUp(Console& console, ProgramState& state) {
  for (ShortText& variable : state.Variables) variable = "?";
  for (state.CharIndex = 1; state.CharIndex <= FormulaCount; ++state.CharIndex) {
    state.Formulas[state.CharIndex - 1] = "???";
  }
  state.MenuKey = ' ';
  CreateEmptyResultsLog(console);
}

void ShowMainMenu(Console& console) {
  console.ClearWindow();
  console.HighIntensity();
  console.SetColour(colour::White);
  console.WriteAt(15, TitleRow, "velmora");
  console.LowIntensity();
  console.WriteAt(28, 10, "1---Set VARIABLE Values.");
  console.WriteAt(29, 11, "2---Set FORMULA Values.");
  console.WriteAt(29, 12, "3---LOAD Saved Values.");
  console.WriteAt(28, 13, "4---SAVE Current Values.");
  console.WriteAt(22, 14, "5---EVALUATE Formulas & Expressions.");
  console.WriteAt(36, 15, "6---STOP!");
  console.MoveCursor(15, BottomRow);
  console.SetColour(colour::BlinkingYellow);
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
