#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace console {

// What a program tells about itself on --help.
struct ProgramAbout {
  std::string_view name;         // the command, as typed: "velmora"
  std::string_view description;  // a few lines on what it is for, each ending in a line end
};

// What a command line asks for. The programs take no arguments: --help and
// --version (or an abbreviation, as "--vers") print and end with status 0;
// anything else is refused with status 2 and one line on standard error.
struct CommandLineAnswer {
  bool run = true;  // no arguments: start the program
  int status = 0;   // the exit status when not `run`
  std::string standardOutput;
  std::string standardError;
};

// The answer to `arguments` (argv without the program's name), without
// printing anything.
CommandLineAnswer ReadCommandLine(std::span<const char* const> arguments,
                                  const ProgramAbout& about);

// Prints the answer to the program's command line; the exit status when
// the program is to end now, nothing when it is to start. Called first in
// main, so that nothing here touches the terminal.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, const ProgramAbout& about);

// The version of the programs, from the build.
std::string_view ProgramVersion();

}  // namespace console
