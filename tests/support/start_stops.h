// Whether velmora's start, on a scripted console in the current folder,
// stops as a test expects: for the tests of what the start does with the
// results log that others have changed, run in a child process.
#pragma once

#include <cstdio>
#include <string_view>

#include "console/console.h"
#include "console/scripted_terminal.h"
#include "evaluator/velmora.h"

namespace testing_support {

// 0 when the start stopped with `status` and said `reason`, 1 when it
// stopped otherwise or went on. What stopped it goes to standard error.
inline int StartStopsWith(int status, std::string_view reason) {
  console::ScriptedTerminal terminal;
  console::Console console(terminal);
  velmora::ProgramState state;
  try {
    velmora::StartUp(console, state);
  } catch (const console::ProgramExit& exit) {
    std::fprintf(stderr, "stopped with %d: %s\n", exit.status, exit.reason.c_str());
    return exit.status == status && exit.reason == reason ? 0 : 1;
  }
  return 1;
}

}  // namespace testing_support
