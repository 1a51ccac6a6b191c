// The team's positional systems.
#include "ai/systems.h"

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/positions.h"
#include "ai/requests.h"
#include "ai/sysframe.h"
#include "ai/teamai.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/ratings.h"

// Maps a stored id outside the catalogue to sys_none, so the result can index systemroutines
// without a further check.
int32_t teamsystem(int32_t team) {
  int32_t s = teamaiof(team).currentsystem;
  return s > sys_none && s < sys_count ? s : int32_t(sys_none);
}

int32_t systemruns(const actor *a, int32_t system) {
  // The null test must come before teamof. The sys_none test is needed because teamsystem also
  // returns sys_none for a team without a system, which would otherwise count as a match.
  if (a == nullptr || system == sys_none || teamsystem(teamof(a)) != system) return 0;
  if (a->homeposition < 1 || a->homeposition > 5) return 0;
  if ((a->flags2 & af2_outofplay) != 0 || a->active == 0) return 0;
  return 1;
}

int32_t inbreakout(const actor *a) {
  // The range test relies on the five breakout ids being consecutive, as does the id arithmetic in
  // withpuck.
  int32_t s = teamsystem(teamof(a));
  return s >= sys_breakout1 && s <= sys_breakout5 ? 1 : 0;
}

int32_t inforecheck(const actor *a) {
  int32_t s = teamsystem(teamof(a));
  return s >= sys_forecheck1 && s <= sys_forecheck5 ? 1 : 0;
}

// Indexed directly by system id, so the entries must stay in the order of the sys_ ids. Entry 0 is
// null for sys_none, which runsystem turns into the answer 0.
const std::array<systemroutine, sys_count> systemroutines = {
    nullptr,
    tacticoffence1, tacticoffence2, tacticoffence3, tacticoffence4, tacticoffence5,
    tacticneutral1,
    tacticbreakout1, tacticbreakout2, tacticbreakout3, tacticbreakout4, tacticbreakout5,
    tacticpowerplay1, tacticpowerplay2, tacticpowerplay3,
    tacticcoverage1, tacticcoverage2, tacticcoverage3, tacticcoverage4, tacticcoverage5,
    tacticneutraldefence1, tacticneutraldefence2,
    tacticforecheck1, tacticforecheck2, tacticforecheck3, tacticforecheck4, tacticforecheck5,
    tacticpenaltykill1, tacticpenaltykill2, tacticpenaltykill3,
};

int32_t runsystem(actor *a, movegoal *order) {
  if (a == nullptr) return 0;
  systemroutine routine = systemroutines[size_t(teamsystem(teamof(a)))];
  return routine != nullptr ? routine(a, order) : 0;
}

// ---- what the systems share --------------------------------------------------------

int32_t sysframe::passpending() { return pendingpassteam() >= 0 ? 1 : 0; }

actor *sysframe::mateat(const actor *a, int32_t p) { return findbyplayposition(&teams[size_t(teamof(a))], p); }

void sysframe::referencepoint(int32_t *x, int32_t *z) {
  const actor *r = holderplayer();
  if (r == nullptr) r = puckactor;
  *x = projectx(r);
  *z = projectz(r);
}

// ---- the choice ---------------------------------------------------------------------

