/* The least a program does to show a line with ncursesw: the locale, the
   terminal taken, one line drawn, then a key awaited. bench/compare times
   velmora's start, to its first screen, against this one's. */

#include <curses.h>
#include <locale.h>

int main(void) {
  setlocale(LC_ALL, "");
  if (initscr() == NULL) return 1;
  cbreak();
  noecho();
  mvaddstr(0, 0, "ONE LINE DRAWN>");
  refresh();
  getch();
  endwin();
  return 0;
}
