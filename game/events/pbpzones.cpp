// Commentary rink areas and the play classification.
#include "events/pbpzones.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "data/crand.h"
#include "engine/actors.h"
#include "fixmath.h"
#include "texpoly.h"
#include "timer.h"

// Turns the rink's dimensions into twelve four-cornered areas and describes play by testing points
// against them. pbpzonelimits has to run first: until then the areas have no variants, so no point
// lies in one, and the blue line sits at 0. The pass and shot classifiers combine bits from
// several areas, while the spot classifier returns a single bit for the first area that matches.
// pbpclassifyrush builds on that single bit and compares it with what pbprushes kept from the
// previous call, so its answer depends on the order of calls.
std::array<pbparea, pbpareacount> pbpareas{};
pbprinkdims pbpdims{};
pbprushmemory pbprushes;

namespace {

// The area numbers.
enum : int32_t {
  a_sideboards,   // 0: along the +x boards between the goal lines
  a_centre,       // 1: between the blue lines, clear of them
  a_centreice,    // 2: round the centre spot
  a_blueline,     // 3: a strip across the rink at a blue line
  a_slot,         // 4: in front of the net
  a_corner,       // 5: inside a zone next to the boards at the blue line
  a_highslot,     // 6: from the slot out to the far blue line
  a_wing,         // 7: the +x side across the neutral zone
  a_behindnet,    // 8: behind the net
  a_deepcorner,   // 9: the deep corners
  a_crease,       // 10: the crease
  a_goalline,     // 11: the strip past the goal line
};

// Differences of two 32-bit coordinates can need 33 bits, so they are clamped before going to
// fixdist as 32-bit values.
int64_t sat(int64_t v) { return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v); }

int32_t distance(int64_t dx, int64_t dy) { return fixdist(int32_t(sat(dx)), int32_t(sat(dy))); }

int32_t quadrant(int64_t dx, int64_t dy) {
  // Each quadrant takes in one of its bounding axes, so a direction along an axis falls in exactly
  // one; the centre itself goes to 3.
  if (dx > 0 && dy >= 0) return 0;
  if (dx <= 0 && dy > 0) return 1;
  if (dx < 0 && dy <= 0) return 2;
  return 3;
}

// The corners ordered round the crossing of the diagonals, counter-clockwise
// as the polygon test wants them.  The centre is kept in tenths.
std::array<screenpointint, 4> orderquad(const std::array<screenpointint, 4> &p) {
  int64_t x0 = p[0].x, y0 = p[0].y;
  int64_t ax = int64_t(p[2].x) - x0, ay = int64_t(p[2].y) - y0;
  int64_t bx = int64_t(p[3].x) - p[1].x, by = int64_t(p[3].y) - p[1].y;
  int64_t den = ax * by - ay * bx;
  int64_t cx, cy;
  if (den != 0) {
    // Finds where the diagonals 0-2 and 1-3 cross, as corner 0 plus num / den of the first
    // diagonal. Multiplying by 10 before dividing keeps a tenth of a unit that whole numbers would
    // lose.
    int64_t num = (int64_t(p[1].x) - x0) * by - (int64_t(p[1].y) - y0) * bx;
    cx = x0 * 10 + (ax * num * 10) / den;
    cy = y0 * 10 + (ay * num * 10) / den;
  } else {
    // Degenerate: the mean of the corners.
    cx = (int64_t(p[0].x) + p[1].x + p[2].x + p[3].x) * 10 / 4;
    cy = (int64_t(p[0].y) + p[1].y + p[2].y + p[3].y) * 10 / 4;
  }
  std::array<screenpointint, 4> q = p;
  auto key = [&](const screenpointint &c) { return quadrant(int64_t(c.x) * 10 - cx, int64_t(c.y) * 10 - cy); };
  // Sorts by quadrant, then by the sign of the cross product inside a quadrant. The square with
  // corners at 816 comes out as (816, 816), (-816, 816), (-816, -816), (816, -816).
  std::stable_sort(q.begin(), q.end(), [&](const screenpointint &a, const screenpointint &b) {
    int32_t qa = key(a), qb = key(b);
    if (qa != qb) return qa < qb;
    int64_t ax1 = int64_t(a.x) * 10 - cx, ay1 = int64_t(a.y) * 10 - cy;
    int64_t bx1 = int64_t(b.x) * 10 - cx, by1 = int64_t(b.y) * 10 - cy;
    return ax1 * by1 - ay1 * bx1 > 0;
  });
  return q;
}

