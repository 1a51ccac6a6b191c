// The debug devices.  The window device draws through the 2D graphics
// library on the display window, 8 x 8 pixels a cell; the text-screen device
// writes the cells of the text screen.
#include "debugdev.h"

#include <cstdarg>
#include <cstdio>

#include "debug.h"
#include "errors.h"
#include "graphics.h"
#include "keyboard.h"

namespace {

constexpr int32_t cellpixels = 8;
constexpr uint32_t opaqueblack = 0xFF000000;

constexpr std::array<debugcolour, debugcolourkinds + 1> colourkinds = {{
    {0xFF00AAAA, 7},     // 0
    {0xFF000000, 7},     // 1
    {0xFFFFFFFF, 7},     // 2
    {0xFF0000AA, 0x70},  // 3
    {0xFF000000, 7},     // 4
    {0xFFFFFFFF, 0x70},  // 5
    {0xFF00AAAA, 0x70},  // 6
    {0xFFFFFFFF, 0x70},  // 7
    {0xFF000000, 7},     // 8
    {0xFFAA0000, 7},     // 9
    {0xFFFFFFFF, 0x70},  // 10
    {0xFFAA0000, 0x70},  // 11
    {0xFFFFFF50, 7},     // 12
    {0xFFFFFFFF, 0x70},  // 13
    {0xFF0000AA, 0x70},  // 14
    {0xFFAA0000, 0x70},  // 15
    {0xFFFFFFFF, 0x70},  // 16
    {0xFFFFFFFF, 0x70},  // 17
    {0xFFAA0000, 7},     // 18
    {0xFF00AAAA, 7},     // above 18 (and below 0)
}};

// The text of a device print, formatted once for either medium.
struct printtext {
  char text[256];
};

void formatinto(printtext *out, const char *format, va_list args) {
  out->text[0] = 0;
  if (format != nullptr) vsnprintf(out->text, sizeof out->text, format, args);
}

// Waits for a non-zero key from the standard key reader; letters come back as
// capitals.  A wait that cannot run (a surface is locked) answers Escape, so
// that the viewer leaves instead of spinning.
int32_t debuggetkey() {
  setkeyreader(stdkeyreader);
  int32_t key = inkey();
  if (key == 0) return 27;
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  return key;
}

// A shape's width and height from its header.
int32_t shapewidth(const void *shape) {
  const uint8_t *p = static_cast<const uint8_t *>(shape);
  return p[4] | (p[5] << 8);
}
int32_t shapeheight(const void *shape) {
  const uint8_t *p = static_cast<const uint8_t *>(shape);
  return p[6] | (p[7] << 8);
}

// ---- the display window ----------------------------------------------------------

void windowdebugopen() {
  displaywindow();
  fullclip();
}

void windowdebugclose() { clearcurrentwindow(); }

int32_t windowdebugquery(int32_t kind) {
  switch (kind) {
    case DQ_COLUMNS:
      return displaywidth.load() / cellpixels;
    case DQ_LASTROW:
      return displayheight.load() / cellpixels - 1;
    case DQ_WIDTH:
      return displaywidth.load();
    case DQ_HEIGHT:
      return displayheight.load();
    case DQ_NEEDFONT:
      return 1;
    default:
      return 0;
  }
}

__attribute__((format(printf, 3, 4))) void windowdebugprint(int32_t column, int32_t row, const char *format, ...) {
  printtext t;
  va_list args;
  va_start(args, format);
  formatinto(&t, format, args);
  va_end(args);
  fortextopaquexy(column * cellpixels, row * cellpixels, t.text);
}

__attribute__((format(printf, 3, 4))) void windowdebugprintother(int32_t column, int32_t row, const char *format, ...) {
  printtext t;
  va_list args;
  va_start(args, format);
  formatinto(&t, format, args);
  va_end(args);
  debugprintxy(column, row, "%s", t.text);
}

void windowdebugshow(const void *shape, int32_t, int32_t x, int32_t y) {
  fillwindow(getcolour(opaqueblack));
  if (shape != nullptr) drawshape(shape, x, y);
}

void windowdebugclear() {}

void windowdebugfill(int32_t column, int32_t row, int32_t columns, int32_t rows, int32_t kind) {
  fillrect(column * cellpixels, row * cellpixels, columns * cellpixels, rows * cellpixels,
           getcolour(debugcolourof(kind).colour));
}

void windowdebugcolours(int32_t foreground, int32_t background) {
  textcolour(getcolour(debugcolourof(foreground).colour), getcolour(debugcolourof(background).colour));
}

// ---- the text screen -------------------------------------------------------------

void monodebugopen() {}

void monodebugclose() {}

int32_t monodebugquery(int32_t kind) {
  switch (kind) {
    case DQ_COLUMNS:
      return monocolumns;
    case DQ_LASTROW:
      return monorows - 1;
    case DQ_WIDTH:
      return displaywidth.load();
    case DQ_HEIGHT:
      return displayheight.load();
    default:
      return 0;
  }
}

__attribute__((format(printf, 3, 4))) void monodebugprint(int32_t column, int32_t row, const char *format, ...) {
  printtext t;
  va_list args;
  va_start(args, format);
  formatinto(&t, format, args);
  va_end(args);
  debugprintxy(column, row, "%s", t.text);
}

__attribute__((format(printf, 3, 4))) void monodebugprintother(int32_t column, int32_t row, const char *format, ...) {
  printtext t;
  va_list args;
  va_start(args, format);
  formatinto(&t, format, args);
  va_end(args);
  monodebugprintxy(column, row, "%s", t.text);
}

// The picture goes to the display window, centred; the text screen is cleared.
void monodebugshow(const void *shape, int32_t, int32_t, int32_t) {
  displaywindow();
  fullclip();
  fillwindow(getcolour(opaqueblack));
  monoclear();
  if (shape != nullptr)
    drawshape(shape, (displaywidth.load() - shapewidth(shape)) / 2, (displayheight.load() - shapeheight(shape)) / 2);
  clearcurrentwindow();
}

void monodebugclear() { monoclear(); }

void monodebugfill(int32_t column, int32_t row, int32_t columns, int32_t rows, int32_t kind) {
  monosetattr(debugcolourof(kind).attribute);
  for (int32_t r = row; r < row + rows; r++)
    for (int32_t c = column; c < column + columns; c++) debugprintxy(c, r, " ");
}

void monodebugcolours(int32_t foreground, int32_t) { monosetattr(debugcolourof(foreground).attribute); }

}  // namespace

