// The debug devices: two tables of ten entry points through which the memory
// viewer draws, one on the display window in 8 x 8 pixel cells and one on the
// text screen, and the colour kinds that both understand.
#pragma once

#include <array>
#include <cstdint>

// A print entry point: printf-like, checked by the compiler.
typedef void (*debugprintproc)(int32_t column, int32_t row, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// Query kinds.
enum : int32_t {
  DQ_COLUMNS = 0,   // columns of cells
  DQ_LASTROW = 1,   // the last row of cells
  DQ_WIDTH = 2,     // the display's width in pixels
  DQ_HEIGHT = 3,    // the display's height in pixels
  DQ_NEEDFONT = 4,  // 1 when the built-in font must be current
};

// The entry points, in slot order.
struct debugdevice {
  void (*open)();
  void (*close)();
  int32_t (*query)(int32_t kind);
  debugprintproc print;       // at a cell of this device
  debugprintproc printother;  // at a cell of the other medium
  void (*showpicture)(const void *shape, int32_t unused, int32_t x, int32_t y);
  int32_t (*getkey)();
  void (*clear)();
  void (*fill)(int32_t column, int32_t row, int32_t columns, int32_t rows, int32_t kind);
  void (*setcolours)(int32_t foreground, int32_t background);
};

extern const debugdevice windowdebugdevice;
extern const debugdevice monodebugdevice;

// A colour kind: its colour on the display window (0xFFRRGGBB) and its
// attribute on the text screen.
struct debugcolour {
  uint32_t colour;
  uint8_t attribute;
};
constexpr int debugcolourkinds = 19;  // kinds 0..18; any other kind looks like 0
const debugcolour &debugcolourof(int32_t kind);

// Formats and draws opaque text on the display window at pixel
// (column x 8, row x 8), leaving no window selected.
void monodebugprintxy(int32_t column, int32_t row, const char *format, ...) __attribute__((format(printf, 3, 4)));