void setarea(int32_t n, std::array<screenpointint, 4> corners, uint8_t mx, uint8_t my) {
  pbparea &a = pbpareas[size_t(n)];
  a.corners = corners;
  a.mirrorx = mx;
  a.mirrory = my;
  a.variants = 0;
  // Stores the area as given, then its mirrored copies, up to four in all. Mirroring in one axis
  // reverses the winding, so each copy is ordered afresh.
  for (int32_t sx : {1, -1}) {
    if (sx < 0 && mx == 0) continue;
    for (int32_t sy : {1, -1}) {
      if (sy < 0 && my == 0) continue;
      std::array<screenpointint, 4> c;
      for (size_t i = 0; i < 4; i++) c[i] = {corners[i].x * sx, corners[i].y * sy};
      a.quads[size_t(a.variants++)] = orderquad(c);
    }
  }
}

// Measures y towards the end being attacked, so larger is always further forward: with direction
// 0, y = -2000 gives 2000.
int32_t along(int32_t direction, int32_t y) { return direction != 0 ? y : -y; }

bool neutralzone(int32_t direction, int32_t y) {
  return !pbpattackzone(direction, y) && !pbpdefendzone(direction, y);
}

}  // namespace

// ---- areas -----------------------------------------------------------------------------

void pbpzonelimits() { pbpzonelimits({rink.halfwidth, rink.goalline, rink.blueline, rink.halflength}); }

void pbpzonelimits(const pbprinkdims &d) {
  pbpdims = d;
  const int32_t W = d.halfwidth, H = d.goalline, B = d.blueline, E = d.halflength;
  // Corners must be listed round the edge, because orderquad takes 0-2 and 1-3 as the diagonals.
  setarea(0, {{{W, -H + 96}, {W, H - 96}, {W - 144, H - 96}, {W - 144, -H + 96}}}, 0, 1);
  setarea(1, {{{W, -B + 192}, {W, B - 192}, {-W, B - 192}, {-W, -B + 192}}}, 0, 0);
  setarea(2, {{{816, -816}, {816, 816}, {-816, 816}, {-816, -816}}}, 0, 0);
  // With a blue line at 1000 this strip runs from y = -1240 to -760, and its mirrored copy from
  // 760 to 1240.
  setarea(3, {{{W, -B - 240}, {W, -B + 240}, {-W, -B + 240}, {-W, -B - 240}}}, 0, 1);
  setarea(4, {{{240, -H}, {240, -H + 1056}, {-240, -H + 1056}, {-240, -H}}}, 1, 0);
  setarea(5, {{{W, -B - 1056}, {W, -B}, {W - 1296, -B}, {W - 1296, -B - 1056}}}, 1, 1);
  setarea(6, {{{384, -H + 720}, {384, B + 720}, {-384, B + 720}, {-384, -H + 720}}}, 1, 0);
  setarea(7, {{{W, -B - 720}, {W, B + 720}, {W - 1248, B + 720}, {W - 1248, -B - 720}}}, 0, 1);
  setarea(8, {{{336, -E}, {240, -H}, {-240, -H}, {-336, -E}}}, 1, 0);
  setarea(9, {{{W, -E}, {W, -E + 720}, {W - 1536, -E + 144}, {W - 1536, -E}}}, 1, 1);
  setarea(10, {{{144, -H - 240}, {144, -H + 96}, {-144, -H + 96}, {-144, -H - 240}}}, 1, 1);
  setarea(11, {{{W, -H}, {W, -H + 144}, {-W, -H + 144}, {-W, -H}}}, 1, 0);
}

