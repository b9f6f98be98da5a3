// Runs the decarith-probe program on a script and reads what it prints.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The script reaches the program through a file on standard input, and only its standard output is
// returned. The file is named after the running test, so calls within one test share a name and
// must follow one another.
std::string RunProbe(const std::string& script) {
  // One file per test: CTest runs the tests in parallel.
  std::string input = testing::TempDir() + "decarith_probe_" +
                      testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the shell opens it. Binary mode keeps bytes and line ends exactly as the script
  // has them.
  std::ofstream(input, std::ios::binary) << script;
  std::string command = std::string(VELMORA_BIN_DIR) + "/decarith-probe < '" + input + "'";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, read);
    }
    // pclose waits for the program and returns its wait status. Lines answered with an error must
    // still leave that at 0.
    EXPECT_EQ(pclose(pipe), 0);
  } else {
    ADD_FAILURE() << "cannot run " << command;
  }
  std::remove(input.c_str());
  return output;
}

struct Line {
  std::string input;
  std::string output;
};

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
  // All lines go to one process, and the whole output is compared at once, so a missing, extra or
  // misplaced answer fails too.
  std::string script, expected;
  for (const Line& line : lines) {
    script += line.input + '\n';
    expected += line.output + '\n';
  }
  EXPECT_EQ(RunProbe(script), expected);
}

// The last line is answered once the input ends, and its answer still gets a line feed. The
// product keeps its trailing zero: 1.80, not 1.8.
TEST(Probe, RunsALastLineWithoutLineFeed) {
  EXPECT_EQ(RunProbe("digit\tTIMES\t1.5\t1.2\tfalse"), "1.80\n");
}

}  // namespace
