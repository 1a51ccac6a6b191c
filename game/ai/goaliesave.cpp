// The goalie's save choice: the point he plays against, the step chain and
// the save rows with their timing against the puck.
#include "ai/goaliesave.h"

#include <algorithm>
#include <cmath>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/goalie.h"
#include "ai/passes.h"
#include "ai/playutil.h"
#include "ai/skillbands.h"
#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/animrows.h"
#include "engine/animset.h"
#include "engine/gamedata.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/shoot.h"
#include "engine/staterng.h"
#include "fixmath.h"

using namespace playutil;

namespace {

// Game clock units in one tick. goalieshotsave multiplies by it to stamp a save and
// goaliescheduled divides by it to count overdue ticks, so both must use the same value.
constexpr int32_t clocktick = 333;
// The rows the steps start.
constexpr int32_t coverstandrow = 1552;  // covering the puck on the feet
constexpr int32_t coverdownrow = 1866;   // covering it from the ice
constexpr int32_t stickplayrow = 1544;   // playing a loose puck with the stick
constexpr int32_t squarerow = 1850;
constexpr int32_t standupsave = 1857;
constexpr int32_t pelvissave = 1817;

bool puckloose() { return puckactor->holder < 0; }
actor *opponentholder(const actor *g) {
  actor *h = playerat(puckactor->holder);
  return h != nullptr && opponents(h, g) ? h : nullptr;
}
// The goalie himself is excluded, so a puck he holds yields null here as well as in
// opponentholder.
actor *mateholder(const actor *g) {
  actor *h = playerat(puckactor->holder);
  return h != nullptr && h != g && !opponents(h, g) ? h : nullptr;
}
bool lefthand(const actor *g) { return g->attr[13] != 0; }
// A row's group is its number without the low eight bits, so 1552 is in group 6 and 1866 in group
// 7. A negative row gives -1, which matches no group.
int32_t group(int32_t row) { return row >= 0 ? row >> 8 : -1; }
// The flag byte of the row's animation entry (0 for a row not loaded).
uint8_t tableflags(int32_t row) {
  animentry *e = ctlhelp::rowentry(row, nullptr);
  return e != nullptr ? animentryflags(e) : 0;
}
bool stickrow(int32_t row) { return (group(row) == 6 || group(row) == 9) && (tableflags(row) & 0x03) != 0; }

// The goalie's top speed for a slide: the full top speed while he goes to a dump-in.
float slidetop(const actor *g, uint32_t f) { return (f & gf_dumpin) != 0 ? topspeed() : aimaxspeed(g); }

// The side of a save: 1 when exactly one of the hand byte and the angle's sign holds.
int32_t saveside(const actor *g, int32_t angle) { return (lefthand(g) ? 1 : 0) ^ (int16_t(angle) > 0 ? 1 : 0); }

// The roster style byte of the goalie (a stand-up or a butterfly style), copied at the line-up.
int32_t rosterstyle(const actor *g) { return actorwork8(g, aw_rosterstyle); }

// A save row with lock: flags 0x10, no handler.
void startsaverow(actor *g, int32_t row, float speed) { aisvc.playfigureanim(g, row, 0x10, speed, -1, 1, 0); }

// The target point of the goalie's running request.
void requesttarget(const actor *g, int32_t *x, int32_t *z) {
  *x = g->x, *z = g->z;
  // Without a valid steer slot the target stays the goalie's own position. The distance is then
  // zero, and goalieleave turns an AI goalie away at its first test.
  if (g->steer < 0 || g->steer >= animatedcount) return;
  steerfields s = loadsteer(g);
  *x = s.points[0], *z = s.points[1];
}

// The contact offset of an entry (across, up, forward).
const std::array<float, 3> &contactoffset(int32_t index) { return savecontactpoints[size_t(index)]; }

// Angle 0 is straight ahead of the goalie. The offsets are scaled by 65536 before the integer
// conversion so that fractions of a unit still count toward the angle.
float slideheading(float across, float forward) {
  return float(fixatan2(int32_t(across * 65536.0f), int32_t(forward * 65536.0f)));
}

// Callers run resetanimblend before this and start the row after it. The heading is in world terms
// and is narrowed to 16 bits, so a sum such as facing plus an offset may run past a full turn.
void setslide(actor *g, float speed, int32_t heading) {
  motionrecord &m = actormotion(g);
  m.driftspeed = speed;
  m.driftdirection = int16_t(heading);
  m.flags &= ~mf_driftoff;
}

}  // namespace