namespace {

int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

// The holder of the team's puck when a player (not the referee) holds it.
actor *teamholder(int32_t team) {
  actor *h = playerat(puckactor->holder);
  return h != nullptr && teamof(h) == (team & 1) ? h : nullptr;
}

// Each team owns a block of six actors, 0..5 and 6..11; the first of the block stands for the
// whole team's direction of attack.
bool attacksplusteam(int32_t team) { return attackspositive(&actors[size_t((team & 1) * 6)]); }

// The puck's z in the team's frame of defence (negated for a team attacking +z).
int32_t defencez(int32_t team) { return attacksplusteam(team) ? -puckactor->z : puckactor->z; }

int32_t onicecount(int32_t team) { return teams[size_t(team & 1)].onice; }

// A set piece held back by its phase: possessionchange may start it first.
int32_t phasedsystem(int32_t team, teamai &t, int32_t system, int16_t phase, int32_t old) {
  actor *h = teamholder(team);
  // Runs only when the set piece was not in force last time, its phase is not negative and the
  // team holds the puck. Once it is in force, its phase is left alone here.
  if (phase >= 0 && old != system && h != nullptr) {
    // The possession step sees the set piece being chosen in force: it
    // starts it from phase 0 or moves it on for the holder.
    t.currentsystem = system;
    // possessionchange picks its transition from the team's current system, hence the assignment
    // before the call. For example, offence 4 at phase 0 with position 4 holding the puck goes to
    // phase 3.
    possessionchange(h);
    // The phase came in by value, so it is read again from the field the call may have changed. A
    // result such as -2 means the set piece is over and falls to sys_none below.
    phase = system == sys_offence4 ? t.offencephase : system == sys_neutral1 ? t.neutralphase : t.systemphase;
  }
  if (phase < 1) return sys_none;
  t.aiflags &= uint8_t(~tf_freeplay);
  return system;
}

void offence1phase(int32_t team, teamai &t) {
  int32_t left = mstate.secondsleft;
  // Phase 0 waits for a player to hold the puck more than 960 past a blue line. The distance is
  // absolute, so it works at either end. From then on the phases cycle on the clock.
  if (t.offencephase == 0) {
    actor *h = playerat(puckactor->holder);
    if (h != nullptr && iabs(h->z) > rink.blueline + 960) {
      t.offencephase = 1;
      t.phasetime = left;
    }
    return;
  }
  (void)team;
  // Drawn on each call that gets past phase 0, not once per phase, so the length of a phase
  // varies.
  int32_t r = aisvc.gamerand(3);
  // The clock counts down, so elapsed time is the stored value minus the current one. With
  // phasetime 600 and a draw of 1, the phase moves on at 593, since 7 > 6.
  if (t.phasetime - left > 5 + r) {
    // Wraps from 4 to 1, so the cycle does not return to the waiting phase 0.
    t.offencephase = int16_t(t.offencephase >= 4 ? 1 : t.offencephase + 1);
    t.phasetime = left;
  }
}

int32_t neutral1(int32_t team, teamai &t, int32_t old) {
  actor *h = teamholder(team);
  if (t.neutralphase == 0 && h != nullptr) {
    const actor &p = *puckactor;
    // A shift of 12 projects twice as far as sysframe's projectz, which shifts by 13: sixteen
    // ticks instead of eight.
    int32_t pz = p.z + (p.vz >> 12);
    if (iabs(pz) <= rink.blueline + 720) {
      int32_t px = p.x + (p.vx >> 12);
      // After this flip a positive px means the left side for either team. A team attacking +z
      // with the puck at -500 gets 500, hence left.
      if (attackspositive(h)) px = -px;
      switch (h->homeposition) {
        case 1: t.neutralphase = 1, t.aiflags |= tf_leftside; break;
        case 2: t.neutralphase = 1, t.aiflags &= uint8_t(~tf_leftside); break;
        case 3: t.neutralphase = 3, t.aiflags |= tf_leftside; break;
        case 5: t.neutralphase = 3, t.aiflags &= uint8_t(~tf_leftside); break;
        // The centre and position 6 have no side of their own, so the projected puck decides it;
        // the other positions fix the side themselves.
        case 4:
        case 6:
          if (px > 0)
            t.aiflags |= tf_leftside;
          else
            t.aiflags &= uint8_t(~tf_leftside);
          t.neutralphase = h->homeposition == 4 ? 3 : 1;
          break;
        default: break;
      }
    }
  } else if (t.neutralphase > 0 && old != sys_neutral1 && h != nullptr) {
    // The play has a phase but was not in force, so the possession step must see it as current to
    // advance it: phase 1 with a forward holding goes to 3, while phase 3 goes to -2 and ends the
    // play.
    t.currentsystem = sys_neutral1;
    possessionchange(h);
  }
  if (t.neutralphase < 1) return sys_none;
  // Phase 3 keeps free play but narrows the chase mask: 80 + 8 = 88 sets bits 3, 4 and 6, and 80 +
  // 32 = 112 sets bits 4, 5 and 6.
  if (t.neutralphase == 3)
    t.chasemask = int16_t(80 + ((t.aiflags & tf_leftside) ? 8 : 32));
  else
    t.aiflags &= uint8_t(~tf_freeplay);
  return sys_neutral1;
}

int32_t withpuckzone2(int32_t team, teamai &t, int32_t zone, int32_t old) {
  if (onicecount(team) != onicecount(team ^ 1)) return sys_none;
  switch (t.offence) {
    case 1:
      t.aiflags &= uint8_t(~tf_freeplay);
      // This function also serves the other zones through withpuckzone1, so the zone test keeps
      // offence 1's phase clock from running there.
      if (zone == 2) offence1phase(team, t);
      return sys_offence1;
    case 2: t.offencephase = 1; return sys_offence2;
    case 3: t.offencephase = 1; return sys_offence3;
    case 4: return phasedsystem(team, t, sys_offence4, t.offencephase, old);
    case 5:
      t.offencephase = 1;
      // In the defence frame negative z is the attacking half, so this applies with the puck more
      // than 3312 past centre. Mask 120 keeps bits 3 to 6.
      if (defencez(team) < -3312) t.chasemask = 120;
      return sys_offence5;
    default: return sys_none;
  }
}

int32_t withpuckzone1(int32_t team, teamai &t, int32_t zone, int32_t old) {
  if (onicecount(team) != 6) return sys_none;
  switch (t.neutral) {
    case 1: return neutral1(team, t, old);
    // These three values carry the offence setting into this zone, and with it the equal-numbers
    // condition of withpuckzone2.
    case 3:
    case 4:
    case 5: return withpuckzone2(team, t, zone, old);
    default: return sys_none;
  }
}

int32_t withpuck(int32_t team, teamai &t, int32_t zone, int32_t old) {
  // Tested before any zone, so a power play bypasses the on-ice counts that the even-strength
  // choices demand.
  if (haspowerplay(&teams[size_t(team)])) {
    t.aiflags &= uint8_t(~(tf_freeplay | tf_playsallowed));
    if (t.powerplay == 1) return sys_powerplay1;
    if (t.powerplay == 2) return sys_powerplay2;
    if (t.powerplay == 3 && zone != 0) return sys_powerplay3;
    return sys_none;
  }
  if (zone == 0) {
    if (onicecount(team) != 6) return sys_none;
    if (t.breakout >= 1 && t.breakout <= 5)
      return phasedsystem(team, t, sys_breakout1 + t.breakout - 1, t.systemphase, old);
    // Value 7 skips the breakout and uses the neutral setting already in zone 0.
    if (t.breakout == 7) return withpuckzone1(team, t, zone, old);
    return sys_none;
  }
  if (zone == 1) return withpuckzone1(team, t, zone, old);
  return withpuckzone2(team, t, zone, old);
}

int32_t withoutzone0(int32_t team, teamai &t) {
  if (onicecount(team) != onicecount(team ^ 1)) return sys_none;
  switch (t.coverage) {
    case 1:
    case 2:
    case 3:
      t.aiflags &= uint8_t(~tf_freeplay);
      t.coveragephase = 1;
      return sys_coverage1 + t.coverage - 1;
    case 4:
      t.coveragephase = 1;
      // With the puck nearer centre than this bound, free play is withdrawn. Deeper, it stays
      // granted and only the support mask is narrowed to bits 3 to 6.
      if (iabs(puckactor->z) < rink.blueline + 720)
        t.aiflags &= uint8_t(~tf_freeplay);
      else
        t.supportmask = 120;
      return sys_coverage4;
    case 5:
      t.aiflags &= uint8_t(~(tf_freeplay | tf_playsallowed));
      t.coveragephase = 1;
      // Any value below 1 counts as not chosen. A found pair therefore stays across calls, while a
      // failed search, which gives -1, is repeated on the next one.
      if (t.shadowown < 1) t.shadowown = chooseshadowown(team);
      if (t.shadowopp < 1) t.shadowopp = chooseshadowopp(team);
      return sys_coverage5;
    default: return sys_none;
  }
}

int32_t withoutzone1(int32_t team, teamai &t) {
  if (onicecount(team) != onicecount(team ^ 1)) return sys_none;
  switch (t.neutraldef) {
    case 1:
      t.neutraldefphase = 1;
      t.aiflags &= uint8_t(~tf_freeplay);
      return sys_neutraldefence1;
    case 2:
      // A negative phase keeps this system out; zero is enough to let it in, unlike the set pieces
      // with the puck, which need at least 1.
      if (t.neutraldefphase < 0) return sys_none;
      t.aiflags &= uint8_t(~tf_freeplay);
      // The left side gives 90, bits 1, 3, 4 and 6; the right gives 116, bits 2, 4, 5 and 6.
      t.chasemask = int16_t(80 + ((t.aiflags & tf_leftside) ? 10 : 36));
      return sys_neutraldefence2;
    case 4:
    case 5:
    case 6: return withoutzone0(team, t);
    default: return sys_none;
  }
}

int32_t withoutpuck(int32_t team, teamai &t, int32_t zone) {
  if (isshorthanded(&teams[size_t(team)])) {
    t.aiflags &= uint8_t(~(tf_freeplay | tf_playsallowed));
    int32_t s = sys_none;
    // With four on the ice the penalty kill setting is ignored and the first kill is used.
    if (onicecount(team) == 4)
      s = sys_penaltykill1;
    else if (t.penaltykill >= 1 && t.penaltykill <= 3)
      s = sys_penaltykill1 + t.penaltykill - 1;
    if (s != sys_none) t.penaltykillphase = 1;
    return s;
  }
  if (zone == 0) return withoutzone0(team, t);
  if (zone == 1) return withoutzone1(team, t);
  if (onicecount(team) != 6) return sys_none;
  if (t.forecheck >= 1 && t.forecheck <= 5) {
    t.forecheckphase = 1;
    bool open = !teampossession(team ^ 1);
    int32_t bound = t.forecheck <= 3 ? -rink.blueline : t.forecheck == 4 ? -(rink.blueline + 720) : 0;
    // Both masks narrow to bits 3 to 6 only while the opponents have possession and the puck is
    // deep enough at their end. Forecheck 4 needs it 720 deeper than 1 to 3 do, and forecheck 5
    // leaves the masks alone.
    if (t.forecheck <= 4 && !open && defencez(team) < bound) t.chasemask = t.supportmask = 120;
    return sys_forecheck1 + t.forecheck - 1;
  }
  if (t.forecheck == 7) return withoutzone1(team, t);
  return sys_none;
}

}  // namespace

