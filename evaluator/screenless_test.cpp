// velmora's two faces on one table of states: what the screenless run
// prints for each formula must be what the evaluate dialogue shows on the
// scripted terminal for the same variables and formulas, written onto a
// screen of its own; its records must be the results log's, and its
// failures the screen's messages.

#include "evaluator/screenless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/scripted_terminal.h"
#include "decimal/decarith.h"
#include "tests/support/memory_file.h"
#include "tests/support/short_memory.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"
#include "tests/support/unprivileged.h"

namespace {

using testing_support::MemoryFile;

constexpr const char* FormulaQuestion = "WHICH FORMULA DO YOU WISH TO EVALUATE (1-8)?";
constexpr const char* Woops = "Woops!  Parantheses aren't balanced---I can't evaluate this.";
constexpr const char* InvalidRpn = "Invalid RPN expression---Translation in error.";
constexpr const char* BadValue = "RPN EVALUATION=bad";
constexpr int LastRowBelowTheQuestion = 22;  // the save question is written on row 23

std::string Repeated(std::string_view text, int count) {
  std::string repeated;
  for (int time = 0; time < count; ++time) repeated += text;
  return repeated;
}

// A/B/C/... with `operands` operands, A to H in turn.
std::string Divisions(int operands) {
  std::string formula = "A";
  for (int operand = 1; operand < operands; ++operand) {
    formula += '/';
    formula += static_cast<char>('A' + operand % 8);
  }
  return formula;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// A state of the variables and formulas; those not named keep their start
// values, "?" and "???".
struct FacesCase {
  const char* name;
  std::vector<std::pair<char, std::string>> variables;
  std::vector<std::string> formulas;  // from formula 1 on, as stored ("²" is \xFD, "½" \xAB)
  friend std::ostream& operator<<(std::ostream& out, const FacesCase& c) { return out << c.name; }
};

const FacesCase FacesCases[] = {
    {"StartValues", {}, {}},
    {"EveryOperator",
     {{'A', "2"}, {'B', "3"}, {'C', "4"}, {'D', "-1.5"}},
     {"A+B*C", "C-A/B", "A!+C!", "B\xFD-D\xFD", "\xAB(A+B)/C\xFD", "(a+b)*c-d", "\xAB\xAB" "A*B!/C",
      "AB"}},
    // One-operand operators in front of their operand, behind it, and both.
    {"OneOperandOperators",
     {{'A', "3"}, {'B', "16"}, {'C', "2"}},
     {"\xAB\xAB" "B", "A+\xAB\xAB" "B", "\xAB" "A\xFD", "A!\xFD", "A\xAB+B\xFD", "\xAB(A+B)/C\xFD",
      "C\xFD!\xAB", "\xAB\xAB\xAB" "B!"}},
    {"EachFailure",
     {{'A', "2"}, {'B', "3"}, {'D', "0"}},
     {"(A+B", "A+B)", "-A", "A/D", "E+A", "*", "bad", ")("}},
    {"BytesOnlyAFileHolds",
     {{'A', "1 2"}, {'B', "x"}, {'C', "\xFD\x01\t"}},
     {"C/A - B", "x+I", "a+2", "A+B", "C", "9!", "ABC", "A\xAB" "B"}},
    {"LongValues",
     {{'A', std::string(255, '9')},
      {'B', "." + std::string(254, '1')},
      {'C', "-" + std::string(254, '7')},
      {'D', std::string(200, '1')}},
     {"A+B", "A*A", "\xAB" "A", "A-C", "B/A", "B\xFD", "A", Repeated("D+", 127) + "D"}},
    {"CallTextCutAt255",
     {{'A', "1"}, {'B', "2"}, {'C', "4"}, {'D', "8"}, {'E', "16"}, {'F', "32"}, {'G', "64"},
      {'H', "128"}},
     {Divisions(12), Divisions(13), Repeated("A+", 40) + "A", "A" + std::string(51, '!'),
      "\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB"
      "\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB\xAB"
      "H",
      "H\xFD\xFD\xFD\xFD", "(A+B)*(C+D)/(E-F)*(G+H)", "-(A)"}},
};

class FacesTest : public ::testing::TestWithParam<FacesCase> {
 protected:
  FacesTest() {
    velmora::StartUp(console, state);
    for (const auto& [name, value] : GetParam().variables) {
      state.Variables[name - 'A'] = ShortText(value);
      run.variables[name - 'A'] = ShortText(value);
    }
    for (std::size_t formula = 0; formula < GetParam().formulas.size(); ++formula) {
      state.Formulas[formula] = ShortText(GetParam().formulas[formula]);
      run.formulas[formula] = ShortText(GetParam().formulas[formula]);
    }
  }

  // The dialogue evaluates formulas 1 to 8 in turn and saves each record.
  void RunDialogue() {
    std::string keys;
    for (char number = '1'; number <= '8'; ++number) keys += std::string(1, number) + "yy";
    keys.back() = 'n';
    terminal.Type(keys);
    velmora::EvaluateFormulas(console, state);
    ASSERT_EQ(terminal.KeysLeft(), 0u);
  }

  // The screen at the save question of formula `number`.
  const console::Screen& DialogueScreen(int number) const {
    return terminal.ScreensAtKeys().at(static_cast<std::size_t>(3 * (number - 1) + 1));
  }

  struct Printed {
    int status;
    std::string output;
    std::string error;
  };

  Printed RunScreenless(const velmora::ScreenlessRun& asked, std::string_view input = "") {
    MemoryFile in(input), out, err;
    console::StandardStreams streams{in.descriptor(), out.descriptor(), err.descriptor(), false,
                                     "velmora"};
    int status = velmora::RunScreenless(asked, streams);
    return {status, out.Content(), err.Content()};
  }

  // The screenless run's stages of one formula, written below the question
  // on a screen of their own.
  console::Screen ScreenlessScreen(int number) {
    velmora::ScreenlessRun one = run;
    one.given = {{run.formulas[number - 1], false}};
    one.stages = true;
    console::Screen screen;
    screen.MoveCursor(1, 8);
    screen.Write(std::string(FormulaQuestion) + static_cast<char>('0' + number));
    screen.WriteLineEnd();
    for (const std::string& line : Lines(RunScreenless(one).output)) {
      screen.Write(line);
      screen.WriteLineEnd();
    }
    return screen;
  }

  // The first failure message the dialogue showed for formula `number`.
  std::string ScreenFailure(int number) const {
    for (int row = 9; row <= LastRowBelowTheQuestion; ++row) {
      for (const char* message : {Woops, InvalidRpn, BadValue}) {
        if (DialogueScreen(number).Row(row) == Padded(message)) return message;
      }
    }
    return "";
  }

  testing_support::TemporaryCurrentDirectory directory;
  console::ScriptedTerminal terminal;
  console::Console console{terminal};
  velmora::ProgramState state;
  velmora::ScreenlessRun run;
};

TEST_P(FacesTest, PrintsWhatTheDialogueShows) {
  RunDialogue();
  for (int number = 1; number <= 8; ++number) {
    SCOPED_TRACE("formula " + std::to_string(number));
    console::Screen printed = ScreenlessScreen(number);
    for (int row = 1; row <= LastRowBelowTheQuestion; ++row) {
      EXPECT_EQ(printed.Row(row), DialogueScreen(number).Row(row)) << "row " << row;
    }
  }

  // The file's eight formulas, as with -f and no -e.
  velmora::ScreenlessRun records = run;
  records.record = true;
  std::string log = testing_support::ReadBytes("velmora.out");
  std::erase(log, '\r');
  Printed printed = RunScreenless(records);
  EXPECT_EQ(printed.output, log);

  std::string failures;
  for (int number = 1; number <= 8; ++number) {
    std::string failure = ScreenFailure(number);
    if (!failure.empty()) failures += "velmora: formula " + std::to_string(number) + ": " + failure + "\n";
  }
  EXPECT_EQ(printed.error, failures);
  EXPECT_EQ(printed.status, failures.empty() ? 0 : 1);
}

// The value alone is the text behind RPN EVALUATION=, one line a formula.
TEST_P(FacesTest, PrintsEachValueOnALineOfItsOwn) {
  std::string values;
  for (int number = 1; number <= 8; ++number) {
    velmora::ScreenlessRun one = run;
    one.given = {{run.formulas[number - 1], false}};
    one.stages = true;
    for (const std::string& line : Lines(RunScreenless(one).output)) {
      if (line.starts_with("RPN EVALUATION=")) values += line.substr(15) + "\n";
    }
  }
  EXPECT_EQ(RunScreenless(run).output, values);
}

// Every call made again on the reference engine: the engines agree, so the
// run prints and says what it does without the check.
TEST_P(FacesTest, VerifiedByTheReferenceEngineGivesTheSame) {
  for (bool stages : {false, true}) {
    SCOPED_TRACE(stages ? "with the stages" : "the values");
    velmora::ScreenlessRun plain = run;
    plain.stages = stages;
    velmora::ScreenlessRun verified = plain;
    verified.verifiedBy = &decarith::ReferenceTable<decarith::Edition::Limb>;
    Printed expected = RunScreenless(plain);
    Printed printed = RunScreenless(verified);
    EXPECT_EQ(printed.output, expected.output);
    EXPECT_EQ(printed.error, expected.error);
    EXPECT_EQ(printed.status, expected.status);
  }
}

// A formula as a person types it: "²" as s, "½" as r; empty when no editor
// takes it so.
std::string Typed(std::string formula) {
  std::replace(formula.begin(), formula.end(), '\xFD', 's');
  std::replace(formula.begin(), formula.end(), '\xAB', 'r');
  if (formula.find_first_not_of("!()*+-/ABCDEFGHabcdefghrs") != std::string::npos) return "";
  return formula;
}

// The states whose eight formulas can all be typed.
std::vector<FacesCase> TypeableCases() {
  std::vector<FacesCase> typeable;
  for (const FacesCase& state : FacesCases) {
    if (state.formulas.size() == 8 &&
        std::all_of(state.formulas.begin(), state.formulas.end(),
                    [](const std::string& formula) { return !Typed(formula).empty(); })) {
      typeable.push_back(state);
    }
  }
  return typeable;
}

using TypedFacesTest = FacesTest;

// The formulas typed, one a line with CR LF, through -e -: the same records
// as the file's, numbered by their lines.
TEST_P(TypedFacesTest, GiveTheRecordsOfTheFilesFormulas) {
  std::string typed;
  for (const ShortText& formula : run.formulas) typed += Typed(std::string(formula.view())) + "\r\n";
  velmora::ScreenlessRun fromFile = run;
  fromFile.record = true;
  velmora::ScreenlessRun fromInput = fromFile;
  fromInput.given = {{"", true}};
  Printed printed = RunScreenless(fromInput, typed);
  Printed expected = RunScreenless(fromFile);
  EXPECT_EQ(printed.output, expected.output);
  EXPECT_EQ(printed.status, expected.status);
  std::string error = expected.error;
  for (std::size_t at = 0; (at = error.find("formula ", at)) != std::string::npos;) {
    error.replace(at, 8, "line ");
  }
  EXPECT_EQ(printed.error, error);
}

std::string CaseName(const ::testing::TestParamInfo<FacesCase>& state) {
  return state.param.name;
}

// --verify against stand-ins for the reference engine, each answering one
// operation wrong: the formula that makes the call fails, its message names
// the first such call with both answers, and its value is the fast
// engine's, as without the check.
struct StandIn {
  const char* formula;
  decarith::OperationTable engine;
  // What the message names: the call, the fast engine's answer, the stand-in's.
  std::string call;
  std::string fast;
  std::string standIn;
};

constexpr decarith::OperationTable Fast = decarith::FastTable<decarith::Edition::Limb>;
constexpr decarith::OperationTable PlusSubtracts = [] {
  decarith::OperationTable table = Fast;
  table.PLUS = Fast.MINUS;
  return table;
}();

const StandIn StandIns[] = {
    {"A+B", PlusSubtracts, "PLUS(2,3,FALSE)", "5", "-1"},
    {"A-B", [] { auto t = Fast; t.MINUS = Fast.PLUS; return t; }(), "MINUS(2,3,FALSE)", "-1", "5"},
    {"A*B", [] { auto t = Fast; t.TIMES = Fast.PLUS; return t; }(), "TIMES(2,3,FALSE)", "6", "5"},
    {"B/A",
     [] {
       auto t = Fast;
       t.DIVIDE = [](ShortText a, ShortText b, bool knownValid, bool integerOnly) {
         return limb::DIVIDE(a, b, knownValid, !integerOnly);
       };
       return t;
     }(),
     "DIVIDE(3,2,FALSE,FALSE)", "1.5", "1"},
    {"B!", [] { auto t = Fast; t.FAC = Fast.SQUARE; return t; }(), "FAC(3)", "6", "9"},
    {"Bs", [] { auto t = Fast; t.SQUARE = Fast.FAC; return t; }(), "SQUARE(3)", "9", "6"},
    {"rC", [] { auto t = Fast; t.ROOT = Fast.SQUARE; return t; }(), "ROOT(4)", "2.", "16"},
    // Only the first call that disagrees is named; the next adds to the fast answer.
    {"A+B+C", PlusSubtracts, "PLUS(2,3,FALSE)", "5", "-1"},
    // Named in place of the value's failure: the stand-in found a number.
    {"D+A", PlusSubtracts, "PLUS(" + std::string(255, '9') + ",2,FALSE)", "bad",
     std::string(254, '9') + "7"},
};

TEST(ScreenlessVerify, AStandInThatAnswersWrongFailsTheFormula) {
  for (const StandIn& standIn : StandIns) {
    SCOPED_TRACE(standIn.formula);
    velmora::ScreenlessRun run;
    run.variables[0] = "2";
    run.variables[1] = "3";
    run.variables[2] = "4";
    run.variables[3] = ShortText(std::string(255, '9'));
    run.given = {{velmora::FormulaAsTyped(standIn.formula).text, false}};
    MemoryFile in, plainOut, plainErr, out, err;
    console::StandardStreams plain{in.descriptor(), plainOut.descriptor(), plainErr.descriptor(),
                                   false, "velmora"};
    velmora::RunScreenless(run, plain);
    run.verifiedBy = &standIn.engine;
    console::StandardStreams streams{in.descriptor(), out.descriptor(), err.descriptor(), false,
                                     "velmora"};
    EXPECT_EQ(velmora::RunScreenless(run, streams), 1);
    EXPECT_EQ(out.Content(), plainOut.Content()) << "the value's line as without the check";
    EXPECT_EQ(err.Content(), "velmora: formula 1: " + standIn.call + " is " + standIn.fast +
                                 " by the fast engine but " + standIn.standIn +
                                 " by the reference engine\n");
  }
}

// A formula that fails on its own, with no call the engines answer
// differently, keeps its message.
TEST(ScreenlessVerify, AFailureWhereTheEnginesAgreeKeepsItsMessage) {
  velmora::ScreenlessRun run;
  run.variables[0] = "2";
  run.given = {{"A*A", false}, {"(A+A", false}, {"A/D", false}};
  run.verifiedBy = &PlusSubtracts;
  MemoryFile in, out, err;
  console::StandardStreams streams{in.descriptor(), out.descriptor(), err.descriptor(), false,
                                   "velmora"};
  EXPECT_EQ(velmora::RunScreenless(run, streams), 1);
  EXPECT_EQ(out.Content(), "4\n\nbad\n");
  EXPECT_EQ(err.Content(),
            "velmora: formula 2: Woops!  Parantheses aren't balanced---I can't evaluate this.\n"
            "velmora: formula 3: RPN EVALUATION=bad\n");
}

// Memory runs short as the second formula is evaluated, its 255 operands
// filling the text stack: the value printed before stays, the failure is
// said after it, and nothing more is evaluated.
TEST(ScreenlessMemory, RunningOutIsSaidAfterTheValuesSoFar) {
  if (testing_support::AllocationsCannotFail) GTEST_SKIP() << "allocations end the program instead";
  velmora::ScreenlessRun run;
  run.variables[0] = "1";
  for (const std::string& formula : {std::string("A+A"), std::string(255, 'A'), std::string("A")}) {
    run.given.push_back({ShortText(formula), false});
  }
  MemoryFile in, out, err;
  int status = testing_support::RunInChild([] { return true; }, [&] {
    console::StandardStreams streams{in.descriptor(), out.descriptor(), err.descriptor(), false,
                                     "velmora"};
    testing_support::ShortMemory memory(16 * 1024);
    memory.Start();
    int ended = velmora::RunScreenless(run, streams);
    memory.Restore();
    return ended;
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out.Content(), "2\n");
  EXPECT_EQ(err.Content(), "velmora: out of memory\n");
}

INSTANTIATE_TEST_SUITE_P(States, FacesTest, ::testing::ValuesIn(FacesCases), CaseName);
INSTANTIATE_TEST_SUITE_P(TypeableStates, TypedFacesTest, ::testing::ValuesIn(TypeableCases()),
                         CaseName);

}  // namespace