// ---- the save tables -------------------------------------------------------------

int32_t saveloadindex(int32_t row) {
  // Both tables share one index range: half-down entries come first and standing entries follow
  // from halfdowncount. saveentry undoes this mapping, so the two must change together. A row
  // listed in both tables would resolve to its half-down entry.
  for (int32_t i = 0; i < halfdowncount; i++)
    if (savelist1[size_t(i)].row == row) return i;
  for (int32_t i = 0; i < standingcount; i++)
    if (savelist2[size_t(i)].row == row) return halfdowncount + i;
  return -1;
}

const savecontact *saveentry(int32_t index) {
  if (index < 0 || index >= halfdowncount + standingcount) return nullptr;
  return index < halfdowncount ? &savelist1[size_t(index)] : &savelist2[size_t(index - halfdowncount)];
}

// The kind is the selector's joint: the joint list is ordered so that its
// places are the kinds (right wrist 0, left wrist 1, stick heel 2, knees 4
// and 6, pelvis 8, back 9, shoulders 13 and 14).
int32_t savekind(const savecontact &entry) { return entry.selector & 31; }

// The two wrist kinds swap attributes 6 and 11 with the hand byte, so the rating follows the
// hand's job and not its side of the body.
int32_t savekindattribute(const actor *g, int32_t kind) {
  switch (kind) {
    case 0: return lefthand(g) ? 11 : 6;
    case 1: return lefthand(g) ? 6 : 11;
    case 2:
    case 3: return 7;
    default: return 9;
  }
}

// An index of -1 from saveloadindex is accepted and gives 0. Callers test for a time above 1
// before dividing by it, so a row outside the tables simply gets no slide.
float savecontacttime(int32_t index) {
  return index >= 0 && index < savecontactcount ? savecontactframef[size_t(index)] : 0.0f;
}

// Only the across and forward parts count; the height of the contact point is left out because
// slides run along the ice.
float savereach(int32_t index) {
  if (index < 0 || index >= savecontactcount) return 0.0f;
  const std::array<float, 3> &o = contactoffset(index);
  return float(hypot2d(o[0], o[2]));
}

// ---- the point and the chain -----------------------------------------------------

void goalieplay(actor *g) {
  uint32_t f = goalieword(g);
  int32_t px = puckactor->x, pz = puckactor->z;
  // 1. A carrier in a row that draws the goalie to him.
  actor *h = opponentholder(g);
  if (h != nullptr && iabs(pz) < rink.goalline) {
    int32_t row = currentrowof(h);
    if (group(row) == 1 && (tableflags(row) & 0x20) != 0) px = h->x, pz = h->z;
  }
  // 2. A pass or a point-shot play on its way: lean toward its target.
  const passrequest &pass = passreq();
  // This step needs a loose puck and the previous one a carrier, so at most one of them moves the
  // point.
  bool passing = (pass.state & pp_pending) != 0;
  if (puckloose() && (passing || aim.playflags != 0) && (f & gf_central) == 0) {
    actor *t = passing ? playerat(pass.receiver) : playerat(aim.playdeflector);
    if (t != nullptr && opponents(t, g)) {
      int32_t b = actorskillband(g);
      bool leans = (f & gf_rushread) != 0 && (f & gf_rush2) == 0 &&
                   (aim.playflags != 0 || (f & gf_comeout) != 0 || b > 1);
      if (leans) {
        // With the puck at x 0 and the target at x 400, level 0 plays x 100, level 2 plays 200, or
        // 266 when he comes out far, and the other levels play the target itself at 400.
        switch (skilllevel()) {
          case 0:
            px = (3 * px + t->x) / 4, pz = (3 * pz + t->z) / 4;
            break;
          case 2:
            if ((f & gf_comeout) != 0)
              px = (px + 2 * t->x) / 3, pz = (pz + 2 * t->z) / 3;
            else
              px = (px + t->x) / 2, pz = (pz + t->z) / 2;
            break;
          default:
            px = t->x, pz = t->z;
            break;
        }
      }
    }
  }
  // 3.
  goalieposition(g, px, pz);
  goalieaction(g);
}

