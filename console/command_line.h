#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// An option a program takes besides --help and --version, which every
// program has: one line of the table getopt_long reads, and one of --help.
struct ProgramOption {
  const char* name;            // the long name, without the dashes: "level"
  char letter = 0;             // the short name, or 0 for none: 'l'
  std::string_view value;      // the value's name in --help ("N"), empty when it takes none
  std::string_view help;       // what it does, for --help
};

// What a program tells about itself on --help, and the options it adds.
struct ProgramAbout {
  std::string_view name;         // the command, as typed: "velmora"
  std::string_view description;  // a few lines on what it is for, each ending in a line end
  std::span<const ProgramOption> options = {};  // in --help's order
};

// One of the program's own options as given, with its value (empty when
// it takes none).
struct GivenOption {
  std::size_t option = 0;  // its place in ProgramAbout::options
  std::string value;
  friend bool operator==(const GivenOption&, const GivenOption&) = default;
};

// What a command line asks for, read the GNU way (getopt_long): options in
// any order before the operands, long ones abbreviated to any unambiguous
// start ("--vers"), "--" ending the options. --help and --version print
// and end with status 0 as soon as they are met; a refused option, or any
// operand (the programs take none), ends with status 2 and one line on
// standard error.
struct CommandLineAnswer {
  bool run = true;  // start the program, with `options`
  int status = 0;   // the exit status when not `run`
  std::string standardOutput;
  std::string standardError;
  std::vector<GivenOption> options;  // the program's own options, in the order given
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
