// Special moves and the wraparound.
#include "ai/moves.h"

#include <bit>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/carrier.h"
#include "ai/playutil.h"
#include "ai/shots.h"
#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/pairgeom.h"
#include "engine/ratings.h"
#include "engine/shoot.h"
#include "engine/staterng.h"
#include "events/evhooks.h"

using namespace playutil;

namespace {

// At most 19 characters are copied into the zeroed array, so a longer name is cut and still ends
// in a zero.
constexpr std::array<char, 20> nm(const char *s) {
  std::array<char, 20> n{};
  for (size_t i = 0; i < 19 && s[i] != 0; i++) n[i] = s[i];
  return n;
}

// A row that is switched off keeps its number, because rows are found by index; rowfits refuses it
// before any other test.
constexpr moverow off(uint8_t id, const char *name, uint8_t kind) {
  return moverow{id, kind, 0, nm(name), 0, 0, 0, 0, 0, {}, 0, 0, 0, 1.0f};
}

// The arguments come as ranges, minimum then maximum, but the row stores xmin, zmax, xmax, zmin,
// so their order changes on the way in.
constexpr moverow on(uint8_t id, const char *name, uint8_t kind, int32_t xmin, int32_t xmax, int32_t zmin,
                     int32_t zmax, uint8_t situation, std::array<std::array<uint8_t, 2>, 3> t, int32_t row,
                     float speed = 1.0f) {
  return moverow{id, kind, 1, nm(name), xmin, zmax, xmax, zmin, situation, t, row, 0, 0, speed};
}

// Each pair is a rating number and the lowest value that passes; a minimum of 0 means no test.
constexpr std::array<std::array<uint8_t, 2>, 3> need0{{{0, 10}, {0, 0}, {0, 0}}};
constexpr std::array<std::array<uint8_t, 2>, 3> need05{{{0, 10}, {5, 10}, {0, 0}}};
constexpr std::array<std::array<uint8_t, 2>, 3> need5{{{5, 10}, {0, 0}, {0, 0}}};

}  // namespace

// clang-format off
const std::array<moverow, moverows> movetable = {{
    off(0, "none", 0x00),
    off(1, "kolv deke", 0x01),
    off(2, "brandel deke", 0x02),
    off(3, "brandel deke", 0x04),
    off(4, "deke left", 0x02),
    off(5, "deke right", 0x04),
    off(6, "tesk kick", 0x80),
    off(7, "tesk kick", 0x80),
    off(8, "swat shot", 0x08),
    off(9, "holmvik shot", 0x08),
    on(10, "dorsane shot", 0x08, -1440, 2160, 1440, 4272, 0x01, need0, 312),
    on(11, "marvik left", 0x08, -1440, 1440, 1920, 4272, 0x07, need05, 272),
    on(12, "marvik right", 0x08, -1440, 1440, 1920, 4272, 0x83, need05, 273),
    on(13, "wrong leg shot", 0x08, -2160, 2160, 1392, 3552, 0x0E, need5, 311),
    off(14, "quillon shot", 0x08),
    off(15, "brisvik spin", 0x00),
    off(16, "faldorn spin", 0x00),
    off(17, "michigan wrap", 0x00),
    on(18, "orlanc left", 0x20, -2160, 2160, 1392, 4272, 0x03, need0, 313),
    on(19, "orlanc right", 0x10, -2160, 2160, 1392, 4272, 0x81, need0, 314),
    on(20, "spin left", 0x20, -2160, 2160, 1392, 4272, 0x03, need0, 315),
    on(21, "spin right", 0x10, -2160, 2160, 1392, 4272, 0x81, need0, 316),
    on(22, "3q spin left", 0x20, -2160, 2160, 1392, 4272, 0xE0, need0, 310, 0.75f),
    on(23, "3q spin right", 0x10, -2160, 2160, 1392, 4272, 0x0E, need0, 309, 0.75f),
    on(24, "wrap forehand", 0x40, 0, 0, 0, 0, 0x00, {}, 310),
    on(25, "wrap backhand", 0x40, 0, 0, 0, 0, 0x00, {}, 309),
}};
// clang-format on