// The steps run in priority order and the first one that starts a row ends the tick. The flag word
// is held by reference because the steps called here change it.
void goalieaction(actor *g) {
  uint32_t &f = goalieword(g);
  // 1. A team-mate hands the puck over.
  actor *h = mateholder(g);
  // The handover comes before the lock test, so a goalie in a locked row can still take the puck.
  if (h != nullptr && (f & gf_take) != 0 && g->puckdist < 192) {
    h->countdown = 20;
    shothold(h) = uint8_t(shothold(h) | mh_hold);
    grabpuck(g);
  }
  // 2.
  if (animlocked(g)) return;
  // Everything below, a scheduled save included, waits until the puck's z velocity has the sign of
  // his own goal line.
  if ((puckactor->fz > 0.0f) != (goallinez(g) > 0)) return;
  // He has just played the puck with the stick and the row is still running, so no new step may
  // cut it off.
  if (stickrow(currentrowof(g)) && mstate.lasttoucher == g->index) return;
  // 3. A scheduled save.
  const goalieplanrecord &plan = goalieplanof(g);
  // While a save is pending this branch returns even if its time has not come, which keeps the
  // other steps from starting a row over it.
  if (plan.entry >= 0 && (f & gf_scheduled) != 0) {
    goaliescheduled(g);
    return;
  }
  // 4. The steps.
  bool live = !playstopped();
  // With play stopped, goaliesticksave is the one step that can still run. A team-mate holding the
  // puck ends the chain right after the cover test.
  if (live && goaliecover(g) != 0) return;
  if (mateholder(g) != nullptr) return;
  if (live && goalieleave(g, 0) != 0) return;
  if (goaliesticksave(g) != 0) return;
  if (!live) return;
  if (goalieshotsave(g) != 0) return;
  goaliesquare(g);
}

// ---- cover, square, dive ---------------------------------------------------------

int32_t goaliecover(actor *g) {
  uint32_t f = goalieword(g);
  bool ours = puckloose() || (!opponentholder(g) && puckactor->holder != refindex && (f & gf_hold) != 0);
  if (!ours || hypot2d(puckactor->fvx, puckactor->fvz) >= 6.0 || g->puckdist >= 480) return 0;
  int32_t a = iabs(angledelta(playerangle(g, puckactor), g->facing));
  // A puck behind him coming round the net: the dive across.
  if ((f & gf_wrap) != 0 && currentrowof(g) == 1864 && a > 0x4000) return goalieleave(g, 0);
  // Angles use 65536 for a full turn, so 0x4000 is a quarter turn: a puck further round than that
  // is not covered or played.
  if (a > 0x4000) return 0;
  // A puck at distance 90 is covered, one at 120 is played with the stick, and one at 144 or more
  // is left to the later steps.
  if (g->puckdist < 96) return goaliecoverrow(g);
  if (g->puckdist < 144) return goaliestickrow(g);
  return 0;
}

int32_t goaliesquare(actor *g) {
  uint32_t &f = goalieword(g);
  actor *h = opponentholder(g);
  if (!(puckloose() || h != nullptr)) return 0;
  // Squaring needs a distance from 192 to 336, both included. gf_squared then blocks a repeat
  // until it is cleared elsewhere.
  if (g->puckdist < 192 || g->puckdist > 336 || (f & gf_squared) != 0) return 0;
  if (!(skilllevel() > 0 || (f & gf_square) != 0)) return 0;
  // A loose puck moving more along x than z is faced against its heading: heading 0x4000 gives
  // -0x4000. Otherwise he turns toward the carrier or the puck itself.
  int32_t want;
  if (h != nullptr)
    want = playerangle(g, h);
  else if (std::fabs(puckactor->fvx) > std::fabs(puckactor->fvz))
    want = int16_t(puckactor->heading + 0x8000);  // facing the puck's approach
  else
    want = playerangle(g, puckactor);
  // 7281 is about 40 degrees. The facing is set at once below, so a larger correction is refused.
  if (iabs(angledelta(want, g->facing)) > 7281) return 0;
  g->facing = int16_t(want);
  f |= gf_squared;
  return goaliesquarerow(g);
}

