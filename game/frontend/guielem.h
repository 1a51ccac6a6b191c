// GUI elements: small records of one drawable kind each (rectangle, shape,
// window, text, number, polygon, textured quad, video, animation), kept in
// plain arrays; an element may own a child array, so a control's look is a
// tree.  Each element points to its kind's operation table (draw, hit test,
// extent, free) and four walks drive them.
#pragma once

#include <cstdint>

struct GUIelement;
struct screenpointint;
struct videonode;
struct window;

// Operation table of a kind; an entry is null where the kind has nothing to do.
struct GUIops {
  void (*draw)(const int32_t *origin, GUIelement *element);                // origin x, y
  int32_t (*hit)(const int32_t *query, GUIelement *element);               // origin x, y, point x, y
  void (*extent)(int32_t *box, GUIelement *element);                       // in: origin; out: x, y, width, height
  void (*free)(int32_t unused, GUIelement *element);
};

// An animation's end callback: the element and its control.
using GUIanimend = void (*)(GUIelement *element, void *control);

// Kind data.
struct GUIrect {
  uint32_t colour;  // ARGB
  int16_t border;   // 0: filled
  int16_t width, height;
};
struct GUIshape {
  const void *source;  // a shape, or a window with kind bit 24
  int16_t opacity;     // 255 and above: the shape's own alpha; 1-254 overall; 0 not drawn
};
struct GUItext {
  const char *text;
  uint32_t colour;
  uint8_t font;  // 255: chosen when first used
  uint8_t spare;
  int16_t fitwidth;  // 0: no fitting
};
struct GUInumber {
  int32_t value;
  uint32_t colour;
  uint8_t font;      // 255: the current font
  uint8_t decimals;  // 0-3
  int16_t last;      // the low 16 bits of the value last formatted
  char *buffer;
};
struct GUIpolygon {
  uint32_t colour;
  screenpointint *points;
  int16_t count;  // at most 19
};
struct GUIquad {
  screenpointint *points;  // four
  const void *shape;
  int32_t value;  // kept, not used
};
struct GUIvideo {
  videonode *node;
  int32_t width, height;
};
struct GUIanim {
  uint8_t opacity;
  uint8_t ticks;  // ticks a frame
  uint8_t frame;
  uint8_t count;
  const void *const *frames;  // shapes
  uint32_t laststep;          // tick of the last step
  GUIanimend end;
};

// The element, its fields in order.  Arrays hold pointers, so an element is
// larger than the 40 bytes of a 32-bit build; blocks are sized with sizeof.
struct GUIelement {
  uint32_t tag;  // three letters and a zero; a repeating animation's pause
  uint32_t flags;
  int16_t x, y;
  int8_t hitbox[4];  // text and number hit cells of 16 pixels: x, y, width, height
  GUIelement *children;
  const GUIops *ops;
  union {
    GUIrect rct;
    GUIshape shp;
    GUItext txt;
    GUInumber num;
    GUIpolygon ply;
    GUIquad xtr;
    GUIvideo vid;
    GUIanim anm;
  };
};

// Flag bits.
enum : uint32_t {
  guilayermask = 0x3F,
  guialllayers = 32,
  guihittest = 1u << 6,
  guipixelhit = 1u << 7,
  guidrawtrans = 1u << 8,
  guidrawopacity = 1u << 9,
  guialignshift = 11,
  guialignmask = 0x1Fu << 11,
  guiowner = 1u << 16,
  guichildshift = 17,
  guichildmask = 0x3Fu << 17,
  guireleased = 1u << 23,
  guiwindowsource = 1u << 24,  // SHP, WIN: the source is a window
  guiownswindow = 1u << 25,    // SHP, WIN: the element removes the window
  guiownsbuffer = 1u << 24,    // TXT, NUM, PLY, XTR
  guikindshift = 24,
};

// The layers an element is drawn in: set to exactly these, these added, or
// these taken away.
inline void setlayers(GUIelement *e, uint32_t layers) { e->flags = (e->flags & ~guilayermask) | (layers & guilayermask); }
inline void addlayers(GUIelement *e, uint32_t layers) { e->flags |= layers & guilayermask; }
inline void droplayers(GUIelement *e, uint32_t layers) { e->flags &= ~(layers & guilayermask); }

