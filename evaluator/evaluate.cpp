// Main-menu choice 5: evaluates the chosen formulas one after another, shows
// every stage of each, and on request appends a record to the results log.

#include <unistd.h>

#include <string>
#include <string_view>

#include "evaluator/evaluation.h"
#include "evaluator/file_lock.h"
#include "evaluator/safe_files.h"
#include "evaluator/screen_style.h"
#include "evaluator/velmora.h"
#include "evaluator/write_all.h"

namespace velmora {

using console::Console;

namespace {

constexpr int DialogueColour = colour::Yellow;
constexpr int FormulaQuestionRow = 8;
constexpr int SaveQuestionRow = 23;
constexpr int MoreQuestionRow = 24;
// Below both questions: no line of a result ever stands there, for the
// result's last line end leaves the cursor on a blank row, the screen
// scrolling first when that would be below the bottom row.
constexpr int LogFailureRow = console::ScreenRows;
constexpr std::string_view LogLineEnd = "\r\n";  // as every text file of the program

bool IsYesOrNo(int key) { return key == 'Y' || key == 'y' || key == 'N' || key == 'n'; }
bool IsYes(int key) { return key == 'Y' || key == 'y'; }

void QuestionTone(Console& console) { console.Tone(880, 50, console::ToneKind::Wait); }

// Asks until a digit from 1 to 8; a refused key clears the screen and asks
// again.
int AskFormulaNumber(Console& console) {
  int key = 0;
  while (key < '1' || key > '8') {
    QuestionTone(console);
    console.ClearWindow();
    console.MoveCursor(1, FormulaQuestionRow);
    console.Write("WHICH FORMULA DO YOU WISH TO EVALUATE (1-8)?");
    key = console.GetKey();
  }
  console.WriteCharacter(static_cast<unsigned char>(key));
  console.WriteLineEnd();
  return key - '0';
}

// Asks at the start of `row`, over whatever stands there, until y or n.
bool AskYes(Console& console, int row, std::string_view question) {
  int key;
  do {
    console.MoveCursor(1, row);
    console.Write(question);
    QuestionTone(console);
    key = console.GetKey();
  } while (!IsYesOrNo(key));
  return IsYes(key);
}

// Whether the log just opened as `descriptor` is this run's to write: the
// one it holds locked, or a new one in its place (the one it held was
// removed), whose lock it then takes and holds from here on. One that
// another velmora holds locked (started since, in this folder) is that
// one's, and its records are left alone. Where the file system keeps no
// locks, the log is written as before.
bool HoldsTheLog(ProgramState& state, int descriptor) {
  if (SameFileOpen(state.ResultsLogLock.get(), descriptor)) return true;
  switch (LockWithoutWaiting(descriptor)) {
    case LockOutcome::HeldElsewhere: return false;
    case LockOutcome::Unsupported: return true;
    case LockOutcome::Taken: break;
  }
  // The lock lasts while a descriptor of this open stays open.
  int held = ::dup(descriptor);
  if (held >= 0) state.ResultsLogLock = HeldDescriptor(held);
  return true;
}

// Runs the pipeline on formula `number` and shows each stage on a line of
// its own below the question; long lines wrap at column 80.
void ShowEvaluation(Console& console, ProgramState& state, int number) {
  Evaluation evaluation = EvaluateFormula(state, state.Formulas[number - 1]);
  for (const StageLine& line : evaluation.Lines()) {
    console.Write(line.label);
    console.WriteLine(line.text);
  }
}

// Appends the record whole or not at all: a write that fails part-way is
// taken back, with signals held so that an ending one cannot come between.
// A log removed since start is created again; one that is no longer a file
// the log may be (a FIFO, a device but /dev/null, another user's link) is
// refused. False when the record could not be written.
bool AppendToResultsLog(ProgramState& state, const std::string& record) {
  ResultsLogFile log = OpenResultsLog(true);
  if (log.descriptor < 0) return false;
  if (log.regular && !HoldsTheLog(state, log.descriptor)) {
    ::close(log.descriptor);
    return false;
  }
  SignalsHeld held;
  bool written = WriteAll(log.descriptor, record);
  if (!written) {
    // Should taking the part back fail too, there is nothing left to try.
    [[maybe_unused]] int ignored = ftruncate(log.descriptor, log.size);
  }
  if (close(log.descriptor) != 0) written = false;
  return written;
}

void SaveResults(Console& console, ProgramState& state, int number) {
  if (AppendToResultsLog(state, ResultsLogRecord(state, number, LogLineEnd))) return;
  // The user's unsaved variables and formulas matter more than the log, so
  // the program goes on.
  console.MoveCursor(1, LogFailureRow);
  console.Write("RESULTS LOG velmora.out CANNOT BE WRITTEN!");
  FailureTone(console);
}

}  // namespace

void EvaluateFormulas(Console& console, ProgramState& state) {
  console.ClearWindow();
  console.SetColour(DialogueColour);
  do {
    int number = AskFormulaNumber(console);
    ShowEvaluation(console, state, number);
    if (AskYes(console, SaveQuestionRow, "Do you wish to save the results (y/n)?")) {
      SaveResults(console, state, number);
    }
  } while (AskYes(console, MoreQuestionRow, "Do you want to Evaluate more Formulas (y/n)?"));
}

}  // namespace velmora
