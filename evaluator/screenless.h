#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_streams.h"
#include "decimal/decarith.h"
#include "evaluator/editors.h"
#include "evaluator/velmora.h"
#include "text/short_text.h"

// velmora without a screen: the formulas a command line gives are
// evaluated by the evaluate command's own steps, and what its screen shows
// is printed on standard output, one line each. No terminal, no key, no
// tone, and no results log.

namespace velmora {

// A formula the run is given, in order.
struct GivenFormula {
  ShortText text;          // as the formula editor stores it
  bool fromInput = false;  // the lines of standard input, each in turn, stand here
};

// What a screenless run is to do, once its command line has been read.
struct ScreenlessRun {
  ScreenlessRun() {
    variables.fill(StartVariable);
    formulas.fill(StartFormula);
  }
  std::array<ShortText, VariableCount> variables;
  std::array<ShortText, FormulaCount> formulas;  // evaluated 1 to 8 when none is given
  std::vector<GivenFormula> given;
  bool stages = false;  // print the lines the evaluate screen writes below its question
  bool record = false;  // print the record the results log holds
  // --verify: the engine every library call is made on again (the reference
  // engine's table), or none.
  const decarith::OperationTable* verifiedBy = nullptr;
};

// Evaluates the formulas and prints, for each, its value (the text behind
// "RPN EVALUATION="), or with `stages` and `record` those lines instead.
// The status: 0 when every formula gave its value, 1 when one failed, a
// line of standard input was refused or the output could not be written,
// each said in one line on standard error. A failed formula still prints
// what the screen shows for it, so that every formula has its value's line.
// With `verifiedBy`, a formula one of whose calls the two engines answer
// differently fails too: its line names the first such call and both
// answers, in place of any other failure of the formula.
int RunScreenless(const ScreenlessRun& run, const console::StandardStreams& streams);

// Why a value or formula given whole is refused, in one line, after
// `what` ("the value of A", "formula 2"): its first refused character, or
// its length.
std::string TypedRefusal(std::string_view what, std::string_view editor,
                         const TypedText& typed);

}  // namespace velmora
