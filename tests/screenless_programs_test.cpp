// The built programs from scripts and pipes: formulas and pairs from the
// command line, from files and from standard input, each exit status and
// its messages, a full disk, no terminal at all, and a results log that a
// screenless run never touches.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/sanitizers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_files.h"

namespace {

using testing_support::ProgramRun;
using testing_support::RunProgram;
using testing_support::RunSettings;

std::string Repeated(std::string_view text, int count) {
  std::string repeated;
  for (int time = 0; time < count; ++time) repeated += text;
  return repeated;
}

// The sixteen lines of a saved-values file.
std::string SavedFile(const std::vector<std::string>& variables,
                      const std::vector<std::string>& formulas) {
  std::string lines;
  for (std::size_t item = 0; item < 8; ++item) {
    lines += (item < variables.size() ? variables[item] : "?") + "\r\n";
  }
  for (std::size_t item = 0; item < 8; ++item) {
    lines += (item < formulas.size() ? formulas[item] : "???") + "\r\n";
  }
  return lines;
}

// Each test gets its own empty folder as the program's working directory, where a results log or
// another stray file can be seen afterwards.
class ScreenlessVelmora : public ::testing::Test {
 protected:
  // velmora in the test's folder, in the C locale unless `settings` say
  // otherwise.
  ProgramRun Velmora(const std::vector<std::string>& arguments, RunSettings settings = {}) {
    // Put in front, so that an LC_ALL in the caller's settings comes later and takes its place, as
    // the UTF-8 run below needs. settings is a copy and the caller's own stays unchanged.
    settings.set.insert(settings.set.begin(), {"LC_ALL", "C"});
    return RunProgram("velmora", arguments, directory.path(), settings);
  }
  ProgramRun VelmoraReading(const std::vector<std::string>& arguments, std::string input) {
    RunSettings settings;
    // No input file, so that standard input is fed from the text in settings.input.
    settings.inputFile = nullptr;
    settings.input = std::move(input);
    return Velmora(arguments, settings);
  }
  std::filesystem::path File(const char* name, std::string_view bytes) {
    testing_support::WriteBytes(directory.path() / name, bytes);
    return directory.path() / name;
  }
  bool NoResultsLog() const { return !std::filesystem::exists(directory.path() / "velmora.out"); }

