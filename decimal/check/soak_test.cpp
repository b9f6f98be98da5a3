// The soak of the engines (differential::Soak, and decarith-soak, which
// scripts/soak runs by the million): it passes where the engines agree, and
// fails, counting and describing, where they do not. A stand-in for the
// comparison plays engines that disagree.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "decimal/check/differential.h"

namespace decarith::differential {
namespace {

// The true marks the answer as decided, so Soak counts each call as compared and, since the texts
// differ, as a disagreement.
EngineAnswers DisagreeAlways(const Call&) { return {"1", "2", true}; }
// The texts differ here too, so a Soak that ignored the false flag would count disagreements and
// fail the test below.
EngineAnswers DecideNothing(const Call&) { return {"1", "2", false}; }

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search resumes one character after each match, so overlapping matches count too: "aa"
  // occurs twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(Soak, CountsEveryDisagreementAndDescribesTheFirstTenWithTheSeed) {
  std::ostringstream report;
  // 25 calls run past the limit on descriptions, so the full count and the shorter report can be
  // told apart.
  const SoakCount count = Soak(5, Operation::Divide, Edition::Digit, 25, report, DisagreeAlways);
  EXPECT_EQ(count.compared, 25u);
  EXPECT_EQ(count.disagreements, 25u);
  const std::string described = report.str();
  EXPECT_EQ(Occurrences(described, "digit DIVIDE("), DescribedDisagreements) << described;
  EXPECT_EQ(Occurrences(described, "\n  fast      \"1\" (1)\n  reference \"2\" (1)\n  seed 5\n"),
            DescribedDisagreements)
      << described;
}

TEST(Soak, LeavesOutTheCallsWhoseAnswerIsNotDecided) {
  std::ostringstream report;
  const SoakCount count = Soak(5, Operation::Times, Edition::Limb, 25, report, DecideNothing);
  EXPECT_EQ(count.compared, 0u);
  EXPECT_EQ(count.disagreements, 0u);
  EXPECT_EQ(report.str(), "");
}

TEST(Soak, FindsNoDisagreementBetweenTheEngines) {
  std::ostringstream report;
  // With no comparison passed, Soak uses its default, the real engines.
  const SoakCount count = Soak(5, Operation::Plus, Edition::Limb, 500, report);
  EXPECT_GT(count.compared, 400u) << "most calls have a decided answer";
  EXPECT_EQ(count.disagreements, 0u);
  EXPECT_EQ(report.str(), "");
}

struct SoakRun {
  std::string output;  // standard output and error, in that order
  // The exit status, or -1 when the program could not be started or did not exit normally.
  int status;
};

// The command goes through the shell, which splits the arguments at spaces: "7 40 ROOT" arrives as
// three. popen carries standard output only, so standard error goes to a file that is read back
// once the program has ended.
SoakRun RunSoak(const std::string& arguments) {
  // One file per test: CTest runs the tests in parallel.
  const std::string errors = testing::TempDir() + "decarith_soak_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name() +
                             ".txt";
  const std::string command =
      std::string(VELMORA_BIN_DIR) + "/decarith-soak " + arguments + " 2>'" + errors + "'";
  SoakRun run{"", -1};
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    // Reads to the end of the output before pclose; closing earlier could stop a program that is
    // still writing.
    for (std::size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      run.output.append(buffer, read);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else {
    ADD_FAILURE() << "cannot run " << command;
  }
  if (FILE* file = std::fopen(errors.c_str(), "r")) {
    // An int keeps EOF apart from every byte value, 0xFF included.
    for (int character; (character = std::fgetc(file)) != EOF;) {
      run.output += static_cast<char>(character);
    }
    std::fclose(file);
  }
  std::remove(errors.c_str());
  return run;
}

// "PLUS limb calls=300 compared=" ... " disagreements=0", one per line.
void ExpectAgreementLines(const std::string& output, const std::vector<std::string>& batches,
                          int calls) {
  std::istringstream lines(output);
  std::string line;
  for (const std::string& batch : batches) {
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(std::getline(lines, line)) << output;
    const std::string start = batch + " calls=" + std::to_string(calls) + " compared=";
    EXPECT_EQ(line.substr(0, start.size()), start) << output;
    // The leading space and the whole word make the count exactly 0: "disagreements=10" does not
    // match.
    EXPECT_TRUE(line.ends_with(" disagreements=0")) << output;
  }
  // Standard error is appended to the output, so a described disagreement would show up here as an
  // extra line.
  EXPECT_FALSE(std::getline(lines, line)) << "more than the batches: " << output;
}

TEST(SoakProgram, PassesOnEveryOperationAndEditionWhereTheEnginesAgree) {
  const SoakRun run = RunSoak("7 300");
  EXPECT_EQ(run.status, 0) << run.output;
  ExpectAgreementLines(run.output,
                       {"PLUS limb", "PLUS digit", "MINUS limb", "MINUS digit", "TIMES limb",
                        "TIMES digit", "DIVIDE limb", "DIVIDE digit", "FAC limb", "FAC digit",
                        "SQUARE limb", "ROOT limb"},
                       300);
}

TEST(SoakProgram, RunsOnlyTheOperationsNamedInTheirOrder) {
  const SoakRun run = RunSoak("7 40 ROOT DIVIDE");
  EXPECT_EQ(run.status, 0) << run.output;
  ExpectAgreementLines(run.output, {"ROOT limb", "DIVIDE limb", "DIVIDE digit"}, 40);
}

TEST(SoakProgram, RefusesAWrongCommandLineWithStatus2) {
  // In turn: too few arguments (twice), a seed and a count that are not whole numbers, a name in
  // the wrong case, and an unknown name after a known one.
  for (const char* arguments : {"", "7", "x 10", "7 10x", "7 10 root", "7 10 PLUS NONE"}) {
    SCOPED_TRACE(arguments);
    const SoakRun run = RunSoak(arguments);
    EXPECT_EQ(run.status, 2);
    // Standard output comes first in the text, so starting with the usage line also shows that no
    // result was printed before it.
    EXPECT_TRUE(run.output.starts_with("usage: decarith-soak SEED CALLS")) << run.output;
  }
}

}  // namespace
}  // namespace decarith::differential
