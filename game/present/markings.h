// The ice markings drawn over the ice each view (circles, creases, dots and
// the lines), anti-aliased at 8 bits, and the boards' anti-aliased line.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "vecmath.h"

struct oriinstance;
union primword;

// The point tables of the markings, around their centres on the ice.
struct markingtables {
  std::array<vector3, 32> circle;                    // the faceoff circle, radius 720
  std::array<std::array<int32_t, 2>, 32> segments;   // (k, k + 1) and (31, 0)
  std::array<vector3, 8> dot;                        // radius 40, in fill order
  std::array<vector3, 8> hash;                       // the hash marks, in pairs
  std::array<vector3, 10> crease;                    // the goal crease
  std::array<vector3, 9> referee;                    // the referee's half circle
};
extern markingtables marktables;

// The markings of the current arena: the ice instance's line parts, the
// camera-space points of its tags, the turned copies of this view.
struct markingstate {
  int32_t iceline, ctrline;               // parts "ice_line" and "ctr_line"
  const vector3 *centre;                  // tag "center"
  std::array<const vector3 *, 8> faceoff;  // "faceoff0".."faceoff7"
  // This view's turned copies: the tables (8-bit path) or the marking
  // models' points and the dot (3D and 16-bit paths).
  markingtables turned;
  std::vector<vector3> turnedcircle, turnedcrease;
  int32_t height;  // the camera height, rounded
};
extern markingstate markings;

// What the markings and the boards' lines take of the arena: its plain-lines
// flag, the 8-bit alias tables of the red and blue lines, the two boards
// instances and the line colour and alias table of the boards' glass table
// in use.  The arena load and its glass table choice fill these.
struct markingarenasource {
  int32_t plainlines;
  const uint8_t *redtable, *bluetable;
  oriinstance *boardsmain, *boardslow;
  uint32_t boardlinecolour;
  const uint8_t *boardlinetable;
};
extern markingarenasource markingarena;

void initicelines();
void makemarkingtables();
void drawicemarkings();
void rotatemarkings();
void drawfaceoffcircle(const vector3 *centre, int32_t kind, const uint8_t *table);
void drawcrease(const vector3 *centre, int32_t end);
void drawrefcrease(const vector3 *centre);
void drawicedot(const vector3 *centre, const uint8_t *table);

// Visibility of a point list: true when nothing can be drawn.  "Beyond"
// means deeper than the near plane.
bool checkvband(const vector3 *points, int32_t count);
bool checkhband(const vector3 *points, int32_t count);
bool checkscreenrows(const vector3 *points, const screenpointint *screen, int32_t count);

// Widths in 16.16 pixels of a line width world units wide at the camera
// point p of the screen segment a -> b, seen from the height h.
int32_t icelinewidth(const screenpointint &a, const screenpointint &b, const vector3 &p, int32_t h, float width);
int32_t icelinewidthguard(const screenpointint &a, const screenpointint &b, const vector3 &pa, const vector3 &pb,
                          int32_t h, float width);

// Segment clipping in camera space; screen points in 16.16.  clipsegnear:
// 1 when visible (an end at or before the near plane moved onto it).
// clipsegside: 1 when the segment lies outside a side plane.
int32_t clipsegnear(vector3 &p0, vector3 &p1, screenpointint &s0, screenpointint &s1);
int32_t clipsegside(screenpointint &s, const vector3 &q, vector3 &p);
vector3 nearpoint(const vector3 &nearend, const vector3 &farend);

// The anti-aliased lines: a line of the ice between two points of its
// tables, a board line whose width is projected at its second end, and a
// segment with its width projected at each end.
void drawicesegment(const vector3 *camera, const screenpointint *screen, int32_t a, int32_t b, int32_t h,
                    const uint8_t *table, float width);
void drawboardaaline(const vector3 *camera, const screenpointint *screen, const int32_t *pair, const uint8_t *table,
                     float width);
void drawaasegment(const vector3 *camera, const screenpointint *screen, const int32_t *pair, const uint8_t *table,
                   float width);
// |dx / dy| as a 16.16 ratio: 0 when dx is 0, 1.0 when dy is 0.
int32_t ratio1616(int32_t dx, int32_t dy);
// A board line's width on displays whose pixels are not square: scaled by
// 1 - r / 2 for the screen segment's slope r, held at 0 or more.
int32_t aaslopewidth(int32_t width, const screenpointint &s0, const screenpointint &s1);
// The crease area of its ten camera points and 16.16 screen points, in whole
// pixels (out holds 11): the count of points, below 3 for none.
int32_t creasearea(const vector3 *points, const screenpointint *screen, screenpointint *out);
// A dot's eight points filled when every one lies beyond the near plane
// within |x| <= z; false when left out.
bool fillicedot(const vector3 *points, const screenpointint *screen, const uint8_t *table);

// The line face routines of the 8-bit ice.
void facefatredline(primword *record);
void facethinredline(primword *record);
void facefatblueline(primword *record);
// The boards' line face routine: a line primitive at 16 bits, the
// anti-aliased line at 8 bits.
void faceboardlines(primword *record);

// The module as the program starts.
void resetmarkings();
