#pragma once

#include <cstddef>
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
  std::string_view example = {};  // a command that uses it, shown below it in --help
};

// A kind of operand a program takes, for --help.
struct ProgramOperand {
  std::string_view form;  // as the usage writes it: "NAME=VALUE"
  std::string_view help;
  std::string_view example = {};
};

// What a program tells about itself on --help, and the options and
// operands it adds. A program that adds either runs without a terminal when
// it is given them.
struct ProgramAbout {
  std::string_view name;         // the command, as typed: "velmora"
  std::string_view description;  // a few lines on what it is for, each ending in a line end
  std::span<const ProgramOption> options = {};    // in --help's order
  std::span<const ProgramOperand> operands = {};  // none: every operand is refused
  std::string_view synopsis = "[OPTION]";         // behind the name on the usage line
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
// and end with status 0 as soon as they are met; a refused option, or an
// operand of a program that takes none, ends with status 2 and one line on
// standard error.
struct CommandLineAnswer {
  bool run = true;  // start the program, with `options` and `operands`
  int status = 0;   // the exit status when not `run`
  std::string standardOutput;
  std::string standardError;
  std::vector<GivenOption> options;   // the program's own options, in the order given
  std::vector<std::string> operands;  // in the order given
};

// The answer to `arguments` (argv without the program's name), without
// printing anything.
CommandLineAnswer ReadCommandLine(std::span<const char* const> arguments,
                                  const ProgramAbout& about);

// The refusal of a command line the program itself found wrong (what it
// says is shown on one line, its control characters as \xNN), as a refusal
// of getopt's: status 2 and one line on standard error that leads to --help.
CommandLineAnswer RefuseCommandLine(const ProgramAbout& about, std::string_view what);

// main's arguments without the program's name.
std::span<const char* const> ArgumentsOf(int argc, const char* const* argv);

// Prints an answer that ends the program (help, the version, a refusal)
// and gives its exit status: 1, with a line on standard error, when its
// output cannot be written; a reader gone ends the program quietly
// (EndQuietlyWhenReaderGoes). main reads and answers its command line first,
// so that nothing here touches the terminal.
int PrintAnswer(const CommandLineAnswer& answer, const ProgramAbout& about);

// The version of the programs, from the build.
std::string_view ProgramVersion();

}  // namespace console
