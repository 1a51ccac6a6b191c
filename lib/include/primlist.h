// The hardware primitive list of an instance: its faces turned once into
// driver faces over one shared array of screen vertices (shared wherever
// point, material, texture coordinates and normal agree), projected each
// frame, and drawn in batches of equal state (vertex count, texture page,
// cull mode) through the clipping front-end or straight to the driver.
#pragma once

#include <array>
#include <cstdint>

#include "morvel.h"

struct oriinstance;
struct orimaterialslot;
struct vector3;

// A list face.  The first four bytes read as one little-endian word are the
// face's state.
struct listface {
  uint8_t count;  // 2, 3 or 4
  uint8_t page;   // texture page, 0 until a texture is set
  uint8_t cull;   // 0 two-sided, 1 and 2 one winding each
  uint8_t zero;
  int32_t one;
  uint32_t *indices;      // the face's vertex indices in the list's index list
  const int32_t *points;  // the model face's point indices
  orimaterialslot *slot;
};

inline uint32_t listfacestate(const listface &f) {
  return uint32_t(f.count) | uint32_t(f.page) << 8 | uint32_t(f.cull) << 16 | uint32_t(f.zero) << 24;
}

// The list's header ("PRIMLIST"); the faces, clone map, index list, outcodes,
// marks and vertex arrays follow in the same block.
struct oriprimlist {
  int32_t facecount;
  int32_t changed;  // set when built and whenever texture coordinates change
  listface *faces;
  screenvertex *vertices;  // aligned to 32 bytes: the P point vertices, then the clones
  screenvertex *clones;    // vertices + P
  screenvertex *second;    // a second array as long (environment pass), or null
  vector3 *normals;        // the instance's normals in use
  uint8_t *outcodes;       // one a vertex
  uint8_t *cloneoutcodes;  // outcodes + P
  uint8_t *marks;          // lighting marks, one a vertex; null without point or indexed normals
  int32_t vertexcount;     // V: P plus the clones
  int32_t pointcount;      // P
  uint32_t *indices;       // every face's vertex indices, face after face
  int32_t *clonemap;       // per point: how many clone vertices follow for it
};

constexpr int32_t facebatchsize = 2000;

// Batch state.
struct facebatchstate {
  std::array<uint32_t, facebatchsize> indices;
  int32_t faces;   // faces in the batch
  int32_t write;   // indices in the batch
  uint32_t state;  // cached state word: vertex count, page, cull mode
  const oriprimlist *list;  // the list whose faces are added
  const screenvertex *vertices;
  const uint8_t *outcodes;
  int32_t clipmode;  // 1: through the clipping front-end; 0: straight to the driver
  int32_t nobind;    // page binding suppressed (lighting passes)
  int32_t culllock;  // the caller keeps the current cull mode
  uint8_t batchcodes;  // the OR of the outcodes of the batch's vertices
  // The running OR and AND of every outcode the projection writes.
  uint8_t codeor, codeand;
  float zbias;  // depth offset, in depth units
  int32_t zbiasset;
};
extern facebatchstate facebatch;

// The batch state as the program starts (tests).
void resetfacebatch();

oriprimlist *buildprimlist(oriinstance *instance, int32_t reverse, uint32_t memclass);
// Projects the list's vertices; 1 when a point lay at or behind the eye.
int32_t primlistproject(oriinstance *instance);

void orisetlistcolour(oriinstance *instance, int32_t material, uint32_t colour);
void orisetpartcolor(oriinstance *instance, int32_t part, uint32_t colour);
void orisetpartalpha(oriinstance *instance, int32_t part, int32_t alpha);
void orisetlisttexture(oriinstance *instance, int32_t material, const void *shape);
void orisetlistuv(oriinstance *instance, int32_t material, int32_t point, const float *uv);
void orisetzbias(float bias);

void setcullmode(int32_t mode);
void facesetpage(int32_t page);
void facesetstate(uint32_t state);

// Batches over the current list (facebatchuse): begun with a face, faces
// added, flushed.
void facebatchuse(oriinstance *instance);
void facebatchbegin(int32_t face);
void facebatchadd(int32_t face);
void facebatchflush();

// A routine that takes each face in place of facebatchadd.
using facebatchroutine = void (*)(int32_t face);
void facebatchdraw(facebatchroutine routine, oriinstance *instance, int32_t count, const int32_t *faces);
void facebatchdrawrange(facebatchroutine routine, oriinstance *instance, int32_t first, int32_t count);
void facebatchdrawpart(oriinstance *instance, int32_t part, facebatchroutine routine);

void oridrawlist(oriinstance *instance, int32_t first, int32_t count);
void oridrawlistrange(oriinstance *instance, int32_t first, int32_t count);
void oridrawpartlist(oriinstance *instance, int32_t part);