// Animation mode bits (the flag word's top byte).
enum : uint32_t {
  animrunning = 1,
  animbackwards = 2,
  animlooping = 4,
  animrandomorder = 8,
  animrepeating = 16,
};

constexpr int32_t guipolygonmax = 19;
constexpr int32_t guinumberbuffer = 32;

// The kind tags, and the tag of an array released by a resize.
constexpr uint32_t guitag(const char (&s)[4]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16;
}
constexpr uint32_t guitagfree = guitag("FRE");

inline int32_t elementchildcount(const GUIelement *e) { return int32_t((e->flags & guichildmask) >> guichildshift); }
// Hangs a child array of count (0-63) elements from an element.
void setelementchildren(GUIelement *element, GUIelement *children, int32_t count);
inline uint32_t animmode(const GUIelement *e) { return e->flags >> guikindshift; }

// ---- arrays ----------------------------------------------------------------

GUIelement *allocelements(int32_t count, uint32_t memclass);
GUIelement *resizeelements(GUIelement *old, int32_t oldcount, uint32_t memclass, int32_t newcount,
                           int32_t sourcestart, int32_t destinationstart, int32_t copycount);
GUIelement *prependelements(GUIelement *source, int32_t count, GUIelement *old, int32_t oldcount,
                            uint32_t memclass);
void clearelements(GUIelement *elements, int32_t count);

// ---- constructors ------------------------------------------------------------

void initelement(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y);
void initrect(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y, int32_t width,
              int32_t height, uint32_t colour, int32_t border);
void initshape(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y,
               const void *shape, int32_t opacity, int32_t drawmode);
void initwindowshape(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y,
                     window *source, int32_t opacity, int32_t drawmode);
void inittext(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y,
              const char *text, int32_t font, uint32_t colour, int32_t fitwidth, int32_t owns);
void initnumber(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y,
                int32_t value, int32_t decimals, int32_t font, uint32_t colour, char *buffer, int32_t owns);
// 1 (the element untouched) for more than 19 points.
int32_t initpolygon(GUIelement *e, int32_t layers, int32_t hit, int32_t x, int32_t y, uint32_t colour,
                    int32_t count, screenpointint *points, int32_t owns);
void initquad(GUIelement *e, int32_t layers, int32_t hit, int32_t x, int32_t y, const void *shape,
              screenpointint *points, int32_t value, int32_t owns);
void initvideo(GUIelement *e, int32_t layers, int32_t hit, videonode *node);
void initanim(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y,
              int32_t count, const void *const *frames, int32_t ticks, GUIanimend end, void *control,
              int32_t page, int32_t opacity, int32_t drawmode);

// ---- animations -----------------------------------------------------------------

void animplay(GUIelement *e, uint32_t bits);
void animloop(GUIelement *e, uint32_t bits);
void animrandom(GUIelement *e);
void animrepeat(GUIelement *e, uint32_t pause);
void animstop(GUIelement *e);
void animsetframe(GUIelement *e, int32_t frame);
// One step of the animation task for a registered element at tick now.
void animstep(GUIelement *e, void *control, uint32_t now);

// ---- walks -----------------------------------------------------------------------

void drawelements(int32_t x, int32_t y, GUIelement *elements, int32_t count, uint32_t mask);
int32_t hitelements(int32_t x, int32_t y, GUIelement *elements, int32_t count, int32_t pointx, int32_t pointy);
// Widens box (x0, y0, x1, y1), which the caller presets (1000, 1000, 0, 0).
void extentelements(int32_t x, int32_t y, GUIelement *elements, int32_t count, int16_t *box);
void freeelements(GUIelement *elements, int32_t count);

// ---- helpers ---------------------------------------------------------------------

void alignbox(int32_t *x, int32_t *y, int32_t width, int32_t height, uint32_t alignment);
int32_t clipboxtowindow(int16_t *box, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Formats a number element's value by its decimals into a buffer of 32 bytes.
void guiformatnumber(char *buffer, int32_t value, int32_t decimals);

// The kinds' operation tables and the all-null default.
extern const GUIops guidefaultops, guirectops, guishapeops, guitextops, guinumberops, guipolygonops, guiquadops,
    guivideoops, guianimops;
