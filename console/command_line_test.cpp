/*
 * Checks what ReadCommandLine and RefuseCommandLine answer, by comparing the fields of the
 * returned CommandLineAnswer, so no program has to be started and no output captured. Constant
 * ProgramAbout tables describe small made-up programs, from one that adds nothing to one with
 * options and operands, and Read passes a list of arguments on together with one of them. Cases
 * that differ only in their data run through parameterized tests, grouped by outcome: a start, a
 * refusal, a program's own options, help or version. Refusals are compared as whole strings, so a
 * change of their wording has to be made here too.
 */
#include "console/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using console::CommandLineAnswer;
using console::ProgramAbout;
using console::ReadCommandLine;

// With no operands in its table, each operand given to it is refused. The synopsis keeps its
// default, which gives the usage line "Usage: velmora [OPTION]" that OptionTest expects.
constexpr ProgramAbout Velmora{"velmora", "A formula evaluator.\n"};
constexpr ProgramAbout Exact{"breskol-exact", "Lottery odds, exactly.\n"};
// A program that adds options of its own: one with a letter and a value,
// one with neither, whose name shares a start with --version.
constexpr console::ProgramOption CounterOptions[] = {
    {"level", 'l', "N", "start at level N"},
    {"verbose", 0, "", "say more"},
};
// GivenOption::option is the place in CounterOptions: 0 is "level" and 1 is "verbose".
// OwnOptionTest spells these numbers out, so the rows must keep their order.
constexpr ProgramAbout Counter{"counter", "Counts.\n", CounterOptions};
// A program whose first option has no letter, given by its name and help
// alone.
constexpr console::ProgramOption QuietOptions[] = {
    {.name = "quiet", .value = "", .help = "say nothing"},
};
constexpr ProgramAbout Quiet{"quiet", "Keeps quiet.\n", QuietOptions};
// A program that takes operands too, and shows examples.
constexpr console::ProgramOption AdderOptions[] = {
    {"base", 'b', "B", "add in base B,\nfrom 2 to 36", "adder -b 16 ff 1"},
};
constexpr console::ProgramOperand AdderOperands[] = {
    {"N", "a number to add", "adder 1 2"},
    {"-", "the numbers of standard input"},
};
// The synopsis is set because the default would leave the operands out of the usage line.
constexpr ProgramAbout Adder{"adder", "Adds.\n", AdderOptions, AdderOperands, "[OPTION]... [N]..."};

// The arguments are taken as a vector so that a test can write them as a braced list, an empty one
// included.
CommandLineAnswer Read(const std::vector<const char*>& arguments,
                       const ProgramAbout& about = Velmora) {
  // The span made from the vector has a length but no null pointer behind its last element, as
  // argv would have, so the reading has to go by the length. The answer holds strings of its own
  // and outlives the list.
  return ReadCommandLine(arguments, about);
}

struct StartCase {
  std::vector<const char*> arguments;
};

class StartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartTest, StartsTheProgramSayingNothing) {
  CommandLineAnswer answer = Read(GetParam().arguments);
  EXPECT_TRUE(answer.run);
  EXPECT_EQ(answer.standardOutput, "");
  EXPECT_EQ(answer.standardError, "");
  EXPECT_TRUE(answer.options.empty());
}

// "--" ends the options, and nothing follows it
INSTANTIATE_TEST_SUITE_P(Arguments, StartTest,
                         ::testing::Values(StartCase{{}}, StartCase{{"--"}}));

// Cases are filled in by position; `about` stands last so that the many cases for Velmora can
// leave it out.
struct RefusalCase {
  std::vector<const char*> arguments;
  std::string line;  // on standard error
  const ProgramAbout* about = &Velmora;
  // GoogleTest prints a case with this operator; without it, a failing case would be shown as raw
  // bytes instead of the line it expects.
  friend std::ostream& operator<<(std::ostream& out, const RefusalCase& refusal) {
    return out << refusal.line;
  }
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, SaysWhatIsWrongInOneLineAndEndsWithStatus2) {
  CommandLineAnswer answer = Read(GetParam().arguments, *GetParam().about);
  EXPECT_FALSE(answer.run);
  EXPECT_EQ(answer.status, 2);
  EXPECT_EQ(answer.standardOutput, "");
  // Equality of the whole text also proves that there is just one line and that it has its line
  // end.
  EXPECT_EQ(answer.standardError, GetParam().line);
}