int32_t pbpinarea(int32_t area, int32_t x, int32_t y) {
  if (area < 0 || area >= pbpareacount) return 0;
  const pbparea &a = pbpareas[size_t(area)];
  for (int32_t v = 0; v < a.variants; v++)
    if (pointinpoly(x, y, 4, a.quads[size_t(v)].data()) != 0) return 1;
  return 0;
}

// Both zone tests are strict, so a point exactly on a blue line belongs to the neutral zone.
bool pbpattackzone(int32_t direction, int32_t y) { return along(direction, y) > pbpdims.blueline; }

bool pbpdefendzone(int32_t direction, int32_t y) { return along(direction, y) < -pbpdims.blueline; }

// ---- passes ----------------------------------------------------------------------------

namespace {

struct areabits {
  int32_t area;
  int32_t bits;
};
constexpr areabits defendpairs[] = {{3, 16}, {9, 256}, {11, 0x200000}, {8, 4096}, {10, 8192}, {7, 2048}, {4, 32}};
constexpr areabits forwardpairs[] = {{3, 4}, {5, 8}, {7, 2048}};
// The pairs are area number and bits to report. The slot gives 96 here, the 32 it has in
// defendpairs plus 64.
constexpr areabits otherpairs[] = {{6, 1024}, {4, 96}, {9, 256}, {11, 0x200000}, {8, 4096}, {10, 8192}};

template <size_t N>
int32_t pairbits(const areabits (&pairs)[N], int32_t x, int32_t y) {
  int32_t bits = 0;
  for (const areabits &p : pairs)
    if (pbpinarea(p.area, x, y) != 0) bits |= p.bits;
  return bits;
}

}  // namespace

pbppass pbpclassifypass(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t stylein) {
  pbppass out{};
  const int64_t across = std::llabs(int64_t(d) - b), alongdist = std::llabs(int64_t(e) - c);
  const int32_t g = distance(int64_t(d) - b, int64_t(e) - c);
  const int64_t forward = int64_t(along(a, e)) - along(a, c);
  // 1 for a short pass; a longer one has its direction bits, 64 (and 1) when
  // it crosses a blue line.
  int32_t flags = 1;
  if (g > 240) {
    flags = neutralzone(a, c) != neutralzone(a, e) ? 65 : 0;
    // A pass longer along the rink than across gets 8 when it gains more than 144, otherwise 2. A
    // sideways one gets 20 or 36 by its side as seen in the direction of attack: attacking
    // positive y, x falling from 300 to -200 gives 20.
    if (across < alongdist)
      flags |= forward > 144 ? 8 : 2;
    else
      flags |= (a != 0 && d < b) || (a == 0 && d > b) ? 20 : 36;
  }
  out.flags = flags;
  // Under 1200 the code is 3, from 1200 to 3120 it is 1, and beyond that 5.
  int32_t code = 1;
  if (g < 1200) code |= 3;
  if (g > 3120) code |= 4;
  out.distance = code;

  int32_t area = 0;
  const bool targetdefend = pbpdefendzone(a, e);
  if (!targetdefend) {
    if (pbpinarea(a_blueline, d, e) != 0) {
      if (along(a, e) > 0) {
        // The forward blue line counts only when the pass gained ground towards it; one played
        // back to it leaves the area at 0 here.
        if (along(a, e) > along(a, c)) area = 4;
      } else {
        area = 16;
      }
    }
    if (pbpinarea(a_wing, d, e) != 0) area |= 0x800;
    if (pbpinarea(a_centre, d, e) != 0) area |= pbpinarea(a_centreice, d, e) != 0 ? 2 : 1;
  }
  // Reached only if the tests above set nothing, so a target already coded 4 at the blue line does
  // not also get 0x4000.
  if (area == 0) {
    if (targetdefend) {
      // Marks a pass brought back into the defending zone from outside it.
      if (!pbpdefendzone(a, c)) area |= 0x80;
      area |= pairbits(defendpairs, d, e);
    } else {
      area |= 0x4000;
      if (flags & 8) area |= pairbits(forwardpairs, d, e);
      area |= pairbits(otherpairs, d, e);
    }
  }
  out.area = area;

  int32_t style = 1;
  if (stylein == 8192) {
    if (pbpinarea(a_sideboards, b, c) != 0 && pbpinarea(a_sideboards, d, e) != 0 && across < 240) style |= 0x20;
    if (across > 2880) style |= 0x2000;
    if ((flags & 8) && code == 4) style |= 0x4000;
    if (pbpattackzone(a, e) && !pbpattackzone(a, c)) style |= 2;
    if (pbpinarea(a_wing, b, c) != 0 && pbpinarea(a_wing, d, e) != 0 && flags == 2) style |= 0x10;
    if (flags == 2) style = 72;
  } else if (stylein == 8193) {
    style = 4;
  } else if (stylein == 8194) {
    style = 128;
  }
  out.style = style;
  return out;
}

