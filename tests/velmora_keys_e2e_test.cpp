// velmora's keys in a real terminal: Alt and a letter, and the sequences
// of cursor keys a terminal may send whatever its terminfo entry says, come
// as two-code keys (0 and the PC scan code), never as Esc and text.

#include <string>

#include "tests/tmux_session.h"

namespace {

using e2e::Describe;
using e2e::ProgramPath;
using e2e::TemporaryDirectory;
using e2e::TmuxSession;

struct MenuAltKey {
  const char* key;     // the tmux name of the key
  const char* opened;  // on the screen the choice opens
  const char* leave;   // typed to go back to the main menu
};

// Their second codes, 49 and 50, are the digits 1 and 2.
TEST(VelmoraAltKeys, AltNAndAltMChooseOneAndTwoInTheMainMenu) {
  const MenuAltKey cases[] = {{"M-n", "I--EXIT", "I"}, {"M-m", "9--EXIT", "9"}};
  for (const MenuAltKey& c : cases) {
    SCOPED_TRACE(c.key);
    TemporaryDirectory directory;
    TmuxSession session({ProgramPath("velmora")}, directory.path());
    ASSERT_TRUE(session.WaitForText("6---STOP!"));
    session.Press(c.key);
    ASSERT_TRUE(session.WaitForText(c.opened));
    session.Type(c.leave);
    ASSERT_TRUE(session.WaitForText("6---STOP!"));
    session.Type("6");
    EXPECT_EQ(session.WaitForExit(), 0);
  }
}

// Esc would end the editor and throw the typed text away; Alt+Q is refused
// twice, with the tone, and the text stays to be stored.
TEST(VelmoraAltKeys, AnAltKeyInTheValueEditorIsRefusedAndKeepsTheText) {
  TemporaryDirectory directory;
  TmuxSession session({ProgramPath("velmora")}, directory.path());
  ASSERT_TRUE(session.WaitForText("6---STOP!"));
  session.Type("1");
  ASSERT_TRUE(session.WaitForText("I--EXIT"));
  session.Type("a");
  ASSERT_TRUE(session.WaitForText("ENTER NEW VALUE FOR A BELOW>"));
  session.Type("12");
  ASSERT_TRUE(session.WaitForText("length of A=2"));
  EXPECT_FALSE(session.BellRang());
  session.Press("M-q");
  ASSERT_TRUE(session.WaitUntil([&](const TmuxSession::Rows&) { return session.BellRang(); },
                                "the refusal's bell"));
  session.Press("Enter");
  ASSERT_TRUE(session.WaitForText("I--EXIT"));
  session.Type("a");
  ASSERT_TRUE(session.WaitForText("ENTER NEW VALUE FOR A BELOW>"));
  TmuxSession::Rows rows = session.Screen();
  EXPECT_EQ(rows.at(4), "A=12") << Describe(rows);
  session.Press("Escape");
  ASSERT_TRUE(session.WaitForText("I--EXIT"));
  session.Type("I6");
  EXPECT_EQ(session.WaitForExit(), 0);
}

// In the formula editor Home (second code 71) adds "G" and Insert (82) adds
// "½"; End (79, "O") is refused. "screen"'s terminfo entry knows only the
// VT220 forms of Home and End.
TEST(VelmoraStraySequences, HomeEndAndInsertInEveryFormAreTwoCodeKeysInTheFormulaEditor) {
  TemporaryDirectory directory;
  TmuxSession session({ProgramPath("velmora")}, directory.path());
  ASSERT_TRUE(session.WaitForText("6---STOP!"));
  session.Type("2");
  ASSERT_TRUE(session.WaitForText("9--EXIT"));
  session.Type("1");
  ASSERT_TRUE(session.WaitForText("ENTER NEW VALUE FOR 1 BELOW>"));
  session.SendBytes("\x1b[1~\x1b[4~\x1bOH\x1b[F\x1b[2~\x1bOF\x1b[H");
  ASSERT_TRUE(session.WaitForText("length of 1=4"));
  TmuxSession::Rows rows = session.Screen();
  EXPECT_EQ(rows.at(13), "GG½G") << Describe(rows);
  session.Press("Enter");
  ASSERT_TRUE(session.WaitForText("9--EXIT"));
  session.Type("96");
  EXPECT_EQ(session.WaitForExit(), 0);
}

}  // namespace
