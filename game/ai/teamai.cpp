// The team AI: its records, its tick and the strategy levels.
#include "ai/teamai.h"

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/lanes.h"
#include "ai/playanalysis.h"
#include "ai/strategy.h"
#include "ai/systems.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "fixmath.h"

namespace {

// Runs the team AI once per teamaitick. The tick turns game time into whole AI steps, finds the
// key skaters and the carrier's view of the net, then chooses tactics and hands plays from one
// team to the other. Later steps use what earlier ones stored in the shared aim record and the two
// team records, so their order matters. Actors lie in blocks of six: team 0 holds indexes 0 to 5,
// team 1 holds 6 to 11.
constexpr int32_t clockstep = 333;

int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

// 1 << playposition of the actor with the index, 0 for none.
int16_t positionbit(uint8_t index) {
  // The range 0 to 14 keeps the shifted bit inside a positive int16_t: position 14 gives 16384,
  // while 15 would reach the sign bit.
  actor *a = playerat(index);
  if (a == nullptr || a->homeposition < 0 || a->homeposition > 14) return 0;
  return int16_t(1 << a->homeposition);
}

bool teamattackspositive(int32_t team) { return attackspositive(&actors[size_t((team & 1) * 6)]); }

}  // namespace

void handoverplays(int32_t team) {
  teamai &t = teamaiof(team);
  const teamai &o = teamaiof(team ^ 1);
  // A team without a play answers the other team's play 1, 2 or 3 with 5, 6 or 7 and reorders its
  // actors. Those results are not cases here, so team 1's call cannot bounce back what team 0 has
  // just taken.
  if (t.teamaiplay == 0) {
    t.aiflags &= uint8_t(~tf_shotplay);
    switch (o.teamaiplay) {
      case 1:
        t.teamaiplay = 5;
        t.playactor = o.playactor2;
        t.playactor2 = o.playactor;
        break;
      case 2:
        t.teamaiplay = 6;
        t.playactor = o.playactor2;
        t.playactor2 = o.playactor3;
        t.playactor3 = o.playactor;
        break;
      case 3:
        t.teamaiplay = 7;
        t.playactor = o.playactor3;
        t.playactor2 = o.playactor;
        t.playactor3 = o.playactor2;
        break;
      default: break;
    }
  }
  // This switches on the play after any hand-over, so a play set just above gets its masks in the
  // same call. In the default case, 126 is bits 1 to 6, which leaves out position 0.
  switch (t.teamaiplay) {
    case 3: t.chasemask = positionbit(t.playactor2); break;
    case 4:
    case 5:
    case 7:
    case 11:
    case 12: t.chasemask = positionbit(t.playactor); break;
    case 6:
    case 8:
      t.aiflags |= tf_freeplay;
      t.chasemask = positionbit(t.playactor);
      t.supportmask = positionbit(t.playactor2);
      break;
    case 9:
    case 10:
      t.aiflags |= tf_freeplay;
      t.supportmask = positionbit(t.playactor);
      break;
    default:
      if (puckunclaimed()) t.chasemask = 126;
      break;
  }
}

int32_t puckzone(int32_t team) {
  const actor &puck = *puckactor;
  // A puck whose projected position is exactly on a blue line counts as in the end zone, not the
  // neutral one.
  int32_t p = puck.z + (puck.vz >> 12), blue = rink.blueline;
  if (teamattackspositive(team)) return p <= -blue ? 0 : p < blue ? 1 : 2;
  return p <= -blue ? 2 : p < blue ? 1 : 0;
}

int32_t facingcarrier(const actor *a) {
  actor *c = playerat(puckactor->holder);
  if (c == nullptr || !opponents(a, c) || a->puckdist > 288) return 0;
  if (iabs(int32_t(c->heading) - int32_t(a->heading)) > 91) return 0;
  int32_t toactor = int16_t(playerangle(c, const_cast<actor *>(a)));
  if (iabs(toactor - int32_t(c->heading)) > 91) return 0;
  return 1;
}

int32_t inslot(const actor *a) {
  if (iabs(a->x) >= 960) return 0;
  return attackspositive(a) ? (a->z > rink.blueline ? 1 : 0) : (a->z < -rink.blueline ? 1 : 0);
}

