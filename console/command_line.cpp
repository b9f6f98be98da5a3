#include "console/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "console/line_streams.h"

namespace console {

namespace {

// The options every program has, after the program's own in --help. Their
// codes for getopt_long lie above any character, so that they never meet a
// short option's letter (any such codes would do, each its own).
constexpr ProgramOption HelpOption{"help", 0, "", "display this help and exit"};
constexpr ProgramOption VersionOption{"version", 0, "", "output version information and exit"};
constexpr int HelpCode = 0x100;
constexpr int VersionCode = 0x101;
// A program's own option number i has the code of its letter, or this plus i.
constexpr int FirstOwnCode = VersionCode + 1;

int CodeOf(const ProgramAbout& about, std::size_t index) {
  char letter = about.options[index].letter;
  return letter != 0 ? static_cast<unsigned char>(letter) : FirstOwnCode + static_cast<int>(index);
}

// The program's own option with this code, if any.
std::optional<std::size_t> OwnOption(const ProgramAbout& about, int code) {
  for (std::size_t index = 0; index < about.options.size(); ++index) {
    if (CodeOf(about, index) == code) return index;
  }
  return std::nullopt;
}

// The table getopt_long reads, and its string of short options: ':' first,
// so that a missing value is told from an unknown option.
struct OptionTable {
  std::vector<option> longOptions;
  std::string shortOptions = ":";

  explicit OptionTable(const ProgramAbout& about) {
    longOptions.push_back({HelpOption.name, no_argument, nullptr, HelpCode});
    longOptions.push_back({VersionOption.name, no_argument, nullptr, VersionCode});
    for (std::size_t index = 0; index < about.options.size(); ++index) {
      const ProgramOption& own = about.options[index];
      int takes = own.value.empty() ? no_argument : required_argument;
      longOptions.push_back({own.name, takes, nullptr, CodeOf(about, index)});
      if (own.letter != 0) {
        shortOptions.push_back(own.letter);
        if (takes == required_argument) shortOptions.push_back(':');
      }
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});
  }

  // The long name of the option with this code.
  std::string_view NameOf(int code) const {
    auto found = std::find_if(longOptions.begin(), longOptions.end(),
                              [code](const option& entry) { return entry.val == code; });
    return found != longOptions.end() && found->name != nullptr ? found->name : "";
  }

  // The long names that `given` ("--vers", "--le=3") abbreviates.
  std::vector<std::string_view> Abbreviated(std::string_view given) const {
    if (given.starts_with("--")) given.remove_prefix(2);
    given = given.substr(0, given.find('='));
    std::vector<std::string_view> names;
    for (const option& entry : longOptions) {
      if (entry.name != nullptr && std::string_view(entry.name).starts_with(given)) {
        names.push_back(entry.name);
      }
    }
    return names;
  }
};

// The refusal of `what`, in one line with the way to the help.
CommandLineAnswer Refusal(const ProgramAbout& about, std::string_view what) {
  CommandLineAnswer answer;
  answer.run = false;
  answer.status = 2;
  answer.standardError.append(about.name).append(": ").append(what);
  answer.standardError.append(" (try '").append(about.name).append(" --help')\n");
  return answer;
}

// A text as a refusal quotes it: 'text', its control characters shown.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  return quoted.append(ShownOnOneLine(text)).append("'");
}

// What getopt_long refused, in the words it would print itself: `code` is
// what it returned ('?' or ':'), `last` the argument it read last.
// (Built by appending: GCC 12 at -O3 warns wrongly about inserting a
// literal in front of a temporary string.)
std::string Refused(const OptionTable& table, const ProgramAbout& about, int code,
                    std::string_view last) {
  std::string letter = Quoted(std::string(1, static_cast<char>(optopt)));
  std::string named = "option '--";
  named.append(table.NameOf(optopt)).append("'");
  std::string said;
  if (code == ':') {
    if (last.starts_with("--")) return named.append(" requires an argument");
    return said.append("option requires an argument -- ").append(letter);
  }
  // A known option refused: a long one given a value it does not take.
  if (optopt == HelpCode || optopt == VersionCode || OwnOption(about, optopt)) {
    return named.append(" doesn't allow an argument");
  }
  if (optopt != 0) return said.append("invalid option -- ").append(letter);
  std::vector<std::string_view> names = table.Abbreviated(last);
  if (names.size() < 2) return said.append("unrecognized option ").append(Quoted(last));
  said.append("option ").append(Quoted(last)).append(" is ambiguous; possibilities:");
  for (std::string_view name : names) said.append(" '--").append(name).append("'");
  return said;
}

// An entry of --help: its names padded to `width`, what it does (a line
// end in it goes on in the same column), and its example on a line below.
std::string HelpEntry(std::string names, std::size_t width, std::string_view help,
                      std::string_view example) {
  names.resize(std::max(width, names.size()), ' ');
  names.append("  ");
  std::string entry;
  std::string indent(names.size(), ' ');
  for (std::string_view lead = names; !help.empty(); lead = indent) {
    std::size_t end = help.find('\n');
    entry.append(lead).append(help.substr(0, end)).append("\n");
    help.remove_prefix(end == std::string_view::npos ? help.size() : end + 1);
  }
  if (!example.empty()) entry.append(8, ' ').append(example).append("\n");
  return entry;
}

