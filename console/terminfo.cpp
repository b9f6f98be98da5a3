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

void KeepThePalette() {
  char* reset = tigetstr("oc");
  if (Present(reset)) reset[0] = '\0';  // as for smcup and rmcup above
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
    PcKey key;
    int modifiers;
  };
  static const KeyCapability capabilities[] = {
      {"kcuu1", PcKey::Up, 0},       {"kcud1", PcKey::Down, 0},
      {"kcub1", PcKey::Left, 0},     {"kcuf1", PcKey::Right, 0},
      {"khome", PcKey::Home, 0},     {"kend", PcKey::End, 0},
      {"kpp", PcKey::PageUp, 0},     {"knp", PcKey::PageDown, 0},
      {"kich1", PcKey::Insert, 0},   {"kdch1", PcKey::Delete, 0},
      {"ka1", PcKey::Home, 0},       {"ka3", PcKey::PageUp, 0},
      {"kb2", PcKey::Centre, 0},     {"kc1", PcKey::End, 0},
      {"kc3", PcKey::PageDown, 0},   {"kfnd", PcKey::Home, 0},
      {"kslt", PcKey::End, 0},       {"kcbt", PcKey::Tab, modifier::Shift},
      {"kf1", PcKey::F1, 0},         {"kf2", PcKey::F2, 0},
      {"kf3", PcKey::F3, 0},         {"kf4", PcKey::F4, 0},
      {"kf5", PcKey::F5, 0},         {"kf6", PcKey::F6, 0},
      {"kf7", PcKey::F7, 0},         {"kf8", PcKey::F8, 0},
      {"kf9", PcKey::F9, 0},         {"kf10", PcKey::F10, 0},
      {"kf11", PcKey::F11, 0},       {"kf12", PcKey::F12, 0},
      {"kent", PcKey::Enter, 0},
  };
  std::vector<KeySequence> sequences;
  for (const KeyCapability& capability : capabilities) {
    const char* value = tigetstr(capability.name);
    // Keys that send one byte (Backspace as DEL or BS) are text already.
    if (Present(value) && value[0] == '\x1b' && value[1] != '\0') {
      sequences.push_back({value, capability.key, capability.modifiers});
    }
  }
  return sequences;
}

}  // namespace console
