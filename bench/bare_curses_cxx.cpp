// bare-curses as a C++ program: the same source, linked with the C++
// runtime, which is loaded and relocated at every start as velmora's is.
// bench/compare times it beside the other two, to tell the runtime's share
// of velmora's start from velmora's own.
#include "bench/bare_curses.c"
