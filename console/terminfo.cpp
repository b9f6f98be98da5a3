#include "console/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace console {

namespace {

std::string* bytesBeingMade = nullptr;

int AppendByte(int byte) {
  bytesBeingMade->push_back(static_cast<char>(byte));
  return byte;
}

bool Present(const char* value) {
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

std::string Bytes(const char* value) {
  std::string bytes;
  // ncurses' tputs sends nothing for a capability that is absent, but
  // X/Open promises nothing for one.
  if (!Present(value)) return bytes;
  bytesBeingMade = &bytes;
  tputs(value, 1, AppendByte);
  bytesBeingMade = nullptr;
  return bytes;
}

}  // namespace

void StayOnMainScreen() {
  // newterm has queued the switch to the alternate screen in its output.
  // curs_set sends that output at once, and the way back goes right
  // behind it, before anything is drawn: the terminal never shows the
  // alternate screen.
  std::string back = Bytes(tigetstr("rmcup"));
  curs_set(1);
  if (!back.empty() && write(STDOUT_FILENO, back.data(), back.size()) < 0) return;
  // ncurses sends these from its own copy of the terminal's description,
  // the one tigetstr gives (changing the copy <term.h> names would do
  // nothing); emptied, they send nothing after a suspend or at the end.
  for (char* value : {tigetstr("smcup"), tigetstr("rmcup")}) {
    if (Present(value)) value[0] = '\0';
  }
}

std::string CapabilityBytes(const char* name) { return Bytes(tigetstr(name)); }

bool CanMoveTheCursor() { return Present(cursor_address); }

std::string CursorMoveBytes(int row, int column) {
  if (!CanMoveTheCursor()) return {};
  return Bytes(tiparm(cursor_address, row, column));
}

std::vector<KeySequence> TerminalKeySequences() {
  struct KeyCapability {
    const char* name;
    KeyPress key;
  };
  static const KeyCapability capabilities[] = {
      {"kcuu1", {0, scan::Up}},       {"kcud1", {0, scan::Down}},
      {"kcub1", {0, scan::Left}},     {"kcuf1", {0, scan::Right}},
      {"khome", {0, scan::Home}},     {"kend", {0, scan::End}},
      {"kpp", {0, scan::PageUp}},     {"knp", {0, scan::PageDown}},
      {"kich1", {0, scan::Insert}},   {"kdch1", {0, scan::Delete}},
      {"ka1", {0, scan::Home}},       {"ka3", {0, scan::PageUp}},
      {"kc1", {0, scan::End}},        {"kc3", {0, scan::PageDown}},
      {"kfnd", {0, scan::Home}},      {"kslt", {0, scan::End}},
      {"kf1", {0, scan::F1}},         {"kf2", {0, scan::F1 + 1}},
      {"kf3", {0, scan::F1 + 2}},     {"kf4", {0, scan::F1 + 3}},
      {"kf5", {0, scan::F1 + 4}},     {"kf6", {0, scan::F1 + 5}},
      {"kf7", {0, scan::F1 + 6}},     {"kf8", {0, scan::F1 + 7}},
      {"kf9", {0, scan::F1 + 8}},     {"kf10", {0, scan::F10}},
      {"kent", {key::Enter, 0}},
  };
  std::vector<KeySequence> sequences;
  for (const KeyCapability& capability : capabilities) {
    const char* value = tigetstr(capability.name);
    // Keys that send one byte (Backspace as DEL or BS) are text already.
    if (Present(value) && value[0] == '\x1b' && value[1] != '\0') {
      sequences.push_back({value, capability.key});
    }
  }
  return sequences;
}

}  // namespace console
