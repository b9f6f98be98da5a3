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

// What a run of a program gave: its exit status and both outputs.
struct ProgramRun {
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
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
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
  ProgramRun run;
  // Each pipe is read to its end in turn; the answers are far smaller than
  // a pipe holds, so the program never waits for the reader.
  run.standardOutput = ReadAll(outPipe[0]);
  run.standardError = ReadAll(errPipe[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

class ProgramCommandLine : public ::testing::TestWithParam<const char*> {
 protected:
  std::string program = GetParam();
  testing_support::TemporaryDirectory directory;

  // Nothing of the program's run happened: no results log, no other file.
  bool DirectoryIsEmpty() const { return std::filesystem::is_empty(directory.path()); }
};

TEST_P(ProgramCommandLine, HelpGoesToStandardOutputBeforeTheTerminalIsNeeded) {
  ProgramRun run = RunProgram(program, {"--help"}, directory.path());
  EXPECT_EQ(run.status, 0) << run.standardError;
  EXPECT_TRUE(run.standardOutput.starts_with("Usage: " + program + " [OPTION]\n"))
      << run.standardOutput;
  EXPECT_EQ(run.standardError, "");
  EXPECT_TRUE(DirectoryIsEmpty());
}

TEST_P(ProgramCommandLine, VersionIsTheProjectsVersion) {
  ProgramRun run = RunProgram(program, {"--version"}, directory.path());
  std::string name = program == "velmora" ? program : program + " (velmora)";
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.standardOutput, name + " " VELMORA_VERSION "\n");
  EXPECT_EQ(run.standardError, "");
}

TEST_P(ProgramCommandLine, RefusesAnyOtherArgumentWithOneLineAndStatus2) {
  for (const char* argument : {"--x", "-x", "values.txt"}) {
    SCOPED_TRACE(argument);
    ProgramRun run = RunProgram(program, {argument}, directory.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_TRUE(run.standardError.starts_with(program + ": ")) << run.standardError;
    EXPECT_NE(run.standardError.find("'" + program + " --help'"), std::string::npos)
        << run.standardError;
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
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_TRUE(run.standardError.starts_with(program + ": ")) << run.standardError;
  }
}

TEST_P(ProgramCommandLine, HelpThatCannotBeWrittenIsAFailure) {
  ProgramRun run = RunProgram(program, {"--help"}, directory.path(), "/dev/full");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standardError, program + ": write error: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramCommandLine,
                         ::testing::Values("velmora", "breskol-exact", "breskol-float"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
