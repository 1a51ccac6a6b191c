// The team play analysis: at most one pattern of two or three actors a team
// names each tick around the puck.
#include "ai/playanalysis.h"

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/lanes.h"
#include "ai/positions.h"
#include "ai/teamai.h"
#include "engine/gamedata.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/shoot.h"
#include "engine/staterng.h"
#include "fixmath.h"
#include "sortkeys.h"

namespace {

// Names at most one numbered play per team and tick, with up to three actors, in the team's
// record. analyseplay clears the old play, looks at the team's own pass, the opponent's carrier or
// its own carrier, and lastly runs the defensive reads. setplay overwrites, so a later finding
// replaces an earlier one unless the code between them checks teamaiplay. The drop to the goalie
// also leaves a flag in aim.goalieflags that outlasts the tick.
constexpr uint32_t gf_increase = 1u << 5;  // the goalie is in its crease
constexpr uint32_t gf_take = 1u << 20;     // the goalie takes a drop pass

int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

// Two points are on the same side of the rink when their x share a sign.
bool sameside(int32_t x, int32_t y) { return (x < 0) == (y < 0); }

void setplay(teamai &t, uint8_t play, const actor *a, const actor *b, const actor *c = nullptr) {
  t.teamaiplay = play;
  t.playactor = a != nullptr ? a->index : noactor;
  t.playactor2 = b != nullptr ? b->index : noactor;
  t.playactor3 = c != nullptr ? c->index : noactor;
}

bool shotpending() { return (uint16_t(shotflags) & sf_setup) != 0; }
bool clearingpending() { return shotpending() && uint8_t(shotphase) == sp_clearance; }
bool passpending() { return (passreq().state & ps_armed) != 0; }

// The goalie flag word of the end the team defends.
uint32_t &ownendflags(int32_t team) {
  // The team's first slot stands for the whole team's direction; a team attacking +z defends the
  // end with index 0.
  bool plus = attackspositive(&actors[size_t((team & 1) * 6)]);
  return aim.goalieflags[plus ? 0 : 1];
}

// One walk for the trap's skaters: the nearest skater to the carrier within
// 960, preferring those on the carrier's side (first) or off it (second).
actor *trapskater(int32_t team, actor *carrier, const actor *skip, bool first) {
  int32_t cx = carrier->x, px = puckactor->x;
  actor *choice = nullptr;
  int32_t choicedist = 0;
  for (int32_t i = team * 6; i < team * 6 + 6; i++) {
    actor &s = actors[size_t(i)];
    if (&s == skip || s.position == 0 || !canplay(&s)) continue;
    int32_t d = playerdist(&s, carrier);
    if (d >= 960) continue;
    if (choice == nullptr) {
      choice = &s, choicedist = d;
      continue;
    }
    bool cside = sameside(choice->x, cx), sside = sameside(s.x, cx), spuck = sameside(s.x, px);
    bool nearer = d < choicedist;
    bool replace = false;
    // In the first walk a skater on the carrier's side beats a choice off it even from farther
    // away: 700 on his side replaces 300 off it. Once the choice is on that side, a newcomer must
    // be nearer and on the puck's side too. The second walk reverses the sides.
    if (first)
      replace = !cside ? (sside || nearer) : (nearer && spuck);
    else
      replace = cside ? (!sside || nearer) : (nearer && !spuck);
    if (replace) choice = &s, choicedist = d;
  }
  return choice;
}

// Step 4: the other team's carrier.
void againstcarrier(int32_t team, teamai &t, actor *carrier) {
  const int32_t g = rink.goalline;
  bool plus = attackspositive(&actors[size_t(team * 6)]);
  int32_t depth = plus ? -carrier->z : carrier->z;
  // The carrier must be behind the goal line this team defends and less than 960 from the middle,
  // and the team must not be short of players.
  if (teams[size_t(team)].onice >= teams[size_t(team ^ 1)].onice && depth > g && iabs(carrier->x) < 960) {
    actor *first = trapskater(team, carrier, nullptr, true);
    actor *second = first != nullptr ? trapskater(team, carrier, first, false) : nullptr;
    if (first != nullptr && second != nullptr) setplay(t, 8, first, second, carrier);
  }
  if (t.teamaiplay != 0 || shotpending() || passpending()) return;
  if (aim.shotopen == 0) {
    actor *slot = slotmate();
    actor *cutter = slot != nullptr ? lanecutter(carrier, slot, 0) : nullptr;
    if (cutter != nullptr) setplay(t, 10, cutter, carrier, slot);
  } else {
    actor *cutter = shotlanecutter(carrier, 0);
    if (cutter != nullptr) setplay(t, 9, cutter, carrier);
  }
}

// The drop to the goalie in the own zone.
void droptogoalie(int32_t team, teamai &t, actor *carrier) {
  const int32_t g = rink.goalline;
  uint32_t &flags = ownendflags(team);
  if (teams[size_t(team)].goalieslot < 0 || (flags & gf_increase) == 0) return;
  if (currentstate(carrier) == bs_bench || iabs(carrier->z) > g) return;
  int32_t owngoal = attackspositive(carrier) ? -g : g;
  // The drop needs the carrier within 576 of his own goal and, below, an opponent in front of him
  // nearer than 576.
  if (fixdist(carrier->x, carrier->z - owngoal) > 576) return;
  const aiactor &s = aiof(carrier);
  if (s.frontoppdist >= 576) return;
  actor *goalie = findbyplayposition(&teams[size_t(team)], 0);
  if (goalie == nullptr || goalie == carrier || ishuman(carrier)) return;
  // The half turn gives the opposite of the goalie's puck angle, brought back into range: 0x2000
  // becomes 0xA000 and then -0x6000.
  int32_t direction = int32_t(goalie->puckangle) + 0x8000;
  if (direction > 0x8000) direction -= 0x10000;
  setlanedirection(direction);
  for (int32_t i = (team ^ 1) * 6; i < (team ^ 1) * 6 + 6; i++)
    if (laneblocker(goalie, &actors[size_t(i)], 2048) != 0) return;
  // Set after the last test, so a blocked lane leaves the flag alone; withcarrier clears it when a
  // computer player of the team next carries the puck.
  flags |= gf_take;
  actor *front = s.frontoppoctant < 8 ? playerat(s.octantopp[s.frontoppoctant]) : nullptr;
  setplay(t, 13, carrier, goalie, front);
}

// The odd-man rushes in the attacking zone.
void attackingzone(teamai &t, actor *carrier) {
  // After listopponents the first n entries of octantopp are read as a plain list, not by
  // direction.
  int32_t n = listopponents(carrier, 1);
  const aiactor &c = aiof(carrier);
  if (n == 1) {
    actor *d = playerat(c.octantopp[0]);
    if (d == nullptr || listopponents(d, 0) != 2) return;
    const aiactor &ds = aiof(d);
    actor *mate = playerat(ds.octantopp[0] == carrier->index ? ds.octantopp[1] : ds.octantopp[0]);
    setplay(t, 3, carrier, mate, d);
  } else if (n == 2) {
    actor *d1 = playerat(c.octantopp[0]), *d2 = playerat(c.octantopp[1]);
    for (actor *d : {d1, d2}) {
      if (d == nullptr) return;
      int32_t k = listopponents(d, 0);
      // Each defender may list nobody but the carrier; a second attacker listed by either one
      // rules the play out.
      if (k >= 2 || (k == 1 && aiof(d).octantopp[0] != carrier->index)) return;
    }
    setplay(t, 2, carrier, d1, d2);
  }
}

// The rush order: the deepest players toward the end the carrier attacks.
void rushorder(teamai &t, actor *carrier) {
  std::array<int32_t, 11> keys{};
  std::array<intptr_t, 11> items{};
  int32_t n = 0;
  // The keys are mirrored when the puck is in the negative half, so z = -900 gets 900 and one
  // ordering serves both ends.
  bool negate = puckactor->z < 0;
  for (int32_t i = 1; i < playercount; i++) {
    actor &a = actors[size_t(i)];
    if (a.active == 0 || a.homeposition == 0) continue;
    keys[size_t(n)] = negate ? -a.z : a.z;
    items[size_t(n)] = i;
    n++;
  }
  if (n < 2) return;
  sortkeys(n, keys.data(), items.data());
  actor *first = &actors[size_t(items[0])], *second = &actors[size_t(items[1])];
  int32_t own = teamof(carrier);
  if (teamof(first) == own || teamof(second) != own) return;
  if (n == 2) {
    if (second == carrier) setplay(t, 1, carrier, first);
    return;
  }
  actor *third = &actors[size_t(items[2])];
  // The third player decides the play: a team-mate makes it two against one, provided the carrier
  // is one of the pair, and an opponent leaves the carrier alone with the first.
  if (teamof(third) == own) {
    if (second == carrier)
      setplay(t, 3, carrier, third, first);
    else if (third == carrier)
      setplay(t, 3, carrier, second, first);
  } else if (second == carrier) {
    setplay(t, 1, carrier, first);
  }
}

// Step 5: the team's own carrier.
void withcarrier(int32_t team, teamai &t, actor *carrier) {
  int32_t zone = puckzone(team);
  // Cleared before droptogoalie can set it again. A human carrier leaves the flag as it is.
  if (!ishuman(carrier)) ownendflags(team) &= ~gf_take;
  if (zone == 0) droptogoalie(team, t, carrier);
  if (zone == 2) attackingzone(t, carrier);
  if (t.teamaiplay != 0) return;
  bool attackinghalf = attackspositive(carrier) ? puckactor->z > 0 : puckactor->z <= 0;
  if (attackinghalf) rushorder(t, carrier);
}

// Step 6: the reads against the opponent o.
void defensivereads(int32_t team, teamai &t, actor *o) {
  if (o == nullptr || teamof(o) == team) return;
  bool allowed = (t.aiflags & tf_playsallowed) != 0;
  // Comes before the allowed test, so a shot is read even when the team's plays are off. The
  // branch returns with or without a cutter, while a clearance goes on to the tests below.
  if (shotpending() && !clearingpending()) {
    if (skilllevel() >= 2 && findblocker(team) == nullptr) {
      if (actor *cutter = shotlanecutter(o, 1)) setplay(t, 11, cutter, o);
    }
    return;
  }
  if (!allowed) return;
  const passrequest &pass = passreq();
  if (passpending()) {
    actor *receiver = playerat(pass.receiver);
    if (receiver != nullptr && findblocker(team) == nullptr) {
      if (actor *cutter = lanecutter(o, receiver, 1)) setplay(t, 12, cutter, o, receiver);
    }
    return;
  }
  // The last-man read: an attacker between the last man and the rest.
  actor *m = playerat(aim.mostadvanced[size_t(team ^ 1)]);
  actor *l = playerat(aim.lastman[size_t(team)]);
  if (m == nullptr || l == nullptr) return;
  bool plus = attackspositive(&actors[size_t(team * 6)]);
  actor *b = nullptr;
  // Finds the rearmost skater apart from the last man: the lowest z for a team attacking +z, the
  // highest for the other.
  for (int32_t i = team * 6; i < team * 6 + 6; i++) {
    actor &s = actors[size_t(i)];
    if (&s == l || s.active == 0 || (s.flags2 & af2_outofplay) != 0 || s.position <= 0) continue;
    if (b == nullptr || (plus ? s.z < b->z : s.z > b->z)) b = &s;
  }
  if (b == nullptr) return;
  // Attacking +z with the last man at -2000, m at -1500 and b at -1000, the test fires; with m at
  // -500 it does not, as b is still behind him.
  bool fires = plus ? (l->z <= m->z && m->z <= b->z) : (l->z > m->z && m->z > b->z);
  if (fires) setplay(t, 9, l, playerat(puckactor->holder));
}

}  // namespace