// ---- shots and spots -------------------------------------------------------------------

int32_t pbpclassifyshot(int32_t a, int32_t x, int32_t y) {
  int32_t r = 0x800000;
  if (pbpinarea(a_centre, x, y) != 0) r |= 0x401;
  if (pbpinarea(a_sideboards, x, y) != 0) r |= 0x400000;
  if (pbpdefendzone(a, y)) r |= 0x80;
  if (pbpinarea(a_blueline, x, y) != 0) r |= 4;
  if (neutralzone(a, y)) r |= 0x200;
  if (!pbpattackzone(a, y)) return r != 0 ? r : 0x10000;
  if (pbpinarea(a_deepcorner, x, y) != 0) r |= 0x100;
  // The two areas overlap from 720 to 1056 in front of the goal line, and there the high slot
  // wins.
  if (pbpinarea(a_highslot, x, y) != 0)
    r |= 0x400;
  else if (pbpinarea(a_slot, x, y) != 0)
    r |= 0x80060;
  // The side bits need more than 480 from the middle. A corner shot at x = 1000 that touches no
  // other area returns 0x844008.
  if (pbpinarea(a_corner, x, y) != 0) {
    r |= 8;
    if (x > 480) r |= 0x40000;
    if (x < -480) r |= 0x20000;
  }
  return r | 0x4000;
}

int32_t pbpclassifyspot(int32_t a, int32_t x, int32_t y) {
  if (neutralzone(a, y)) {
    if (pbpinarea(a_blueline, x, y) != 0) return along(a, y) > 0 ? 4 : 16;
    if (pbpinarea(a_wing, x, y) != 0) return 2048;
    if (pbpinarea(a_centre, x, y) == 0) return 512;
    if (pbpinarea(a_centreice, x, y) != 0) return 2;
    return 1;
  }
  // The first match wins, so the order of these tests settles overlaps: where the goal line strip
  // and the crease meet, the strip is reported. Every code must stay a single bit, because
  // spotslot turns it into an array index.
  if (pbpinarea(a_deepcorner, x, y) != 0) return 256;
  if (pbpinarea(a_goalline, x, y) != 0) return 0x200000;
  if (pbpinarea(a_sideboards, x, y) != 0) return 0x400000;
  if (pbpinarea(a_behindnet, x, y) != 0) return 4096;
  if (pbpinarea(a_crease, x, y) != 0) return 8192;
  if (pbpinarea(a_slot, x, y) != 0) return 32;
  if (pbpattackzone(a, y)) {
    if (pbpinarea(a_highslot, x, y) != 0) return 1024;
    if (pbpinarea(a_corner, x, y) != 0) return 8;
    return 0x4000;
  }
  if (pbpinarea(a_blueline, x, y) != 0) return 16;
  if (pbpinarea(a_wing, x, y) != 0) return 2048;
  return 128;
}

