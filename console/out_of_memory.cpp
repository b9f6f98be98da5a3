#include "console/out_of_memory.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>

namespace console {

namespace {

// Set once, before anything can run short; the handler may not allocate.
std::string_view terminatingProgram;
std::terminate_handler usualTerminate = nullptr;

[[noreturn]] void TerminateSayingOutOfMemory() {
  if (std::current_exception() != nullptr) {
    if (usualTerminate != nullptr) usualTerminate();
    std::abort();
  }
  WriteMessage(STDERR_FILENO, terminatingProgram, OutOfMemoryReason);
  // Not exit: its handlers could need memory too. Answers not written yet
  // are lost, as they would be by an abort.
  ::_exit(1);
}

}  // namespace

void SayOutOfMemoryOnTerminate(std::string_view programName) {
  terminatingProgram = programName;
  std::terminate_handler previous = std::set_terminate(TerminateSayingOutOfMemory);
  if (previous != TerminateSayingOutOfMemory) usualTerminate = previous;
}

}  // namespace console
