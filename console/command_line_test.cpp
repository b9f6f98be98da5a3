#include "console/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using console::CommandLineAnswer;
using console::ProgramAbout;
using console::ReadCommandLine;

constexpr ProgramAbout Velmora{"velmora", "A formula evaluator.\n"};
constexpr ProgramAbout Exact{"breskol-exact", "Lottery odds, exactly.\n"};

CommandLineAnswer Read(const std::vector<const char*>& arguments,
                       const ProgramAbout& about = Velmora) {
  return ReadCommandLine(arguments, about);
}

TEST(CommandLineTest, NoArgumentsStartTheProgram) {
  CommandLineAnswer answer = Read({});
  EXPECT_TRUE(answer.run);
  EXPECT_EQ(answer.standardOutput, "");
  EXPECT_EQ(answer.standardError, "");
}

struct RefusalCase {
  std::vector<const char*> arguments;
  std::string line;  // on standard error
  friend std::ostream& operator<<(std::ostream& out, const RefusalCase& refusal) {
    return out << refusal.line;
  }
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, SaysWhatIsWrongInOneLineAndEndsWithStatus2) {
  CommandLineAnswer answer = Read(GetParam().arguments);
  EXPECT_FALSE(answer.run);
  EXPECT_EQ(answer.status, 2);
  EXPECT_EQ(answer.standardOutput, "");
  EXPECT_EQ(answer.standardError, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusalTest,
    ::testing::Values(
        RefusalCase{{"--x"}, "velmora: unrecognized option '--x' (try 'velmora --help')\n"},
        RefusalCase{{"-h"}, "velmora: unrecognized option '-h' (try 'velmora --help')\n"},
        // "--" alone, and more letters than the option has, are no abbreviation
        RefusalCase{{"--"}, "velmora: unrecognized option '--' (try 'velmora --help')\n"},
        RefusalCase{{"--helpme"}, "velmora: unrecognized option '--helpme' (try 'velmora --help')\n"},
        RefusalCase{{"--HELP"}, "velmora: unrecognized option '--HELP' (try 'velmora --help')\n"},
        RefusalCase{{"values.txt"}, "velmora: unexpected argument 'values.txt' (try 'velmora --help')\n"},
        RefusalCase{{"-"}, "velmora: unexpected argument '-' (try 'velmora --help')\n"},
        RefusalCase{{""}, "velmora: unexpected argument '' (try 'velmora --help')\n"},
        RefusalCase{{"--help=all"}, "velmora: option '--help' takes no value (try 'velmora --help')\n"},
        RefusalCase{{"--vers=1"}, "velmora: option '--version' takes no value (try 'velmora --help')\n"},
        // the first argument decides
        RefusalCase{{"--x", "--help"}, "velmora: unrecognized option '--x' (try 'velmora --help')\n"},
        // control characters would break the line or reach the terminal
        RefusalCase{{"a\nb\x1b[2J\x7f"},
                    "velmora: unexpected argument 'a\\x0Ab\\x1B[2J\\x7F' (try 'velmora --help')\n"},
        RefusalCase{{"--\t"}, "velmora: unrecognized option '--\\x09' (try 'velmora --help')\n"}));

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
    EXPECT_TRUE(answer.standardOutput.starts_with("Usage: velmora [OPTION]\nA formula evaluator.\n"))
        << answer.standardOutput;
  } else {
    EXPECT_EQ(answer.standardOutput, "velmora " + std::string(console::ProgramVersion()) + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Arguments, OptionTest,
                         ::testing::Values(OptionCase{{"--help"}, true}, OptionCase{{"--h"}, true},
                                           OptionCase{{"--hel"}, true},
                                           OptionCase{{"--help", "--x"}, true},
                                           OptionCase{{"--version"}, false},
                                           OptionCase{{"--v"}, false},
                                           OptionCase{{"--version", "x"}, false}));

TEST(CommandLineTest, HelpNamesBothOptionsTheExitStatusesAndTheManualPage) {
  std::string help = Read({"--help"}, Exact).standardOutput;
  for (const char* part : {"Usage: breskol-exact [OPTION]\n", "\nLottery odds, exactly.\n",
                           "\n      --help     display this help and exit\n",
                           "\n      --version  output version information and exit\n",
                           "Exit status: 0 ", "breskol-exact(1)"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part << " in\n" << help;
  }
  for (std::size_t start = 0; start < help.size();) {
    std::size_t end = help.find('\n', start);
    EXPECT_LE(end - start, 79U) << "a line wider than a terminal: " << help.substr(start, end - start);
    start = end + 1;
  }
  EXPECT_EQ(help.back(), '\n');
}

TEST(CommandLineTest, TheVersionNamesThePackageWhereTheProgramHasAnotherName) {
  EXPECT_EQ(Read({"--version"}, Exact).standardOutput,
            "breskol-exact (velmora) " + std::string(console::ProgramVersion()) + "\n");
}

}  // namespace