// An unrecognized or ambiguous option is quoted as typed, value included ('--x=1', '--ver=1'),
// while a complaint about a value names the option in full: '--vers=1' is reported as '--version'.
// A control character is shown as four visible characters, so the line end in "a\nb" becomes \x0A.
// GoogleTest numbers the cases by their place, so one inserted in the middle renames those behind
// it.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusalTest,
    ::testing::Values(
        RefusalCase{{"--x"}, "velmora: unrecognized option '--x' (try 'velmora --help')\n"},
        RefusalCase{{"--x=1"}, "velmora: unrecognized option '--x=1' (try 'velmora --help')\n"},
        RefusalCase{{"-h"}, "velmora: invalid option -- 'h' (try 'velmora --help')\n"},
        // more letters than the option has are no abbreviation, nor another case
        RefusalCase{{"--helpme"}, "velmora: unrecognized option '--helpme' (try 'velmora --help')\n"},
        RefusalCase{{"--HELP"}, "velmora: unrecognized option '--HELP' (try 'velmora --help')\n"},
        RefusalCase{{"values.txt"}, "velmora: unexpected argument 'values.txt' (try 'velmora --help')\n"},
        RefusalCase{{"-"}, "velmora: unexpected argument '-' (try 'velmora --help')\n"},
        RefusalCase{{""}, "velmora: unexpected argument '' (try 'velmora --help')\n"},
        // after "--" an option is an operand
        RefusalCase{{"--", "--help"}, "velmora: unexpected argument '--help' (try 'velmora --help')\n"},
        RefusalCase{{"--", "x"}, "velmora: unexpected argument 'x' (try 'velmora --help')\n"},
        RefusalCase{{"--help=all"},
                    "velmora: option '--help' doesn't allow an argument (try 'velmora --help')\n"},
        RefusalCase{{"--vers=1"},
                    "velmora: option '--version' doesn't allow an argument (try 'velmora --help')\n"},
        // options are read in order, before any operand
        RefusalCase{{"--x", "--help"}, "velmora: unrecognized option '--x' (try 'velmora --help')\n"},
        RefusalCase{{"x", "--y"}, "velmora: unrecognized option '--y' (try 'velmora --help')\n"},
        // control characters would break the line or reach the terminal
        RefusalCase{{"a\nb\x1b[2J\x7f"},
                    "velmora: unexpected argument 'a\\x0Ab\\x1B[2J\\x7F' (try 'velmora --help')\n"},
        RefusalCase{{"--\t"}, "velmora: unrecognized option '--\\x09' (try 'velmora --help')\n"},
        RefusalCase{{"-\x1b"}, "velmora: invalid option -- '\\x1B' (try 'velmora --help')\n"},
        // a program's own options
        RefusalCase{{"--level"}, "counter: option '--level' requires an argument (try 'counter --help')\n",
                    &Counter},
        RefusalCase{{"-l"}, "counter: option requires an argument -- 'l' (try 'counter --help')\n",
                    &Counter},
        RefusalCase{{"--verbose=1"},
                    "counter: option '--verbose' doesn't allow an argument (try 'counter --help')\n",
                    &Counter},
        RefusalCase{{"--ver"},
                    "counter: option '--ver' is ambiguous; possibilities: '--version' '--verbose'"
                    " (try 'counter --help')\n",
                    &Counter},
        RefusalCase{{"--ver=1"},
                    "counter: option '--ver=1' is ambiguous; possibilities: '--version' '--verbose'"
                    " (try 'counter --help')\n",
                    &Counter},
        RefusalCase{{"-v"}, "counter: invalid option -- 'v' (try 'counter --help')\n", &Counter},
        RefusalCase{{"-l", "1", "2"}, "counter: unexpected argument '2' (try 'counter --help')\n",
                    &Counter}));

struct OwnOptionCase {
  std::vector<const char*> arguments;
  // Each entry is the option's place in CounterOptions and its value, as {0, "3"} for level 3.
  std::vector<console::GivenOption> given;
};

class OwnOptionTest : public ::testing::TestWithParam<OwnOptionCase> {};

