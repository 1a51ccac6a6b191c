// Debug output: levelled debugprintf on three channels and the 80 x 25 text screen.
#pragma once

#include <atomic>
#include <cstdint>

extern int32_t filedebuglevel;
extern int32_t initdebuglevel;
extern int32_t winddebuglevel;
// Where debugprintf writes: 0 nowhere, 1 the debugger, 2 standard output, 3 the text screen.
extern int32_t debugoutput;

// Prints when levelword is null or level <= *levelword.
void debugprintf(const int32_t *levelword, int32_t level, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// ---- the text screen ----------------------------------------------------

constexpr int monocolumns = 80;
constexpr int monorows = 25;
constexpr int monobytes = monocolumns * monorows * 2;  // 4,000
constexpr int monopages = 2;                            // pages the in-memory adapter has

extern std::atomic<int32_t> monoscreen;  // written only while at least 2

void debugprint(const char *format, ...) __attribute__((format(printf, 1, 2)));
void debugprintxy(int32_t column, int32_t row, const char *format, ...) __attribute__((format(printf, 3, 4)));
void monoclear();
void monosettop(int32_t row);
void monosetattr(int32_t attribute);
void monosettab(int32_t width);
void monosetpage(int32_t page);

// The cells of the current page (character, attribute pairs) and the cursor, for
// whoever shows the screen and for tests.
const uint8_t *monocells();
int32_t monocursor();
