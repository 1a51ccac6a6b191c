// The primitive draw layer of the match picture: flat and depth-carrying
// polygons, rectangles, sprites, textured quads and fans and lines that work
// on both drawing paths (screen vertices through the 3D front-end on the 3D
// path, the 2D library's fills and blits in software), the shadow discs on
// the ice, the view's clip bounds and the face routines of the flat decals.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "clippoly.h"
#include "faceprim.h"
#include "vecmath.h"

// The translucency render state: 1 around a translucent draw.
constexpr int32_t state_translucent = 206;
// The additive blending render state.
constexpr int32_t state_additive = 104;

// The current window's clip box as 16.16 values (integer parts): the view's
// bounds for the primitives that clip themselves.
struct viewboundsrecord {
  int32_t minx, miny, maxx, maxy;
};
extern viewboundsrecord viewbounds;
void copyviewbounds();

void drawrect2d3d(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
void drawpoly2d3d(uint32_t colour, int32_t count, const screenpointint *points, int32_t fill1, int32_t fill2);
// points: screen x, screen y and view depth.
void drawpolyz(uint32_t colour, int32_t count, const vector3 *points, int32_t fill1, int32_t fill2);
void drawsprite3d(const void *shape, float x, float y, float width, float height, float depth, float alpha);
int32_t drawshapequad3d(const void *shape, const screenpoint *corners, float depth);
void drawline2d3d(const screenpointint *a, const screenpointint *b, uint32_t colour);

// The shadow-disc outlines: point k of n at radius r.
vector3 discpoint(float radius, int32_t k, int32_t n);
// A disc of radius 80 on the ice around a view-space centre.
void drawshadowdisc(const vector3 *centre, uint32_t colour);
// A disc of radius 110 drawn at its points' depths, and one of radius 40.
void drawshadowdiscz(const vector3 *centre, uint32_t colour);
void drawshadowdiscsmall(const vector3 *centre, uint32_t colour);
// Forgets the outlines turned for the last view.
void resetshadowdiscs();
// A line between two view-space points, cut at the near plane.
void drawline3dview(const vector3 *a, const vector3 *b, uint32_t colour);

// Face routines of flat decals: clipped at the near distance (faceflatnear)
// or half of it (faceflatnear2) and filled.
void faceflatnear(primword *record);
void faceflatnear2(primword *record);
// Face routines of quads: the material's shape on the face's quad (the
// second only for faces wholly beyond the near plane), a flat polygon, and
// the shape mapped on the four camera-space points.
void faceshape(primword *record);
void faceshapefront(primword *record);
void faceflat(primword *record);
void faceshape3d(primword *record);

// A sprite of a shape scaled about its hot spot.
void drawshapesprite(const void *shape, float scale, float x, float y, float depth);

// The scoreboard's values (the engine's snapshot of score, shots, period and
// clock) and the crowd's camera-flash rate (chances out of 65536).
constexpr int32_t scoreboardvaluesize = 43;
extern std::array<uint8_t, scoreboardvaluesize> scoreboardvalues;
extern int32_t crowdflashrate;
void scoreboardsetvalues(const uint8_t *block);
void setflashrate(int32_t rate);

// The four overhead views of the video board, and their kept angles.
extern std::array<int32_t, 4> videoviewyaw, videoviewpitch;
void makevideoviews();

// Hardware-list face routines of the glass and boards: the face's vertex
// colours set, the face added to the batch.
struct oriinstance;
int32_t facehwwhite(oriinstance *instance, const uint8_t *face);
int32_t facehwgrey(oriinstance *instance, const uint8_t *face);
int32_t facehwgreyalt(oriinstance *instance, const uint8_t *face);
int32_t facehwline(oriinstance *instance, const uint8_t *face);
int32_t facehwdark(oriinstance *instance, const uint8_t *face);
int32_t facehwdarkalt(oriinstance *instance, const uint8_t *face);
// The list face of a model face record, -1 when the instance has none.
int32_t listfaceof(oriinstance *instance, const uint8_t *face);

// The 3D path is active (a renderer driver is loaded).
bool drawpath3d();
// The draw layer's cached outlines as the program starts.
void resetdrawprim();

// The faces of a model's part, given as a range or as a list; faces outside
// the model are left out.
struct orimodel;
std::vector<int32_t> partfaces(const orimodel *m, int32_t part);
