#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "evaluator/file_lock.h"
#include "evaluator/text_stack.h"
#include "text/short_text.h"

namespace velmora {

// The file every run starts empty and the evaluate command appends to.
inline constexpr const char* ResultsLogName = "velmora.out";

inline constexpr std::size_t VariableCount = 8;  // A to H
inline constexpr std::size_t FormulaCount = 8;   // 1 to 8

// What every variable and every formula holds at start.
inline constexpr const char* StartVariable = "?";
inline constexpr const char* StartFormula = "???";

// The program-wide state: set at start-up, read and written by the
// commands, alive until the program stops. The working items that start
// value-initialised are set before they are read.
struct ProgramState {
  TextStack Stack;
  // The position of the translations' character loops, which nothing reads
  // once they are done.
  std::uint8_t CharIndex{};
  std::uint8_t CurrentPrecedence{};
  ShortText CurrentFormula;
  ShortText RpnText;
  ShortText ResultText;  // the call text, then the value of the formula
  ShortText LeftOperand;
  ShortText RightOperand;
  bool TranslationValid = false;
  std::array<ShortText, VariableCount> Variables;
  std::array<ShortText, FormulaCount> Formulas;
  unsigned char MenuKey = ' ';  // the name of the item being edited
  std::uint8_t MenuChoice{};
  // velmora.out as start-up emptied it, open and locked for the whole run,
  // so that another velmora in this folder leaves it alone.
  HeldDescriptor ResultsLogLock;
};

// Runs velmora on the console: start-up, then the main menu's key loop
// until choice 6 ends the program with status 0.
[[noreturn]] void RunVelmora(console::Console& console);

// Steps of the run, for tests.
void StartUp(console::Console& console, ProgramState& state);
void ShowMainMenu(console::Console& console);

// The commands of the main menu (load and save: load_save.h).
void VariableMenu(console::Console& console, ProgramState& state);
void FormulaMenu(console::Console& console, ProgramState& state);
void EvaluateFormulas(console::Console& console, ProgramState& state);

}  // namespace velmora
