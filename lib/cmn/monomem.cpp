// The 80 x 25 text screen: cells of (character, attribute), written under the
// debug lock.  The adapter's memory is an array here; whoever wants to show it
// reads monocells().
#include <cstdarg>
#include <cstdio>

#include "debug.h"
#include "threads.h"

// Formatted text is written into an array of character and attribute bytes, with control
// characters moving the cursor much as on a terminal. debugprint and debugprintxy both go through
// printat, which takes the debug lock, formats into a fixed buffer and hands the result to
// writetext. Cursor, top row, attribute and tab width are shared by all callers and carry over
// from one print to the next. While monoscreen is below 2, printing and clearing do nothing.
std::atomic<int32_t> monoscreen{2};

namespace {

constexpr int32_t rowbytes = monocolumns * 2;        // 160
constexpr int32_t lastrow = (monorows - 1) * rowbytes;  // 3,840

uint8_t adapter[monopages][monobytes];
int32_t page = 0;
int32_t cursor = 12 * rowbytes;  // 1,920: row 12, column 0
uint8_t toprow = 0;
uint8_t attribute = 7;
uint8_t tabwidth = 8;
std::atomic<critsect *> debuglock{nullptr};

critsect *lockfordebug() {
  critsect *cs = debuglock.load(std::memory_order_acquire);
  if (cs == nullptr) {
    critsect *made = createcritsect();
    // Two threads may both find no lock and both make one. The exchange succeeds for one of them;
    // the loser receives the winner's lock in cs and deletes its own, so all callers share one
    // lock.
    if (debuglock.compare_exchange_strong(cs, made))
      cs = made;
    else
      deletecritsect(made);
  }
  return cs;
}

uint8_t *screen() { return adapter[page]; }

// When the cursor has run off the screen, the rows below the top row move up
// one and the last row is cleared.
void scrollifneeded() {
  // The cursor may rest just past the last cell, so a filled last row scrolls only when another
  // character or line feed follows. With toprow 24 no row is moved and only the last one is
  // cleared.
  if (cursor < monobytes) return;
  uint8_t *s = screen();
  int32_t from = (toprow + 1) * rowbytes;
  if (from < monobytes) memmove(s + toprow * rowbytes, s + from, monobytes - from);
  memset(s + lastrow, 0, rowbytes);
  cursor = lastrow;
}

void writetext(const char *text) {
  uint8_t *s = screen();
  for (const uint8_t *p = reinterpret_cast<const uint8_t *>(text); *p != 0; p++) {
    uint8_t c = *p;
    switch (c) {
      case 8:
        if (cursor > 0) cursor -= 2;
        break;
      case 9:
        if (tabwidth > 1) {
          int32_t column = (cursor % rowbytes) / 2;
          // From column 10 with width 8 the next stop is (10 / 8 + 1) * 8 = 16. From column 72 it
          // would be 80, off the row, so the cursor stays.
          int32_t next = (column / tabwidth + 1) * tabwidth;
          if (next < monocolumns) cursor = cursor - column * 2 + next * 2;
        }
        break;
      case 10:
        cursor = (cursor / rowbytes + 1) * rowbytes;
        scrollifneeded();
        break;
      case 11:
        cursor = toprow * rowbytes;
        break;
      case 12:
        memset(s, 0, monobytes);
        cursor = toprow * rowbytes;
        break;
      case 14:
        // The byte after a 14 is the new attribute, not text. A text ending at the 14 must stop
        // here, or the loop would step over its closing 0.
        if (p[1] == 0) return;
        attribute = *++p;
        break;
      default:
        if (c >= 32) {
          scrollifneeded();
          s[cursor] = c;
          s[cursor + 1] = attribute;
          cursor += 2;
        }
        break;
    }
  }
}

void printat(int32_t column, int32_t row, bool move, const char *format, va_list args) {
  if (monoscreen.load() < 2) return;
  critsect *cs = lockfordebug();
  entercritsect(cs);
  char buffer[256];
  // Longer output is cut to 255 characters and the closing 0.
  vsnprintf(buffer, sizeof buffer, format != nullptr ? format : "", args);
  if (move && column >= 0 && column < monocolumns && row >= 0 && row < monorows)
    cursor = row * rowbytes + column * 2;
  writetext(buffer);
  leavecritsect(cs);
}

}  // namespace

void debugprint(const char *format, ...) {
  va_list args;
  va_start(args, format);
  printat(0, 0, false, format, args);
  va_end(args);
}

void debugprintxy(int32_t column, int32_t row, const char *format, ...) {
  va_list args;
  va_start(args, format);
  printat(column, row, true, format, args);
  va_end(args);
}

void monoclear() {
  if (monoscreen.load() < 2) return;
  critsect *cs = lockfordebug();
  entercritsect(cs);
  memset(screen(), 0, monobytes);
  leavecritsect(cs);
}

void monosettop(int32_t row) {
  if (row < 0 || row >= monorows) return;
  critsect *cs = lockfordebug();
  entercritsect(cs);
  toprow = static_cast<uint8_t>(row);
  leavecritsect(cs);
}

void monosetattr(int32_t value) { attribute = static_cast<uint8_t>(value); }

void monosettab(int32_t width) {
  if (width >= 1) tabwidth = static_cast<uint8_t>(width > 255 ? 255 : width);
}

void monosetpage(int32_t value) {
  if (value >= 0 && value < monopages) page = value;
}

const uint8_t *monocells() { return screen(); }
int32_t monocursor() { return cursor; }