  testing_support::TemporaryDirectory directory;
};

TEST_F(ScreenlessVelmora, PrintsTheValueOfAFormulaAndMakesNoResultsLog) {
  ProgramRun run = Velmora({"-e", "A+B", "A=1", "B=2"});
  EXPECT_EQ(run.status, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, "3\n");
  EXPECT_EQ(run.standardError, "");
  // Stricter than NoResultsLog(): the run may leave no file of whatever name.
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

TEST_F(ScreenlessVelmora, EvaluatesTheFormulasInTheOrderGiven) {
  // Variables may stand before, between and after the formulas, in either case, and are set before
  // the first formula is evaluated: A*b = 2*3 = 6 although B=3 comes later. Cs is (-4) squared =
  // 16 and A! is 2! = 2. "--eval" shortens "--evaluate" and takes "-A" as its formula, not as an
  // option.
  ProgramRun run = Velmora({"a=2", "--evaluate=A*b", "-e", "Cs", "--eval", "-A", "B=3", "c=-4",
                            "-eA!"});
  EXPECT_EQ(run.standardOutput, "6\n16\nbad\n2\n");
  // Formulas are numbered from 1 in the order given. The failed one still prints "bad" in its
  // place and the next is evaluated, but the status becomes 1.
  EXPECT_EQ(run.standardError, "velmora: formula 3: Invalid RPN expression---Translation in error.\n");
  EXPECT_EQ(run.status, 1);
}

TEST_F(ScreenlessVelmora, AVariableNotSetHoldsAQuestionMark) {
  EXPECT_EQ(Velmora({"-e", "A", "-e", "H"}).standardOutput, "?\n?\n");
}

TEST_F(ScreenlessVelmora, ReadsStandardInputLineByLineWithLfOrCrLf) {
  // Five lines, five answers: 16+9 = 25, the root of 16 as "4.", an empty line for the empty one,
  // 9 squared = 81, and 9/9 = 1 from a last line that has no line end.
  ProgramRun run = VelmoraReading({"-e", "-", "A=16", "B=9"}, "A+B\r\nrA\n\nBs\r\nB/B");
  EXPECT_EQ(run.status, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, "25\n4.\n\n81\n1\n");
}

TEST_F(ScreenlessVelmora, GoesOnAfterALineItRefusesAndKeepsOneLineEach) {
  ProgramRun run = VelmoraReading({"-e", "-", "A=2"}, "A+A\nA+1\n" + std::string(256, 'A') +
                                                          "\n(A\nA*A\n");
  EXPECT_EQ(run.standardOutput, "4\n\n\n\n4\n");
  EXPECT_EQ(run.standardError,
            "velmora: line 2: the formula editor takes no '1'\n"
            "velmora: line 3: longer than the 255 characters the formula editor takes\n"
            "velmora: line 4: Woops!  Parantheses aren't balanced---I can't evaluate this.\n");
  EXPECT_EQ(run.status, 1);
}

// What a message quotes is shown as text of the locale: a byte that is no
// character of it as \xNN, as a control character is; UTF-8 stays as it is
// in a UTF-8 locale.
TEST_F(ScreenlessVelmora, MessagesShowBytesThatAreNoTextOfTheLocaleAsHex) {
  struct QuotedCase {
    const char* locale;
    std::vector<std::string> arguments;
    std::string input;
    std::string message;
  };
  const std::string e = "\xc3\xa9";
  const QuotedCase cases[] = {
      {"C", {"-e", "-"}, "\xff\n", "velmora: line 1: the formula editor takes no '\\xFF'\n"},
      {"C.UTF-8", {"-e", "-"}, "\xff\n", "velmora: line 1: the formula editor takes no '\\xFF'\n"},
      {"C", {"-e", "-"}, "A+" + e + "\n",
       "velmora: line 1: the formula editor takes no '\\xC3\\xA9'\n"},
      {"C.UTF-8", {"-e", "-"}, "A+" + e + "\n",
       "velmora: line 1: the formula editor takes no '" + e + "'\n"},
      {"C", {"-e", "A+" + e}, "",
       "velmora: -e A+\\xC3\\xA9: the formula editor takes no '\\xC3\\xA9'"
       " (try 'velmora --help')\n"},
      {"C.UTF-8", {"-e", "A", "B=\x80"}, "",
       "velmora: B=\\x80: the value editor takes no '\\x80' (try 'velmora --help')\n"},
      {"C.UTF-8", {"-f", "\xff" + e}, "",
       "velmora: \\xFF" + e + ": No such file or directory (try 'velmora --help')\n"},
      // a character of four bytes, of three and of two, from the lowest lead byte of each
      // (C0 makes no character, but takes its continuation byte with it)
      {"C.UTF-8", {"-e", "A+\xf0\x90\x80\x80"}, "",
       "velmora: -e A+\xf0\x90\x80\x80: the formula editor takes no '\xf0\x90\x80\x80'"
       " (try 'velmora --help')\n"},
      {"C.UTF-8", {"-e", "A+\xe0\xa0\x80"}, "",
       "velmora: -e A+\xe0\xa0\x80: the formula editor takes no '\xe0\xa0\x80'"
       " (try 'velmora --help')\n"},
      {"C.UTF-8", {"-e", "A+\xc0\x80"}, "",
       "velmora: -e A+\\xC0\\x80: the formula editor takes no '\\xC0\\x80'"
       " (try 'velmora --help')\n"},
  };
  for (const QuotedCase& quoted : cases) {
    SCOPED_TRACE(quoted.message);
    RunSettings settings;
    settings.set = {{"LC_ALL", quoted.locale}};
    settings.inputFile = nullptr;
    settings.input = quoted.input;
    EXPECT_EQ(Velmora(quoted.arguments, settings).standardError, quoted.message);
  }
}

TEST_F(ScreenlessVelmora, AnswersTenThousandLinesOfAPipe) {
  // 40000 bytes go in and 30000 come out. One lost, repeated or altered answer among them would
  // break the comparison.
  ProgramRun run = VelmoraReading({"-e", "-", "A=7"}, Repeated("A*A\n", 10000));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.standardOutput, Repeated("49\n", 10000));
}

// The one-operand operators as the manual reads them: behind, what stands
// just before; in front, what follows, from the inside out.
TEST_F(ScreenlessVelmora, ReadsOneOperandOperatorsInFrontAndBehind) {
  struct ReadCase {
    const char* formula;  // as typed
    const char* rpn;      // with ² as s and ½ as r
    const char* value;
  };
  const ReadCase cases[] = {
      {"A+B*C", "ABC*+", "35"},   {"rrB", "Brr", "2."},    {"A+rrB", "ABrr+", "5."},
      {"A!s", "A!s", "36"},       {"A+Bs", "ABs+", "259"}, {"rBs", "Brs", "16"},
      {"rBs!", "Brs!", "20922789888000"},                  {"Br", "Br", "4."},
      {"A-B-C", "AB-C-", "-15"},
  };
  for (const ReadCase& read : cases) {
    SCOPED_TRACE(read.formula);
    ProgramRun run = Velmora({"--stages", "-e", read.formula, "A=3", "B=16", "C=2"});
    std::string rpn = read.rpn;
    std::replace(rpn.begin(), rpn.end(), 's', '\xFD');
    std::replace(rpn.begin(), rpn.end(), 'r', '\xAB');
    EXPECT_NE(run.standardOutput.find("\nRPN=" + rpn + "\n"), std::string::npos)
        << run.standardOutput;
    EXPECT_NE(run.standardOutput.find("\nRPN EVALUATION=" + std::string(read.value) + "\n"),
              std::string::npos)
        << run.standardOutput;
  }
}

TEST_F(ScreenlessVelmora, PrintsTheStagesTheScreenShows) {
  ProgramRun run = Velmora({"--stages", "-e", "(A+B", "-e", "A+B*C", "A=2", "B=3", "C=4"});
  // The unbalanced formula shows its own text and the message, then empty stages and a length of
  // 0, with no INFIX or RPN line. In the second B*C = 12 comes first and A is added, giving 14;
  // the length 2 matches its two calls, PLUS and TIMES.
  EXPECT_EQ(run.standardOutput,
            "(A+B\n"
            "Woops!  Parantheses aren't balanced---I can't evaluate this.\n"
            "BIGNUM FORMAT=\n"
            "RPN EVALUATION=\n"
            "length of bignum expression=0\n"
            "INFIX=A+B*C\n"
            "RPN=ABC*+\n"
            "BIGNUM FORMAT=PLUS(A,TIMES(B,C,FALSE),FALSE)\n"
            "RPN EVALUATION=14\n"
            "length of bignum expression=2\n");
  EXPECT_EQ(run.status, 1);
}

TEST_F(ScreenlessVelmora, PrintsTheRecordsTheResultsLogWouldHold) {
  ProgramRun run = Velmora({"--record", "-e", "A+a*B", "-e", "bad", "A=2", "B=3", "D=5"});
  // The first record lists A once, though the formula has both A and a, and leaves out D, which it
  // does not use: 2 + 2*3 = 8. "bad" is a formula here, three letters without an operator; its
  // record lists no variables and holds 5, the value of D.
  EXPECT_EQ(run.standardOutput,
            "Formula #1, Formula :=A+a*B\nA=2\nB=3\nLast BIGNUM EVALUATION=8\n\n\n"
            "Formula #2, Formula :=bad\nLast BIGNUM EVALUATION=5\n\n\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(NoResultsLog());
}

// ² and ½ as the terminal shows them: UTF-8 in a UTF-8 locale, else their
// code page 437 bytes; typed either as s and r or as themselves in UTF-8.
TEST_F(ScreenlessVelmora, WritesSquareAndRootAsTheLocaleShowsThem) {
  const std::vector<std::string> arguments = {"--stages", "-e", "\u00bd(A+B)/C\u00b2", "A=1",
                                              "B=3", "C=2"};
  RunSettings utf8;
  utf8.set = {{"LC_ALL", "C.UTF-8"}};
  ProgramRun inUtf8 = Velmora(arguments, utf8);
  EXPECT_TRUE(inUtf8.standardOutput.starts_with("INFIX=\u00bd(A+B)/C\u00b2\nRPN=AB+\u00bdC\u00b2/\n"))
      << inUtf8.standardOutput;
  // In code page 437 AB is the half sign and FD the raised two. The literal is split before C
  // because C is a hex digit and would be read into the escape.
  EXPECT_TRUE(Velmora(arguments).standardOutput.starts_with("INFIX=\xAB(A+B)/C\xFD\nRPN=AB+\xAB" "C\xFD/\n"));
  // The root of 1+3 is 2 and C squared is 4, so the answer is 2/4, printed as .5 without a leading
  // zero.
  EXPECT_EQ(Velmora({"-e", "r(A+B)/Cs", "A=1", "B=3", "C=2"}).standardOutput, ".5\n");
}

// Every call made on the reference engine too: the engines agree, so the
// answers, the failures and the status are those of the run without it.
TEST_F(ScreenlessVelmora, VerifyGivesTheAnswersOfTheRunWithoutIt) {
  const std::string formulas = "A/B\nrA\nA!\nBs-A*B\n(A\nA/C\nrB+A\n";
  const std::vector<std::string> values = {"A=22", "B=-" + std::string(200, '7') + ".5", "C=0"};
  std::vector<std::string> arguments = {"-e", "-"};
  arguments.insert(arguments.end(), values.begin(), values.end());
  ProgramRun plain = VelmoraReading(arguments, formulas);
  arguments.insert(arguments.begin(), "--verify");
  ProgramRun verified = VelmoraReading(arguments, formulas);
  EXPECT_EQ(verified.standardOutput, plain.standardOutput);
  EXPECT_EQ(verified.standardError, plain.standardError);
  EXPECT_EQ(verified.status, 1) << "formulas 5 to 7 fail";
  EXPECT_EQ(plain.status, 1);
}

TEST_F(ScreenlessVelmora, TakesTheVariablesAndFormulasOfASavedValuesFile) {
  File("values.txt", SavedFile({"2", "3", "4"}, {"A+B*C", "C-A", "(A", "\xAB" "C"}));
  ProgramRun run = Velmora({"-f", "values.txt"});
  // One line for each of the eight formulas: 2+3*4 = 14, 4-2 = 2, an empty line for the unbalanced
  // one, the root of 4 as "2.", and "?" for the four that were never set. Those four give no
  // message.
  EXPECT_EQ(run.standardOutput, "14\n2\n\n2.\n?\n?\n?\n?\n");
  EXPECT_EQ(run.standardError,
            "velmora: formula 3: Woops!  Parantheses aren't balanced---I can't evaluate this.\n");
  EXPECT_EQ(run.status, 1);

  // Its variables are overridden by the operands; -e replaces its formulas.
  EXPECT_EQ(Velmora({"--values=values.txt", "-e", "A+B", "B=10"}).standardOutput, "12\n");
  // The first 52 characters end just before "EVALUATION", so this looks at the variables: A is 1
  // from the command line, not the file's 2, while B and C keep the file's values.
  EXPECT_EQ(Velmora({"--record", "-f", "values.txt", "A=1"}).standardOutput.substr(0, 52),
            "Formula #1, Formula :=A+B*C\nA=1\nB=3\nC=4\nLast BIGNUM ");
}

TEST_F(ScreenlessVelmora, TakesAFileFromStandardInputByteForByte) {
  // The text "1 2" comes back with its space, as it stood in the file; a value given as an operand
  // is checked, as A=1x in the usage cases shows.
  ProgramRun run = VelmoraReading({"-f", "-", "-e", "A"}, SavedFile({"1 2"}, {}));
  EXPECT_EQ(run.standardOutput, "1 2\n") << "a loaded value is not tested";
  EXPECT_EQ(run.status, 0);
}

// One command line that must be refused, with the message it must give.
struct UsageCase {
  std::vector<std::string> arguments;
  std::string message;  // after "velmora: "
};

// Nothing is evaluated: no output, one line on standard error, status 2.
TEST_F(ScreenlessVelmora, RefusesUsageErrorsBeforeEvaluatingAnything) {
  // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody does
  // here. The program has to refuse it without waiting.
  ASSERT_EQ(mkfifo((directory.path() / "fifo").c_str(), 0600), 0);
  // 1048577 bytes without a line end, one byte past the limit named in the message.
  File("long.txt", std::string((1 << 20) + 1, '7'));
  std::filesystem::create_directory(directory.path() / "folder");
  const UsageCase cases[] = {
      {{"-e", "A", "--bogus"}, "unrecognized option '--bogus'"},
      {{"-e", "A", "-x"}, "invalid option -- 'x'"},
      {{"-e"}, "option requires an argument -- 'e'"},
      {{"-e", "A", "I=3"}, "I=3: a variable is named A to H"},
      {{"-e", "A", "AB=3"}, "AB=3: a variable is named A to H"},
      {{"-e", "A", "=3"}, "=3: a variable is named A to H"},
      {{"-e", "A", "A"}, "A: not NAME=VALUE"},
      {{"-e", "A", "A=1x"}, "A=1x: the value editor takes no 'x'"},
      {{"-e", "A", "A=" + std::string(256, '1')},
       "A=" + std::string(256, '1') + ": longer than the 255 characters the value editor takes"},
      {{"-e", "A+2"}, "-e A+2: the formula editor takes no '2'"},
      {{"-e", std::string(256, 'A')},
       "-e " + std::string(256, 'A') + ": longer than the 255 characters the formula editor takes"},
      {{"-f", "missing.txt"}, "missing.txt: No such file or directory"},
      {{"-f", "fifo"}, "fifo: a FIFO"},
      {{"-f", "folder"}, "folder: a directory"},
      {{"-f", "/dev/zero"}, "/dev/zero: its sixteen lines go on past 1048576 bytes"},
      {{"-f", "long.txt"}, "long.txt: its sixteen lines go on past 1048576 bytes"},
      {{"-f", "-", "-e", "-"}, "standard input cannot give both the file and the formulas"},
      {{"-f", "long.txt", "-f", "missing.txt"}, "-f given twice"},
      {{"A=1"}, "nothing to evaluate: give -e FORMULA or -f FILE"},
      {{"--stages"}, "nothing to evaluate: give -e FORMULA or -f FILE"},
  };
  for (const UsageCase& usage : cases) {
    SCOPED_TRACE(usage.message);
    ProgramRun run = Velmora(usage.arguments);
    // Each case is checked for the full message with its pointer to --help, so a change in wording
    // has to be made here as well.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.standardError, "velmora: " + usage.message + " (try 'velmora --help')\n");
  }
  EXPECT_TRUE(NoResultsLog());
}

// A folder given as standard input (velmora -e - <folder) cannot be read:
// formulas from it are a failure, a file from it an argument refused.
TEST_F(ScreenlessVelmora, AFolderOnStandardInputIsRefusedWithItsReason) {
  RunSettings folder;
  // A directory can be opened for reading, but reading from it fails with EISDIR, which is the
  // reason the messages give.
  folder.inputFile = ".";
  ProgramRun formulas = Velmora({"-e", "A", "-e", "-", "A=3"}, folder);
  EXPECT_EQ(formulas.status, 1);
  // The first formula was answered before standard input was reached, so its 3 stays and the
  // status is 1. The file in the next run is needed before anything is evaluated, so there the
  // output is empty and the status 2.
  EXPECT_EQ(formulas.standardOutput, "3\n");
  EXPECT_EQ(formulas.standardError, "velmora: standard input: Is a directory\n");
  ProgramRun values = Velmora({"-f", "-", "-e", "A"}, folder);
  EXPECT_EQ(values.status, 2);
  EXPECT_EQ(values.standardOutput, "");
  EXPECT_EQ(values.standardError,
            "velmora: standard input: Is a directory (try 'velmora --help')\n");
}

TEST_F(ScreenlessVelmora, DoubleDashEndsTheOptions) {
  // "-A" directly after -e is its formula, and prints "bad". In the next run the "-e" behind "--"
  // is an operand, and is refused for having no '='.
  EXPECT_EQ(Velmora({"-e", "-A", "--", "A=5"}).standardOutput, "bad\n");
  ProgramRun run = Velmora({"-e", "A", "--", "-e"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.standardError, "velmora: -e: not NAME=VALUE (try 'velmora --help')\n");
}

TEST_F(ScreenlessVelmora, AFullDiskIsAFailureWithAMessage) {
  RunSettings full;
  // Writes to /dev/full fail as on a disk without space, so an answer that was worked out but not
  // delivered must not end with 0.
  full.outputFile = "/dev/full";
  ProgramRun run = Velmora({"-e", "A", "A=1"}, full);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standardError, "velmora: write error: No space left on device\n");
}

// No TERM, no controlling terminal, nothing on standard input: as in cron.
TEST_F(ScreenlessVelmora, RunsWithoutATerminalOrTERM) {
  RunSettings cron;
  cron.unset = {"TERM", "TERMINFO", "COLUMNS", "LINES"};
  // A process in a new session starts without a controlling terminal, so the program could not
  // fall back on /dev/tty either.
  cron.newSession = true;
  ProgramRun run = Velmora({"-e", "A*B", "A=6", "B=7"}, cron);
  EXPECT_EQ(run.status, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, "42\n");
  EXPECT_EQ(run.standardError, "");
}

TEST_F(ScreenlessVelmora, LeavesAResultsLogAsItWas) {
  File("velmora.out", "an earlier run's records\r\n");
  // Mode 0444 denies writing, though root may write all the same, so the bytes are compared
  // afterwards. The first run asks for --record, which prints the record instead of adding it to
  // the log.
  ASSERT_EQ(chmod((directory.path() / "velmora.out").c_str(), 0444), 0);
  Velmora({"-e", "A", "--record"});
  Velmora({"-e", "-"});
  EXPECT_EQ(testing_support::ReadBytes(directory.path() / "velmora.out"),
            "an earlier run's records\r\n");
}

// --- the odds programs ------------------------------------------------------

class ScreenlessOdds : public ::testing::TestWithParam<const char*> {
 protected:
  ProgramRun Odds(const std::vector<std::string>& arguments, RunSettings settings = {}) {
    return RunProgram(GetParam(), arguments, directory.path(), settings);
  }
  // A refused pair's result lines: n and k as given, nothing behind "=".
  std::string RefusedLines(const std::string& objects, const std::string& items) const {
    return "TOTAL POSSIBLE COMBINATIONS WITH " + objects + " OBJECTS PICKING " + items +
           " ITEMS=\nODDS AT PICKING THE CORRECT ITEMS FROM OBJECTS IN " +
           (program == "breskol-exact" ? "ONE" : "1") + " GUESS=\n";
  }

  std::string program = GetParam();
  int maximum = program == "breskol-exact" ? 145 : 1500;
  testing_support::TemporaryDirectory directory;
};

TEST_P(ScreenlessOdds, PrintsTheTwoResultLines) {
  ProgramRun run = Odds({"36", "6"});
  EXPECT_EQ(run.status, 0) << run.standardError;
  // The two programs word the second line differently, "ONE" or "1", and print different numbers
  // of digits, so just its start and its percent sign are compared.
  std::string guess = program == "breskol-exact" ? "ONE" : "1";
  std::string start = "TOTAL POSSIBLE COMBINATIONS WITH 36 OBJECTS PICKING 6 ITEMS=1947792\n"
                      "ODDS AT PICKING THE CORRECT ITEMS FROM OBJECTS IN " + guess + " GUESS=";
  EXPECT_EQ(run.standardOutput.substr(0, start.size()), start);
  EXPECT_TRUE(run.standardOutput.ends_with("%\n"));
  // Two newlines in all: without a screen the long percentage of breskol-exact is not wrapped.
  EXPECT_EQ(std::count(run.standardOutput.begin(), run.standardOutput.end(), '\n'), 2);
}

TEST_P(ScreenlessOdds, AnswersEachPairOfStandardInput) {
  RunSettings pipe;
  pipe.inputFile = nullptr;
  pipe.input = "36 6\r\n\n3 1\n" + std::to_string(maximum + 1) + " 1\n2 1\n";
  ProgramRun run = Odds({"-"}, pipe);
  // The refused pair keeps its place with its two lines, their results empty.
  EXPECT_EQ(run.standardOutput, Odds({"36", "6"}).standardOutput + Odds({"3", "1"}).standardOutput +
                                    RefusedLines(std::to_string(maximum + 1), "1") +
                                    Odds({"2", "1"}).standardOutput);
  // As a script reads it: a count for each pair, an empty one where it is refused.
  std::string counts;
  for (std::size_t at = 0; (at = run.standardOutput.find("ITEMS=", at)) != std::string::npos;) {
    at += 6;
    counts += run.standardOutput.substr(at, run.standardOutput.find('\n', at) - at) + ";";
  }
  EXPECT_EQ(counts, "1947792;3;;2;");
  EXPECT_EQ(run.standardError, program + ": line 4: " + std::to_string(maximum + 1) +
                                   ": Must be from 2 to " + std::to_string(maximum) + "!\n");
  EXPECT_EQ(run.status, 1);
}

TEST_P(ScreenlessOdds, ARefusedCountGetsThePromptsMessage) {
  ProgramRun run = Odds({"--", "-5", "3"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standardOutput, RefusedLines("-5", "3"));
  EXPECT_EQ(run.standardError,
            program + ": -5: Must be from 2 to " + std::to_string(maximum) + "!\n");
  EXPECT_EQ(Odds({"36", "37"}).standardError, program + ": 37: Must be from 1 to 36!\n");
  EXPECT_EQ(Odds({"36", "six"}).standardError, program + ": six: not a number\n");
  EXPECT_EQ(Odds({"36 x", "6"}).standardError, program + ": 36 x: not a number\n");  // one word only
  // A byte that is no text is shown as \xNN, in any locale.
  EXPECT_EQ(Odds({"\xff", "6"}).standardError, program + ": \\xFF: not a number\n");
}

// What a refusal quotes, on standard error and in its result lines, is
// shown as text of the locale: UTF-8 as itself in a UTF-8 locale, and in the
// C locale each byte beyond ASCII as \xNN.
TEST_P(ScreenlessOdds, ARefusalQuotesTheCountInTheLocalesCharacters) {
  struct QuotedCase {
    const char* locale;
    bool fromInput;
    std::string shown;  // how the count "é" is quoted
  };
  const std::string e = "\xc3\xa9";
  const QuotedCase cases[] = {
      {"C", false, "\\xC3\\xA9"},
      {"C.UTF-8", false, e},
      {"C", true, "\\xC3\\xA9"},
      {"C.UTF-8", true, e},
  };
  for (const QuotedCase& quoted : cases) {
    SCOPED_TRACE(std::string(quoted.locale) + (quoted.fromInput ? ", from input" : ""));
    RunSettings settings;
    settings.set = {{"LC_ALL", quoted.locale}};
    settings.inputFile = nullptr;
    settings.input = e + " 6\n";
    ProgramRun run = quoted.fromInput ? Odds({"-"}, settings) : Odds({e, "6"}, settings);
    EXPECT_EQ(run.standardError,
              program + (quoted.fromInput ? ": line 1: " : ": ") + quoted.shown + ": not a number\n");
    EXPECT_EQ(run.standardOutput, RefusedLines(quoted.shown, "6"));
  }
}

TEST_P(ScreenlessOdds, RefusesUsageErrors) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"36"}, {"36", "6", "1"}, {"-", "6"}, {"--bogus"}}) {
    ProgramRun run = Odds(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_TRUE(run.standardError.starts_with(program + ": ")) << run.standardError;
    EXPECT_TRUE(run.standardError.ends_with(" (try '" + program + " --help')\n"))
        << run.standardError;
  }
}

