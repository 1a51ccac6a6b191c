// The synthetic animation set of whole matches.
#include "animsynth.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "engine/animset.h"
#include "engine/idleanim.h"
#include "engine/shoot.h"

namespace {

bool within(int32_t row, int32_t first, int32_t last) { return row >= first && row <= last; }
bool oneof(int32_t row, std::initializer_list<int32_t> rows) {
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}
// Rows of a pair turn to opposite sides.
int32_t side(int32_t row) { return row % 2 == 0 ? 1 : -1; }

rowshape stride(int32_t frames, int32_t travel) {
  rowshape s;
  s.frames = frames;
  s.cyclic = true;
  s.firsttravel = s.lasttravel = travel;
  s.keys = {0, frames / 2};
  s.sync = 0;
  return s;
}

rowshape oneshot(int32_t frames, int32_t first, int32_t last, int32_t turn, std::vector<int32_t> keys) {
  rowshape s;
  s.frames = frames;
  s.firsttravel = first;
  s.lasttravel = last;
  s.turn = turn;
  s.keys = std::move(keys);
  return s;
}

// Skating strides: forward and backward cycles of the skaters, the carrier
// and the referee.
bool skatingcycle(int32_t row) {
  return within(row, 44, 47) || row == 54 || within(row, 59, 60) || row == 69 || within(row, 80, 108) ||
         oneof(row, {33, 43, 53, 74, 77, 78, 79, 289}) || within(row, 261, 265) || within(row, 269, 271) ||
         within(row, 275, 277) || within(row, 322, 328) || oneof(row, {3080, 3081, 3126, 3127});
}

// The goalie's save rows carry him to their contact point: each travels
// from its first frame to its contact frame (frame 6) along its own side
// (left for the rows the save steps pick with the puck to the goalie's left,
// right for their pairs).  The stick saves at the release reach across, as
// far as the distances they answer (within 136 high, 104 to 168 low); the
// saves timed against a loose puck reach in front, as far as a pad, a glove
// or the stick on the ice reaches; the rows both steps play, and the dives,
// reach between, up to the 168 of the farthest stick save.
struct savereachrow {
  int16_t row;
  int16_t reach;
  int32_t direction;
};
constexpr int32_t savecontactat = 6;
constexpr int32_t across = 0x4000, between = 0x2000, ahead = 0;
// clang-format off
constexpr savereachrow savereaches[] = {
    {1811, 96, -across},   {1802, 96, across},    // high stick saves
    {1794, 136, -across},  {1795, 136, across},   // low stick saves
    {1849, 96, -across},   {1848, 96, across},    // half-down high stick saves
    {1796, 144, -between}, {1797, 144, between},  // half-down low: stick and near saves
    {1851, 96, -ahead},    {1853, 96, ahead},     // half-down near and high
    {1800, 168, -between}, {1801, 168, between},  // half-down far saves and dives
    {1854, 168, -between}, {1855, 168, between},
    {1809, 72, -ahead},    {1810, 72, ahead},     // the shoulders
    {1805, 120, -ahead},   {1806, 120, ahead},    // the stick on the ice
    {1815, 120, -ahead},   {1816, 120, ahead},    // the pads
    {1819, 144, -ahead},   {1820, 144, ahead},
    {1812, 120, -ahead},   {1803, 120, ahead},    // glove and blocker
    {1813, 120, -ahead},   {1804, 120, ahead},
    {1821, 144, ahead},                           // the dive straight ahead
    {1822, 168, -between}, {1823, 168, between},  // dives
    {1830, 168, -between}, {1831, 168, between},
};
// clang-format on

}  // namespace

