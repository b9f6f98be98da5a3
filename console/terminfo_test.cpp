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
#include "console/pc_keyboard.h"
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
  *out << ", key " << static_cast<int>(sequence.key) << ", modifiers " << sequence.modifiers << "}";
}

bool operator==(const KeySequence& left, const KeySequence& right) {
  return left.bytes == right.bytes && left.key == right.key && left.modifiers == right.modifiers;
}

namespace {

struct KeyRow {
  const char* capability;
  PcKey key;
  int modifiers = 0;
};

// Every key the decoder takes from the description, in its order.
const KeyRow KeyRows[] = {
    {"kcuu1", PcKey::Up},     {"kcud1", PcKey::Down},  {"kcub1", PcKey::Left},
    {"kcuf1", PcKey::Right},  {"khome", PcKey::Home},  {"kend", PcKey::End},
    {"kpp", PcKey::PageUp},   {"knp", PcKey::PageDown}, {"kich1", PcKey::Insert},
    {"kdch1", PcKey::Delete}, {"ka1", PcKey::Home},    {"ka3", PcKey::PageUp},
    {"kb2", PcKey::Centre},   {"kc1", PcKey::End},     {"kc3", PcKey::PageDown},
    {"kfnd", PcKey::Home},    {"kslt", PcKey::End},    {"kcbt", PcKey::Tab, modifier::Shift},
    {"kf1", PcKey::F1},       {"kf2", PcKey::F2},      {"kf3", PcKey::F3},
    {"kf4", PcKey::F4},       {"kf5", PcKey::F5},      {"kf6", PcKey::F6},
    {"kf7", PcKey::F7},       {"kf8", PcKey::F8},      {"kf9", PcKey::F9},
    {"kf10", PcKey::F10},     {"kf11", PcKey::F11},    {"kf12", PcKey::F12},
    {"kent", PcKey::Enter},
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
    expected.push_back({SequenceOf(row), KeyRows[row].key, KeyRows[row].modifiers});
  }
  EXPECT_EQ(TerminalKeySequences(), expected);
}

TEST_F(TerminalKeys, WhatIsNoEscapeSequenceIsLeftToTheDecoder) {
  ASSERT_TRUE(SetUpTerminal("velmora-nokeys"));
  EXPECT_EQ(TerminalKeySequences(), std::vector<KeySequence>{});
}

}  // namespace
}  // namespace console
