// The simulation tick.
#include "engine/matchtick.h"

#include "ai/carrier.h"
#include "ai/positions.h"
#include "ai/teamai.h"
#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/animevt.h"
#include "engine/checks.h"
#include "engine/contact.h"
#include "engine/fight.h"
#include "engine/flow.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/human.h"
#include "engine/lines.h"
#include "engine/matchdrv.h"
#include "engine/pairgeom.h"
#include "engine/pass.h"
#include "engine/penalty.h"
#include "engine/puck.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "engine/setupcmd.h"
#include "engine/shoot.h"
#include "engine/skate.h"
#include "engine/staterng.h"
#include "events/evhooks.h"
#include "present/director.h"
#include "timer.h"

namespace {

// Advances the match by one tick, from the flow and the clock through penalties and line changes
// to the movement of the figures and the rule checks. matchtick fixes the order; updatefigures
// does the bulk of the work in separate passes over the actors. Its first pass leaves each team's
// goalie and nearest skater in teams, which must be complete before the team AI runs, and only the
// last pass steps the actors. The stages pass results to each other through mstate, teams, actors
// and motions, so moving one changes what the later ones read.
constexpr int32_t flowpenalties = 14;  // the flow state of players going to and from the box

bool clockrunning() { return mstate.secondsleft != 0 || mstate.subticks != 0; }

}  // namespace

int32_t insidetick = 0;

void matchtick() {
  insidetick = 1;
  if (mstate.settle < 20) mstate.settle++;
  // The end word does not cut the tick short; playmatch tests it only between frames, so ticks
  // already waiting in this frame still run.
  if (flowupdate() != 0) mstate.endword = 2;
  directorupdate(timerticks.load());
  clearcontacts();
  controlassign();
  clearmotionflags();
  // A hold costs one clock step: the tick that finds it set skips clocktick and clears it, and the
  // next tick of live play counts again.
  if (playstopped() || mstate.clockhold != 0)
    mstate.clockhold = 0;
  else
    clocktick();
  // After this, playerdist and playerangle keep their first answer for a pair until the next
  // clear, even if the actors have moved since. It must come before the carrier's decision, or
  // that would read the last tick's distances.
  playerpaircacheclear();
  actor *holder = puckholder();
  if (holder != nullptr && holder->index < playercount) carrierdecision(holder);
  ticksupport();
  fightupdate();
  checkpenaltyshotpuck();
  updatefigures();
  clearlinechangemarkers();
  icingcheck();
  offsidecheck();
  if (optionsword() & opt_twolinepass) redlinecheck();
  if (indrill()) drilltick();
  if (mstate.endmark == 0) decodesetupcommands();
  penaltytick();
  insidetick = 0;
}

void penaltytickwrap() {
  delayedpenaltytick();
  manpowertick();
}

void ticksupport() {
  penaltytickwrap();
  applylinechanges();
  shotmetertick();
  // Reached when both time fields are zero while play is still live; the test on playstopped keeps
  // the call from repeating during the stoppage.
  if (!playstopped() && !clockrunning()) callpenalty(puckactor, 1, 0);
  // Both calls run only on ticks that carry the second-passed flag, and both wait while a goalie
  // change is pending.
  if (goaliechangepending() == 0 && (mstate.playflags[2] & pf_secondpassed)) {
    autopullgoalie();
    benchrecovery();
  }
}

void clearmotionflags() {
  for (int32_t i = 0; i < animatedcount; i++) {
    if (actors[size_t(i)].active == 0) continue;
    // The two contact events and the figure's posed-this-tick mark.
    motions[size_t(i)].flags &= ~(mf_boardcontact | mf_netcontact | mf_posed);
  }
}

