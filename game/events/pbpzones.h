// Commentary rink areas and the play classification: twelve named areas of
// the rink (boards, blue lines, slot, crease, behind the net ...), the test of
// a point against them, and the bit codes the play-by-play events carry for a
// pass, a shot location, a skater's spot and a rush, with the hit spot code.
//
// Points are (x across the rink, y along it) in rink units; a direction flag
// is non-zero for a player attacking the positive-y end.  The attacking zone
// lies beyond the blue line in that direction, the defending zone beyond the
// other, the neutral zone between them.
#pragma once

#include <array>
#include <cstdint>

#include "vecmath.h"

constexpr int32_t pbpareacount = 12;

// An area: its corners as given, whether it is also tested mirrored in x and
// in y, and its variants ordered round their centres for the polygon test.
struct pbparea {
  std::array<screenpointint, 4> corners;
  uint8_t mirrorx, mirrory;
  int32_t variants;
  std::array<std::array<screenpointint, 4>, 4> quads;
};
extern std::array<pbparea, pbpareacount> pbpareas;

// The rink dimensions the areas were built from.
struct pbprinkdims {
  int32_t halfwidth, goalline, blueline, halflength;
};
extern pbprinkdims pbpdims;

// Builds the areas from the match's rink; the form with dimensions given.
void pbpzonelimits();
void pbpzonelimits(const pbprinkdims &dims);

// 1 when the point lies in the area or one of its mirrored copies.
int32_t pbpinarea(int32_t area, int32_t x, int32_t y);

// Zones for a direction of attack.
bool pbpattackzone(int32_t direction, int32_t y);
bool pbpdefendzone(int32_t direction, int32_t y);

// A pass from (fromx, fromy) to (tox, toy): the pass style in (8192 ordinary,
// 8193 drop, 8194 lifted) gives the style code out, with the direction flags,
// the distance code and the target area code.
struct pbppass {
  int32_t style;
  int32_t flags;
  int32_t distance;
  int32_t area;
};
pbppass pbpclassifypass(int32_t direction, int32_t fromx, int32_t fromy, int32_t tox, int32_t toy, int32_t stylein);
int32_t pbpclassifyshot(int32_t direction, int32_t x, int32_t y);
int32_t pbpclassifyspot(int32_t direction, int32_t x, int32_t y);

// The rush of a carrier (his roster record, compared by identity): 1 when a
// remark is due, with its class, detail, area code and the flag set from
// the fourth remark for the same carrier.
struct pbprush {
  int32_t rushclass;
  int32_t detail;
  int32_t area;
  int32_t flag;
};
int32_t pbpclassifyrush(int32_t direction, const void *carrier, int32_t x, int32_t y, pbprush *out);

// What the rush classification remembers.
struct pbprushmemory {
  const void *carrier = nullptr;
  int32_t spot = 0;
  int32_t time = 0;  // 120 Hz ticks of the last remark
  int32_t remarks = 0;
  // The last position each spot code (one bit, by its number) was seen at.
  std::array<screenpointint, 24> positions{};
};
extern pbprushmemory pbprushes;

// The hit spot code of a check at (x, y): 2, 4 or 8.
int32_t pbphitspot(int32_t x, int32_t y);
