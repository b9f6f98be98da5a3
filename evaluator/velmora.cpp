#include "evaluator/velmora.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "evaluator/file_lock.h"
#include "evaluator/load_save.h"
#include "evaluator/safe_files.h"
#include "evaluator/screen_style.h"

namespace velmora {

using console::Console;

namespace {

// Who holds the results log: another velmora, as a rule.
std::string HolderOf(int descriptor) {
  std::optional<pid_t> holder = FlockHolder(descriptor);
  if (!holder) return "another program";
  std::string pid = "(pid " + std::to_string(*holder) + ")";
  if (ProcessName(*holder) == std::optional<std::string>("velmora")) return "another velmora " + pid;
  return "another program " + pid;
}

// Every run starts with an empty results log, so nothing an earlier run
// wrote survives. A log that cannot be created stops the program before the
// menu: the evaluate command could not keep its records. Only a regular file
// is emptied; /dev/null stays as it is. Another velmora running in this
// folder holds its log locked until it ends: this one then stops before it
// empties anything. The log stays open, and locked, for the whole run; where
// the file system keeps no locks it is emptied as before.
void CreateEmptyResultsLog(Console& console, ProgramState& state) {
  ResultsLogFile log = OpenResultsLog(false);
  if (log.descriptor < 0) console.Stop(log.code, log.reason);
  HeldDescriptor held(log.descriptor);
  if (log.regular && LockWithoutWaiting(held.get()) == LockOutcome::HeldElsewhere) {
    console.Stop(console::AccessDenied,
                 std::string(ResultsLogName) + " is in use by " + HolderOf(held.get()));
  }
  if (log.regular && ::ftruncate(held.get(), 0) != 0) {
    int error = errno;
    console.Stop(console::ErrorFromErrno(error, console::DiskWriteError),
                 std::string("cannot empty ") + ResultsLogName + ": " + std::strerror(error));
  }
  state.ResultsLogLock = std::move(held);
}

}  // namespace

void StartUp(Console& console, ProgramState& state) {
  for (ShortText& variable : state.Variables) variable = StartVariable;
  for (state.CharIndex = 1; state.CharIndex <= FormulaCount; ++state.CharIndex) {
    state.Formulas[state.CharIndex - 1] = StartFormula;
  }
  state.MenuKey = ' ';
  CreateEmptyResultsLog(console, state);
}

void ShowMainMenu(Console& console) {
  console.ClearWindow();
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
    console.Stop(console::OutOfMemory, console::OutOfMemoryReason);
  }
}

}  // namespace velmora
