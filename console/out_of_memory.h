#pragma once

#include <unistd.h>

#include <new>
#include <string_view>

#include "console/errors.h"
#include "console/line_streams.h"

namespace console {

// From now on, an end through std::terminate with no exception active says
// "out of memory" on standard error and exits with status 1. The C++
// runtime ends a program that way when memory is so short that not even
// the exception that would say so can be made; the programs start no
// threads and rethrow nothing, so nothing else of theirs ends that way. An
// end through std::terminate with an exception active takes its usual
// course.
void SayOutOfMemoryOnTerminate(std::string_view programName);

// Runs a run without a screen and gives what `run()` gives (its status):
// memory that runs out anywhere in it gives status 1, with "out of memory"
// on standard error, never an abort.
template <class Run>
auto RunSayingOutOfMemory(std::string_view programName, Run run) -> decltype(run()) {
  SayOutOfMemoryOnTerminate(programName);
  try {
    return run();
  } catch (const std::bad_alloc&) {
    WriteMessage(STDERR_FILENO, programName, OutOfMemoryReason);
    return decltype(run())(1);
  }
}

}  // namespace console