TEST_P(OwnOptionTest, StartsTheProgramWithTheOptionsInTheOrderGiven) {
  CommandLineAnswer answer = Read(GetParam().arguments, Counter);
  // The refusal is streamed in because it tells why the program was not started.
  EXPECT_TRUE(answer.run) << answer.standardError;
  EXPECT_EQ(answer.standardError, "");
  EXPECT_EQ(answer.options, GetParam().given);
}

// The ways to write a value all give {0, "3"}. "--verb" is long enough to leave --version behind,
// which parts from it after "ver". The last case gives place 1 before place 0 and place 0 twice:
// the answer follows the command line, not the table, and drops no repeats.
INSTANTIATE_TEST_SUITE_P(
    Arguments, OwnOptionTest,
    ::testing::Values(OwnOptionCase{{"-l", "3"}, {{0, "3"}}}, OwnOptionCase{{"-l3"}, {{0, "3"}}},
                      OwnOptionCase{{"--level=3"}, {{0, "3"}}},
                      OwnOptionCase{{"--level", "3"}, {{0, "3"}}},
                      OwnOptionCase{{"--lev=3"}, {{0, "3"}}},
                      OwnOptionCase{{"--verb"}, {{1, ""}}},
                      // a value may look like an option
                      OwnOptionCase{{"-l", "--"}, {{0, "--"}}},
                      OwnOptionCase{{"--verbose", "-l", "1", "-l2"}, {{1, ""}, {0, "1"}, {0, "2"}}}));

TEST(CommandLineTest, AProgramWithOperandsGetsThemInOrderBehindItsOptions) {
  // Read from the left: "1" is an operand, "-b" takes "8", "-" alone is an operand, "--base=2" is
  // the same option again, and "--" is dropped. The second "-b" comes after it and so is an
  // operand, as is the empty string.
  CommandLineAnswer answer = Read({"1", "-b", "8", "-", "--base=2", "--", "-b", ""}, Adder);
  EXPECT_TRUE(answer.run) << answer.standardError;
  EXPECT_EQ(answer.options, (std::vector<console::GivenOption>{{0, "8"}, {0, "2"}}));
  EXPECT_EQ(answer.operands, (std::vector<std::string>{"1", "-", "-b", ""}));
  EXPECT_TRUE(Read({}, Adder).operands.empty());
  // An operand in front does not end the options: "-x" is still read as one and refused.
  EXPECT_EQ(Read({"1", "-x"}, Adder).standardError,
            "adder: invalid option -- 'x' (try 'adder --help')\n");
}