rowshape matchrowshape(int32_t row) {
  int32_t set = row >> 8;
  // Shots and passes: long enough to pass their end frame.
  for (const releaseentry &e : releasetable)
    if (e.row == row) return oneshot(std::max(int32_t(e.end) + 8, 16), 6, 2, 0, {int32_t(e.release)});
  switch (row) {
    case 527: case 528: case 529: return oneshot(18, 0, 0, 0, {9});
    case 539: case 540: return oneshot(20, 0, 0, 0, {5});
    case 266: { rowshape s = stride(18, 0); s.keys.clear(); return s; }  // the carried puck
    default: break;
  }
  if (row <= 3 || row == 109 || row == 285 || row == 288) return stride(18, 4);  // standing, coasting
  if (skatingcycle(row)) return stride(18, oneof(row, {33, 43, 53, 74, 77, 78, 79, 289}) ? 18 : 24);
  if (oneof(row, {4, 5, 41, 42, 34, 35, 61, 62, 267, 268, 286, 287, 290, 291, 550, 551, 1299, 1300, 1550, 1551}))
    return oneshot(16, 20, 0, 0, {8});  // stops
  if (within(row, 6, 9) || oneof(row, {11, 12, 55, 56, 70, 71, 72, 73, 541, 303, 304}))
    return oneshot(32, 16, 12, side(row) * 0x4000, {12});  // hard turns
  if (row == 75 || row == 76) return oneshot(44, 16, 0, side(row) * 0x4000, {12});  // stops at the boards
  if (oneof(row, {10, 36, 37, 300, 301, 302})) return oneshot(24, 12, 8, side(row) * 0x6000, {10});
  if (within(row, 13, 16)) return oneshot(12, 6, 6, side(row) * (row >= 15 ? 0x4000 : 0x2000), {6});
  if (row == 17 || row == 18) return oneshot(44, 16, 16, side(row) * 0x4000, {12, 31});
  if (within(row, 19, 22) || within(row, 517, 522) || row == 561 || row == 562)
    return oneshot(16, 6, 6, side(row) * 0x7000, {8});  // spins
  if (within(row, 23, 28) || oneof(row, {297, 298, 552, 553})) return oneshot(24, 10, 8, side(row) * 0x2000, {12});
  if (within(row, 29, 32) || row == 295 || row == 296) return oneshot(24, 18, 18, side(row) * 0x1800, {8, 16});
  // The starts from a standstill toward a far target (the skater's and the
  // carrier's): the motion rules give them no facing change, so they skate
  // straight off.
  if (row == 48 || row == 292) return oneshot(46, 12, 12, 0, {20});
  if (oneof(row, {38, 39, 40})) return oneshot(46, 12, 12, 0x8000, {20});  // turning round
  if (within(row, 49, 52) || row == 278 || row == 279) return oneshot(30, 12, 12, 0x8000, {12});
  if (oneof(row, {57, 58, 305, 306})) return oneshot(44, 10, 0, side(row) * 0x8000, {20});  // pivots
  if (row == 523 || row == 524) return oneshot(24, 8, 8, 0, {0, 12});
  if (row == 513) return oneshot(20, 0, 0, 0, {});  // standing still
  switch (set) {
    case 0: case 1: return oneshot(24, 10, 10, 0, {12});
    case 2: return oneshot(30, 6, 2, 0, {12});
    case 3: return oneshot(40, 14, 0, 0, {10});    // falls: the contact, then down and up
    case 4: return oneshot(24, 16, 4, 0, {8});     // interference: the contact frame
    case 5:  // the goalie: his strides, stops, and standing in place
      if (oneof(row, {1292, 1293, 1294, 1295, 1297})) return stride(24, 8);
      if (oneof(row, {1296, 1306, 1308})) return oneshot(20, 8, 4, side(row) * 0x4000, {10});
      return oneshot(20, 0, 0, 0, {10});
    case 6: return oneshot(24, 2, 0, 0, {10});
    case 7: {  // saves: the contact frame, and the way to it
      rowshape s = oneshot(20, 0, 0, 0, {savecontactat});
      for (const savereachrow &r : savereaches)
        if (r.row == row) {
          int32_t step = r.reach / (savecontactat + 1);
          s.firsttravel = s.lasttravel = step;
          s.direction = r.direction;
          s.travelto = savecontactat;
        }
      return s;
    }
    case 8: case 9: return oneshot(30, 0, 0, 0, {12});
    case 10: return oneshot(30, 2, 0, 0, {10});    // fights
    case 11: return stride(24, 10);                // the cup
    case 12: return oneshot(24, 14, 4, 0, {12});   // the referee's skating
    case 13: return oneshot(40, 0, 0, 0, {20});    // signals
    case 14: return oneshot(30, 0, 0, 0, {15});
    case 15: return oneshot(60, 6, 0, 0, {30});    // celebrations
    default: return oneshot(24, 0, 0, 0, {12});
  }
}

