// The face primitive routines: one per face kind (line, triangle, quad), fill
// (pixel value, shade, texture mode 0, 1 or 2, random colour) and sidedness
// (two-sided, normal, reversed).  Each takes only its record.
#pragma once

#include <cstdint>

#include "clippoly.h"

// A word of a face primitive record: word 0 the routine, word 1 the model
// face, then addresses of screen and camera points and of the texture, pixel
// values and 16.16 texture coordinates.
union primword;
using primproc = void (*)(primword *record);
union primword {
  primproc routine;
  const void *address;
  int32_t value;
};

// Record words of each kind.
enum : int32_t {
  primlinescreen = 6,   // lines: two screen point addresses
  primlinecamera = 8,   // two camera point addresses
  primlinepixel = 10,   // the pixel value (kind 1)
  primtriscratch = 2,   // triangles: words 2-7 hold the three screen points
  primtriscreen = 8,    // three screen point addresses
  primtricamera = 11,   // three camera point addresses
  primtripixel = 14,    // the pixel value (kind 3)
  primtriuv = 14,       // u, v of each vertex (kind 5)
  primtritexture = 20,  // the texture shape (kind 5)
  primquadscratch = 2,  // quads: words 2-9 hold the four screen points
  primquadscreen = 10,
  primquadcamera = 14,
  primquadpixel = 18,
  primquaduv = 18,
  primquadtexture = 26,
};

// Set from the instance: with the clip flag, a primitive is drawn only when
// every camera point lies beyond the near plane; the reverse flag swaps the
// winding that counts as the front; the last facing test's signed area.
extern int32_t primclipflag;
extern int32_t primreverse;
extern int32_t primlastarea;

void drawprimline(primword *record);
void drawprimlinerand(primword *record);
void drawprimtriflat(primword *record);
void drawprimtriflatn(primword *record);
void drawprimtriflatr(primword *record);
void drawprimtrishade(primword *record);
void drawprimtrishaden(primword *record);
void drawprimtrishader(primword *record);
void drawprimtritex0(primword *record);
void drawprimtritex0n(primword *record);
void drawprimtritex0r(primword *record);
void drawprimtritex1(primword *record);
void drawprimtritex1n(primword *record);
void drawprimtritex1r(primword *record);
void drawprimtritex2(primword *record);
void drawprimtritex2n(primword *record);
void drawprimtritex2r(primword *record);
void drawprimtrirand(primword *record);
void drawprimtrirandn(primword *record);
void drawprimtrirandr(primword *record);
void drawprimtrirand9n(primword *record);
void drawprimtrirand9r(primword *record);
void drawprimquadflat(primword *record);
void drawprimquadflatn(primword *record);
void drawprimquadflatr(primword *record);
void drawprimquadshade(primword *record);
void drawprimquadshaden(primword *record);
void drawprimquadshader(primword *record);
void drawprimquadtex0(primword *record);
void drawprimquadtex0n(primword *record);
void drawprimquadtex0r(primword *record);
void drawprimquadtex1(primword *record);
void drawprimquadtex1n(primword *record);
void drawprimquadtex1r(primword *record);
void drawprimquadtex2(primword *record);
void drawprimquadtex2n(primword *record);
void drawprimquadtex2r(primword *record);
void drawprimquadrand(primword *record);
void drawprimquadrandn(primword *record);
void drawprimquadrandr(primword *record);
void drawprimquadrandnoclip(primword *record);
