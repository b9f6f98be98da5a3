/*
 * Turns a parsed command line into a ScreenlessRun and starts it. ReadRequest collects the
 * options, checks how they combine, reads the values file and then applies the operands, and the
 * first step that fails leaves its reason in the request's refusal. The helpers report the same
 * way, returning an empty string for success. RunFromCommandLine evaluates only when there is no
 * refusal.
 */
#include "evaluator/screenless_options.h"

#include <unistd.h>

#include <optional>
#include <string>

#include "console/line_streams.h"
#include "evaluator/load_save.h"
#include "evaluator/screenless.h"

namespace velmora {

namespace {

// The enumerators must keep the order of ScreenlessOptions, because ReadRequest compares
// given.option with them; the assertion below checks only the count.
enum OptionIndex : std::size_t { Evaluate, Values, Stages, Record, Verify };
static_assert(std::size(ScreenlessOptions) == Verify + 1);

constexpr std::string_view StandardInput = "-";

// The run, or why the command line is refused.
struct Request {
  ScreenlessRun run;
  // Empty when the run may start; otherwise run may be only partly filled in.
  std::string refusal;
};

// NAME=VALUE: a variable's letter in either case and a value the value
// editor takes.
std::string SetVariable(ScreenlessRun& run, const std::string& operand) {
  std::size_t equals = operand.find('=');
  if (equals == std::string::npos) return operand + ": not NAME=VALUE";
  // Clearing bit 0x20 turns 'b' (0x62) into 'B' (0x42). A name that is not exactly one character,
  // as in "AB=1" or "=1", becomes 0 and fails the range test below.
  char name = equals == 1 ? static_cast<char>(operand[0] & ~0x20) : 0;
  if (name < 'A' || name > 'H') return operand + ": a variable is named A to H";
  TypedText value = ValueAsTyped(std::string_view(operand).substr(equals + 1));
  if (!value.Accepted()) return TypedRefusal(operand, "value", value);
  run.variables[static_cast<std::size_t>(name - 'A')] = value.text;
  return "";
}

std::string ReadValuesFile(ScreenlessRun& run, const std::string& name) {
  bool standardInput = name == StandardInput;
  SavedFileRead read = standardInput ? ReadSavedValues(STDIN_FILENO) : ReadSavedFile(name);
  if (!read.items) return (standardInput ? "standard input" : name) + ": " + read.refusal;
  // The items hold the variables first, then the formulas, so items[VariableCount] becomes formula
  // 1. Nothing is copied until the read has succeeded.
  std::copy(read.items->begin(), read.items->begin() + VariableCount, run.variables.begin());
  std::copy(read.items->begin() + VariableCount, read.items->end(), run.formulas.begin());
  return "";
}

Request ReadRequest(const console::CommandLineAnswer& answer) {
  Request request;
  ScreenlessRun& run = request.run;
  // Points into answer.options. The file is only noted here and read after the checks below, so a
  // refused combination consumes no standard input.
  const std::string* file = nullptr;
  bool formulasFromInput = false;
  for (const console::GivenOption& given : answer.options) {
    switch (given.option) {
      case Evaluate:
        if (given.value == StandardInput) {
          // A placeholder that keeps the place of the input's lines among the other -e formulas;
          // the lines themselves are read during the run.
          run.given.push_back({"", true});
          formulasFromInput = true;
        } else if (TypedText formula = FormulaAsTyped(given.value); formula.Accepted()) {
          run.given.push_back({formula.text, false});
        } else {
          request.refusal = TypedRefusal("-e " + given.value, "formula", formula);
          return request;
        }
        break;
      case Values:
        if (file != nullptr) {
          request.refusal = "-f given twice";
          return request;
        }
        file = &given.value;
        break;
      case Stages: run.stages = true; break;
      case Record: run.record = true; break;
      // The engines agree on every call velmora makes, so only the time a
      // run takes tells this table from the fast engine's.
      case Verify: run.verifiedBy = &decarith::ReferenceTable<decarith::Edition::Limb>; break;
    }
  }
  // Both would read the same descriptor. Either one alone may use it, as in -f - with -e A.
  if (file != nullptr && *file == StandardInput && formulasFromInput) {
    request.refusal = "standard input cannot give both the file and the formulas";
    return request;
  }
  // Operands, stages, record or verify alone name no formula, so A=2 by itself is refused here.
  if (file == nullptr && run.given.empty()) {
    request.refusal = "nothing to evaluate: give -e FORMULA or -f FILE";
    return request;
  }
  // The file first, so that the operands override its variables.
  if (file != nullptr) request.refusal = ReadValuesFile(run, *file);
  for (const std::string& operand : answer.operands) {
    // Tested before each operand, so a success cannot overwrite the refusal of the file or of an
    // earlier operand. For a repeated name the last value stays: A=1 A=2 leaves 2.
    if (!request.refusal.empty()) break;
    request.refusal = SetVariable(run, operand);
  }
  return request;
}

}  // namespace

int RunFromCommandLine(const console::CommandLineAnswer& answer,
                       const console::ProgramAbout& about) {
  Request request = ReadRequest(answer);
  if (!request.refusal.empty()) {
    return console::PrintAnswer(console::RefuseCommandLine(about, request.refusal), about);
  }
  console::StandardStreams streams{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO,
                                   console::LocaleIsUtf8(), about.name};
  return RunScreenless(request.run, streams);
}

}  // namespace velmora