void chooseteamtactic(int32_t team) {
  team &= 1;
  teamai &t = teamaiof(team);
  int32_t zone = puckzone(team);
  // Must be read before currentsystem is cleared below; the choosers compare against it to tell a
  // newly chosen set piece from one already running.
  int32_t old = teamsystem(team);
  t.currentsystem = sys_none;
  // Each call starts with both permissions granted and both masks at 126, bits 1 to 6. The
  // choosers then only take away, so a restriction from the previous call does not linger.
  t.aiflags = uint8_t((t.aiflags | tf_freeplay | tf_playsallowed) & ~tf_pairchecked);
  t.chasemask = t.supportmask = 126;
  bool possession = teampossession(team);
  t.currentsystem = possession ? withpuck(team, t, zone, old) : withoutpuck(team, t, zone);
  // These overrides come after the choice so that no chooser can undo them. At skill level 1 or
  // below, free play survives only with possession.
  if (aim.playflags != 0) t.aiflags &= uint8_t(~tf_freeplay);
  if (skilllevel() <= 1) {
    t.aiflags &= uint8_t(~tf_playsallowed);
    if (!possession) t.aiflags &= uint8_t(~tf_freeplay);
  }
}

int32_t chooseshadowown(int32_t team) {
  actor *best = nullptr;
  int32_t bestvalue = 0;
  for (int32_t p = 3; p <= 5; p++) {
    actor *a = findbyplayposition(&teams[size_t(team & 1)], p);
    if (a == nullptr || a->homeposition == 0) continue;
    // Inverts rating 3, so the lowest one wins: ratings 10 and 7 give 6 and 9, and the second
    // skater is picked. Ties go to rating 12, then rating0, then the earlier position.
    int32_t value = 16 - getrating(a, 3);
    bool better = best == nullptr || value > bestvalue ||
                  (value == bestvalue && (getrating(a, 12) > getrating(best, 12) ||
                                          (getrating(a, 12) == getrating(best, 12) && a->rating0 > best->rating0)));
    if (better) best = a, bestvalue = value;
  }
  return best != nullptr ? best->index : -1;
}

