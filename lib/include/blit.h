// The blit engine: movdfl puts a shape into the current window through a
// table of row operations (one a window depth, or one override for every
// row), converting the shape's pixel type to the window's when they differ
// and clipping it to the clip box; and the draws built on it, each in its
// three forms (at x, y; at the stored position; centred).
#pragma once

#include <cstdint>

// A row operation: count source pixels to count destination pixels.
using rowop = void (*)(const void *source, void *destination, int32_t count);

// One drawing kind.  mode: how a shape of another type is converted (2 plain;
// 0 and 3 keyed; 1 keyed through the system palette); target type 0: the
// current window's type.
struct pixelops {
  rowop row4, row8, row15, row16, row24, row32;
  rowop override;
  int32_t mode;
  int32_t targettype;
};

void movdfl(const void *shape, int32_t x, int32_t y, const pixelops *table);

// Row operation calls movdfl has made (a count for tests).
extern int32_t movdflrowcalls;
// The bytes a row may take after an on-the-fly conversion.
constexpr int32_t rowbuffersize = 6400;
// Pixels drawn into a video window between two relocks.
constexpr int32_t relockbudget = 40000;

// Lets a video window's surface lock go and takes it again; 0 when it is lost.
int32_t relockwindow();

// Opaque draws.  (drawshape, fillrect and fillwindow are declared with the
// display services in graphics.h.)
void drawshapepos(const void *shape);
void drawshapecentred(const void *shape, int32_t x, int32_t y);
void putshape(void *shape, int32_t x, int32_t y);
void putshapepos(void *shape);
void putshapecentred(void *shape, int32_t x, int32_t y);

// The copy table drawshape uses: chosen at its first call by the MMX flag.
extern const pixelops *copytable;
extern const pixelops mmxcopytable, fpucopytable;

// Keyed, shadow, alpha and translucent draws.
void drawshapetrans(const void *shape, int32_t x, int32_t y);
void drawshapetranspos(const void *shape);
void drawshapetranscentred(const void *shape, int32_t x, int32_t y);
void drawshapeshadow(const void *shape, int32_t x, int32_t y);
void drawshapeshadowpos(const void *shape);
void drawshapeshadowcentred(const void *shape, int32_t x, int32_t y);
void drawshapealpha(const void *shape, int32_t x, int32_t y);
void drawshapealphapos(const void *shape);
void drawshapealphacentred(const void *shape, int32_t x, int32_t y);
void drawshapetranslucent(const void *shape, int32_t x, int32_t y, int32_t opacity);
void drawshapetranslucentpos(const void *shape, int32_t opacity);
void drawshapetranslucentcentred(const void *shape, int32_t x, int32_t y, int32_t opacity);

extern const pixelops keytable, shadowtable, alphatable, translucenttable;
