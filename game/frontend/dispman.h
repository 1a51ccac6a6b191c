// The 2D display manager: composes the software picture of a match (the
// main view, further views, panel pictures and the pointer) into the back
// surface and onto the display.  On the 8-bit path the screen is composed
// row by row from span lists, so that only the main view and the sprite
// pixels that changed are copied each frame, blending transparent, shadow and
// translucent sprite pixels over the view; on the 16-bit path the sprites are
// blitted onto the main view's window; on the 3D path it only flushes and
// flips through the renderer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct window;

// A display item: a view with its own off-screen window.
struct dmanitem {
  window *win;
  uint32_t flags;  // dmanused, dmanhalf, dmandouble
  int32_t width, height;
  int32_t x, y;
  int32_t viewwidth, viewheight;  // view width a multiple of 4
  const uint8_t *sourcerow;       // span builder: the next source row
  uint32_t rowword;
  int32_t createdwidth, createdheight;  // the window's size as made
};

enum : uint32_t { dmanused = 1, dmanhalf = 2, dmandouble = 4 };

// The run kinds of a sprite row.
enum : uint8_t { dmanclear = 0x10, dmanshadow = 0x20, dmanboth = 0x40, dmantranslucent = 0x80 };
// Queue flags: 8 mark clear pixels, 0x10 shadow pixels, 0x40 translucent ones.
enum : uint32_t { dmanqclear = 0x08, dmanqshadow = 0x10, dmanqtranslucent = 0x40 };

// One sprite row's visible run: first x, width and kind flags.
struct dmanrow {
  int32_t x, width;
  uint8_t kind;
};

struct dmansprite {
  const void *shape;  // also the sprite's key
  const uint8_t *cursor;
  uint32_t flags;
  int32_t x, y;
  int32_t firstrow;  // index into the row table
  int32_t rowcursor;
  int32_t width, height;
  uint8_t kinds;  // the run kinds of all its rows
};

// A span of one screen row: the pixels from one layer (0 the main view, i + 1
// sprite i), or a sprite overlay composed over the pixels below.
struct dmanspan {
  const uint8_t *source;
  uint8_t *destination;
  const uint8_t *overlay;  // composed spans: the sprite's pixels
  int32_t x, width;
  uint8_t layer;
  uint8_t composed;
  uint8_t changed;
  uint8_t kind;  // run kind of the overlay
};

constexpr int32_t dmanmaxsprites = 16;
constexpr int32_t dmanrowspans = 2 * dmanmaxsprites + 1;
constexpr uint32_t dmanbordercolour = 0xFF111111u;

struct dmanstate {
  dmanitem *items;  // block "DMAN"
  int32_t itemcount;
  int32_t renderer;  // 3D path
  int32_t sixteen;   // 16-bit software path
  window *back;      // back surface, or null
  std::array<dmansprite, dmanmaxsprites> sprites;
  int32_t spritecount;
  std::vector<dmanrow> rows;  // sprite rows in queue order
  int32_t rowcount;
  std::vector<dmanspan> spans;  // room for every row's spans; the first spancount in use
  int32_t spancount;
  std::vector<int32_t> rowstart;  // one a screen row, and the end
  int32_t screenwidth, screenheight;
  uint8_t border;
  std::vector<uint8_t> borderrow;
  float aspect;
  int32_t fade;
  int32_t dirty, borderclear, spriteschanged, copyview, skipflip;
  std::array<std::array<uint8_t, 256>, 8> translucent;
  std::array<uint8_t, 256> shadow;
  std::array<uint8_t, 256> identity;
  std::array<const uint8_t *, 256> blend;
  // The stereo eye separation and the shift of the projection centre it
  // gives (separation x 3.75 screen pixels).
  float separation, stereoshift;
};
extern dmanstate dman;

void dmaninit(int32_t count, int32_t renderer, int32_t backsurface, int32_t sixteen);
void dmanexit();
void dmansetmode(int32_t width, int32_t height);
dmanitem *dmannewitem(int32_t width, int32_t height);
void dmanfreeitem(dmanitem *item);
void dmanselectitem(dmanitem *item);
void dmansetsize(dmanitem *item, int32_t width, int32_t height);
void dmanhalfheight(dmanitem *item);
void dmanmarkitem(dmanitem *item);
void dmansetpos(dmanitem *item, int32_t x, int32_t y);
// Leaves half height (the height doubles again); clears the double lines.
void dmanfullheight(dmanitem *item);
void dmanunmarkitem(dmanitem *item);
// The stereo eye separation one step (0.5) wider, up to 15.5, or narrower,
// down to 0; the stereo shift follows.
void dmanstereowider();
void dmanstereonarrower();
// 1 when queued, 0 when refused (the queue or the row table is full).
int32_t dmanqueue(int32_t x, int32_t y, const void *shape, uint32_t flags);
void dmanunqueue(const void *shape);
void dmanremove(const void *shape);
// A queued sprite to a new place; nothing when the shape is not queued.
void dmanmovesprite(const void *shape, int32_t x, int32_t y);
// Every changed span of a layer (0 the main view, i + 1 sprite i) filled with
// the border colour.
void dmanfilllayer(int32_t layer);
void dmanflush();
void dmansetfade(int32_t level);
void dmansettranslucent(int32_t index, int32_t alpha, uint8_t red, uint8_t green, uint8_t blue);
// The main view (item 0), null before dmaninit; its flags, 0 without one.
dmanitem *dmanmain();
int32_t dmanmainflags();
// Marks the spans under a screen rectangle for copying again (the pointer's
// region).
void dmanmarkregion(int32_t x, int32_t y, int32_t width, int32_t height);
// The target the composition draws into: the back surface, or the display
// window.
window *dmantarget();
// Builds the span lists now.
void dmanbuildspans();
