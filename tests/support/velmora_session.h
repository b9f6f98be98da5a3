// velmora's menu steps in tmux and the fixture of its end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tests/support/main_menu_layout.h"
#include "tests/support/tmux_session.h"

// Steps through velmora's menus in tmux, for its end-to-end tests. Each
// step types its keys and waits for the screen they lead to; when that does
// not come, the step fails with the last screen.
//
//   using VelmoraValues = testing_support::VelmoraTest;
//   TEST_F(VelmoraValues, ...) {
//     ASSERT_TRUE(Start());  // velmora in the test's folder, at its main menu
//     ASSERT_TRUE(testing_support::OpenVariableEditor(session(), 'a'));
//     ...
//     EXPECT_TRUE(testing_support::StopFromMainMenu(session()));
//   }
namespace testing_support {

// The main menu is up again once its last choice shows.
inline constexpr const char* MainMenuShown = "6---STOP!";

// The questions of the evaluate command.
inline constexpr const char* FormulaQuestion = "WHICH FORMULA DO YOU WISH TO EVALUATE (1-8)?";
inline constexpr const char* SaveQuestion = "Do you wish to save the results (y/n)?";
inline constexpr const char* MoreQuestion = "Do you want to Evaluate more Formulas (y/n)?";

// A list of items the main menu opens: the choice that opens it, a text
// that shows it is up, and the key that leaves it.
struct ListMenu {
  const char* choice;
  const char* shown;
  const char* exit;
};

inline constexpr ListMenu VariableMenu{"1", "I--EXIT", "I"};
inline constexpr ListMenu FormulaMenu{"2", "9--EXIT", "9"};

// velmora at 80x25 (or as `options` say), started in `folder`.
inline TmuxSession StartVelmora(const std::filesystem::path& folder, TmuxOptions options = {}) {
  return TmuxSession({ProgramPath("velmora")}, folder, std::move(options));
}

// Waits for the main menu: at the start, or back from a list or a question.
inline ::testing::AssertionResult WaitForMainMenu(TmuxSession& session) {
  return session.WaitForText(MainMenuShown);
}

// From the main menu: opens `menu`.
inline ::testing::AssertionResult OpenMenu(TmuxSession& session, const ListMenu& menu) {
  session.Type(menu.choice);
  return session.WaitForText(menu.shown);
}

// From a list: chooses the item of `key` (a letter of a variable, in either
// case, or the digit of a formula) and waits for its editor.
inline ::testing::AssertionResult OpenEditor(TmuxSession& session, char key) {
  session.Type(std::string(1, key));
  const char name = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  return session.WaitForText("ENTER NEW VALUE FOR " + std::string(1, name) + " BELOW>");
}

// From the main menu: the editor of variable `letter`, or of formula `digit`.
inline ::testing::AssertionResult OpenVariableEditor(TmuxSession& session, char letter) {
  if (::testing::AssertionResult opened = OpenMenu(session, VariableMenu); !opened) return opened;
  return OpenEditor(session, letter);
}
inline ::testing::AssertionResult OpenFormulaEditor(TmuxSession& session, char digit) {
  if (::testing::AssertionResult opened = OpenMenu(session, FormulaMenu); !opened) return opened;
  return OpenEditor(session, digit);
}

// From an editor: ends it with the key of tmux name `key` ("Enter" keeps
// the text, "Escape" drops it) and waits for `menu`, the list it came from.
inline ::testing::AssertionResult CloseEditor(TmuxSession& session, const ListMenu& menu,
                                              std::string_view key) {
  session.Press(key);
  return session.WaitForText(menu.shown);
}

// From a list: types `keys`, the key that leaves it, and waits for the main menu.
inline ::testing::AssertionResult ReturnToMainMenu(TmuxSession& session, std::string_view keys) {
  session.Type(keys);
  return WaitForMainMenu(session);
}

// From the main menu: chooses formula `digit` to evaluate and waits for the
// question whether to save its results.
inline ::testing::AssertionResult StartEvaluation(TmuxSession& session, char digit) {
  session.Type("5");
  if (::testing::AssertionResult asked = session.WaitForText(FormulaQuestion); !asked) return asked;
  session.Type(std::string(1, digit));
  return session.WaitForText(SaveQuestion);
}

// From the main menu: chooses 6 and waits for velmora to end with status 0.
inline ::testing::AssertionResult StopFromMainMenu(TmuxSession& session) {
  session.Type("6");
  std::optional<int> status = session.WaitForExit();
  if (status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << (status ? "velmora ended with status " + std::to_string(*status)
                    : std::string("velmora did not end"))
         << " after choice 6:\n"
         << Describe(session.Screen());
}

// A test of velmora in a folder of its own. The session starts in the test
// body, not in the constructor: a test skipped for want of tmux is
// skipped after the fixture is made, before its body.
class VelmoraTest : public ::testing::Test {
 protected:
  // Starts velmora in the test's folder (again, for a next run in it, once
  // the last one has ended) and waits until the whole main menu shows.
  ::testing::AssertionResult Start(TmuxOptions options = {}) {
    session_.reset();
    session_.emplace(StartVelmora(folder_.path(), std::move(options)));
    return session_->WaitUntil(
        [](const TmuxSession::Rows& rows) { return testing_support::ShowsMainMenu(rows); },
        "the main menu");
  }

  TmuxSession& session() { return *session_; }
  const std::filesystem::path& folder() const { return folder_.path(); }

 private:
  TemporaryDirectory folder_;
  std::optional<TmuxSession> session_;
};

}  // namespace testing_support