std::array<uint8_t, moverows> movecandidate{};

namespace {

// For each octant the rows 1..24 whose situation mask allows it (bit = row).
const std::array<uint32_t, 8> &octantrows() {
  // Built once on first use from the table, so the scan visits only rows that can fit the octant.
  // The wraparound rows have empty masks and appear in no octant. Row bits must stay below 32.
  static const std::array<uint32_t, 8> rows = [] {
    std::array<uint32_t, 8> r{};
    for (int32_t row = 1; row <= 24; row++)
      for (int32_t o = 0; o < 8; o++)
        if ((movetable[size_t(row)].situation & (1u << o)) != 0) r[size_t(o)] |= 1u << row;
    return r;
  }();
  return rows;
}

// The tests of a row; ratings[n] is the carrier's rating n, or -1 when not yet read.
inline bool rowfits(actor *carrier, const moverow &m, const movespot &p, int32_t octant,
                    std::array<int8_t, 22> &ratings) {
  if (m.enabled == 0) return false;
  // Every test must hold; the ratings, the dearest, come last.
  if ((m.situation & (1u << (octant & 7))) == 0) return false;
  // The window includes its edges, and the position must already be in the attack frame, mirrored
  // for the carrier's hand as movescan does.
  if (p.x < m.xmin || p.x > m.xmax || p.z < m.zmin || p.z > m.zmax) return false;
  for (const auto &t : m.thresholds) {
    if (t[1] == 0) continue;
    int32_t n = t[0] < 22 ? t[0] : 21;
    // A rating is read once per scan however many rows ask for it, since the array outlives the
    // single row test.
    if (ratings[size_t(n)] < 0) ratings[size_t(n)] = int8_t(getrating(carrier, t[0]));
    if (ratings[size_t(n)] < t[1]) return false;
  }
  return true;
}

}  // namespace

// Tests one row and updates its mark alone. The carrier's movecandidates count stays as it was,
// and pickmove returns 0 while that count is 0, so a mark set here is not enough for a pick.
int32_t movetest(actor *carrier, const movespot &p, int32_t row, int32_t octant) {
  if (row < 1 || row >= moverows) return 0;
  movecandidate[size_t(row)] = 0;
  std::array<int8_t, 22> ratings;
  ratings.fill(-1);
  if (!rowfits(carrier, movetable[size_t(row)], p, octant, ratings)) return 0;
  movecandidate[size_t(row)] = 1;
  return row;
}

// Marks the rows open to the carrier now. The marks are one shared array, so they belong to the
// last carrier scanned and must be used before another scan.
int32_t movescan(actor *carrier) {
  movecandidate.fill(0);
  aiactor &ai = aiof(carrier);
  if (!holdspuck(carrier)) {
    ai.movecandidates = 0;
    return 0;
  }
  movespot p{carrier->x, carrier->z, carrier->facing};
  // Half a turn brings a team attacking the negative end into the frame the table is written in.
  if (!attackspositive(carrier)) {
    p.x = -p.x;
    p.z = -p.z;
    p.facing += 0x8000;
  }
  // The carrier's hand mirrors x and the facing, so one set of windows and octant masks serves
  // both hands.
  if (carrier->attr[13] == 0) {
    p.x = -p.x;
    p.facing = -p.facing;
  }
  int32_t tonet = angleto(p.x, p.z, 0, rink.goalline);
  // Adding half an octant centres octant 0 on the net, and the 16-bit wrap comes before the
  // division. A net 3000 off the facing gives 7096 / 8192 = 0, 8000 off gives 1, and -5000 wraps
  // to 60632 + 4096 - 96 = 64632, which gives 7.
  int32_t octant = int32_t(uint16_t(uint32_t(tonet) - uint32_t(p.facing) + 4096u) / 8192u) & 7;
  // The row tests of movetest, row by row; only the rows whose situation
  // allows the octant can fit, the others stay unmarked.
  std::array<int8_t, 22> ratings;
  ratings.fill(-1);
  int32_t n = 0;
  // Clearing the lowest set bit moves on to the next row in ascending order.
  for (uint32_t rows = octantrows()[size_t(octant)]; rows != 0; rows &= rows - 1) {
    int32_t row = std::countr_zero(rows);
    if (rowfits(carrier, movetable[size_t(row)], p, octant, ratings)) {
      movecandidate[size_t(row)] = 1;
      n++;
    }
  }
  ai.movecandidates = uint8_t(n);
  aim.movecount = uint8_t(n);
  return n;
}

