// The 3D primitive front-end: outcodes of projected screen vertices against
// the 3D viewport, rejection of primitives wholly outside, accepted mesh
// triangles batched into indexed driver draws, and the polygon clippers (one
// for each screen-vertex type) for the rest.  Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "morvel.h"

// Outcode bits, one byte per vertex.
enum : uint8_t {
  outcode_near = 1,    // rhw negative or at least the near limit
  outcode_far = 2,     // rhw below the far limit (set by callers only)
  outcode_top = 4,     // y < ymin
  outcode_bottom = 8,  // y > ymax
  outcode_left = 16,   // x < xmin
  outcode_right = 32   // x > xmax
};

constexpr int32_t clippoolsize = 100;
constexpr int32_t meshbatchsize = 2000;

struct frontend3dstate {
  // The 3D viewport (screen pixels) and the near and far limits (values of rhw).
  float xmin, ymin, xmax, ymax;
  float nearlimit, farlimit;
  int32_t vertextype;
  uint8_t outcodemask;  // the outcode bits that force software clipping
  int32_t driverclip;   // the driver clips; primitives past the viewport are bracketed by state 706
  int32_t quadmode;     // drawquadclip sends accepted quads as quads
  // Slots 0..3 take the polygon being clipped; new vertices follow.
  std::array<screenvertex, clippoolsize> pool;
  // Accepted mesh triangles waiting for one indexed draw.
  std::array<uint32_t, meshbatchsize> batch;
  int32_t batchcapacity;
  int32_t batchcount;  // indices in the batch
};
extern frontend3dstate frontend3d;

// The front-end as the program starts (tests).
void resetfrontend3d();

void setviewport3d(float x, float y, float width, float height, float nearlimit, float farlimit);
int32_t setvertextype(int32_t type);
void setquadmode(int32_t flag);

void outcode(const screenvertex *vertex, uint8_t *code);
void outcodenear(const screenvertex *vertex, uint8_t *code);

void drawtri3d(const screenvertex *p0, const screenvertex *p1, const screenvertex *p2);
void drawquad3d(const screenvertex *p0, const screenvertex *p1, const screenvertex *p2, const screenvertex *p3);
void drawtriclip(const screenvertex *vertices[3], uint8_t codes[3]);
// With the quad mode off the second half's clip rewrites the arrays in place.
void drawquadclip(const screenvertex *vertices[4], uint8_t codes[4]);
void drawline3d(const screenvertex *p0, const screenvertex *p1, uint8_t code0, uint8_t code1);

// Meshes: a code byte per vertex; index pairs, triples or quads.
void drawlinemesh3d(int32_t count, const screenvertex *vertices, const uint32_t *indices, const uint8_t *codes);
void drawtrimesh3d(int32_t count, const screenvertex *vertices, const uint32_t *indices, const uint8_t *codes);
void drawquadmesh3d(int32_t count, const screenvertex *vertices, const uint32_t *indices, const uint8_t *codes);
void drawtrimeshclip(int32_t count, const screenvertex *vertices, const uint32_t *indices, const uint8_t *codes);
void drawquadmeshclip(int32_t count, const screenvertex *vertices, const uint32_t *indices, const uint8_t *codes);

// Clips a polygon of 3 or 4 vertices against the planes in clip bits with the
// clipper of the current vertex type and draws the rest as one fan; -1 for
// type 1, an unknown type or a polygon clipped away, else 0.
int32_t clippolygon3d(const screenvertex *const *vertices, const uint8_t *codes, uint8_t clipbits, int32_t count);

// The clippers by vertex type.
int32_t clip3dflat(const screenvertex *const *vertices, const uint8_t *codes, uint8_t clipbits, int32_t count);
int32_t clip3dintensity(const screenvertex *const *vertices, const uint8_t *codes, uint8_t clipbits, int32_t count);
int32_t clip3dargb(const screenvertex *const *vertices, const uint8_t *codes, uint8_t clipbits, int32_t count);
int32_t clip3dalpha(const screenvertex *const *vertices, const uint8_t *codes, uint8_t clipbits, int32_t count);
int32_t clip3dnear(const screenvertex *const *vertices, const uint8_t *codes, uint8_t clipbits, int32_t count);
int32_t clip3dintensityalpha(const screenvertex *const *vertices, const uint8_t *codes, uint8_t clipbits,
                             int32_t count);