int32_t shootingangle(const actor *a) {
  if (attackspositive(a) ? a->z < 0 : a->z >= 0) return 0;
  int32_t d = rink.goalline - iabs(a->z);
  if (d <= 0) return 0;
  // Close in, the actor's own angle off the net decides; 9102 is about 50 degrees with 65536 to a
  // turn. From 961 to 1919 the puck's distance from the middle decides instead.
  if (d <= 960) {
    int32_t angle = fixatan2(iabs(a->x), d);
    return angle > 0 && angle < 9102 ? 1 : 0;
  }
  if (d < 1920) return iabs(puckactor->x) < 1056 ? 1 : 0;
  return 0;
}

void buildpositionmap(int32_t team) {
  teamai &t = teamaiof(team);
  t.positionmap.fill(noactor);
  int32_t first = (team & 1) * 6;
  for (int32_t i = first; i < first + 6; i++) {
    int32_t p = actors[size_t(i)].position;
    if (p >= 0 && p <= 5) t.positionmap[size_t(p)] = uint8_t(i);
  }
}

void findmostadvanced() {
  aim.mostadvanced = {0, 6};
  for (int32_t team = 0; team < 2; team++) {
    bool plus = teamattackspositive(team);
    int32_t bound = plus ? -rink.halflength : rink.halflength;
    aim.mostadvancedz[size_t(team)] = bound;
    for (int32_t i = team * 6; i < team * 6 + 6; i++) {
      actor &a = actors[size_t(i)];
      if (!onice(&a) || a.position < 0) continue;
      int32_t z = a.z;
      // Only speed towards the attacked end is projected, so a skater moving back is judged where
      // he stands.
      if (plus ? a.vz > 0 : a.vz < 0) z += a.vz >> 11;
      if (plus ? z > bound : z < bound) {
        bound = z;
        aim.mostadvanced[size_t(team)] = int16_t(i);
        aim.mostadvancedz[size_t(team)] = z;
      }
    }
  }
}

void findlastman() {
  aim.lastman = {0, 6};
  for (int32_t team = 0; team < 2; team++) {
    bool plus = teamattackspositive(team);
    int32_t bound = plus ? rink.halflength : -rink.halflength;
    for (int32_t i = team * 6; i < team * 6 + 6; i++) {
      actor &a = actors[size_t(i)];
      if (!onice(&a) || a.position <= 0) continue;
      // Ties: a later skater replaces the earlier one for the team attacking +z.
      if (plus ? a.z <= bound : a.z > bound) {
        bound = a.z;
        aim.lastman[size_t(team)] = int16_t(i);
      }
    }
  }
}

void findcrossoption() {
  aim.crossoption = -1;
  actor *carrier = playerat(puckactor->holder);
  if (carrier == nullptr) return;
  int32_t blue = rink.blueline;
  actor *choice = nullptr;
  int32_t cz = 0;
  for (int32_t i = teamof(carrier) * 6; i < teamof(carrier) * 6 + 6; i++) {
    actor &m = actors[size_t(i)];
    if (&m == carrier || !canplay(&m)) continue;
    if (!((m.x < 0 && carrier->x > 0) || (m.x > 0 && carrier->x < 0))) continue;
    int32_t z = attackz(carrier, m.z);
    // Short of the blue line the furthest forward wins; past it the one nearest the line does.
    // With the line at 1000, candidates at 900, 1900 and 1300 are chosen in turn and 1300 stays.
    bool better = choice == nullptr ||
                  (cz <= blue && (z > blue || z > cz)) || (cz > blue && z > blue && z < cz);
    if (better) choice = &m, cz = z;
  }
  if (choice != nullptr) aim.crossoption = int16_t(choice->index);
}

actor *deepestattacker(int32_t team) { return playerat(aim.mostadvanced[size_t(team & 1)]); }

