// Services of the 2D graphics library that the core library uses.
#pragma once

#include <cstdint>

// 1 while a display surface is locked for drawing, or while a renderer
// driver holds the display lock for a locked buffer of its own.
int32_t issurfacelocked();

// ---- the display record and the display services the window thread uses ----

#include <atomic>

// The display lock's state as a renderer driver last reported it (the 3D
// layer's host service), non-zero while a driver buffer is locked.
extern std::atomic<int32_t> hostlockflag;

namespace plat {
struct window;
namespace dd {
struct object;
struct surface;
struct palette;
struct clipper;
}  // namespace dd
}  // namespace plat

struct window;

// One entry of the display's palette: red, green, blue, flags.
struct paletteentry {
  uint8_t red, green, blue, flags;
};

// One display mode the hardware lists.  Flags: the capability word at
// enumeration time, plus 0x01 alpha depth, 0x02 z-buffer depth, 0x04 Mode X,
// 0x10 flipping (when configured), bit 31 setting it failed.
struct displaymode {
  int32_t width, height;
  int32_t refresh;  // 0 when the description carries none
  uint32_t flags;
  uint16_t pages;
  uint8_t depth;       // bits per pixel
  uint8_t colourbits;  // 15 for a 5-5-5 16-bit mode
};
constexpr uint32_t modefailed = 0x80000000u;

// The program's display: the display object, its modes, the surfaces with
// their windows and the palette of 8-bit modes.  Words the window thread and
// the main thread share are atomics.  The palette entries are the colours
// last given to the palette object, with the range not yet uploaded (first
// 256, last -1 when clean).
struct windisplay {
  std::atomic<plat::dd::object *> ddobject{nullptr};
  plat::dd::clipper *clipper = nullptr;
  int32_t modecount = 0;    // capacity while the list fills, then the count
  int32_t currentmode = -1;  // -1: the default mode
  displaymode *modelist = nullptr;  // block "DDRAWMODES"
  std::atomic<int32_t> width{0}, height{0};  // requested, then obtained (the client size when windowed)
  int32_t depth = 0;
  int32_t memclass = 0;
  plat::dd::palette *paletteobject = nullptr;
  int32_t paletteversion = 0, palettesize = 0;
  paletteentry paletteentries[256]{};
  int16_t palettefirst = 256;
  int16_t palettelast = -1;
  uint8_t sysmemb = 0;     // either system-memory flag asks for system memory
  uint8_t sysmemd = 0;
  uint8_t libmemback = 0;  // the back window lives in library memory
  uint8_t videopages = 0;  // 1 or 2
  plat::dd::surface *lockedsurface = nullptr;
  void *lockaddress = nullptr;
  plat::dd::surface *primary = nullptr;
  plat::dd::surface *back = nullptr;
  window *displaywin = nullptr;
  window *backwin = nullptr;
  std::atomic<plat::window *> hwnd{nullptr};
  uint8_t colourbits = 0;
  std::atomic<uint8_t> fullscreen{0};
  uint8_t modexrequested = 0;
  uint8_t modexdisplay = 0;
  uint8_t hardwareflips = 0;
  uint8_t bankswitched = 0;
  uint8_t flippages = 0;   // 2: show the back page by flipping, 1: by copying
  std::atomic<int32_t> x{0}, y{0};  // windowed: the client origin; full screen: the centring offset
};

// The one display record of the program.
extern windisplay displayrecord;

// The display's size and depth, and the option flags (bit 0x20: a sizable window).
extern std::atomic<int32_t> displaywidth;
extern std::atomic<int32_t> displayheight;
extern std::atomic<int32_t> displaydepth;
extern std::atomic<int32_t> displayflags;

// 7 while the graphics are initialised, else 0.
extern std::atomic<int32_t> graphicsstate;
// Uploads the display record's changed palette entries to the display.
void setwinpalette(windisplay *display);

// 1 when the display may be used (the program is active and the main window exists).
int32_t candisplay();
// Releases surfaces, the DirectDraw object and the mode list (on the window thread).
void disposewindisplay(windisplay *display);
// Selects no current drawing window.
void clearcurrentwindow();
// 1 when the call named may go on; a locked surface on the main thread is fatal.
int32_t checksurfaceunlocked(const char *name);
// Sets count palette entries from first on, from RGB byte triples.
void setrgbpalette(int32_t first, int32_t count, const uint8_t *rgb);

// ---- drawing, windows, shapes and text (the debug devices and the memory viewer) ----

// The 2D library's drawing target, field by field as that library keeps it.
struct window {
  uint32_t id;  // 'WIND' while valid
  int32_t width, height;
  int32_t minx, miny, maxx, maxy;  // clip box; max exclusive
  uint8_t bpp;
  uint8_t type;  // shape type of the pixels
  uint8_t kind;  // 0 memory window, 255 video window, else a renderer's locked buffer
  void *base;    // the window's shape (pixel addressing origin)
  int32_t pitch;
  int32_t *rows;
  int32_t *columns;
  void *surface;
};

// Copies the current-window and display-window records into buffer, and back.
constexpr int windowsavesize = 2 * static_cast<int>(sizeof(window));
void savewindows(void *buffer);
void restorewindows(const void *buffer);

// Makes the display window current.
void displaywindow();
// The current window's clip box becomes the whole window.
void fullclip();
// The pixel value of an ARGB colour at the current window's depth.
uint32_t getcolour(uint32_t argb);
void fillwindow(uint32_t colour);
void fillrect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
void drawshape(const void *shape, int32_t x, int32_t y);
// 1 when every field of the window is in range.
int32_t checkwindow(const window *w);

// Shape files: entry count, the tag of entry index, the shape of a tag.
int32_t getshapecount(const void *shapefile);
void getshapename(const void *shapefile, int32_t index, char *tag);
void *locateshape(const void *shapefile, const char *tag);

// Software text: colours (pixel values), opaque text at a pixel, the font.
void textcolour(uint32_t foreground, uint32_t background);
void fortextopaquexy(int32_t x, int32_t y, const char *text);
void setfont(const void *fontfile);
// The library's built-in 8 x 8 font file.
const void *getsystemfont();
// The text state copied out and back (textstatesize bytes).
constexpr int textstatesize = 512;
void savetextstate(void *buffer);
void restoretextstate(const void *buffer);
// The character reader of the text drawing, and the one it uses for JIS fonts.
using charreaderproc = int32_t (*)(const uint8_t **cursor);
charreaderproc currentcharreader();
int32_t getcharjis(const uint8_t **cursor);

// ---- display start-up and the row tables (the library start-up and the game's main) ----

// 1 once initgraphics has set up a display; initlib and the game's main test it.
extern std::atomic<int32_t> displayready;
// Sets up the display through the main window thread (0 selects 640 x 480 x 16);
// 1 when the display is ready.
int32_t initgraphics(int32_t width, int32_t height, int32_t bitsperpixel);
// Gives the desktop its display back and closes the main window (an exit routine).
void restoregraphics();
// The system's display and sound services: 1 when present.
int32_t detectdirectdraw();
int32_t detectdirectsound();
// The row-table space and the row and column tables of the screen windows.
void initrow();
void removerowspace();
int32_t *addrow(int32_t start, int32_t step, int32_t shift, int32_t count);
// The two screen windows (0 front, 1 back); null while there is no display.
window *getscreenwindow(int32_t n);
// Windows of the given size and depth in memory (from the memory class), and
// their release (the current window is cleared first when it is the one).
window *createwindowadr(int32_t width, int32_t height, int32_t depth, int32_t memclass);
void removewindow(window *w);
// Frees the text-drawing buffer.
void removetextdraw();