void updatefigures() {
  controlstart();
  passsearchflag = 0;
  chosenreceiver = -1;
  advancegameclock(clockstep);
  tracksituation();

  actor &puck = *puckactor;
  actor &referee = *refereeactor;
  uint8_t refstate = currentstate(&referee);
  // Worked out afresh each tick as 1 or 0, and a single failed condition makes it 0. The low five
  // bits of flowword hold the flow state.
  mstate.stoppageskate = playstopped() && (mstate.playflags[2] & 0x01) == 0 && (mstate.flowword & 0x1F) != flowpenalties &&
                                 refstate != bs_rcallpen && refstate != bs_rpointgoal && flowstoppagebit() == 0 &&
                                 (puck.flags2 & af2_frozen) == 0
                             ? 1
                             : 0;

  // The distance starts high so that a real one replaces it; nearestactor stays -1 when no skater
  // qualifies.
  for (matchteam &t : teams) {
    t.goalieactor = -1;
    t.nearestdist = 65535;
    t.nearestactor = -1;
  }
  puckincrease(&puck);

  for (int32_t i = 0; i < playercount; i++) {
    actor &a = actors[size_t(i)];
    if (a.active == 0) continue;
    matchteam &team = actorteam(&a);
    a.puckdist = playerdist(&a, &puck);
    a.puckangle = playerangle(&a, &puck);
    if (a.position == 0) {
      team.goalieactor = int16_t(i);
      a.creaseinvaded = int8_t(skaterincrease(&a, (a.flags & af_attackplus) ? 1 : 0));
      // Roster slots 18 and 19 are the goalies, so 37 minus the slot names the other one: 18 gives
      // 19 and 19 gives 18. Playback is left out, so a replayed tick notes no change.
      if (!playstopped() && clockrunning() && (mstate.playflags[2] & pf_secondpassed) && replayplayback == 0 &&
          team.goalieslot >= 0 && a.rosterslot >= 18 && a.rosterslot < 20) {
        int32_t side = a.ownteam;
        // A goalie who has not played yet: byte 9 of his statistics line.
        if (gdget8(statline(side, a.rosterslot) + 9) == 0) notegoaliechange(a.rosterslot, 37 - a.rosterslot, side);
      }
    } else {
      bool onice = (a.flags & af_absent) == 0 && (a.flags & af_nosteer) == 0;
      // Absent and unsteered skaters cannot be nearest. The strict comparison leaves a tie with
      // the lower index.
      if (onice && a.puckdist < team.nearestdist) {
        team.nearestdist = a.puckdist;
        team.nearestactor = int16_t(i);
      }
      if (a.position > 0 && (a.flags2 & af2_frozen) == 0) updatecreaseflag(&a);
    }
  }

  // Runs once both teams' goalie and nearest skater are known and before the last pass moves
  // anyone, so the AI sees all players at the same moment.
  teamaitick();
  referee.puckdist = playerdist(&referee, &puck);
  referee.puckangle = playerangle(&referee, &puck);

  for (int32_t i = 0; i < animatedcount; i++) {
    actor &a = actors[size_t(i)];
    if (a.active == 0) continue;
    // Dropped here and not in clearmotionflags, so a contact of the last tick can still be read up
    // to this point.
    motions[size_t(i)].flags &= ~mf_contact;
    cornerflag(&a);
    creaseareaflag(&a);
    netareaflag(&a);
  }

  // Actors step in index order, so a later one that reads positions directly sees the earlier ones
  // already moved. The previous values are stored before the actor's own step.
  for (int32_t i = 0; i < actorcount; i++) {
    actor &a = actors[size_t(i)];
    if (a.active == 0) continue;
    a.prevfx = a.fx;
    a.prevfy = a.fy;
    a.prevfz = a.fz;
    a.prevfvx = a.fvx;
    a.prevfvz = a.fvz;
    a.prevfacing = float(a.facing);
    if (a.position < 0 && i != refindex) {
      // The nets and an empty place run no handler.
      if (playstopped() && (i == net14index || i == net15index)) netstep(&a);
      continue;
    }
    if (a.countdown > 0) a.countdown--;
    if (a.countdown8 > 0) a.countdown8--;
    // Zero means no deadline; one equal to the clock survives until the clock has gone past it.
    if (a.deadline > 0 && a.deadline < mstate.gameclock) a.deadline = 0;
    if (a.position > 0) updatezoneflags(&a);
    // The bit lasts for one tick and has to be set again by whatever wants it.
    objectiveplanbits(&a) &= uint8_t(~op_facingtarget);
    if (a.controller >= 0) {
      controlinput(a.controller);
      controlupdate(&a, a.controller);
    } else {
      clearhumanscratch();
    }
    if (i == puckindex) {
      // The puck has three cases: held by the referee, carried by a player, or loose. Only the
      // loose puck goes through collideactor; a held one is placed by attachpuck.
      actor *h = puckholder();
      if (h == refereeactor) {
        fliprate(&a) = 0;  // the puck in his hand does not spin
        attachpuck();
      } else if (h != nullptr && h->index < playercount) {
        attachpuck();
        // The carried puck moves as its holder does.
        a.speed = h->speed;
        a.heading = h->heading;
      } else {
        collideactor(&a);  // the loose puck's clamps and motion step
      }
      puckcontactstep(&a);
      updatepuck();
    } else if (i == net14index || i == net15index) {
      if (playstopped()) netstep(&a);
    } else {
      // The referee takes this path with the players, since only the puck and the nets are split
      // off above.
      skatestep(&a);
      actoranimtick(&a);
      fatigue(&a);
    }
    if (!playstopped()) actormotion(&a).flags &= ~mf_stoppage;
    // Handlers run after the actor's own movement, so they see this tick's position.
    runstatehandlers(&a);
  }
}

void drilltick() {
  if (playstopped()) return;
  // The three condition words lie at offsets 8, 10 and 12, so the record needs at least 14 bytes.
  if (currentdrill == nullptr || currentdrillsize < 14) return;
  int32_t kind = mstate.lastcall;
  int32_t side = mstate.lastcallside;
  int32_t last = mstate.lasttoucher;
  // A negative last toucher belongs to neither side, so no whistle condition can hold.
  bool home = last >= 0 && last < 6;
  bool away = last >= 6 && last < playercount;
  int32_t z = puckactor->z;
  int32_t b = rink.blueline;
  for (int32_t w = 0; w < 3; w++) {
    uint32_t word = get16le(currentdrill + 8 + 2 * w);
    bool counted = false;
    bool infraction = ((word & 0x001) && (kind == 1 || kind == 2)) ||
                      ((word & 0x002) && (kind == 4 || kind == 5 || kind == 6 || (kind >= 8 && kind <= 13))) ||
                      ((word & 0x004) && kind == 7 && side != 0) || ((word & 0x008) && kind == 7 && side == 1);
    if (infraction) {
      mstate.drillcounts[size_t(w)]++;
      counted = true;
    }
    // The home limits on z rise through -b, 0 and b, and the away limits mirror them. With b =
    // 100, bit 0x040 and a last touch by home, z = -50 whistles and z = -150 does not.
    bool whistle = ((word & 0x010) && home) || ((word & 0x020) && away) || ((word & 0x040) && home && z > -b) ||
                   ((word & 0x080) && away && z < b) || ((word & 0x100) && home && z > 0) ||
                   ((word & 0x200) && away && z < 0) || ((word & 0x400) && home && z > b) ||
                   ((word & 0x800) && away && z < -b);
    if (whistle) {
      callpenalty(puckactor, 3, 0);
      mstate.drillcounts[size_t(w)]++;
      counted = true;
    }
    // The first word that counts ends the scan, so an earlier word takes precedence over a later
    // one in the same tick.
    if (counted) break;
  }
}