// "  -l, --level=N  what it does".
std::string OptionLine(const ProgramOption& entry, std::size_t width) {
  std::string names = entry.letter != 0 ? std::string("  -") + entry.letter + ", " : "      ";
  names.append("--").append(entry.name);
  if (!entry.value.empty()) names.append("=").append(entry.value);
  return HelpEntry(names, 6 + width, entry.help, entry.example);
}

std::string OperandLine(const ProgramOperand& entry, std::size_t width) {
  return HelpEntry("  " + std::string(entry.form), 2 + width, entry.help, entry.example);
}

std::string Help(const ProgramAbout& about) {
  std::vector<ProgramOption> entries(about.options.begin(), about.options.end());
  entries.push_back(HelpOption);
  entries.push_back(VersionOption);
  std::size_t width = 0;  // the longest entry's (help's and version's at least)
  for (const ProgramOption& entry : entries) {
    std::size_t length = 2 + std::strlen(entry.name);
    if (!entry.value.empty()) length += 1 + entry.value.size();
    width = std::max(width, length);
  }
  bool screenless = !about.options.empty() || !about.operands.empty();

  std::string help;
  help.append("Usage: ").append(about.name).append(" ").append(about.synopsis).append("\n");
  help.append(about.description);
  help.append("\n");
  help.append(screenless ? "Without arguments it needs a terminal of at least 80 columns and 25 rows;\n"
                           "with them it prints its results without one, for scripts and pipes.\n"
                         : "It needs a terminal of at least 80 columns and 25 rows.\n");
  if (!about.operands.empty()) {
    std::size_t formWidth = 0;
    for (const ProgramOperand& entry : about.operands) {
      formWidth = std::max(formWidth, entry.form.size());
    }
    help.append("\nOperands:\n");
    for (const ProgramOperand& entry : about.operands) help.append(OperandLine(entry, formWidth));
  }
  help.append("\nOptions:\n");
  for (const ProgramOption& entry : entries) help.append(OptionLine(entry, width));
  help.append(screenless
                  ? "\n"
                    "Exit status: 0 at a normal end, 1 if the terminal cannot be used or, without\n"
                    "one, a result failed or could not be written, 2 if an argument is refused,\n"
                    "the code of a run-time error report after a stop, and 128+N after signal N.\n"
                  : "\n"
                    "Exit status: 0 at a normal end, 1 if the terminal cannot be used, 2 if an\n"
                    "argument is refused, the code of a run-time error report after a stop, and\n"
                    "128+N after signal N.\n");
  help.append("Keys, files and run-time error codes are in the manual: man ");
  help.append(about.name).append("\n");
  return help;
}

std::string Version(const ProgramAbout& about) {
  std::string version(about.name);
  // GNU style: the package in parentheses where the program's name differs.
  if (about.name != "velmora") version.append(" (velmora)");
  version.append(" ").append(ProgramVersion()).append("\n");
  return version;
}

CommandLineAnswer Printed(std::string text) {
  CommandLineAnswer answer;
  answer.run = false;
  answer.standardOutput = std::move(text);
  return answer;
}

}  // namespace

std::string_view ProgramVersion() { return VELMORA_VERSION; }

CommandLineAnswer ReadCommandLine(std::span<const char* const> arguments,
                                  const ProgramAbout& about) {
  OptionTable table(about);
  // getopt_long reorders its array (options first), never the texts: it
  // gets a copy of the pointers, with the program's name in front.
  std::string program(about.name);
  std::vector<char*> argv{program.data()};
  for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
  argv.push_back(nullptr);
  int argc = static_cast<int>(argv.size() - 1);

  // Refusals are worded here: the ':' that starts the short options keeps
  // getopt from printing its own. optind 0 starts the C library's reading
  // afresh, as for a new command line.
  optind = 0;
  CommandLineAnswer answer;
  for (;;) {
    int code = getopt_long(argc, argv.data(), table.shortOptions.c_str(), table.longOptions.data(),
                           nullptr);
    if (code == -1) break;
    if (code == HelpCode) return Printed(Help(about));
    if (code == VersionCode) return Printed(Version(about));
    // After a long option, or a missing value, getopt has moved past the
    // argument it refused.
    if (code == '?' || code == ':') {
      return Refusal(about, Refused(table, about, code, argv[optind - 1]));
    }
    std::size_t own = *OwnOption(about, code);
    answer.options.push_back({own, optarg != nullptr ? optarg : ""});
  }
  if (optind < argc && about.operands.empty()) {
    std::string said = "unexpected argument ";
    return Refusal(about, said.append(Quoted(argv[optind])));
  }
  answer.operands.assign(argv.begin() + optind, argv.begin() + argc);
  return answer;
}

CommandLineAnswer RefuseCommandLine(const ProgramAbout& about, std::string_view what) {
  return Refusal(about, ShownOnOneLine(what));
}

std::span<const char* const> ArgumentsOf(int argc, const char* const* argv) {
  if (argc <= 1) return {};
  return {argv + 1, static_cast<std::size_t>(argc - 1)};
}

int PrintAnswer(const CommandLineAnswer& answer, const ProgramAbout& about) {
  EndQuietlyWhenReaderGoes();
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
