// The built programs run with arguments and without a terminal: --help and
// --version answer before the terminal is needed, a refused argument says
// so in one line, and no argument is silently ignored.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ProgramRun;

// Runs the built program with these arguments in `directory`, standard
// input from /dev/null and standard output to `output` when it is given.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& directory, const char* output = nullptr) {
  testing_support::RunSettings settings;
  settings.outputFile = output;
  return testing_support::RunProgram(program, arguments, directory, settings);
}

// Runs each test once per program, in a new temporary directory that is the program's working
// directory, so a file left behind by the run shows up there.
class ProgramCommandLine : public ::testing::TestWithParam<const char*> {
 protected:
  // A std::string, so that the comparisons with "velmora" below compare text and not pointers.
  std::string program = GetParam();
  testing_support::TemporaryDirectory directory;

  // Nothing of the program's run happened: no results log, no other file.
  bool DirectoryIsEmpty() const { return std::filesystem::is_empty(directory.path()); }
};

TEST_P(ProgramCommandLine, HelpGoesToStandardOutputBeforeTheTerminalIsNeeded) {
  ProgramRun run = RunProgram(program, {"--help"}, directory.path());
  EXPECT_EQ(run.status, 0) << run.standardError;
  std::string synopsis = program == "velmora" ? "[OPTION]... [NAME=VALUE]..." : "[OPTION] [N K | -]";
  EXPECT_TRUE(run.standardOutput.starts_with("Usage: " + program + " " + synopsis + "\n"))
      << run.standardOutput;
  // Each program runs without a screen when given arguments (velmora takes
  // options and operands, breskol operands alone), and its help says so.
  EXPECT_NE(run.standardOutput.find("\nWithout arguments it needs a terminal of at least 80 columns"
                                    " and 25 rows;\nwith them it prints its results without one, "
                                    "for scripts and pipes.\n"),
            std::string::npos)
      << run.standardOutput;
  for (std::size_t start = 0; start < run.standardOutput.size();) {
    std::size_t end = run.standardOutput.find('\n', start);
    EXPECT_LE(end - start, 79U) << "wider than a terminal: "
                                << run.standardOutput.substr(start, end - start);
    start = end + 1;
  }
  EXPECT_EQ(run.standardError, "");
  EXPECT_TRUE(DirectoryIsEmpty());
}

// velmora's options as its manual names them: the short name where there
// is one, and the value each takes.
TEST(VelmoraCommandLine, HelpNamesEachOptionAsTheManualDoes) {
  testing_support::TemporaryDirectory directory;
  ProgramRun run = RunProgram("velmora", {"--help"}, directory.path());
  for (const char* names : {"  -e, --evaluate=FORMULA  ", "  -f, --values=FILE       ",
                            "      --stages            ", "      --record            ",
                            "      --verify            ", "      --help              ",
                            "      --version           "}) {
    EXPECT_NE(run.standardOutput.find(std::string("\n") + names), std::string::npos)
        << names << " in\n" << run.standardOutput;
  }
}

TEST_P(ProgramCommandLine, VersionIsTheProjectsVersion) {
  ProgramRun run = RunProgram(program, {"--version"}, directory.path());
  // The odds programs give their own name first and the project's in brackets, as in
  // "breskol-exact (velmora)".
  std::string name = program == "velmora" ? program : program + " (velmora)";
  EXPECT_EQ(run.status, 0);
  // VELMORA_VERSION has to be a string literal, since it is joined to its neighbours at compile
  // time.
  EXPECT_EQ(run.standardOutput, name + " " VELMORA_VERSION "\n");
  EXPECT_EQ(run.standardError, "");
}

TEST_P(ProgramCommandLine, RefusesAnyOtherArgumentWithOneLineAndStatus2) {
  // A long option, a short one and a plain word, which is neither NAME=VALUE for velmora nor a
  // number or "-" for the odds programs.
  for (const char* argument : {"--x", "-x", "values.txt"}) {
    SCOPED_TRACE(argument);
    ProgramRun run = RunProgram(program, {argument}, directory.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_TRUE(run.standardError.starts_with(program + ": ")) << run.standardError;
    EXPECT_NE(run.standardError.find("'" + program + " --help'"), std::string::npos)
        << run.standardError;
    // The first newline is the last character, so there is exactly one line. Empty text would pass
    // here too, as npos equals 0 - 1 in unsigned arithmetic, but it fails the check of the start
    // above.
    EXPECT_EQ(run.standardError.find('\n'), run.standardError.size() - 1)
        << run.standardError;
  }
  EXPECT_TRUE(DirectoryIsEmpty());
}

TEST_P(ProgramCommandLine, WithoutArgumentsStillWantsATerminal) {
  // "--" only ends the options
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                     std::vector<std::string>{"--"}}) {
    SCOPED_TRACE(arguments.size());
    ProgramRun run = RunProgram(program, arguments, directory.path());
    // Status 1 is a failure while running; 2, in the test above, is kept for refused arguments.
    // "--" must therefore end like no argument.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_TRUE(run.standardError.starts_with(program + ": ")) << run.standardError;
  }
}

TEST_P(ProgramCommandLine, HelpThatCannotBeWrittenIsAFailure) {
  // Writes to /dev/full fail with ENOSPC, so the program has to notice the error and not end with
  // 0 after losing its help text.
  ProgramRun run = RunProgram(program, {"--help"}, directory.path(), "/dev/full");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standardError, program + ": write error: No space left on device\n");
}

// As every answer without a screen: a reader gone ends the program by
// SIGPIPE, quietly, whatever it was started with.
TEST_P(ProgramCommandLine, HelpToAReaderThatHasGoneEndsQuietly) {
  for (bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "started with SIGPIPE ignored" : "started with SIGPIPE's default");
    testing_support::RunSettings gone;
    gone.readerGone = true;
    gone.pipeSignalIgnored = ignored;
    ProgramRun run = testing_support::RunProgram(program, {"--help"}, directory.path(), gone);
    EXPECT_EQ(run.status, 128 + SIGPIPE);
    EXPECT_EQ(run.standardError, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramCommandLine,
                         ::testing::Values("velmora", "breskol-exact", "breskol-float"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           // GoogleTest takes no '-' in a test name: "breskol-exact" becomes
                           // "breskolexact".
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