int32_t movescanupdate(actor *carrier, airequest *order) {
  int32_t n = movescan(carrier);
  if (order != nullptr) order->result = n == 0 ? 1 : 0;
  return n;
}

void carrierdecision(actor *carrier) { movescanupdate(carrier, nullptr); }

// Narrows the marked rows to the kinds asked for and draws one. The narrowing is lasting: a second
// pick with other kinds sees only what this one left, until the next scan.
int32_t pickmove(actor *carrier, int32_t kinds) {
  aiactor &ai = aiof(carrier);
  if (ai.movecandidates == 0) return 0;
  int32_t n = 0;
  for (int32_t row = 1; row <= 24; row++) {
    if (movecandidate[size_t(row)] == 0) continue;
    // A mask of 63 means no filter at all, so it also passes kinds outside its own bits.
    if (kinds != 63 && (movetable[size_t(row)].kind & kinds) == 0) {
      movecandidate[size_t(row)] = 0;
      continue;
    }
    n++;
  }
  ai.movecandidates = uint8_t(n);
  if (n == 0) return 0;
  int32_t r = airand(n);
  for (int32_t row = 1; row <= 24; row++) {
    if (movecandidate[size_t(row)] == 0) continue;
    // The draw counts down over the marked rows: with 11, 13 and 20 marked, a draw of 1 returns
    // 13.
    if (r-- == 0) return row;
  }
  return 0;
}

// A kind of 0 asks for a random pick among the marked rows, another value for that very row. The
// outcome is in result, 0 for a row found and 1 for none; the return value is just the options
// handed in. It relies on an earlier movescan.
int32_t movechoose(actor *carrier, airequest &order) {
  order.result = 1;
  if (!holdspuck(carrier)) return order.options;
  int32_t row;
  if (order.kind == 0) {
    row = pickmove(carrier, order.options);
  } else {
    row = order.kind;
    // A row outside the table starts nothing; the wraparound rows are never
    // marked by the scan and are started as asked.
    if (row < 1 || row >= moverows) return order.options;
    const moverow &m = movetable[size_t(row)];
    bool wrap = m.kind == mk_wraparound && m.enabled != 0;
    if (movecandidate[size_t(row)] == 0 && !wrap) row = 0;
  }
  if (row == 0) return order.options;
  order.kind = int16_t(row);
  order.result = 0;
  // With another modifier the row is only reported in kind, and starting it is left to the caller.
  if (order.modifier == 1) startmoveifany(carrier, row);
  return order.options;
}

// Sets up the shared shot values, plays the row's animation and hands over to the shot setup.
// Neither the enabled field nor the candidate mark is tested here, so callers must have chosen a
// valid row.
void startmove(actor *carrier, int32_t row) {
  if (row < 1 || row >= moverows) return;
  const moverow &m = movetable[size_t(row)];
  shotflags = 0x1801;
  shotwidth = 192;
  if (carrier->index < animatedcount) shotword(carrier) = 0x1401;
  shotaimx = 0.0f;
  // Together with the zero x this aims at the middle of the attacked net.
  shottargetz = attackspositive(carrier) ? float(rink.goalline) : -float(rink.goalline);
  shotoptions = 144;
  setrequestkind(carrier, ak_shot);
  shotshooter = int8_t(carrier->index);
  aisvc.playfigureanim(carrier, m.row, 16, 1.0f, -1, 1, 0);
  // The animation is started at rate 1.0, and the row's own speed goes to the motion: 0.75 for the
  // two 3q spins.
  actormotion(carrier).speedfactor = m.speed;
  evnoopai(carrier);
  moveshotsetup(carrier);
}

