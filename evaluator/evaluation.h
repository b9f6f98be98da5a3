#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "evaluator/formula_pipeline.h"
#include "evaluator/velmora.h"
#include "text/short_text.h"

// The texts of one evaluation, made once for both faces of velmora: the
// lines the evaluate screen writes below its question (which it wraps at
// column 80) and the record the results log holds, which the screenless
// face prints as they are, one line each.

namespace velmora {

// The label of the value's line; a formula whose value is "bad" fails with
// this line as its message.
inline constexpr std::string_view ValueLabel = "RPN EVALUATION=";

// One line below the question: a label and the text behind it (either may
// be empty).
struct StageLine {
  std::string_view label;
  ShortText text;
};

// A formula writes at most this many lines: the formula or INFIX= and RPN=,
// one translation message, BIGNUM FORMAT=, one length message, the value and
// its length.
inline constexpr std::size_t MostStageLines = 7;

struct Evaluation {
  static constexpr std::size_t NoFailure = MostStageLines;

  std::array<StageLine, MostStageLines> lines;
  std::size_t lineCount = 0;
  // The line that says why the formula failed: the unbalanced parentheses,
  // the invalid RPN, or a value of "bad"; NoFailure when it did not.
  std::size_t failureLine = NoFailure;

  std::span<const StageLine> Lines() const { return {lines.data(), lineCount}; }
  bool Failed() const { return failureLine != NoFailure; }
  const StageLine& Failure() const { return lines[failureLine]; }
};

// Runs the formula pipeline on `formula` as the evaluate command does: it
// becomes state.CurrentFormula, and RpnText and ResultText are left as the
// screen shows them (ResultText the value). The stack is empty before and
// after. With `check`, every library call of the evaluation is checked
// (EvaluateRpn); the lines stay as they are.
Evaluation EvaluateFormula(ProgramState& state, const ShortText& formula,
                           CallCheck* check = nullptr);

// The record of the evaluation just made of formula `number`, each line
// ended by `lineEnd`: the formula, each variable it names once (in the
// order of first mention, under its upper-case letter), the value, and two
// empty lines. The formula "bad" lists no variables.
std::string ResultsLogRecord(const ProgramState& state, int number, std::string_view lineEnd);

}  // namespace velmora
