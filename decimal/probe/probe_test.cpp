// Runs the decarith-probe program on a script and reads what it prints.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct ProbeRun {
  std::string output;
  int status;
};

// Runs decarith-probe on a script, its output sent as `redirection` says
// (e.g. "2>&1 >/dev/full"), and reads what reaches the pipe.
ProbeRun RunProbe(const std::string& script, const std::string& redirection) {
  // One file per test: CTest runs the tests in parallel.
  std::string input = testing::TempDir() + "decarith_probe_" +
                      testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
  std::ofstream(input, std::ios::binary) << script;
  std::string command =
      std::string(VELMORA_BIN_DIR) + "/decarith-probe < '" + input + "' " + redirection;
  ProbeRun run{"", -1};
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      run.output.append(buffer, read);
    }
    run.status = pclose(pipe);
  } else {
    ADD_FAILURE() << "cannot run " << command;
  }
  std::remove(input.c_str());
  return run;
}

// What the probe prints for a script; it must end with status 0.
std::string RunProbe(const std::string& script) {
  ProbeRun run = RunProbe(script, "");
  EXPECT_EQ(run.status, 0);
  return run.output;
}

struct Line {
  std::string input;
  std::string output;
};

// The lines run as one script, each answered with its own line.
void ExpectAnswers(const std::vector<Line>& lines) {
  std::string script, expected;
  for (const Line& line : lines) {
    script += line.input + '\n';
    expected += line.output + '\n';
  }
  EXPECT_EQ(RunProbe(script), expected);
}

TEST(Probe, PrintsOneResultOrErrorPerLine) {
  const std::vector<Line> lines = {
      {"limb\tPLUS\t12.5\t-0.75\tfalse", "11.75"},
      {"digit\tDIVIDE\t1\t3\tfalse\tfalse", "." + std::string(254, '3')},
      {"limb\tROOT\t2",
       "1.414213562373095048801688724209698078569671875376948073176679737990732478462107038850387"
       "534327641572735013846230912297024924836"},
      {"limb\tPLUS\t5.\t3.\tfalse", "8."},
      {"digit\tPLUS\t5.\t3.\tfalse", "8"},
      {"digit\tDIVIDE\t7\t-2\tfalse\ttrue", "-3"},
      {"limb\tSQUARE\t-1.5", "2.25"},
      {"digit\tFAC\t10", "3628800"},
      {"limb\tTIMES\t\t2\tfalse", "bad"},             // an empty operand
      {"limb\tPLUS\t0\t\xFD\xAB\ttrue", "\xFD\xAB"},  // bytes pass through unchanged
      {"limb\tPOWER\t2\t3", "error: unknown operation"},
      {"decimal\tPLUS\t1\t2\tfalse", "error: unknown edition"},
      {"digit\tROOT\t2", "error: no such operation in the digit edition"},
      {"limb\tPLUS\t1\t2", "error: wrong number of fields"},
      {"limb\tDIVIDE\t1\t2\tfalse\tyes", "error: a flag must be true or false"},
      {"", "error: expected edition, operation and arguments"},
      {"limb\tROOT\t" + std::string(256, '1'), "error: operand longer than 255 characters"},
      {"digit\tMINUS\t5\t7\tfalse", "-2"},  // and it goes on after errors
  };
  ExpectAnswers(lines);
}

// The answers go out a block of 64 KiB at a time: those of the second and
// third blocks follow the first whole, each in its place.
TEST(Probe, WritesTheAnswersOfManyBlocksInTheirOrder) {
  std::vector<Line> lines;
  for (int i = 0; i < 600; ++i) {
    lines.push_back({"digit\tDIVIDE\t1\t3\tfalse\tfalse", "." + std::string(254, '3')});
    lines.push_back({"limb\tPLUS\t" + std::to_string(i) + "\t1\tfalse", std::to_string(i + 1)});
  }
  ExpectAnswers(lines);
}

TEST(Probe, RunsALastLineWithoutLineFeed) {
  EXPECT_EQ(RunProbe("digit\tTIMES\t1.5\t1.2\tfalse"), "1.80\n");
}

TEST(Probe, RunsTheReferenceEngineUnderItsOwnEditionNames) {
  const std::vector<Line> lines = {
      {"limb-reference\tPLUS\t5.\t3.\tfalse", "8."},
      {"digit-reference\tPLUS\t5.\t3.\tfalse", "8"},
      {"digit-reference\tDIVIDE\t1\t3\tfalse\tfalse", "." + std::string(254, '3')},
      {"limb-reference\tROOT\t16", "4."},
      {"limb-reference\tSQUARE\t-1.5", "2.25"},
      {"digit-reference\tFAC\t10", "3628800"},
      {"digit-reference\tROOT\t2", "error: no such operation in the digit edition"},
      {"reference\tPLUS\t1\t2\tfalse", "error: unknown edition"},
  };
  ExpectAnswers(lines);
}

TEST(Probe, ReadsLinesEndingInCarriageReturnAndLineFeed) {
  EXPECT_EQ(RunProbe("limb\tPLUS\t1\t2\tfalse\r\ndigit\tFAC\t5\r\nlimb\tMINUS\t5\t7\tfalse\r\n"),
            "3\n120\n-2\n");
  // A carriage return ends the last line too, and only one is taken off.
  EXPECT_EQ(RunProbe("digit\tFAC\t3\r"), "6\n");
  EXPECT_EQ(RunProbe("digit\tFAC\t3\r\r\n"), "bad\n");
}

TEST(Probe, AnswersAnOverlongLineWithAnErrorAndGoesOn) {
  const std::string longLine = "limb\tROOT\t" + std::string(4096, '1');
  const std::string huge = "limb\tPLUS\t" + std::string(3'000'000, '7');
  EXPECT_EQ(RunProbe(longLine + "\ndigit\tFAC\t4\n" + huge + "\nlimb\tPLUS\t1\t1\tfalse\n" + huge),
            "error: line longer than 4096 characters\n24\n"
            "error: line longer than 4096 characters\n2\n"
            "error: line longer than 4096 characters\n");
  // Up to 4096 characters a line runs (here it is refused for its operand).
  const std::string longest = "limb\tROOT\t" + std::string(4096 - 10, '1');
  EXPECT_EQ(RunProbe(longest + "\n"), "error: operand longer than 255 characters\n");
}

TEST(Probe, SaysOnStandardErrorWhenItCannotWriteAndFails) {
  ProbeRun run = RunProbe("limb\tPLUS\t1\t2\tfalse\n", "2>&1 >/dev/full");
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.output.rfind("decarith-probe: cannot write the results: ", 0), 0u) << run.output;
}

}  // namespace
