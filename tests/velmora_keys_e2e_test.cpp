// velmora's keys in a real terminal: Alt and a letter, and the sequences
// of cursor keys a terminal may send whatever its terminfo entry says, come
// as two-code keys (0 and the PC scan code), never as Esc and text.

#include <string>

#include "tests/support/tmux_session.h"
#include "tests/support/velmora_session.h"

namespace {

using testing_support::CloseEditor;
using testing_support::Describe;
using testing_support::FormulaMenu;
using testing_support::ListMenu;
using testing_support::OpenEditor;
using testing_support::OpenFormulaEditor;
using testing_support::OpenVariableEditor;
using testing_support::ReturnToMainMenu;
using testing_support::StopFromMainMenu;
using testing_support::TmuxSession;
using testing_support::VariableMenu;

struct MenuAltKey {
  const char* key;       // the tmux name of the key
  const ListMenu& menu;  // the list the choice opens
};

using VelmoraAltKeys = testing_support::VelmoraTest;

// Their second codes, 49 and 50, are the digits 1 and 2.
TEST_F(VelmoraAltKeys, AltNAndAltMChooseOneAndTwoInTheMainMenu) {
  const MenuAltKey cases[] = {{"M-n", VariableMenu}, {"M-m", FormulaMenu}};
  for (const MenuAltKey& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(Start());
    session().Press(c.key);
    ASSERT_TRUE(session().WaitForText(c.menu.shown));
    ASSERT_TRUE(ReturnToMainMenu(session(), c.menu.exit));
    EXPECT_TRUE(StopFromMainMenu(session()));
  }
}

// Esc would end the editor and throw the typed text away; Alt+Q is refused
// twice, with the tone, and the text stays to be stored.
TEST_F(VelmoraAltKeys, AnAltKeyInTheValueEditorIsRefusedAndKeepsTheText) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(OpenVariableEditor(session(), 'a'));
  session().Type("12");
  ASSERT_TRUE(session().WaitForText("length of A=2"));
  EXPECT_FALSE(session().BellRang());
  session().Press("M-q");
  ASSERT_TRUE(session().WaitUntil([&](const TmuxSession::Rows&) { return session().BellRang(); },
                                  "the refusal's bell"));
  ASSERT_TRUE(CloseEditor(session(), VariableMenu, "Enter"));
  ASSERT_TRUE(OpenEditor(session(), 'a'));
  TmuxSession::Rows rows = session().Screen();
  EXPECT_EQ(rows.at(4), "A=12") << Describe(rows);
  ASSERT_TRUE(CloseEditor(session(), VariableMenu, "Escape"));
  ASSERT_TRUE(ReturnToMainMenu(session(), VariableMenu.exit));
  EXPECT_TRUE(StopFromMainMenu(session()));
}

using VelmoraStraySequences = testing_support::VelmoraTest;

// In the formula editor Home (second code 71) adds "G" and Insert (82) adds
// "½"; End (79, "O") is refused. "screen"'s terminfo entry knows only the
// VT220 forms of Home and End.
TEST_F(VelmoraStraySequences, HomeEndAndInsertInEveryFormAreTwoCodeKeysInTheFormulaEditor) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(OpenFormulaEditor(session(), '1'));
  session().SendBytes("\x1b[1~\x1b[4~\x1bOH\x1b[F\x1b[2~\x1bOF\x1b[H");
  ASSERT_TRUE(session().WaitForText("length of 1=4"));
  TmuxSession::Rows rows = session().Screen();
  EXPECT_EQ(rows.at(13), "GG½G") << Describe(rows);
  ASSERT_TRUE(CloseEditor(session(), FormulaMenu, "Enter"));
  ASSERT_TRUE(ReturnToMainMenu(session(), FormulaMenu.exit));
  EXPECT_TRUE(StopFromMainMenu(session()));
}

}  // namespace
