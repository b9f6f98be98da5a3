#include "console/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace console {

namespace {

constexpr std::string_view HelpOption = "--help";
constexpr std::string_view VersionOption = "--version";

// Whether `argument` names `option` in full or by an abbreviation of at
// least one letter; the two options share no first letter, so every
// abbreviation is unambiguous.
bool Names(std::string_view argument, std::string_view option) {
  return argument.size() > 2 && option.starts_with(argument);
}

// An argument as the refusal shows it: control characters as \xNN, so that
// the line stays one line and sends nothing to the terminal.
std::string Shown(std::string_view argument) {
  std::string shown;
  for (char character : argument) {
    auto code = static_cast<unsigned char>(character);
    if (code < 0x20 || code == 0x7F) {
      constexpr char Hex[] = "0123456789ABCDEF";
      shown.append("\\x");
      shown.push_back(Hex[code >> 4]);
      shown.push_back(Hex[code & 0xF]);
    } else {
      shown.push_back(character);
    }
  }
  return shown;
}

CommandLineAnswer Refusal(const ProgramAbout& about, std::string_view what) {
  CommandLineAnswer answer;
  answer.run = false;
  answer.status = 2;
  answer.standardError.append(about.name).append(": ").append(what);
  answer.standardError.append(" (try '").append(about.name).append(" --help')\n");
  return answer;
}

std::string Help(const ProgramAbout& about) {
  std::string help;
  help.append("Usage: ").append(about.name).append(" [OPTION]\n");
  help.append(about.description);
  help.append(
      "\n"
      "It needs a terminal of at least 80 columns and 25 rows.\n"
      "\n"
      "Options:\n"
      "      --help     display this help and exit\n"
      "      --version  output version information and exit\n"
      "\n"
      "Exit status: 0 at a normal end, 1 if the terminal cannot be used, 2 if an\n"
      "argument is refused, the code of a run-time error report after a stop, and\n"
      "128+N after signal N.\n");
  help.append("Keys, files and run-time error codes: see the manual page ");
  help.append(about.name).append("(1).\n");
  return help;
}

std::string Version(const ProgramAbout& about) {
  std::string version(about.name);
  // GNU style: the package in parentheses where the program's name differs.
  if (about.name != "velmora") version.append(" (velmora)");
  version.append(" ").append(ProgramVersion()).append("\n");
  return version;
}

}  // namespace

std::string_view ProgramVersion() { return VELMORA_VERSION; }

CommandLineAnswer ReadCommandLine(std::span<const char* const> arguments,
                                  const ProgramAbout& about) {
  if (arguments.empty()) return {};
  // The first argument decides, as it would with getopt: "--help --x" helps.
  std::string_view argument = arguments.front();
  std::string_view name = argument.substr(0, argument.find('='));
  bool help = Names(name, HelpOption);
  bool version = Names(name, VersionOption);
  if ((help || version) && name.size() < argument.size()) {
    return Refusal(about, "option '" + std::string(help ? HelpOption : VersionOption) +
                              "' takes no value");
  }
  if (help || version) {
    CommandLineAnswer answer;
    answer.run = false;
    answer.standardOutput = help ? Help(about) : Version(about);
    return answer;
  }
  if (argument.size() > 1 && argument.front() == '-') {
    return Refusal(about, "unrecognized option '" + Shown(argument) + "'");
  }
  return Refusal(about, "unexpected argument '" + Shown(argument) + "'");
}

std::optional<int> AnswerCommandLine(int argc, const char* const* argv,
                                     const ProgramAbout& about) {
  std::span<const char* const> arguments;
  if (argc > 1) arguments = std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1));
  CommandLineAnswer answer = ReadCommandLine(arguments, about);
  if (answer.run) return std::nullopt;
  std::fputs(answer.standardError.c_str(), stderr);
  std::fputs(answer.standardOutput.c_str(), stdout);
  // Help sent to a full disk or a closed pipe must not end as a success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    int error = errno;
    std::string line(about.name);
    line.append(": write error: ").append(std::strerror(error)).append("\n");
    std::fputs(line.c_str(), stderr);
    return 1;
  }
  return answer.status;
}

}  // namespace console