// ---- rushes ----------------------------------------------------------------------------

namespace {

size_t spotslot(int32_t spot) {
  uint32_t s = uint32_t(spot);
  size_t n = 0;
  // Counts the position of the highest bit, so 256 gives 8 and 0x400000 gives 22. The stop at 23
  // keeps the index inside the 24 positions.
  while (s > 1 && n < 23) {
    s >>= 1;
    n++;
  }
  return n;
}

}  // namespace

int32_t pbpclassifyrush(int32_t a, const void *carrier, int32_t x, int32_t y, pbprush *out) {
  pbprush result{};
  pbprushmemory &m = pbprushes;
  const int32_t now = timerticks.load();
  const int32_t d = pbpclassifyspot(a, x, y);
  int32_t due = 0;
  if (carrier != m.carrier) {
    // A new carrier: his spot, position and time, and no remark yet.
    m.carrier = carrier;
    m.time = now;
    m.remarks = 0;
    result.area = neutralzone(a, y) ? 1 : d;
  } else {
    // Read before the update at the end, so this is where the previous call saw the carrier.
    const screenpointint from = m.positions[spotslot(m.spot)];
    const int64_t dx = int64_t(x) - from.x, dy = int64_t(y) - from.y;
    const int32_t moved = distance(dx, dy);
    // A remark needs a new spot, more than 384 units moved since the previous call and at least 76
    // ticks since the last remark or change of carrier, about 0.6 seconds at 120 Hz.
    bool wanted = d != m.spot && int64_t(now) - m.time >= 76 && moved > 384;
    if (d == 128 && std::abs(x) > pbpdims.blueline) wanted = false;
    if (m.spot == 128 && std::llabs(int64_t(y)) > int64_t(pbpdims.blueline) + 240) wanted = false;
    if (neutralzone(a, y)) {
      result.area = 1;
      wanted = false;
    } else {
      result.area = d;
    }
    // Mostly sideways is 4, forward 2 and back 8, with 64 added to forward when the move enters
    // the attacking zone. With a blue line at 1000, going from 900 to 1100 gives 66.
    if (std::llabs(dx) > std::llabs(dy))
      result.rushclass = 4;
    else if ((a != 0 ? dy : -dy) > 0)
      result.rushclass = along(a, from.y) <= pbpdims.blueline && pbpattackzone(a, y) ? 66 : 2;
    else
      result.rushclass = 8;
    result.detail = moved > 768 ? 16 : (moved >= 48 ? 8 : 2);
    if (result.area & 0x4000) {
      const int64_t nety = a != 0 ? pbpdims.goalline : -pbpdims.goalline;
      int32_t before = distance(from.x, from.y - nety), after = distance(x, int64_t(y) - nety);
      // Plain attacking ice becomes 0x100000 when the carrier has come more than 480 units closer
      // to the net.
      if (before - after > 480) result.area = 0x100000;
    }
    if (wanted) {
      m.time = now;
      m.remarks++;
      // The count restarts with each new carrier, so the flag is 0 for his first three remarks.
      result.flag = m.remarks >= 4 ? 1 : 0;
      due = 1;
    }
  }
  // Updated on every call, remark or not, and only after the old spot and position have been used
  // above.
  m.spot = d;
  m.positions[spotslot(d)] = {x, y};
  if (out != nullptr) *out = result;
  return due;
}

// ---- hits ------------------------------------------------------------------------------

int32_t pbphitspot(int32_t x, int32_t y) {
  const int64_t ay = std::llabs(int64_t(y));
  // This strip returns without drawing a random number; elsewhere about one hit in three gets 8
  // and the rest 4.
  if (x < 0 && ay >= 144 && ay <= 1296) return 2;
  return crand() % 3 == 0 ? 8 : 4;
}