TEST(CommandLineTest, HelpShowsTheOperandsAndAnExampleBelowEachEntry) {
  std::string help = Read({"--help"}, Adder).standardOutput;
  EXPECT_TRUE(help.starts_with("Usage: adder [OPTION]... [N]...\nAdds.\n\n")) << help;
  // Help texts line up at column 18: six characters of indent, nine for the longest entry
  // "--version", and two spaces. The second line of a help text starts there too, while an example
  // is indented by eight.
  EXPECT_NE(help.find("\nOperands:\n"
                      "  N  a number to add\n"
                      "        adder 1 2\n"
                      "  -  the numbers of standard input\n"
                      "\nOptions:\n"
                      "  -b, --base=B   add in base B,\n"
                      "                 from 2 to 36\n"
                      "        adder -b 16 ff 1\n"
                      "      --help     display this help and exit\n"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("with them it prints its results without one"), std::string::npos) << help;
}

TEST(CommandLineTest, AProgramsOwnRefusalReadsLikeGetoptsOnOneLine) {
  // Only the middle of the line is passed in; the name before it and the pointer to --help behind
  // it are added, and the line end inside the text must not split the refusal.
  CommandLineAnswer answer = console::RefuseCommandLine(Adder, "x\ny: not a number");
  EXPECT_FALSE(answer.run);
  EXPECT_EQ(answer.status, 2);
  EXPECT_EQ(answer.standardOutput, "");
  EXPECT_EQ(answer.standardError, "adder: x\\x0Ay: not a number (try 'adder --help')\n");
}

TEST(CommandLineTest, AProgramsOwnOptionsAreInItsHelpBeforeTheCommonOnes) {
  // "--he" also shows that abbreviations of the common options work in a program with a table of
  // its own.
  CommandLineAnswer answer = Read({"--he"}, Counter);
  EXPECT_NE(answer.standardOutput.find("Options:\n"
                                       "  -l, --level=N  start at level N\n"
                                       "      --verbose  say more\n"
                                       "      --help     display this help and exit\n"),
            std::string::npos)
      << answer.standardOutput;
  // "--vers" is the shortest start that means --version here, since "--ver" fits --verbose as
  // well.
  EXPECT_EQ(Read({"--vers"}, Counter).standardOutput,
            "counter (velmora) " + std::string(console::ProgramVersion()) + "\n");
}

TEST(CommandLineTest, AnOptionWithoutALetterIsNeitherHelpNorVersion) {
  // The option has both place 0 and letter 0, so neither number may be mistaken for a common
  // option or for no option at all.
  CommandLineAnswer answer = Read({"--quiet"}, Quiet);
  EXPECT_TRUE(answer.run) << answer.standardError;
  EXPECT_EQ(answer.options, (std::vector<console::GivenOption>{{0, ""}}));
  EXPECT_EQ(Read({"--version"}, Quiet).standardOutput,
            "quiet (velmora) " + std::string(console::ProgramVersion()) + "\n");
  std::string help = Read({"--help"}, Quiet).standardOutput;
  EXPECT_NE(help.find("Options:\n"
                      "      --quiet    say nothing\n"
                      "      --help     display this help and exit\n"),
            std::string::npos)
      << help;
}

struct OptionCase {
  std::vector<const char*> arguments;
  bool help = false;  // else the version
};

class OptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionTest, PrintsToStandardOutputAndEndsWithStatus0) {
  CommandLineAnswer answer = Read(GetParam().arguments);
  EXPECT_FALSE(answer.run);
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.standardError, "");
  if (GetParam().help) {
    // Only the start is compared here; the tests on help alone look at the rest.
    EXPECT_TRUE(answer.standardOutput.starts_with("Usage: velmora [OPTION]\nA formula evaluator.\n"))
        << answer.standardOutput;
  } else {
    EXPECT_EQ(answer.standardOutput, "velmora " + std::string(console::ProgramVersion()) + "\n");
  }
}

// "--help" ends the reading before "--x" is met, so that is not refused; the opposite order is
// among the refusals. A single letter is enough for Velmora, where no option of its own shares a
// start with --help or --version.
INSTANTIATE_TEST_SUITE_P(Arguments, OptionTest,
                         ::testing::Values(OptionCase{{"--help"}, true}, OptionCase{{"--h"}, true},
                                           OptionCase{{"--he"}, true},
                                           OptionCase{{"--help", "--x"}, true},
                                           // options come before operands, wherever given
                                           OptionCase{{"x", "--help"}, true},
                                           OptionCase{{"--version"}, false},
                                           OptionCase{{"--v"}, false},
                                           OptionCase{{"--vers"}, false},
                                           OptionCase{{"--version", "x"}, false}));

TEST(CommandLineTest, HelpNamesBothOptionsTheExitStatusesAndTheManualPage) {
  std::string help = Read({"--help"}, Exact).standardOutput;
  // The line end in front of a part pins it to the start of a line, so its indent is checked too.
  for (const char* part : {"Usage: breskol-exact [OPTION]\n", "\nLottery odds, exactly.\n",
                           "\n      --help     display this help and exit\n",
                           "\n      --version  output version information and exit\n",
                           "Exit status: 0 "}) {
    EXPECT_NE(help.find(part), std::string::npos) << part << " in\n" << help;
  }
  for (std::size_t start = 0; start < help.size();) {
    std::size_t end = help.find('\n', start);
    // The length leaves out the line end: 79 characters pass and 80 fail, which keeps the last
    // column of an 80-column terminal free.
    EXPECT_LE(end - start, 79U) << "a line wider than a terminal: " << help.substr(start, end - start);
    start = end + 1;
  }
  // The manual page goes by the program's name, not by the package's.
  EXPECT_TRUE(help.ends_with("\nKeys, files and run-time error codes are in the manual: man breskol-exact\n"))
      << help;
}

TEST(CommandLineTest, TheVersionNamesThePackageWhereTheProgramHasAnotherName) {
  // For Velmora the two names are the same, and OptionTest expects the line without the
  // parentheses.
  EXPECT_EQ(Read({"--version"}, Exact).standardOutput,
            "breskol-exact (velmora) " + std::string(console::ProgramVersion()) + "\n");
}

}  // namespace