int32_t chooseshadowopp(int32_t team) {
  actor *best = nullptr;
  int32_t bestvalue = 0;
  for (int32_t p = 3; p <= 5; p++) {
    actor *a = findbyplayposition(&teams[size_t((team & 1) ^ 1)], p);
    if (a == nullptr || a->homeposition == 0) continue;
    // The opponent with the highest sum of these five ratings is picked; rating 8 breaks a tie,
    // and a full tie keeps the earlier position.
    int32_t value = getrating(a, 2) + getrating(a, 0) + getrating(a, 1) + getrating(a, 5) + getrating(a, 6);
    bool better = best == nullptr || value > bestvalue || (value == bestvalue && getrating(a, 8) > getrating(best, 8));
    if (better) best = a, bestvalue = value;
  }
  return best != nullptr ? best->index : -1;
}

// ---- a change of possession -----------------------------------------------------------

namespace {

bool teamhashumanplayer(int32_t team) {
  for (int32_t i = team * 6; i < team * 6 + 6; i++)
    if (ishuman(&actors[size_t(i)])) return true;
  return false;
}

void setleft(teamai &t, bool left) {
  if (left)
    t.aiflags |= tf_leftside;
  else
    t.aiflags &= uint8_t(~tf_leftside);
}

}  // namespace