void teamaitick() {
  // 1. The elapsed AI ticks.
  int32_t clock = mstate.gameclock;
  int32_t gap = clock - aim.aiclock;
  if (gap < 0) {
    // The clock went back (a new match or a restored one): start afresh.
    aim.aiticks = 0;
    aim.aiclock = clock;
  } else {
    aim.aiticks = gap / clockstep;
    // The remainder is kept for the next call: a gap of 800 gives 2 ticks and leaves 134, so no
    // time is lost when calls and steps do not line up.
    aim.aiclock = clock - gap % clockstep;
  }
  // 2. Time spent animation-locked.
  for (int32_t i = 0; i < playercount; i++) {
    aiactor &s = aiactors[size_t(i)];
    // Counting starts from -1, so three elapsed ticks under a lock give 5, and an unlocked pass
    // puts -1 back.
    if (animlocked(&actors[size_t(i)]))
      s.lockedtime += 2 * aim.aiticks;
    else
      s.lockedtime = -1;
  }
  // 3.
  findmostadvanced();
  findlastman();
  findcrossoption();
  choosesettings();
  // 4. The own net's opening and the position maps.
  for (int32_t team = 0; team < 2; team++) {
    teamai &t = teamaiof(team);
    if (puckzone(team) == 0) {
      int32_t code = 5;
      t.netopening = netaimpoint(team, &code);
      t.aimcode = code;
    } else {
      t.aimcode = 5;
      t.netopening = 0;
    }
    buildpositionmap(team);
  }
  // 5. The carrier.
  actor *carrier = playerat(puckactor->holder);
  if (carrier != nullptr) {
    scanopponents(carrier);
    aim.shotopen = shootingangle(carrier);
    int32_t netz = attackspositive(carrier) ? rink.goalline : -rink.goalline;
    int32_t angle = uint16_t(fixatan2(0 - carrier->x, netz - carrier->z));
    // Adding half a sector of 8192 rounds to the nearest octant: 5000 gives 1, and 65000 wraps to
    // 0. The flip by 4 is half a turn, which makes the octant relative to the direction of attack.
    int32_t o = ((angle + 4096) >> 13) & 7;
    if (!attackspositive(carrier)) o ^= 4;
    actor *opp = playerat(aiof(carrier).octantopp[size_t(o)]);
    aim.netlaneopen = opp == nullptr || opp->position == 0 ? 1 : 0;
  } else {
    aim.shotopen = 0;
    aim.netlaneopen = 0;
  }
  // 6. Systems and plays.
  for (int32_t team = 0; team < 2; team++) {
    chooseteamtactic(team);
    analyseplay(teamaiof(team));
  }
  // 7.
  handoverplays(0);
  handoverplays(1);
  // 8.
  if (carrier != nullptr) scanopponents(carrier);
}

void resetteamai() {
  for (int32_t team = 0; team < 2; team++) {
    teamai &t = teamaiof(team);
    t.teamindex = team;
    t.teamaiplay = 0;
    t.offencephase = t.neutralphase = t.neutraldefphase = t.systemphase = -1;
    t.coveragephase = t.forecheckphase = t.powerplayphase = t.penaltykillphase = -1;
    t.shadowown = t.shadowopp = -1;
    t.aiflags = 0;
    t.spare = 0;
  }
  passreq().receiver = -1;
}

namespace {

// The user-fixed settings in the order of the strategy command.
int32_t *usersetting(int32_t team, int32_t setting) {
  // One map from setting number to field serves both the getter and the setter; a number outside 0
  // to 5 gives null, which reads as -1 and makes a write do nothing.
  teamai &t = teamaiof(team);
  switch (setting) {
    case 0: return &t.offenceuser;
    case 1: return &t.coverageuser;
    case 2: return &t.powerplayuser;
    case 3: return &t.penaltykilluser;
    case 4: return &t.aggressionuser;
    case 5: return &t.aggression2user;
    default: return nullptr;
  }
}

}  // namespace

int32_t teamaiusersetting(int32_t team, int32_t setting) {
  int32_t *v = usersetting(team, setting);
  return v != nullptr ? *v : -1;
}

void setteamaiusersetting(int32_t team, int32_t setting, int32_t value) {
  if (int32_t *v = usersetting(team, setting)) *v = value;
}

void teamaistrategyreset(int32_t team, int32_t setting) {
  teamai &t = teamaiof(team);
  // Settings 4 and 5, the aggression values, have no phase to reset here and end in the default.
  switch (setting) {
    case 0: t.offencephase = -1; break;
    case 1:
      t.coveragephase = -1;
      t.shadowown = t.shadowopp = -1;
      break;
    case 2: t.powerplayphase = -1; break;
    case 3: t.penaltykillphase = -1; break;
    default: break;
  }
}

int32_t teamaitickstep() { return aim.aiticks; }