// Starts a dive or slide toward the target of the running request and returns the row, or 0 when
// none starts. With human 0 the carrier must pass the tests of the first block; other values skip
// them, and 1 adds the close save and the distance cap.
int32_t goalieleave(actor *g, int32_t human) {
  uint32_t f = goalieword(g);
  int32_t tx, tz;
  requesttarget(g, &tx, &tz);
  int32_t gl = rink.goalline;
  if (human == 0) {
    bool half = (f & gf_halfdown) != 0;
    if (iabs(tx - g->x) < (half ? 64 : 72) || (f & gf_nearnet) == 0 || opponentholder(g) == nullptr) return 0;
    // The absolute z grows toward either end. The puck may not be behind the goal line, nor more
    // than 96 deeper than the goalie: with him at 1000, a puck at 1100 is refused.
    if (iabs(puckactor->z) > gl || iabs(puckactor->z) > iabs(g->z) + 96) return 0;
    if (currentstate(puckactor) == bs_bench) return 0;
    if (fixdist(puckactor->x, puckactor->z - goallinez(g)) > 1056) return 0;
    int32_t row = currentrowof(g);
    uint8_t tf = tableflags(row);
    bool downrow = (group(row) == 7 && (tf & 0x06) != 0) || ((group(row) == 7 || group(row) == 9) && (tf & 0x01) != 0) ||
                   row == 1863 || row == 2048 || row == 2070 || (row >= 2060 && row <= 2063);
    // The puck must be on the other side of the rink's middle and 288 away along x. A goalie at x
    // -100 and a puck at 188 just qualify.
    bool across = iabs(puckactor->x - g->x) >= 288 && (puckactor->x < 0) != (g->x < 0);
    // Any one of the four reasons is enough to go.
    if (!((f & gf_comeout) != 0 || downrow || across || half)) return 0;
  }
  // 2.
  int32_t d = fixdist(tx - g->x, tz - g->z);
  int32_t a = angleto(g->x, g->z, tx, tz);
  motionrecord &m = actormotion(g);
  // 3. A human goalie's close stand-up save.
  if (human == 1) {
    bool quick = (objectiveflags(g) & 0x01) != 0 && requestkind(g) == 0 && (f & gf_standing) != 0;
    if (quick) {
      // The roster style shifts the draw between the two central saves: the threshold for the
      // stand-up save is 75 out of 100 with the style byte set, otherwise 15.
      int32_t k = rosterstyle(g) != 0 ? 75 : 15;
      int32_t row = airand(100) < k ? standupsave : pelvissave;
      resetanimblend(&m);
      startsaverow(g, row, 1.0f);
      return row;
    }
    // Only the distance is capped. The angle still points at the full target, so the dive keeps
    // its direction.
    d = std::min(d, 384);
  }
  // 4.
  int32_t rel = angledelta(a, g->facing);
  // The side is taken before the slide code may turn rel round by half a turn; computed later, it
  // would pick the row for the wrong side.
  int32_t s = saveside(g, rel);
  // 5.
  int32_t row;
  // A half-down goalie draws between two pairs of rows. Otherwise a target within about 23 degrees
  // of his facing (4187) gets the straight row and a wider one a sideways row.
  if ((f & gf_halfdown) != 0)
    row = airand(100) < 50 ? (s == 0 ? 1800 : 1801) : (s == 0 ? 1854 : 1855);
  else if (iabs(rel) < 4187)
    row = 1821;
  else
    row = airand(100) < 50 ? (s == 0 ? 1830 : 1831) : (s == 0 ? 1822 : 1823);
  // 6. The slide toward the target.
  resetanimblend(&m);
  int32_t index = saveloadindex(row);
  // The contact point, not the body, should end on the target. With distance 180, reach 80 and
  // contact at frame 20, the body slides 100 at 5 per frame. Gaps up to 24 are ignored.
  float delta = float(d) - savereach(index);
  float t = savecontacttime(index);
  if (std::fabs(delta) > 24.0f && t > 1.0f) {
    float v = std::fabs(delta) / t;
    // The row reaches past the target, so the body slides backwards by the excess.
    if (delta < 0.0f) rel += 0x8000;
    if (v > 0.0001f) setslide(g, std::min(v, 12.0f), g->facing + rel);
  }
  // 7.
  startsaverow(g, row, 1.0f);
  return row;
}

// ---- the stick save --------------------------------------------------------------

