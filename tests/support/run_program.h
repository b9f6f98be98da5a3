#pragma once

// Runs a built program as a whole process without a terminal: its
// arguments, what its standard input gives, where its standard output goes,
// its environment; and gives back its exit status and both outputs.

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// What a run of a program gave: its exit status and both outputs.
struct ProgramRun {
  int status = -1;  // 128 + N after signal N
  std::string standardOutput;
  std::string standardError;
};

struct RunSettings {
  std::string input;                  // standard input through a pipe, when no inputFile
  const char* inputFile = "/dev/null";  // or nullptr for `input`
  const char* outputFile = nullptr;   // standard output to this file (/dev/full), else a pipe
  bool readerGone = false;            // a pipe whose reader has gone: writes raise SIGPIPE
  bool pipeSignalIgnored = false;     // started with SIGPIPE ignored, as some parents leave it
  std::vector<std::string> unset;     // environment variables taken away
  std::vector<std::pair<std::string, std::string>> set;  // and set
  bool newSession = false;            // a session of its own: no controlling terminal
  rlim_t addressSpace = 0;            // bytes it may map at most (ulimit -v), when not 0
};

// Runs `program` of the build (VELMORA_BIN_DIR) with `arguments` in
// `directory`. Input is written and both outputs read as they come, so no
// amount of either can make the program and the test wait for each other.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& directory,
                             const RunSettings& settings = {}) {
  std::string path = std::string(VELMORA_BIN_DIR) + "/" + program;
  // A program that stops reading must not end the test with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 ||
      pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // Gone before the program starts, so that even its first write finds no reader.
  if (settings.readerGone) close(outPipe[0]);
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    if (settings.newSession) setsid();
    int input = settings.inputFile != nullptr ? open(settings.inputFile, O_RDONLY) : inPipe[0];
    int output = settings.outputFile != nullptr ? open(settings.outputFile, O_WRONLY) : outPipe[1];
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    for (const std::string& name : settings.unset) unsetenv(name.c_str());
    for (const auto& [name, value] : settings.set) setenv(name.c_str(), value.c_str(), 1);
    std::signal(SIGPIPE, settings.pipeSignalIgnored ? SIG_IGN : SIG_DFL);
    if (settings.addressSpace != 0) {
      rlimit limit{settings.addressSpace, settings.addressSpace};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    std::vector<char*> argv{path.data()};
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  if (settings.inputFile != nullptr) close(inPipe[1]);
  ProgramRun run;
  std::string_view toWrite = settings.input;
  pollfd watched[3] = {{settings.readerGone ? -1 : outPipe[0], POLLIN, 0},
                       {errPipe[0], POLLIN, 0},
                       {settings.inputFile != nullptr ? -1 : inPipe[1], POLLOUT, 0}};
  if (watched[2].fd >= 0 && toWrite.empty()) {
    close(inPipe[1]);
    watched[2].fd = -1;
  }
  std::string* collected[2] = {&run.standardOutput, &run.standardError};
  while (watched[0].fd >= 0 || watched[1].fd >= 0) {
    if (poll(watched, 3, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (int stream = 0; stream < 2; ++stream) {
      if (watched[stream].fd < 0 || watched[stream].revents == 0) continue;
      char buffer[65536];
      ssize_t count = read(watched[stream].fd, buffer, sizeof buffer);
      if (count > 0) {
        collected[stream]->append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        close(watched[stream].fd);
        watched[stream].fd = -1;
      }
    }
    if (watched[2].fd >= 0 && watched[2].revents != 0) {
      ssize_t count = write(watched[2].fd, toWrite.data(), toWrite.size());
      if (count > 0) toWrite.remove_prefix(static_cast<std::size_t>(count));
      if (toWrite.empty() || (count < 0 && errno != EINTR)) {
        close(watched[2].fd);
        watched[2].fd = -1;
      }
    }
  }
  if (watched[2].fd >= 0) close(watched[2].fd);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace testing_support
