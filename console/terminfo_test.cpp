// The keys a terminal's description gives the key decoder, read from
// entries made for the test with tic: in one every key sends a sequence of
// its own, in the other each sends what is no sequence of a key.

#include "console/terminfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/support/temp_dir.h"

// <term.h> last: its macros have everyday names.
#include <curses.h>
#include <term.h>

namespace console {

void PrintTo(const KeySequence& sequence, std::ostream* out) {
  *out << "{";
  for (unsigned char byte : sequence.bytes) {
    if (byte < 0x20) {
      *out << "^" << static_cast<char>(byte + 0x40);
    } else {
      *out << byte;
    }
  }
  *out << ", " << sequence.key.code << "/" << sequence.key.scan << "}";
}

bool operator==(const KeySequence& left, const KeySequence& right) {
  return left.bytes == right.bytes && left.key == right.key;
}

namespace {

struct KeyRow {
  const char* capability;
  KeyPress key;
};

// Every key the decoder takes from the description, in its order.
const KeyRow KeyRows[] = {
    {"kcuu1", {0, scan::Up}},     {"kcud1", {0, scan::Down}},    {"kcub1", {0, scan::Left}},
    {"kcuf1", {0, scan::Right}},  {"khome", {0, scan::Home}},    {"kend", {0, scan::End}},
    {"kpp", {0, scan::PageUp}},   {"knp", {0, scan::PageDown}},  {"kich1", {0, scan::Insert}},
    {"kdch1", {0, scan::Delete}}, {"ka1", {0, scan::Home}},      {"ka3", {0, scan::PageUp}},
    {"kc1", {0, scan::End}},      {"kc3", {0, scan::PageDown}},  {"kfnd", {0, scan::Home}},
    {"kslt", {0, scan::End}},     {"kf1", {0, 59}},              {"kf2", {0, 60}},
    {"kf3", {0, 61}},             {"kf4", {0, 62}},              {"kf5", {0, 63}},
    {"kf6", {0, 64}},             {"kf7", {0, 65}},              {"kf8", {0, 66}},
    {"kf9", {0, 67}},             {"kf10", {0, 68}},             {"kent", {key::Enter, 0}},
};

// Each key's sequence in the first entry: Esc, '[', its row's number, '~'.
std::string SequenceOf(std::size_t row) { return "\x1b[" + std::to_string(row + 1) + "~"; }

class TerminalKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream source(directory.path() / "keys.src");
    source << "velmora-keys|every key a sequence of its own,\n";
    for (std::size_t row = 0; row < std::size(KeyRows); ++row) {
      source << "\t" << KeyRows[row].capability << "=\\E[" << row + 1 << "~,\n";
    }
    // One byte, Esc alone, and an 8-bit CSI sequence: no sequence of a key.
    source << "velmora-nokeys|no key a sequence,\n"
              "\tkcuu1=^P, kcud1=\\E, kcub1=\\233D, kbs=^H,\n";
    source.close();
    std::string tic = "tic -o '" + directory.path().string() + "' '" +
                      (directory.path() / "keys.src").string() + "' 2>/dev/null";
    if (std::system(tic.c_str()) != 0) GTEST_SKIP() << "no tic to make the entries with";
    saved = std::getenv("TERMINFO") != nullptr ? std::getenv("TERMINFO") : "";
    setenv("TERMINFO", directory.path().c_str(), 1);
  }
  void TearDown() override {
    if (cur_term != nullptr) del_curterm(cur_term);
    if (saved.empty()) {
      unsetenv("TERMINFO");
    } else {
      setenv("TERMINFO", saved.c_str(), 1);
    }
  }
  static bool SetUpTerminal(const char* name) {
    int error = 0;
    return setupterm(name, STDOUT_FILENO, &error) == OK;
  }

  testing_support::TemporaryDirectory directory;
  std::string saved;
};

TEST_F(TerminalKeys, EachKeyOfTheDescriptionGivesItsPcKey) {
  ASSERT_TRUE(SetUpTerminal("velmora-keys"));
  std::vector<KeySequence> expected;
  for (std::size_t row = 0; row < std::size(KeyRows); ++row) {
    expected.push_back({SequenceOf(row), KeyRows[row].key});
  }
  EXPECT_EQ(TerminalKeySequences(), expected);
}

TEST_F(TerminalKeys, WhatIsNoEscapeSequenceIsLeftToTheDecoder) {
  ASSERT_TRUE(SetUpTerminal("velmora-nokeys"));
  EXPECT_EQ(TerminalKeySequences(), std::vector<KeySequence>{});
}

}  // namespace
}  // namespace console