int32_t goaliesticksave(actor *g) {
  uint32_t &f = goalieword(g);
  int32_t gz = goallinez(g);
  // 1.
  if (g->puckdist > 1200) return 0;
  uint16_t sf = uint16_t(shotflags);
  // The shot must be both set up and released, taken by an opponent and aimed exactly at this goal
  // line, within 208 of the middle.
  if ((sf & sf_setup) == 0 || (sf & sf_released) == 0) return 0;
  actor *shooter = playerat(int8_t(shotshooter));
  if (shooter == nullptr || !opponents(shooter, g)) return 0;
  if ((f & (gf_shotrow | gf_scheduled | gf_down)) != 0) return 0;
  float ax = float(shotaimx), ay = float(shotaimy), az = float(shottargetz);
  if (az != float(gz) || std::fabs(ax) > 208.0f) return 0;
  // 2. Where the puck leaves the stick.
  releaseframes rf = getreleaseframes(currentrowof(shooter));
  // Frames left until the puck leaves the stick. With release frame 12, current frame 9 and an x
  // speed of 4, n is 3 and the shot is taken to start 12 further along x. A missing or past
  // release frame leaves n at 0.
  int32_t n = 0;
  if (rf.release >= 0 && rf.release != 255) n = std::max(rf.release - int32_t(ctlhelp::headframe(shooter)), 0);
  int32_t from[2] = {puckactor->x + roundint(float(n) * puckactor->fvx), puckactor->z + roundint(float(n) * puckactor->fvz)};
  int32_t to[2] = {roundint(ax), roundint(az)};
  // 3.
  int32_t i[2];
  float frac = interceptpoint(g, from, to, i);
  int32_t d = fixdist(i[0] - g->x, i[1] - g->z);
  // The difference is not wrapped here; saveside and setslide both narrow it to 16 bits.
  int32_t a = angleto(g->x, g->z, i[0], i[1]) - g->facing;
  // 4, 5.
  float h = puckactor->fy + frac * (ay - puckactor->fy);
  // The height at the meeting point is interpolated from the puck to the aim point: from 20 to 120
  // at a fraction of 0.5 gives 70, a low shot. High shots must pass within 136, low ones within
  // 168.
  bool high = h > 96.0f;
  if (d > (high ? 136 : 168)) return 0;
  // 6, 7.
  int32_t s = saveside(g, a);
  int32_t row;
  if ((f & gf_halfdown) != 0) {
    if (high)
      row = s == 0 ? 1849 : 1848;
    else if (d < 144)
      return 0;
    else
      row = s == 0 ? 1796 : 1797;
  } else if (high) {
    row = s == 0 ? 1811 : 1802;
  } else {
    // A shot this near the body is taken standing up; the limit is tighter, 104 instead of 120,
    // once the puck is 40 or higher.
    int32_t k = h >= 40.0f ? 104 : 120;
    row = d < k ? standupsave : (s == 0 ? 1794 : 1795);
  }
  // 8.
  float speed = high ? 0.75f : (g->puckdist < 576 ? 0.4f : 0.6f);
  motionrecord &m = actormotion(g);
  resetanimblend(&m);
  // 9. The slide to meet the shot.
  int32_t byte = rf.power & 0xFF;
  if (rf.release != 255 && byte != 0) {
    // Whole frames until the puck arrives: a distance of 500 at 40 per frame gives 12. A result of
    // 0 leaves no time to slide, and the test below keeps it from being a divisor.
    int32_t u = g->puckdist / byte;
    int32_t index = saveloadindex(row);
    if (u > 0 && (f & gf_standing) != 0 && row != standupsave && index >= 0) {
      const std::array<float, 3> &o = contactoffset(index);
      float v = float(d - fixdist(int32_t(o[0]), int32_t(o[2]))) / float(u);
      // If the row already reaches past the shot he stays where he is; unlike goalieleave, this
      // save does not slide backwards.
      v = std::max(v, 0.0f);
      if (v > 0.0f) setslide(g, std::min(v, slidetop(g, f) - 0.2f), g->facing + a);
    }
  }
  // 10.
  f |= gf_shotrow;
  startsaverow(g, row, speed);
  return row;
}

// ---- the save against a puck on its way ------------------------------------------