TEST_P(ScreenlessOdds, AFullDiskIsAFailureAndNoTerminalIsNeeded) {
  RunSettings full;
  full.outputFile = "/dev/full";
  ProgramRun run = Odds({"36", "6"}, full);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standardError, program + ": write error: No space left on device\n");

  RunSettings cron;
  cron.unset = {"TERM"};
  cron.newSession = true;
  // Picking all ten of ten objects is the upper edge of the range and must be accepted.
  EXPECT_EQ(Odds({"10", "10"}, cron).status, 0);
}

TEST_P(ScreenlessOdds, AFolderOnStandardInputIsAFailureWithItsReason) {
  RunSettings folder;
  folder.inputFile = ".";
  // The pairs are input to be worked on, so one that cannot be read is a failure with status 1, as
  // with velmora's formulas from standard input.
  ProgramRun run = Odds({"-"}, folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError, program + ": standard input: Is a directory\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, ScreenlessOdds, ::testing::Values("breskol-exact", "breskol-float"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           std::erase(name, '-');
                           return name;
                         });

// --- all three programs --------------------------------------------------

// A run whose answers go to a pipe.
struct PipedRun {
  const char* program;
  std::vector<std::string> arguments;
  std::string inputLine;  // given many times over, far more answers than a pipe holds
};

