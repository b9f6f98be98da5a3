// Linked into every program and test of a coverage build (VELMORA_COVERAGE)
// alone, which links them with -Wl,--wrap=_exit: gcov writes a program's
// counters when it ends through exit(), and _exit() skips that. The terminal
// guard's handlers end the program with _exit(), as a handler must, so the
// runs of the signal tests would otherwise count nothing. Writing the
// counters is no async-signal-safe step; only the coverage build takes it.

extern "C" {

void __gcov_dump(void);
[[noreturn]] void __real__exit(int status);

[[noreturn]] void __wrap__exit(int status) {
  __gcov_dump();
  __real__exit(status);
}

}  // extern "C"