namespace {

// The action class and handler the file gives the rows the load-time tuning
// leaves alone (the last rows of some sets): the carrier's fastest strides,
// spins, the last body checks, the board fall and the poke, and the goalie's
// save, cover and stance rows.
void filetuning(int32_t row, animkeys &k) {
  if (row == 1063 || within(row, 1066, 1069)) {
    k.handler = 28;  // body checks: land at their contact frame
  } else if (row == 1071) {
    k.handler = 21;  // into the boards after a stick check: the get-up follows
  } else if (row == 1072) {
    k.handler = 31;  // the poke: the steal at its contact frame
  } else if (row == 564) {
    k.handler = 52;  // dropping the gloves: the exchange waits for its end
  } else if (row == 566 || row == 568) {
    k.handler = 63;  // the answer to a squaring-off jab or punch
  } else if (oneof(row, {565, 567, 569, 570})) {
    k.handler = 0;  // jabs, punches and stance changes end plainly
  } else if (within(row, 319, 328)) {
    k.action = 4;
    k.handler = 3;
  } else if (row == 561 || row == 562) {
    k.action = 10;
  } else if (row == 1857) {
    // the stand-up save: the goalie skates through it by the checks' step
    k.action = 20;
    k.handler = 43;
  } else if (within(row, 1848, 1856)) {
    // saves: into their follow rows, sliding toward the shot along the
    // slide's heading with the slide winding down
    k.action = 17;
    k.handler = 43;
  } else if (row == 1866) {
    k.handler = 39;  // covering the puck from the ice: grabs it at the end
  } else if (row == 1860 || row == 1861 || row == 1863) {
    // holding the covered puck, getting up from the cover, down after a
    // glove save: the recovery handler lets go of the lock at their end
    k.handler = 51;
  } else if (within(row, 1867, 1869)) {
    k.handler = 46;  // the glove rows: down on the ice at their end
  } else if (row == 1864 || row == 1865) {
    k.action = 22;  // the stance near the net: the goalie shuffles to his spot
    k.handler = 37;
  } else if (within(row, 1858, 1869)) {
    k.handler = 37;  // stances: the next action at their end
  }
}

}  // namespace

animkeys matchanimentry(int32_t row) {
  rowshape s = matchrowshape(row);
  animkeys k;
  filetuning(row, k);
  char name[16];
  snprintf(name, sizeof(name), "r%04d", row);
  k.name = name;
  k.flags = s.cyclic ? 0x10 : 0;
  k.frametime = 333;
  // The turn of each frame in units of 64, spread evenly.
  int32_t turn64 = s.turn / 64;
  for (int32_t f = 0; f < s.frames; f++) {
    std::vector<int32_t> v(9);
    bool travels = s.travelto < 0 || f <= s.travelto;
    v[0] = travels ? s.direction / 64 : 0;
    int32_t done = turn64 * f / s.frames, next = turn64 * (f + 1) / s.frames;
    v[1] = next - done;
    v[2] = s.frames < 2 ? s.firsttravel : s.firsttravel + (s.lasttravel - s.firsttravel) * f / (s.frames - 1);
    if (!travels) v[2] = 0;
    // The pose groups sway a little with the frame.
    for (int32_t i = 3; i < 9; i++) v[size_t(i)] = ((row * 7 + i * 13) % 50) - 25 + ((f * (i - 2)) % 9) - 4;
    k.values.push_back(v);
  }
  k.frameflags.assign(size_t(s.frames), 0);
  for (int32_t f : s.keys)
    if (f >= 0 && f < s.frames) k.frameflags[size_t(f)] |= 0x01;
  if (s.sync >= 0 && s.sync < s.frames) k.frameflags[size_t(s.sync)] |= 0x10;
  return k;
}

std::vector<vivfile> matchanimfiles() { return animsetfiles(matchanimentry); }

std::vector<uint8_t> matchanimsviv() { return buildviv(matchanimfiles()); }
