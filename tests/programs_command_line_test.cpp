// The built programs run with arguments and without a terminal: --help and
// --version answer before the terminal is needed, a refused argument says
// so in one line, and no argument is silently ignored.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

struct Outcome {
  int status = -1;
  std::string standardOutput;
  std::string standardError;
};

std::string ReadAll(int descriptor) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  close(descriptor);
  return text;
}

// Runs the built program with these arguments in `directory`, standard
// input from /dev/null and standard output to `output` when it is given
// (else to a pipe, as standard error always is).
Outcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
            const std::filesystem::path& directory, const char* output = nullptr) {
  std::string path = std::string(VELMORA_BIN_DIR) + "/" + program;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    int input = open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    int out = output != nullptr ? open(output, O_WRONLY) : outPipe[1];
    dup2(out, STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    close(outPipe[0]);
    close(outPipe[1]);
    close(errPipe[0]);
    close(errPipe[1]);
    std::vector<char*> argv{path.data()};
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  Outcome outcome;
  // Each pipe is read to its end in turn; the answers are far smaller than
  // a pipe holds, so the program never waits for the reader.
  outcome.standardOutput = ReadAll(outPipe[0]);
  outcome.standardError = ReadAll(errPipe[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

class ProgramCommandLine : public ::testing::TestWithParam<const char*> {
 protected:
  std::string program = GetParam();
  testing_support::TemporaryDirectory directory;

  // Nothing of the program's run happened: no results log, no other file.
  bool DirectoryIsEmpty() const { return std::filesystem::is_empty(directory.path()); }
};

TEST_P(ProgramCommandLine, HelpGoesToStandardOutputBeforeTheTerminalIsNeeded) {
  Outcome outcome = RunProgram(program, {"--help"}, directory.path());
  EXPECT_EQ(outcome.status, 0) << outcome.standardError;
  EXPECT_TRUE(outcome.standardOutput.starts_with("Usage: " + program + " [OPTION]\n"))
      << outcome.standardOutput;
  EXPECT_EQ(outcome.standardError, "");
  EXPECT_TRUE(DirectoryIsEmpty());
}

TEST_P(ProgramCommandLine, VersionIsTheProjectsVersion) {
  Outcome outcome = RunProgram(program, {"--version"}, directory.path());
  std::string name = program == "velmora" ? program : program + " (velmora)";
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.standardOutput, name + " " VELMORA_VERSION "\n");
  EXPECT_EQ(outcome.standardError, "");
}

TEST_P(ProgramCommandLine, RefusesAnyOtherArgumentWithOneLineAndStatus2) {
  for (const char* argument : {"--x", "-x", "values.txt"}) {
    SCOPED_TRACE(argument);
    Outcome outcome = RunProgram(program, {argument}, directory.path());
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.standardOutput, "");
    EXPECT_TRUE(outcome.standardError.starts_with(program + ": ")) << outcome.standardError;
    EXPECT_NE(outcome.standardError.find("'" + program + " --help'"), std::string::npos)
        << outcome.standardError;
    EXPECT_EQ(outcome.standardError.find('\n'), outcome.standardError.size() - 1)
        << outcome.standardError;
  }
  EXPECT_TRUE(DirectoryIsEmpty());
}

TEST_P(ProgramCommandLine, WithoutArgumentsStillWantsATerminal) {
  // "--" only ends the options
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                     std::vector<std::string>{"--"}}) {
    SCOPED_TRACE(arguments.size());
    Outcome outcome = RunProgram(program, arguments, directory.path());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.standardOutput, "");
    EXPECT_TRUE(outcome.standardError.starts_with(program + ": ")) << outcome.standardError;
  }
}

TEST_P(ProgramCommandLine, HelpThatCannotBeWrittenIsAFailure) {
  Outcome outcome = RunProgram(program, {"--help"}, directory.path(), "/dev/full");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.standardError, program + ": write error: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramCommandLine,
                         ::testing::Values("velmora", "breskol-exact", "breskol-float"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