const debugdevice windowdebugdevice = {
    windowdebugopen, windowdebugclose, windowdebugquery, windowdebugprint, windowdebugprintother,
    windowdebugshow, debuggetkey,      windowdebugclear, windowdebugfill,  windowdebugcolours,
};

const debugdevice monodebugdevice = {
    monodebugopen, monodebugclose, monodebugquery, monodebugprint, monodebugprintother,
    monodebugshow, debuggetkey,    monodebugclear, monodebugfill,  monodebugcolours,
};

const debugcolour &debugcolourof(int32_t kind) {
  return kind >= 0 && kind < debugcolourkinds ? colourkinds[static_cast<size_t>(kind)] : colourkinds[debugcolourkinds];
}

void monodebugprintxy(int32_t column, int32_t row, const char *format, ...) {
  charreaderproc reader = currentcharreader();
  if (reader != nullptr && reader == getcharjis) {
    seterrorcontext("cmn\\monomem", "monodebugprintxy", __LINE__);
    abortmessage("text function - THIS FUNCTION DOES NOT SUPPORT JIS STRINGS.\n");
    return;
  }
  printtext t;
  va_list args;
  va_start(args, format);
  formatinto(&t, format, args);
  va_end(args);
  displaywindow();
  fortextopaquexy(column * cellpixels, row * cellpixels, t.text);
  clearcurrentwindow();
}