void PrintTo(const PipedRun& run, std::ostream* out) { *out << run.program; }

class ScreenlessPipe : public ::testing::TestWithParam<PipedRun> {};

// A reader of the answers that goes away ends the run at once and quietly,
// as it ends the other tools of a pipe: by SIGPIPE, with nothing on standard
// error, also when the program was started with SIGPIPE ignored.
TEST_P(ScreenlessPipe, AReaderThatGoesAwayEndsTheRunQuietly) {
  testing_support::TemporaryDirectory directory;
  for (bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "started with SIGPIPE ignored" : "started with SIGPIPE's default");
    RunSettings gone;
    gone.readerGone = true;
    gone.pipeSignalIgnored = ignored;
    gone.inputFile = nullptr;
    gone.input = Repeated(GetParam().inputLine, 2000);
    ProgramRun run = RunProgram(GetParam().program, GetParam().arguments, directory.path(), gone);
    EXPECT_EQ(run.status, 128 + SIGPIPE);
    EXPECT_EQ(run.standardError, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ScreenlessPipe,
    ::testing::Values(PipedRun{"velmora", {"-e", "-", "A=1", "B=3"}, "A/B\n"},
                      PipedRun{"breskol-exact", {"-"}, "49 6\n"},
                      PipedRun{"breskol-float", {"-"}, "49 6\n"}),
    [](const ::testing::TestParamInfo<PipedRun>& param) {
      std::string name = param.param.program;
      std::erase(name, '-');
      return name;
    });

// Memory short from the start, as under a small ulimit -v: every limit
// from where the program cannot even be loaded to where it runs whole.
// Under each one it either was not loaded (the dynamic loader's 127), said
// "out of memory" with status 1 after a part of its answers, or gave all of
// them: never an abort, a signal or a wrong answer. Where memory ends
// differs from build to build, so every limit is tried.
struct ShortRun {
  const char* program;
  std::vector<std::string> arguments;
};

// Names the program in GoogleTest's output instead of the bytes of the struct.
void PrintTo(const ShortRun& run, std::ostream* out) { *out << run.program; }

class ScreenlessMemory : public ::testing::TestWithParam<ShortRun> {};

TEST_P(ScreenlessMemory, MemoryShortFromTheStartIsSaidWithStatus1) {
  if (testing_support::AddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer cannot run under a small address-space limit";
  }
  testing_support::TemporaryDirectory directory;
  const ShortRun& given = GetParam();
  // The C locale: a UTF-8 one needs memory of its own to be loaded.
  RunSettings settings;
  settings.set = {{"LC_ALL", "C"}};
  ProgramRun whole = RunProgram(given.program, given.arguments, directory.path(), settings);
  ASSERT_EQ(whole.status, 0) << whole.standardError;
  int saidOutOfMemory = 0;
  int wholeInARow = 0;
  // The dynamic loader itself may fault rather than refuse when its own
  // memory runs out (glibc's, setting up thread-local storage): a crash
  // without a word below every limit under which the program began (and so
  // answered or said "out of memory") was the loader's.
  rlim_t lastCrash = 0;
  rlim_t firstBegun = 0;
  constexpr rlim_t Step = 16 * 1024;
  for (rlim_t limit = 2 * 1024 * 1024; limit <= 256 * 1024 * 1024 && wholeInARow < 32;
       limit += Step) {
    settings.addressSpace = limit;
    ProgramRun run = RunProgram(given.program, given.arguments, directory.path(), settings);
    SCOPED_TRACE("under " + std::to_string(limit / 1024) + " KB: status " +
                 std::to_string(run.status) + ", " + run.standardError);
    wholeInARow = run.status == 0 ? wholeInARow + 1 : 0;
    if ((run.status == 0 || run.status == 1) && firstBegun == 0) firstBegun = limit;
    if (run.status == 127) {
      EXPECT_EQ(run.standardOutput, "");  // the loader's, before the program began
    } else if (run.status == 128 + SIGSEGV && run.standardOutput.empty() &&
               run.standardError.empty()) {
      lastCrash = limit;
    } else if (run.status == 1) {
      EXPECT_EQ(run.standardError, std::string(given.program) + ": out of memory\n");
      EXPECT_TRUE(whole.standardOutput.starts_with(run.standardOutput));
      ++saidOutOfMemory;
    } else {
      ASSERT_EQ(run.status, 0);
      EXPECT_EQ(run.standardOutput, whole.standardOutput);
    }
  }
  if (lastCrash != 0) {
    EXPECT_LT(lastCrash, firstBegun) << "a crash under " << lastCrash / 1024 << " KB, above "
                                     << firstBegun / 1024 << " KB, under which it had begun";
  }
  EXPECT_EQ(wholeInARow, 32) << "no limit let it run whole";
  EXPECT_GT(saidOutOfMemory, 0) << "no limit left memory short once it had started";
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ScreenlessMemory,
    ::testing::Values(ShortRun{"velmora", {"--stages", "-e", "A*B+C/D", "-e", "(D-A)r", "-e", "Bs", "A=2",
                                           "B=3.5", "C=7", "D=40"}},
                      ShortRun{"breskol-exact", {"145", "70"}},
                      ShortRun{"breskol-float", {"1500", "750"}}),
    [](const ::testing::TestParamInfo<ShortRun>& param) {
      std::string name = param.param.program;
      // GoogleTest takes no '-' in a test name, so "breskol-float" becomes "breskolfloat".
      std::erase(name, '-');
      return name;
    });

// Each of the eight variables, the first and the last letters too, is set
// from the command line by its name in either case.
TEST_F(ScreenlessVelmora, EveryVariableIsSetByItsNameInEitherCase) {
  ProgramRun run = Velmora({"-e", "A", "-e", "B", "-e", "C", "-e", "D", "-e", "E", "-e", "F", "-e",
                            "G", "-e", "H", "a=1", "B=2", "c=3", "D=4", "e=5", "F=6", "g=7", "H=8"});
  EXPECT_EQ(run.status, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, "1\n2\n3\n4\n5\n6\n7\n8\n");
  EXPECT_EQ(Velmora({"-e", "h", "h=5"}).standardOutput, "5\n");
}

}  // namespace
