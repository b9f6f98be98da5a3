/*
 * Evaluates a run's formulas and prints their answers. RunScreenless builds one Printer, whose
 * ProgramState takes the run's variables and formulas once and then serves each evaluation in
 * turn. Formulas come from the run's stored ones when none is given, otherwise from the given
 * list, where an entry for standard input is worked through line by line before the next entry.
 * One counter numbers them across these sources, and Finish, called last, yields the exit status.
 */
#include "evaluator/screenless.h"

#include <cstring>
#include <new>

#include "console/errors.h"
#include "evaluator/evaluation.h"

namespace velmora {

using console::LineOutput;

namespace {

// The record's lines as they are, each ended by LF for LineOutput.
void PrintRecord(LineOutput& output, std::string_view record) {
  // The record must end in LF: for a rest without one, find gives npos, end + 1 wraps to 0 and the
  // rest would never shrink.
  while (!record.empty()) {
    std::size_t end = record.find('\n');
    output.Line(record.substr(0, end));
    record.remove_prefix(end + 1);
  }
}

class Printer {
 public:
  Printer(const ScreenlessRun& run, const console::StandardStreams& streams)
      : run_(run), output_(streams) {
    std::copy(run.variables.begin(), run.variables.end(), state_.Variables.begin());
    std::copy(run.formulas.begin(), run.formulas.end(), state_.Formulas.begin());
  }

  console::RunOutput& output() { return output_; }
  LineOutput& answers() { return output_.answers(); }

  // Evaluates formula `number`; `source` names it in a failure's message.
  void Evaluate(const ShortText& formula, int number, std::string_view source) {
    CallCheck check{run_.verifiedBy, {}};
    Evaluation evaluation = EvaluateFormula(state_, formula, check.engine ? &check : nullptr);
    if (run_.stages) {
      for (const StageLine& line : evaluation.Lines()) answers().Line(line.label, line.text);
    }
    // Reads state_ as EvaluateFormula left it, so it must follow that call. With stages set too,
    // the record comes after the stage lines and the bare value is left out.
    if (run_.record) PrintRecord(answers(), ResultsLogRecord(state_, number, "\n"));
    if (!run_.stages && !run_.record) answers().Line(state_.ResultText);
    std::string message(source);
    message.append(": ");
    if (!check.disagreement.empty()) {
      output_.Fail(message.append(check.disagreement));
    } else if (evaluation.Failed()) {
      message.append(evaluation.Failure().label);
      output_.Fail(message.append(evaluation.Failure().text.view()));
    }
  }

  // A line that is not evaluated still has its value's line, an empty one.
  void Refuse(std::string_view message) {
    if (!run_.stages && !run_.record) answers().Line("");
    output_.Fail(message);
  }

 private:
  // Held by reference, so the run must outlive the Printer.
  const ScreenlessRun& run_;
  console::RunOutput output_;
  ProgramState state_;
};

// Every line of standard input as a formula typed in the formula editor.
void EvaluateInputLines(Printer& printer, const console::StandardStreams& streams, int& number) {
  console::LineInput input(streams.input);
  console::InputLine line;
  // Failed is tested before Next, so no further input is read once the answers have failed.
  while (!printer.answers().Failed() && input.Next(line, printer.answers())) {
    ++number;
    std::string source = "line " + std::to_string(input.LineNumber());
    TypedText typed = FormulaAsTyped(line.text);
    // What is left of a cut line may pass by itself, so it is marked too long to be refused below;
    // a line already refused keeps its own reason.
    if (typed.Accepted() && line.cut) typed.tooLong = true;
    if (typed.Accepted()) {
      printer.Evaluate(typed.text, number, source);
    } else {
      printer.Refuse(TypedRefusal(source, "formula", typed));
    }
  }
  if (input.Error() != 0) {
    printer.output().Fail(std::string("standard input: ") + std::strerror(input.Error()));
  }
}

}  // namespace

std::string TypedRefusal(std::string_view what, std::string_view editor,
                         const TypedText& typed) {
  std::string message(what);
  message.append(": ");
  // A refused character is reported ahead of the length when both apply.
  if (!typed.refused.empty()) {
    message.append("the ").append(editor).append(" editor takes no '");
    message.append(typed.refused).append("'");
  } else {
    message.append("longer than the ").append(std::to_string(EditorLength));
    message.append(" characters the ").append(editor).append(" editor takes");
  }
  return message;
}

int RunScreenless(const ScreenlessRun& run, const console::StandardStreams& streams) {
  // Declared outside the try, so that the handler and Finish can still reach its output.
  Printer printer(run, streams);
  try {
    int number = 0;
    if (run.given.empty()) {
      for (const ShortText& formula : run.formulas) {
        ++number;
        printer.Evaluate(formula, number, "formula " + std::to_string(number));
      }
    }
    for (const GivenFormula& given : run.given) {
      if (printer.answers().Failed()) break;
      if (given.fromInput) {
        EvaluateInputLines(printer, streams, number);
      } else {
        ++number;
        printer.Evaluate(given.text, number, "formula " + std::to_string(number));
      }
    }
  } catch (const std::bad_alloc&) {
    printer.output().Fail(console::OutOfMemoryReason);
  }
  return printer.output().Finish();
}

}  // namespace velmora