int32_t goalieshotsave(actor *g) {
  int32_t r0 = getrating(g, 0);
  int32_t b = actorskillband(g);
  uint32_t &f = goalieword(g);
  goalieplanrecord &plan = goalieplanof(g);
  int32_t gz = goallinez(g), gl = rink.goalline;
  float vx = puckactor->fvx, vy = puckactor->fvy, vz = puckactor->fvz;
  // 1.
  if (!puckloose() || (vz > 0.0f) != (gz > 0) || (f & gf_crossing) == 0 || iabs(puckactor->z) > gl) return 0;
  // 2. The path.
  int32_t puck[2] = {puckactor->x, puckactor->z};
  int32_t line[2] = {roundint(plan.goallinex), gz};
  // A puck with almost no z speed is crossing the front. It counts only when it moves at 12 or
  // more along x and is within 240 of the goalie in z.
  if (std::fabs(vz) <= 0.0001f) {
    if (std::fabs(vx) < 12.0f || iabs(puckactor->z - g->z) > 240) return 0;
  } else if ((f & gf_central) == 0) {
    int32_t i0[2];
    interceptpoint(g, puck, line, i0);
    if (fixdist(i0[0], i0[1] - gz) > 288 || iabs(i0[1]) > gl) {
      // The meeting point is too far from the middle of the net or behind the line. Clearing the
      // bit makes later calls stop at the first test until the crossing is noted again.
      f &= ~gf_crossing;
      return 0;
    }
  }
  // 3.
  if ((f & gf_down) != 0) return 0;
  // 4. Where and when the goalie meets the puck.
  float s = std::max(float(hypot2d(vx, vz)), 0.25f);
  int32_t i[2];
  interceptpoint(g, puck, line, i);
  float t = float(fixdist(i[0] - puck[0], i[1] - puck[1])) / s;
  float ix = float(i[0]) - g->fx, iz = float(i[1]) - g->fz;
  int32_t facing = g->facing;
  // Turns the meeting point into the goalie's own axes. At facing 0 the world offset (50, 100) is
  // 50 across and 100 forward.
  float sf = sin16(facing), cf = cos16(facing);
  float across = ix * cf - iz * sf, forward = ix * sf + iz * cf;
  float dd = float(hypot2d(across, forward));
  // 5. The puck's height there.
  float h = (vy >= 0.0001f ? puckactor->fy + vy * t : puckactor->fy) - 0.9f * t * t;
  // A puck at height 20 with no upward speed and 6 ticks to go works out at 20 - 32.4, which is
  // held at ice level.
  h = std::max(h, 0.0f);
  // 6. An easy puck gets the best band.
  actor *toucher = playerat(mstate.lasttoucher);
  // Only a fast puck, beyond the blue line and last touched by an opponent, uses the goalie's real
  // band. The change is local: goaliesaverow reads the band again for itself.
  if (!(puckactor->speed >= 6.0f && iabs(puckactor->z) >= rink.blueline && toucher != nullptr && opponents(toucher, g)))
    b = 3;
  // 7. The goalie's reach in the time left.
  float reach = 0.0f;
  // A human goalie gets no reach. For the AI, the draw against rating 0 can withhold it during
  // live play but not while play is stopped.
  if (!ishuman(g) && !(!playstopped() && airand(16) > getrating(g, 0))) {
    // Ticks lost before he moves: 6 standing or 12 half down, plus 3 in the two lowest bands. A
    // standing goalie in band 2 with t 16 has 10 ticks to slide.
    float w = (f & gf_halfdown) != 0 ? 12.0f : 6.0f;
    if (b == 0 || b == 1) w += 3.0f;
    reach = (slidetop(g, f) - 0.2f) * std::max(0.0f, t - w);
  }
  // 8.
  float r = std::clamp(dd - reach, 0.0f, 576.0f);
  // r is the part of the distance the slide cannot cover. Its clamp tops out at 576, so that value
  // means out of range; outside the central zone the limit is 192.
  if (r >= 576.0f || h > 384.0f || ((f & gf_central) == 0 && r >= 192.0f)) return 0;
  // 9.
  int32_t side = saveside(g, playerangle(g, puckactor) - facing);
  auto pick = [side](int32_t left, int32_t right) { return side == 0 ? left : right; };
  // 10. The row by stance.
  int32_t row;
  if ((f & gf_standing) == 0) {
    if (dd < 64.0f) return 0;
    if (r < 64.0f && airand(20) < r0) return 0;
    bool nearsave = dd < 192.0f || t < 8.0f || (r < 192.0f && (airand(18) < r0 || (f & gf_central) == 0));
    if (nearsave)
      row = h >= 120.0f ? pick(1851, 1853) : pick(1796, 1797);
    else if (r < 336.0f && airand(18) < r0)
      row = pick(1800, 1801);
    else
      row = pick(1854, 1855);
  } else {
    // Both measures matter: a puck 120 away with a reach of 80 leaves r at 40, so the draw can
    // still make it a close save.
    bool closesave = dd < 48.0f || (r < 48.0f && airand(20) < r0);
    if (closesave) {
      if (h <= 144.0f) {
        int32_t k = rosterstyle(g) != 0 ? 65 : 5;
        row = airand(100) < k ? standupsave : pelvissave;
      } else {
        // dd can be 96 or more here because a small r alone may have led into this branch.
        row = dd >= 96.0f ? pick(1809, 1810) : 1818;
      }
    } else if (dd < 96.0f || (r < 96.0f && airand(20) < r0)) {
      row = h <= 140.0f ? standupsave : pick(1809, 1810);
    } else if (dd >= 232.0f && t >= 10.0f && (r >= 232.0f || (h <= 136.0f && airand(18) >= r0)) &&
               (f & gf_central) != 0) {
      row = r >= 336.0f || airand(18) >= r0 ? pick(1822, 1823) : pick(1830, 1831);
    } else if (h < 20.0f) {
      row = pick(1805, 1806);
    } else if (h < 100.0f) {
      int32_t a2 = angledelta(facing, playerangle(g, puckactor));
      row = dd < 144.0f || (r < 144.0f && iabs(a2) < 8192) ? pick(1815, 1816) : pick(1819, 1820);
    } else if (h < 192.0f) {
      row = pick(1812, 1803);
    } else {
      row = pick(1813, 1804);
    }
  }
  // 11. The timing error.
  int32_t index = saveloadindex(row);
  const savecontact *entry = saveentry(index);
  if (entry == nullptr) return 0;
  int32_t q = getrating(g, savekindattribute(g, savekind(*entry)));
  // The chance of mistiming, out of 100. With a rating of 10 the bands 0 to 3 give 35, 10, 2 and
  // 1. A rating high enough to make j zero or negative leaves the timing exact.
  int32_t j = b == 0 ? 45 - q : b == 1 ? 20 - q : b == 2 ? (15 - q) >> 1 : (15 - q) >> 2;
  if (airand(100) < j) {
    // The row and the meeting point are already fixed, so the error moves only the start time. The
    // draw's argument shrinks from 5 in band 0 to 2 in band 3.
    int32_t gpick = airand(100);
    if (gpick >= 50)
      t -= float(airand(5 - b));
    else
      t += float(airand(5 - b));
  }
  // 12. The schedule.
  float l = savereach(index);
  plan.entry = int16_t(index);
  plan.row = row;
  // The row starts early enough for its contact frame to meet the puck: t 20 and contact at frame
  // 8 give a start 12 ticks, or 3996 clock units, from now. When t is the shorter, the stamp lies
  // in the past.
  plan.stamp = mstate.gameclock + roundint((t - savecontacttime(index)) * float(clocktick));
  // The target is for the body, so the meeting point is pulled back by the row's reach along the
  // facing. The z is then kept at least 24 inside the goal line.
  plan.targetx = float(i[0]) - l * sf;
  float tz = float(i[1]) - l * cf;
  float limit = float(gl - 24);
  if (std::fabs(tz) > limit) tz = tz > 0.0f ? limit : -limit;
  plan.targetz = tz;
  f |= gf_scheduled;
  // A save that is already due starts in this same tick. The row is returned even when it only
  // waits, so the caller's chain stops either way.
  goaliescheduled(g);
  return row;
}

