// velmora's keys in a real terminal: Alt and a letter, and the sequences
// of cursor keys a terminal may send whatever its terminfo entry says, come
// as two-code keys (0 and the PC scan code), never as Esc and text. Bytes
// pasted or sent by the terminal reach the screens whole: ² and ½ as the
// formula keys, characters the screen cannot hold refused aloud, mouse
// reports and 8-bit control sequences as nothing at all.

#include <filesystem>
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

using VelmoraControlKeys = testing_support::VelmoraTest;

// Ctrl+S and Ctrl+Q are no flow control that would freeze the screen, and
// Ctrl+J is no Enter that would end the editor: all three are keys the
// editor refuses with the tone, and the typing goes on.
TEST_F(VelmoraControlKeys, CtrlSCtrlQAndCtrlJAreRefusedInTheValueEditor) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(OpenVariableEditor(session(), 'a'));
  session().Type("1");
  ASSERT_TRUE(session().WaitForText("length of A=1"));
  EXPECT_FALSE(session().BellRang());
  session().Press("C-s");
  session().Type("2");
  ASSERT_TRUE(session().WaitForText("length of A=2"));
  EXPECT_TRUE(session().WaitUntil([&](const TmuxSession::Rows&) { return session().BellRang(); },
                                  "the refusal's bell"));
  session().Press("C-j");
  session().Press("C-q");
  session().Type("3");
  ASSERT_TRUE(session().WaitForText("length of A=3"));
  TmuxSession::Rows rows = session().Screen();
  EXPECT_EQ(rows.at(13), "123") << Describe(rows);
  ASSERT_TRUE(CloseEditor(session(), VariableMenu, "Enter"));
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

using VelmoraTerminalReplies = testing_support::VelmoraTest;

// A terminal's answer to a question for its background colour, sent while
// A's editor is open, is no typing: the edit goes on. A paste with line
// ends inside (tmux brackets it, the program having asked) types its
// digits; its letter and its Enters are refused aloud and neither store
// the value nor leave the editor.
TEST_F(VelmoraTerminalReplies, AColourReplyAndAPasteWithEnterInsideLeaveTheEditorOpen) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(OpenVariableEditor(session(), 'a'));
  session().Type("5");
  ASSERT_TRUE(session().WaitForText("length of A=1"));
  session().SendBytes("\x1b]11;rgb:0000/0000/0000\x07");
  session().Type("6");
  ASSERT_TRUE(session().WaitForText("length of A=2"));
  EXPECT_FALSE(session().BellRang()) << "the reply is no key to refuse";
  session().Paste("12\rb34\r");
  ASSERT_TRUE(session().WaitForText("length of A=6"));
  EXPECT_TRUE(session().WaitUntil([&](const TmuxSession::Rows&) { return session().BellRang(); },
                                  "the refusal's bell"));
  TmuxSession::Rows rows = session().Screen();
  EXPECT_EQ(rows.at(13), "561234") << Describe(rows);
  EXPECT_TRUE(session().WaitForText("ENTER NEW VALUE FOR A BELOW>")) << "still in the editor";
  ASSERT_TRUE(CloseEditor(session(), VariableMenu, "Enter"));
  ASSERT_TRUE(OpenEditor(session(), 'a'));
  rows = session().Screen();
  EXPECT_EQ(rows.at(4), "A=561234") << Describe(rows);
  ASSERT_TRUE(CloseEditor(session(), VariableMenu, "Escape"));
  ASSERT_TRUE(OpenEditor(session(), 'g'));
  EXPECT_EQ(session().Screen().at(4), "G=?") << "no other editor was opened";
  ASSERT_TRUE(CloseEditor(session(), VariableMenu, "Escape"));
  ASSERT_TRUE(ReturnToMainMenu(session(), VariableMenu.exit));
  EXPECT_TRUE(StopFromMainMenu(session()));
}

using VelmoraPastedBytes = testing_support::VelmoraTest;

// A click with mouse tracking left on: press and release at column 17 of
// row 10, whose column byte is the digit 1 (32 + 17).
constexpr const char* ClickAtColumn17 = "\x1b[M 1*\x1b[M#1*";

// In the order that lets the bell tell: nothing is refused until the name.
TEST_F(VelmoraPastedBytes, ReachTheScreensWholeAndNothingIsLostUnheard) {
  ASSERT_TRUE(Start());
  session().SendBytes(std::string(ClickAtColumn17) + "2");
  ASSERT_TRUE(session().WaitForText(FormulaMenu.shown)) << "the click chose nothing";

  // The INFIX= line shows ½(A+B)²; pasted back as UTF-8 it is the formula
  // typed as r(A+B)s.
  ASSERT_TRUE(OpenEditor(session(), '1'));
  session().SendBytes("\xc2\xbd(A+B)\xc2\xb2");
  ASSERT_TRUE(session().WaitForText("length of 1=7"));
  ASSERT_TRUE(CloseEditor(session(), FormulaMenu, "Enter"));
  ASSERT_TRUE(ReturnToMainMenu(session(), FormulaMenu.exit));

  // 7, a click (its bytes " 1." would be text), a reply to a question for
  // the terminal's kind in the 8-bit form (its "62" and "1" would be
  // digits), 8.
  ASSERT_TRUE(OpenVariableEditor(session(), 'a'));
  session().SendBytes("7\x1b[M 1.\xc2\x9b" "?62;1c8");
  ASSERT_TRUE(session().WaitForText("length of A=2"));
  TmuxSession::Rows rows = session().Screen();
  EXPECT_EQ(rows.at(13), "78") << Describe(rows);
  ASSERT_TRUE(CloseEditor(session(), VariableMenu, "Enter"));
  ASSERT_TRUE(ReturnToMainMenu(session(), VariableMenu.exit));

  ASSERT_TRUE(testing_support::StartEvaluation(session(), '1'));
  rows = session().Screen();
  EXPECT_EQ(rows.at(8), "INFIX=½(A+B)²") << Describe(rows);
  session().Type("n");
  ASSERT_TRUE(session().WaitForText(testing_support::MoreQuestion));
  session().Type("n");
  ASSERT_TRUE(testing_support::WaitForMainMenu(session()));
  EXPECT_FALSE(session().BellRang()) << "nothing was refused, for nothing was typed";

  // € and an emoji have no place on this screen: each is refused with the
  // tone, and the name holds what was taken.
  session().Type("4");
  ASSERT_TRUE(session().WaitForText("Name of file to output>"));
  session().SendBytes("caf\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80x");
  ASSERT_TRUE(session().WaitForText("Name of file to output>caféx"));
  EXPECT_TRUE(session().WaitUntil([&](const TmuxSession::Rows&) { return session().BellRang(); },
                                  "the refusal's bell"));
  session().Press("Enter");
  ASSERT_TRUE(testing_support::WaitForMainMenu(session()));
  EXPECT_TRUE(std::filesystem::exists(folder() / "caféx"));
  EXPECT_TRUE(StopFromMainMenu(session()));
}

}  // namespace