void startmoveifany(actor *carrier, int32_t row) {
  // The choice is stored even when it is 0, and tplaywraparound later starts whatever row it finds
  // there.
  aiof(carrier).movechoice = uint8_t(row);
  if (row != 0) startmove(carrier, row);
}

void moveshotsetup(actor *carrier) { startmoveshot(carrier); }

// Returns 1 when the actor does not hold the puck and nothing is played, 0 when the stance starts.
// The spot is put in the attack frame and mirrored first, so a single sign test picks the side.
int32_t movestance(actor *carrier) {
  if (!holdspuck(carrier)) return 1;
  framepoint p{};
  attackframe(carrier, &p);
  mirrorforteam(carrier, &p);
  aisvc.playfigureanim(carrier, p.x >= 0 ? 293 : 294, 16, 1.0f, -1, 0, 0);
  return 0;
}

// Begins the play that tplaywraparound steps. The row to finish with is not set here: movechoice
// must hold it by the time the carrier comes round.
void startwraparound(actor *carrier) {
  aiof(carrier).wraptimer = 0;
  carrier->teamplay = tp_wraparound;
  carrier->hold = 3;
}

void tplaywraparound(actor *carrier) {
  aiactor &ai = aiof(carrier);
  carrier->hold = 0;
  // The timer starts at 0 and wraps in eight bits: with aiticks at 1 the first step makes it 254
  // and the 128th brings it back to 0, which ends the play without a shot.
  ai.wraptimer = uint8_t(ai.wraptimer - 2 * aim.aiticks);
  if (ai.wraptimer == 0) {
    clearshot();
    endteamplay(carrier);
    return;
  }
  int32_t f = carrier->facing;
  int32_t hw = rink.halfwidth;
  // The path runs 96 behind the goal line, so the carrier goes round the back of the net.
  int32_t tz = attackspositive(carrier) ? rink.goalline + 96 : -(rink.goalline + 96);
  int32_t tx;
  if (f > 0) {
    // The shot starts once he is 192 out from the middle and faces within an eighth of a turn of
    // straight across. A movechoice of 0 starts nothing, but the play still ends.
    if (carrier->x >= 192 && f >= 8192 && f <= 24576) {
      startmove(carrier, ai.movechoice);
      endteamplay(carrier);
      return;
    }
    tx = hw;
  } else {
    if (carrier->x <= -192 && f >= -24576 && f <= -8192) {
      startmove(carrier, ai.movechoice);
      endteamplay(carrier);
      return;
    }
    tx = -hw;
  }
  // A held carrier gets no new order this step, yet the play goes on and its timer keeps running.
  if (!held(carrier)) {
    movegoal o = pointorder(tx, tz, 0, 2, nullptr);
    aisvc.skatetotarget(carrier, &o);
  }
  // Reached only while the play continues; the paths that end it leave the hold cleared at the
  // top.
  carrier->hold = 3;
}

void tplaysigmove(actor *carrier) { endteamplay(carrier); }

// ---- the engine's entry points ---------------------------------------------------------------

int32_t movechoose(actor *a, int32_t kind, int32_t second, int32_t third) {
  airequest order{nullptr, int16_t(kind), int16_t(second), int16_t(third)};
  movechoose(a, order);
  // The caller learns only whether a row was found, 0 for yes and 1 for no; the row number stays
  // in the local order.
  return order.result;
}

int32_t requestcarrierturn(actor *a) { return movestance(a); }