void goaliescheduled(actor *g) {
  goalieplanrecord &plan = goalieplanof(g);
  uint32_t &f = goalieword(g);
  int32_t w = wrapsub(mstate.gameclock, plan.stamp);
  // An AI goalie waits for the stamp; a human goalie's save starts straight away.
  if (w < 0 && !ishuman(g)) return;
  float dx = plan.targetx - g->fx, dz = plan.targetz - g->fz;
  int32_t a = fixatan2(int32_t(dx * 65536.0f), int32_t(dz * 65536.0f)) - g->facing;
  float l = float(hypot2d(dx, dz));
  // The offset is relative to his current facing and position, not those at scheduling time.
  // goaliesaverow adds the facing back to get the slide's heading.
  std::array<float, 3> offset = {l * sin16(a), 0.0f, l * cos16(a)};
  // Whole overdue ticks come off the contact time: contact at frame 8 and 700 units late leaves 6.
  // For a human goalie starting early, w is negative and adds time.
  float tl = savecontacttime(plan.entry) - float(w / clocktick);
  goaliesaverow(g, plan.entry, offset, tl);
  // Dropping the entry and the flag together ends the pending state, and goalieaction can reach
  // its other steps again.
  plan.entry = -1;
  f &= ~gf_scheduled;
}

int32_t goaliesaverow(actor *g, int32_t entry, const std::array<float, 3> &offset, float tl) {
  const savecontact *e = saveentry(entry);
  if (e == nullptr) return 0;
  uint32_t &f = goalieword(g);
  int32_t b = actorskillband(g);
  float t = savecontacttime(entry);
  // 1. The speed argument scales the row's frame time: a late save (less
  // time left than the row needs) plays its frames shorter, by tl / T, so
  // that it reaches its contact frame with the puck.
  float k = 1.0f;
  if (tl - t != 0.0f && t != 0.0f) {
    k = tl >= t ? t / tl : tl / t;
    // The lower bound depends on the band: 1.0 in band 0, so the row's timing is not shortened at
    // all, down to 0.4 in band 3.
    k = std::clamp(k, 1.0f - 0.2f * float(b), 2.0f);
  }
  // 2.
  motionrecord &m = actormotion(g);
  resetanimblend(&m);
  // 3. The slide toward the contact point.
  if ((f & gf_rush2) == 0 && t > 1.0f && (e->row != standupsave || b == 3)) {
    float top = slidetop(g, f);
    if ((f & gf_halfdown) != 0) top *= 0.125f;
    // The slide is spread over the scaled contact time: 60 units with k 0.8 and contact at frame
    // 10 gives 7.5 per frame. A half-down goalie is capped at an eighth of the top speed.
    float speed = std::min(float(hypot2d(offset[0], offset[2])) / (k * t), top);
    setslide(g, speed, g->facing + int32_t(slideheading(offset[0], offset[2])));
  }
  // 4.
  f |= gf_shotrow;
  startsaverow(g, e->row, k);
  return e->row;
}