// Advances the phase of the team's current system for a new holder. It is also called from the
// choosers through phasedsystem and neutral1, so it must not itself choose a system.
void possessionchange(actor *holder) {
  if (holder == nullptr || holder->index >= playercount) return;
  int32_t team = teamof(holder);
  teamai &t = teamaiof(team);
  // 1. The return-pass wish.
  const passrequest &pass = passreq();
  if ((pass.state & ps_armed) && (pass.state & ps_returnpass) && !teamhashumanplayer(team)) {
    actor *passer = playerat(pass.passer);
    if (passer != nullptr) {
      if (animlocked(passer)) {
        passrequestopen(passer, 0);
      } else if (t.teamaiplay == 4 && t.playactor2 == holder->index) {
        actor *p = playerat(t.playactor);
        actor *last = playerat(aim.lastman[size_t(team ^ 1)]);
        // True while the play's first actor has not yet passed the other team's lastman entry in
        // the direction of attack; the comparison flips with that direction.
        if (p != nullptr && last != nullptr && (attackspositive(p) ? p->z < last->z : p->z >= last->z))
          passrequestopen(passer, 0);
      }
    }
  }
  // 2.
  t.zonetimestamp = mstate.secondsleft;
  int32_t s = teamsystem(team);
  int32_t pos = holder->homeposition;
  // 3.
  if (holder->position == 0) {
    if (s >= sys_breakout1 && s <= sys_breakout5 && t.systemphase > 1) {
      t.systemphase = -1;
      return;
    }
  }
  // A reference, so each assignment below changes the team's state directly. Throughout the tables
  // -2 ends the set piece, as the choosers give no system for a phase below 1.
  int16_t &op = t.offencephase;
  if (s == sys_offence4) {
    switch (op) {
      case 0:
        switch (pos) {
          case 1: op = 1, setleft(t, true); break;
          case 2: op = 1, setleft(t, false); break;
          case 3: op = 1, setleft(t, true); break;
          case 4: op = 3; break;
          case 5: op = 1, setleft(t, false); break;
          case 6: {
            const actor &p = *puckactor;
            int32_t px = p.x + (p.vx >> 12);
            if (attacksplusteam(team)) px = -px;
            op = 1;
            setleft(t, px > 0);
            break;
          }
          default: break;
        }
        break;
      case 1:
      case 2: op = int16_t(pos == 4 ? 3 : -2); break;
      case 3:
      case 4: op = -2; break;
      default: break;
    }
    return;
  }
  if (s == sys_neutral1) {
    // Phase 0 has no transition here; neutral1 starts the play itself because it also checks where
    // the puck is.
    int16_t &np = t.neutralphase;
    if (np == 1 || np == 2)
      np = int16_t(pos >= 3 && pos <= 5 ? 3 : -2);
    else if (np == 3)
      np = -2;
    return;
  }
  int16_t &sp = t.systemphase;
  if (s == sys_breakout1 || s == sys_breakout2) {
    // The start depends on who holds: a defenceman, position 1 or 2, goes straight to phase 2,
    // anyone else to phase 1. From phase 1 a pass back to a defenceman gives 2, and the next
    // change ends it with -2.
    if (sp == 0 || sp == 1)
      sp = int16_t(pos == 1 || pos == 2 ? 2 : 1);
    else if (sp == 2 || sp == 4)
      sp = -2;
    else if (sp == 3)
      sp = int16_t(pos == 1 || pos == 2 ? 4 : -2);
    return;
  }
  if (s >= sys_breakout3 && s <= sys_breakout5) {
    if (sp == 0 || sp == 1) {
      if (pos == 1 || pos == 2) {
        sp = 2;
        // The defenceman who takes the puck sets the side: position 1 left, position 2 right.
        setleft(t, pos == 1);
      } else {
        sp = 1;
      }
    } else if (s == sys_breakout5) {
      if (sp == 2 || sp == 3) sp = -2;
    } else if (sp == 2 || sp == 4 || sp == 5) {
      sp = -2;
    } else if (sp == 3) {
      // From phase 3, breakouts 3 and 4 continue only if the centre takes the puck; breakout 5 has
      // already ended above.
      sp = int16_t(pos == 4 ? 4 : -2);
    }
  }
}
