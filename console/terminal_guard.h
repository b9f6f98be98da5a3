#pragma once

#include <signal.h>

#include <array>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace console {

// How the drawing code leaves its terminal modes and takes them again.
struct TerminalModes {
  void (*leave)();   // the shell's modes, attributes and cursor again
  void (*retake)();  // the program's modes again, after a suspend
};

// [row]: the bytes that put the cursor at the start of the line below that
// row of the screen ([0]: at the top), where the shell's prompt will come.
using BelowRowBytes = std::array<std::string, ScreenRows + 1>;

// Guards the terminal from the moment the program takes it: every way out
// gives it back as it was, once, with the last screen left in view and the
// cursor on the line below it. While the program holds it, the terminal
// brackets pastes (Esc [ ? 2004 h); giving it back, or a suspend, turns
// that off, and going on after a suspend turns it on again.
//
// - A normal end (GiveBack, the destructor, std::exit from anywhere).
// - Every signal whose default would end the program (Ctrl-C, Ctrl-\,
//   SIGTERM, SIGHUP, SIGPIPE sent by another process, SIGUSR1, SIGALRM, the
//   real-time signals...): given back in the handler, then the program ends
//   with status 128 + the signal's number, as a shell reports it.
// - Faults and aborts raised by the program itself: given back, then the
//   signal takes its usual course (a core dump, a sanitizer's report).
// - SIGPIPE from a write to a pipe nobody reads any more lets that write
//   fail with EPIPE; SIGXFSZ is ignored, so a write past the file-size
//   limit fails with EFBIG. Both then take the program's error paths.
// - Ctrl-Z and a change of the window's size are only noted, for the wait
//   for a key (SuspendRequested, Resized).
//
// A signal the program was started with ignored (nohup, a background job)
// stays ignored. Signals blocked meanwhile (around writing a file) act when
// they are unblocked. One guard at a time.
class TerminalGuard {
 public:
  // Notes the shell's terminal modes and takes the signals, before the
  // terminal's modes change.
  TerminalGuard();
  ~TerminalGuard() { GiveBack(); }
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // The terminal is in the program's modes now. `resetBytes` put
  // attributes, colours and cursor back as a shell expects them. The guard
  // keeps copies of both texts of a capacity far beyond any terminal's.
  void Taken(TerminalModes modes, std::string_view resetBytes, const BelowRowBytes& belowRow);
  // A screen whose lowest row showing anything is `lastUsedRow` (0: none)
  // is on the terminal.
  void Shown(int lastUsedRow);

  // Gives the terminal and the signals back for good; later calls do
  // nothing.
  void GiveBack();

  // Whether Ctrl-Z was pressed since the last call.
  bool SuspendRequested();
  // Gives the terminal back, stops the program as Ctrl-Z asked, and takes
  // the terminal's modes again when it goes on; the caller then draws the
  // whole screen anew.
  void Suspend();
  // Whether the terminal's size changed since the last call.
  bool Resized();

 private:
  bool givenBack_ = false;
};

// Holds back the signals the guard handles by giving the terminal back or
// noting something, while the terminal's modes change or a screen is being
// sent: they act when the hold ends, never halfway through.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace console