// ---- the row starters ------------------------------------------------------------

int32_t goaliecoverrow(actor *g) {
  if (animlocked(g)) return 0;
  uint32_t f = goalieword(g);
  int32_t row = (f & (gf_down | gf_halfdown)) != 0 ? coverdownrow : coverstandrow;
  resetanimblend(&actormotion(g));
  startsaverow(g, row, 1.0f);
  return row;
}

int32_t goaliestickrow(actor *g) {
  // This comes before the lock test, so a goalie with the puck can carry on from a locked row. At
  // least 1 is returned because callers read 0 as nothing started.
  if (holdspuck(g)) {
    // Play the puck-play row on: the row that follows the goalie's action.
    nextactionanim(g);
    return currentrowof(g) > 0 ? currentrowof(g) : 1;
  }
  if (animlocked(g)) return 0;
  startsaverow(g, stickplayrow, 1.0f);
  return stickplayrow;
}

int32_t goaliesquarerow(actor *g) {
  if (animlocked(g)) return 0;
  resetanimblend(&actormotion(g));
  startsaverow(g, squarerow, 1.0f);
  return squarerow;
}

// ---- the goalie in his net -------------------------------------------------------

int32_t notegoalieinnet(int32_t team) {
  // Returns the end this goalie defends, or -1 without touching any word when the team has no
  // active goalie in net. The bit is only set here, not cleared.
  actor *g = goalieinnet(team);
  if (g == nullptr || g->active == 0) return -1;
  int32_t end = goalieend(g);
  aim.goalieflags[size_t(end)] |= gf_innet;
  return end;
}