void analyseplay(teamai &t) {
  int32_t team = t.teamindex & 1;
  // 1.
  t.teamaiplay = 0;
  // Reset before the stoppage check, so no play from an earlier tick lasts into a stoppage.
  t.playactor = t.playactor2 = t.playactor3 = noactor;
  if (playstopped()) return;
  actor *o = nullptr;
  actor *holder = playerat(puckactor->holder);
  // 2. to 5.
  if ((t.aiflags & tf_playsallowed) != 0) {
    const passrequest &pass = passreq();
    actor *passer = playerat(pass.passer);
    // While the puck is held o stays null in this branch, so the defensive reads leave play 4 in
    // place.
    if (passpending() && (pass.state & ps_returnpass) != 0 && passer != nullptr && teamof(passer) == team) {
      setplay(t, 4, passer, playerat(pass.receiver));
    } else if (holder != nullptr && teamof(holder) != team) {
      againstcarrier(team, t, holder);
      o = holder;
    } else if (holder != nullptr) {
      withcarrier(team, t, holder);
      o = holder;
    }
  }
  // 6. The opponent considered.
  if (puckactor->holder < 0) {
    // With the puck loose the reads turn to the shooter or, failing a shot, to the passer. A
    // clearance gives them nobody to read.
    if (shotpending())
      o = clearingpending() ? nullptr : playerat(shotshooter);
    else
      o = passpending() ? playerat(passreq().passer) : nullptr;
  }
  defensivereads(team, t, o);
}
