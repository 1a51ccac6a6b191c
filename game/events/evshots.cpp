// The shot, save and goal hooks.
#include "events/evshots.h"

#include <array>
#include <cmath>
#include <initializer_list>

#include "data/gamestats.h"
#include "data/userstats.h"
#include "events/announcer.h"
#include "events/crowdcue.h"
#include "events/evhooks.h"
#include "events/gsndstream.h"
#include "events/pbp.h"
#include "events/pbpzones.h"
#include "events/rinkspeech.h"
#include "events/statline.h"
#include "events/swing.h"

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "engine/shoot.h"
#include "engine/staterng.h"
#include "timer.h"

// Follows a shot from its release through the save or the goal to the signal, the review and the
// shootout, feeding commentary, crowd, highlights and statistics. evshot leaves the shot's place
// and speed class in evstate; evshotresult and evgoal read them back, together with the times of
// the last post hit, puck gain and big rush. evgoal then works out scorer and assists and stores
// them in evgoalrec and in the goal credits, which evgoalsignal needs, so the signal must come
// after the goal. In a replay parts of the presentation still run, while the game and user
// statistics are left alone.
evgoalrecord evgoalrec = {-1, -1, -1, 0, 0, evnever, {{6, 6}}};

namespace {

// Swing kinds of these hooks.
enum : int32_t { sw_shotstopped = 0, sw_goal = 2, sw_disallowed = 32 };
// Crowd cues.
enum : int32_t { cue_boo1 = 1, cue_boo2 = 2, cue_oh1 = 4, cue_oh2 = 5, cue_cheer3 = 9, cue_cheer5 = 10,
                 cue_homegoal = 11, cue_gain = 16, cue_homeshot = 17 };
constexpr int32_t directorgoal = 9;  // the audio director's goal request
constexpr int32_t organhorn = 1;     // the organ's goal horn
constexpr int32_t saidannouncement = 6;

constexpr float slowshot = 100.0f;      // at most this fast: the low, slow classes
constexpr float hardshot = 175.0f;      // from this fast: the hardest class
constexpr float lowpuck = 32.0f;        // a puck no higher than this is a low shot
constexpr float slowgoal = 20.0f;       // a goal this slow trickled in
constexpr int32_t shotzone = 1440;      // beyond the blue line, the near part of the zone
constexpr int32_t closerange = 1200;    // a shot from closer than this to the net
constexpr int32_t strongrating = 25;
constexpr int32_t offsetnear = 240, offsetmid = 480, offsetfar = 720;

// Both conditions count: a pending faceoff is not running play even if no stoppage is marked.
bool playrunning() { return !playstopped() && faceoffpending() == 0; }
bool replaying() { return replayplayback != 0; }
bool puckfrozen() { return currentstate(puckactor) == bs_pcupcontrol; }
int32_t teamof(const actor *a) { return a->ownteam & 1; }
bool plusward(const actor *a) { return (a->flags & af_attackplus) != 0; }
int32_t direction(const actor *a) { return plusward(a) ? 1 : 0; }
// Team 0 attacks the plus end until the ends are switched, and team 1 is the reverse; with
// switched ends, team 1 gives true.
bool teamplusward(int32_t team) { return (team == 0) != ((mstate.playflags[0] & pf_endsswitched) != 0); }
// A coordinate along the rink, seen from the end the actor attacks.
float alongfor(const actor *a, float z) { return plusward(a) ? z : -z; }
int32_t intensity() { return pbpintensity(pbpsituation); }
// Guards only against null; callers check the index range before they form the pointer.
int32_t nameof(const actor *a) { return a != nullptr ? pbpplayername(a) : -1; }
int32_t slotname(int32_t team, int32_t slot) { return slot >= 0 && slot < 20 ? pbprostername(team, slot) : -1; }
bool validslot(int32_t slot) { return slot >= 0 && slot < gs_linecount; }
bool skaterslot(int32_t slot) { return slot >= 0 && slot < 18; }

// The evnever test comes first so that the marker is never used in the subtraction. The reach
// itself is excluded: with a reach of 100, 99 ticks ago is recent and 100 is not.
bool recent(int32_t then, int32_t reach) { return then != evnever && mstate.gameclock - then < reach; }

// The active player of a team in a roster slot, null when none is on the ice.
actor *slotactor(int32_t team, int32_t slot) {
  // An invalid slot, such as -1 for no scorer, gives null, so callers need not check it
  // themselves.
  if (!validslot(slot)) return nullptr;
  for (int32_t i = team * 6; i < team * 6 + 6; i++) {
    actor &a = actors[size_t(i)];
    if (a.active != 0 && a.rosterslot == slot) return &a;
  }
  return nullptr;
}

// The user slot the recorders take for a team's roster slot.
int32_t userof(int32_t team, int32_t slot) {
  const actor *a = slotactor(team, slot);
  // A player who is not on the ice yields -1 for team 0 and -2 for team 1, so the recorders still
  // learn the side.
  return a != nullptr ? statplayerindex(a) : (team == 0 ? -1 : -2);
}

// The player of a team in a goalie's slot (18 or above), null when none.
actor *goalieof(int32_t team) {
  for (int32_t i = team * 6; i < team * 6 + 6; i++) {
    actor &a = actors[size_t(i)];
    if (a.active != 0 && a.rosterslot >= 18 && a.rosterslot < 20) return &a;
  }
  return nullptr;
}

// The distance of a point from the goal-line point of the net the actor attacks.
int32_t tonet(const actor *a, float x, float z) {
  // The net sits at the plus or minus goal line depending on the attack direction. Height is left
  // out, and the result is cut to a whole number.
  const float gz = plusward(a) ? float(rink.goalline) : -float(rink.goalline);
  return int32_t(std::sqrt(x * x + (z - gz) * (z - gz)));
}

// Goalie of record: the goalie each team has in net (or had, while it is
// pulled) gets the mark, his partner loses it.
void markgoaliesofrecord() {
  for (int32_t team = 0; team < 2; team++) {
    // Both goalie slots are written for both teams, so an older mark cannot survive beside the new
    // one.
    const int32_t now = goalierosterslot(team);
    for (int32_t slot = 18; slot < 20; slot++) gdput8(evline(team, slot) + gs_goalieofrecord, slot == now ? 1 : 0);
  }
}

// Moves the tying or go-ahead mark of the skaters' lines to the scorer.
void movemark(uint8_t mark, int32_t team, int32_t scorer) {
  // The mark is cleared from all 36 skater lines before it is set, so at most one skater in the
  // game holds it. The scorer has to be a skater: the sweep does not reach goalie lines, and a
  // mark put there would stay. evgoal calls this only for skater slots.
  for (int32_t t = 0; t < 2; t++)
    for (int32_t slot = 0; slot < 18; slot++) {
      const int32_t at = evline(t, slot) + pl_marks;
      gdput8(at, uint8_t(gdget8(at) & ~mark));
    }
  const int32_t at = evline(team, scorer) + pl_marks;
  gdput8(at, uint8_t(gdget8(at) | mark));
}

}  // namespace

// Equal counts of 6 and 6 mean that no side counts as short-handed until a goal records the real
// numbers.
void evshotsreset() { evgoalrec = {-1, -1, -1, 0, 0, evnever, {{6, 6}}}; }

// ---- the shot ----------------------------------------------------------------------

void evshot(actor *shooter) {
  // Nothing below may run for a frozen puck or stopped play, or it would overwrite the place and
  // speed kept for the last real shot.
  if (shooter == nullptr || !playrunning() || puckfrozen()) return;
  int32_t kind;
  if ((shotstep(shooter) & st_onetimer) != 0) {
    // These values are bits: 17 is the one-timer's 1 together with 16, the same bit a low puck
    // sets below.
    kind = possession.releasekind == rk_deflected ? 17 : 1;
  } else {
    // Only a shot that is no one-timer is sorted by shotkindcopy; a value not listed counts as 1.
    switch (shotkindcopy) {
      case 1: kind = 3; break;
      case 2: kind = 5; break;
      case 4: kind = 260; break;
      case 5: kind = 258; break;
      case 6: kind = 256; break;
      default: kind = 1; break;
    }
  }
  const bool excited = rinkspeech.excitement == 2;
  // Adds bit 2 to whichever kind was chosen; a 1 becomes 3, and a 3 stays as it is.
  if (excited) kind |= 2;
  const float speed = puckactor->speed;
  int32_t height, pace;
  // Exactly 100 is still slow, and exactly 175 is already in the hardest class: 100 gives pace 2,
  // 174 gives 1 and 175 gives 5.
  if (speed <= slowshot) {
    height = 1;
    pace = 2;
    // Kept beyond this call, because evshotresult and evgoal add a remark bit for a slow shot.
    evstate.slowshot = 1;
  } else {
    height = 2;
    pace = speed < hardshot ? 1 : 5;
    evstate.slowshot = 0;
  }
  if (recent(evstate.lastposthit, reboundreach)) {
    // A shot soon after a post hit loses its other kinds unless the commentary is excited: kind 5
    // becomes plain 8, but when excited it is 7 and ends as 15. The low-puck test is skipped in
    // both cases.
    kind = excited ? kind | 8 : 8;
  } else if (puckactor->fy <= lowpuck) {
    kind |= 16;
    // A low puck is sent with height 2 even when the slow class had chosen 1.
    height = 2;
  }
  // Stored before the zone test below, so a long shot from the shooter's own end also has a place
  // for evshotresult to measure from.
  evstate.lastshotx = int16_t(puckactor->fx);
  evstate.lastshotz = int16_t(puckactor->fz);
  const int32_t area = pbpclassifyshot(direction(shooter), int32_t(puckactor->fx), int32_t(puckactor->fz));
  const float along = alongfor(shooter, shooter->fz);
  const float blue = float(rink.blueline);
  // Seen in the direction of attack, minus blue is the shooter's own blue line; a shot from behind
  // it gets no event.
  if (along >= -blue) pbppost(1, {nameof(shooter), height, pace, kind, area});
  const int32_t offset = int32_t(std::fabs(float(shotaimx)));
  // Aim between 240 and 479 off the middle draws a gasp from the crowd. Which one depends on
  // whether the shooter is within 1440 beyond the attacking blue line.
  if (offset >= offsetnear && offset < offsetmid)
    evhookdo.crowdcue(along > blue && along <= blue + float(shotzone) ? cue_oh1 : cue_oh2);
}

void evshotcount(actor *shooter) {
  if (shooter == nullptr || replaying()) return;
  const int32_t team = teamof(shooter);
  // Completed one-timers can only catch up with attempts: 3 attempts and 2 shots become 3 and 3,
  // and a further call then changes nothing.
  if (evteamget(team, te_onetimerattempts) > evteamget(team, te_onetimershots)) evteamadd(team, te_onetimershots, 1);
}

void evshotanim(actor *a) {
  if (a == nullptr || a->index >= playercount) return;
  // The cue needs only a player of team 0; the event below also asks that he is the current
  // shooter, that play is live and that he has not yet reached the attacking blue line.
  if (teamof(a) == 0) evhookdo.crowdcue(cue_homeshot);
  if (shotshooter == int8_t(a->index) && alongfor(a, a->fz) < float(rink.blueline) && !playstopped())
    pbppost(547, {intensity(), 1, 32, nameof(a)});
}

void evshotanimnoop() {}

// Despite the name this one acts: it passes the actor on to the crowd's receive cue.
void evnoopshot(actor *a) { crowdreceivecue(a); }

void evdeflection(actor *a) {
  // The sound comes first and is played even when no actor is given or play has stopped.
  evhookdo.playsfxat(18, puckactor->fx, puckactor->fz);
  if (a == nullptr || !playrunning()) return;
  // Index 2 selects the code 16 in the table of evpuckoutcome.
  evpuckoutcome(a, 2);
}

void evpuckoutcome(actor *a, int32_t index) {
  constexpr std::array<int32_t, 3> outcomes = {1, 8, 16};
  if (a == nullptr || index < 0 || index > 2) return;
  pbppost(19, {-1, nameof(a), intensity(), outcomes[size_t(index)], -1, pbpteamword(teamof(a))});
}

void evpostshot() {
  if (playstopped()) return;
  // This time is what turns a following shot, save or goal into a rebound for evshot, evshotresult
  // and evgoal. It is kept even when no valid last toucher is found below.
  evstate.lastposthit = mstate.gameclock;
  evhookdo.crowdcue(cue_oh2);
  // Set ahead of the posts, whose intensity is computed from it.
  pbpsituation = 0x1001;
  const int32_t t = mstate.lasttoucher;
  if (t < 0 || t >= playercount) return;
  const actor *p = &actors[size_t(t)];
  const int32_t team = teamof(p);
  // True when the puck is at the end the last toucher attacks, so the post hit was his own
  // attempt: he is named and his team goes last. At the other end he stays unnamed and his team
  // moves to the fifth value.
  if (plusward(p) == (puckactor->fz > 0.0f))
    pbppost(19, {nameof(p), -1, intensity(), 8, -1, pbpteamword(team)});
  else
    pbppost(19, {-1, -1, intensity(), 8, pbpteamword(team), -1});
}

// ---- the shot's result ---------------------------------------------------------------

void evshotresult(actor *shooter, int32_t goal) {
  if (shooter == nullptr || shooter->index >= playercount) return;
  const int32_t team = teamof(shooter), other = 1 - team;
  const bool stopped = goal == 0;
  // 1. A breakaway of someone else is over.
  if (evstate.breakaway != 0 && evstate.breakawayplayer != int8_t(shooter->index)) {
    // Cleared before the remark bits, the highlight test and evgoal read it, or this shooter would
    // get another player's breakaway.
    evstate.breakaway = 0;
    evstate.breakawayplayer = -1;
  }
  const float blue = float(rink.blueline);
  // Uses the puck's place when the shot left, not where it is now, turned so that larger means
  // nearer the attacked net.
  const float from = alongfor(shooter, float(evstate.lastshotz));
  // 2. The crowd answers a save.
  if (stopped) {
    if (team == 0) {
      // With team 0 shooting, the reaction depends on distance: past the blue line, within 1440
      // before it, or farther back. Only the first case sets closeshot, which later adds bit 0x10;
      // evgoal clears it.
      if (from > blue) {
        evhookdo.crowdcue(cue_cheer3);
        evstate.closeshot = 1;
      } else if (from > blue - float(shotzone)) {
        evhookdo.crowdcue(cue_oh1);
      } else {
        evhookdo.crowdcue(cue_oh2);
        evhookdo.crowdcue(cue_gain);
      }
    } else {
      // Here team 1 shot and team 0 made the save; a stopped penalty shot gets a cheer of its own.
      evhookdo.crowdcue(mstate.penaltyshot != 0 ? cue_cheer5 : cue_cheer3);
    }
    swingadd(sw_shotstopped, team);
  }
  // 3. The goalie he shot at; 4. a goal's highlight.
  actor *goalie = goalieof(other);
  // The goalie may be off the ice; -1 then stands for him in the highlight requests.
  const int32_t goalieindex = goalie != nullptr ? goalie->index : -1;
  if (!stopped && evhookdo.requestreplay != nullptr)
    evhookdo.requestreplay(4, mstate.gameclock, shooter->index, goalieindex, puckactor->x, puckactor->z);
  // 5. The commentary's remark bits.
  int32_t c = evteamget(team, te_shots) >= evteamget(other, te_shots) ? 1 : 2;
  // The gain has to be by the shooting team and recent; it adds bit 4 and a further crowd cue.
  if (evstate.lastgainteam == team && recent(evstate.lastgaintime, gainreach)) {
    c |= 4;
    evhookdo.crowdcue(cue_gain);
  }
  if (evstate.slowshot != 0 || evstate.closeshot != 0) c |= 0x10;
  if (evstate.breakaway != 0) c |= 0x20;
  // Either rating is enough: the shooter's, or the goalie's if there is one, above 25.
  const bool strong = getrating(shooter, 0) > strongrating || (goalie != nullptr && getrating(goalie, 0) > strongrating);
  if (recent(evstate.lastbigrush, gainreach) || tonet(shooter, float(evstate.lastshotx), float(evstate.lastshotz)) < closerange ||
      strong) {
    c |= 0x40;
    // The rush is used up, so it cannot also mark the next shot as a big chance.
    evstate.lastbigrush = evnever;
  }
  // Kept apart from the remark bits in c because it is also a reason for a highlight; it joins
  // them as 8 only in event 331.
  const bool postrecent = recent(evstate.lastposthit, reboundreach);
  // 6. A save worth a highlight.
  if (stopped && (evstate.breakaway != 0 || (c & 0x40) != 0 || postrecent) && evhookdo.requestreplay != nullptr)
    evhookdo.requestreplay(1, mstate.gameclock, shooter->index, goalieindex, puckactor->x, puckactor->z);
  // 7. The remark, now and then.
  if (!replaying() && pbpenabled() != 0 && stopped && periodbucket() != 0) pbppost(331, {c | (postrecent ? 8 : 0)});
  if (!replaying()) {
    // 8. The shot counts on goal, outside the shootout.
    const int32_t goalieslot = goalie != nullptr ? goalie->rosterslot : goalierosterslot(other);
    if (!inshootout()) {
      // All periods from 3 on share the last counter, and a negative period counts as 0, so the
      // addition to te_periodshots stays within four fields.
      const int32_t period = mstate.period < 3 ? (mstate.period < 0 ? 0 : mstate.period) : 3;
      evteambyteadd(team, te_periodshots + period, 1);
      evteamadd(team, te_shots, 1);
      // A goalie who shoots adds to the team's shots but has no skater line for his own.
      if (skaterslot(shooter->rosterslot)) evlineadd8(team, shooter->rosterslot, pl_shots, 1);
      // If no goalie is on the ice, the shot is charged to the slot goalierosterslot gives for
      // that team.
      evlineadd16(other, goalieslot, pl_shotsfaced, 1);
    }
    // 9. The users' records.
    const int32_t goalieuser = goalie != nullptr ? statplayerindex(goalie) : (other == 0 ? -1 : -2);
    // Outside the shootout test on purpose of scope: the users' records count shootout attempts
    // too, while the game's shot totals above do not.
    statsaddshotfaced(goalieuser);
    if (stopped) statsaddsave(goalieuser);
    statsaddshot(statplayerindex(shooter));
  }
  // 10. The kind of save.
  if (stopped) {
    // The aim decides the kind of save: 240..479 off the middle sends 2, 480..719 sends 4, and
    // anything else posts nothing.
    const int32_t offset = int32_t(std::fabs(float(shotaimx)));
    if (offset >= offsetnear && offset < offsetmid)
      pbppost(19, {nameof(shooter), -1, intensity(), 2, pbpteamword(team), -1});
    else if (offset >= offsetmid && offset < offsetfar)
      pbppost(19, {nameof(shooter), -1, intensity(), 4, pbpteamword(team), -1});
  }
}

// ---- the goal ------------------------------------------------------------------------

void evgoal(int32_t counts, int32_t reviewed) {
  // 1. The goal's moment.
  pbpsetexcitement(2);
  // A reviewed goal keeps the numbers taken when the puck went in, because the teams on the ice
  // may have changed by the time of the ruling.
  if (reviewed == 0) {
    evgoalrec.onice = {int32_t(teams[0].onice), int32_t(teams[1].onice)};
  }
  const int32_t team = lastscoringside() & 1, other = 1 - team;
  // Old credits are wiped here and in the engine, so a goal without a valid toucher cannot show
  // the previous scorer.
  evgoalrec.scorer = evgoalrec.assist1 = evgoalrec.assist2 = -1;
  evgoalrec.flags = 0;
  evgoalrec.team = team;
  for (int32_t n = 0; n < 3; n++) setgoalcredit(n, -1);
  // Two conditions are in use from here on: counts alone raises the score, even in a replay,
  // whereas count also requires that no replay runs and guards the statistics.
  const bool count = counts != 0 && !replaying();
  // 2. The scoring team: swing, director, organ.
  swingadd(sw_goal, team);
  evhookdo.audiorequest(directorgoal, 0);
  if (!indrill()) evhookdo.organplaycue(organhorn);
  // 3. A goal that breaks a tie.
  const bool tiedbefore = teams[0].goals == teams[1].goals;
  // The tie is read before the score goes up. The goalies of record are marked on a goal that
  // breaks a tie and again on one that makes it level.
  if (tiedbefore && counts != 0) {
    if (count) markgoaliesofrecord();
    pbpsituation = team == 0 ? 0x1001 : 0x1000;
  }
  // 4. The score.
  if (counts != 0) {
    teams[size_t(team)].goals++;
    if (count) {
      evteamadd(team, te_goals, 1);
      evteamadd(other, te_goalsagainst, 1);
      // The flashes, the goal light and the home crowd are for team 0; the horn is armed for
      // whichever team scored.
      if (team == 0) {
        evhookdo.setflashrate(goalflashrate);
        // The light of the scoring team's end number, from the timer count.
        if (evhookdo.goallight != nullptr) evhookdo.goallight(team, timerticks.load());
      }
      evhookdo.armteamhorn(team);
      if (team == 0) evhookdo.crowdcue(cue_homegoal);
    }
  }
  // 5. A goal that ties it.
  if (count && teams[0].goals == teams[1].goals) markgoaliesofrecord();
  // 6. The goal's flags, by the skaters when it went in.
  int32_t flags = 0;
  // Bit 2 is a goal with fewer men and bit 1 a goal with more, so both can never be set together;
  // four against five gives 2. Bit 4, the pulled goalie, is independent of them.
  if (evgoalrec.onice[team] < evgoalrec.onice[other]) flags |= 2;
  if (evgoalrec.onice[team] > evgoalrec.onice[other]) flags |= 1;
  if (goaliepulled(other)) flags |= 4;
  evgoalrec.flags = flags;
  // 7. The credit: the scoring team's last toucher, then its two before.
  const matchteam &t = teams[size_t(team)];
  // The newest toucher of the scoring team is the scorer; an invalid slot leaves the goal without
  // one.
  const int32_t scorer = validslot(t.touchers[0]) ? t.touchers[0] : -1;
  int32_t assists[2] = {-1, -1};
  if (scorer >= 0) {
    int32_t k = 0;
    // Walks back through the older touchers, skipping the scorer and a repeated assistant.
    // Touchers 7, 7, 12, 12, 9 would give scorer 7 with assists 12 and 9. While no assist is
    // found, assists[0] is -1 and matches no valid slot.
    for (size_t n = 1; n < t.touchers.size() && k < 2; n++)
      if (validslot(t.touchers[n]) && t.touchers[n] != scorer && t.touchers[n] != assists[0]) assists[k++] = t.touchers[n];
  }
  evgoalrec.scorer = scorer;
  evgoalrec.assist1 = assists[0];
  evgoalrec.assist2 = assists[1];
  // evgoalsignal takes its names from these credits, not from evgoalrec.
  setgoalcredit(0, scorer);
  setgoalcredit(1, assists[0]);
  setgoalcredit(2, assists[1]);
  int32_t detail = (flags & 2) != 0 ? 8 : 4;
  const int32_t scoreruser = userof(team, scorer);
  if (count && scorer >= 0) {
    if (skaterslot(scorer)) {
      evlineadd8(team, scorer, pl_goals, 1);
      // Read after the increment and compared for equality, so the third goal sets the bit and a
      // fourth does not.
      if (gdget8(evline(team, scorer) + pl_goals) == 3) detail |= 0x20;
      // Uses the score with this goal included: from 2-3 to 3-3 the lead is 0 and the goal ties,
      // from 3-3 to 4-3 it is 1 and puts the team ahead.
      const int32_t lead = teams[size_t(team)].goals - teams[size_t(other)].goals;
      if (lead == 0) movemark(pm_tying, team, scorer);
      if (lead == 1) movemark(pm_goahead, team, scorer);
    } else {
      evlineadd8(team, scorer, pl_goaliegoals, 1);
    }
    statsaddgoal(scoreruser);
    if (shotkindcopy == 4 || shotkindcopy == 5) statsbump18(scoreruser);
  }
  if (count) {
    // 8. Against the goalie in net, or the one who left it.
    const int32_t goalieslot = goalierosterslot(other);
    // An empty-net goal goes to a field of its own, so it does not enter pl_goalsagainst, from
    // which goaliesaves works out the saves.
    if ((flags & 4) != 0) {
      evlineadd8(other, goalieslot, pl_engoalsagainst, 1);
      evteamadd(other, te_engoalsagainst, 1);
      evteamadd(team, te_engoals, 1);
    } else {
      evlineadd8(other, goalieslot, pl_goalsagainst, 1);
    }
    // 9. Power play and short-handed.
    if ((flags & 1) != 0) {
      // The team totals rise even if the scorer is unknown or a goalie; only a skater gets the
      // goal on his line.
      if (skaterslot(scorer)) evlineadd8(team, scorer, pl_ppgoals, 1);
      evteamadd(team, te_ppgoals, 1);
      evteamadd(other, te_ppgoalsagainst, 1);
      statsaddppgoal(scoreruser);
      statsaddppgoalagainst(other);
    } else if ((flags & 2) != 0) {
      if (skaterslot(scorer)) evlineadd8(team, scorer, pl_shgoals, 1);
      evteamadd(team, te_shgoals, 1);
      evteamadd(other, te_shgoalsagainst, 1);
      statsaddshgoal(scoreruser);
      statsaddshgoalagainst(other);
    }
  }
  // 10. The assistants.
  for (int32_t a : assists) {
    // assists keeps -1 for an empty place, and nothing is credited in a replay or for a goal that
    // does not count.
    if (a < 0 || !count) continue;
    evlineadd8(team, a, skaterslot(a) ? int32_t(pl_assists) : int32_t(pl_goalieassists), 1);
    statsaddassist(team);
  }
  // Marks a goal without assists; the remark is about the call only, so it does not depend on
  // count.
  if (assists[0] < 0) detail |= 0x80;
  if (count) {
    // 11. The kinds of goal.
    if (mstate.penaltyshot != 0)
      evteamadd(team, te_psgoals, 1);
    else if (evstate.breakaway != 0)
      evteamadd(team, te_breakawaygoals, 1);
    // Separate from the choice above: a breakaway goal off a recent post hit raises both counters.
    if (recent(evstate.lastposthit, reboundreach)) evteamadd(team, te_reboundgoals, 1);
    // 12. Plus and minus, but for a power-play goal and a penalty shot.
    if ((flags & 1) == 0 && mstate.penaltyshot == 0) {
      for (int32_t i = 0; i < playercount; i++) {
        actor &a = actors[size_t(i)];
        // Inactive actors, those with position 0 or below and those in goalie slots get no plus or
        // minus.
        if (a.active == 0 || a.position <= 0 || !skaterslot(a.rosterslot)) continue;
        // The scoring team's skaters gain one and the opponents lose one, on their lines and in
        // the users' records alike.
        const int32_t delta = teamof(&a) == team ? 1 : -1;
        evlineadd8(teamof(&a), a.rosterslot, pl_plusminus, delta);
        statsaddplusminus(statplayerindex(&a), delta);
      }
    }
  }
  // 13. The goal's bits, for the history only.
  if (pbpenabled() != 0) {
    int32_t bits = 0;
    if ((flags & 2) != 0) bits |= 1;
    if ((flags & 1) != 0) bits |= 2;
    if (evstate.lastgainteam == team && recent(evstate.lastgaintime, goalgainreach)) bits |= 4;
    if (evstate.slowshot != 0 || evstate.closeshot != 0) bits |= 0x10;
    if (evstate.breakaway != 0) bits |= 0x20;
    if (mstate.period >= 3) bits |= 0x40;
    const int32_t spot = pbpclassifyspot(teamplusward(team) ? 1 : 0, int32_t(puckactor->fx), int32_t(puckactor->fz));
    const int32_t high = puckactor->fy <= lowpuck ? 1 : 2;
    // The commentary is switched off around the post and its former setting restored afterwards;
    // without that last step the goal call below would stay silent.
    const int32_t kept = pbpenabled();
    pbpenable(0);
    pbppost(329, {bits, spot, high});
    pbpenable(kept);
  }
  // 14. The detail of the goal call.
  if (recent(evstate.lastposthit, reboundreach)) detail = 0x800;
  if (puckactor->speed < slowgoal) detail = 0x100;
  if (mstate.period >= 3) {
    detail = 0x200;
    pbpsituation = 0x1001;
  }
  // Empties a full speech stream before the goal call is posted.
  if (rinkspeechstreamfull() != 0) GSNDstreampurge();
  // 15. The call.
  const actor *scoreractor = slotactor(team, scorer);
  // The scorer may have left the ice; his name then comes from the roster slot, or is -1 when
  // there is no scorer.
  const int32_t scorername = scoreractor != nullptr ? nameof(scoreractor) : slotname(team, scorer);
  const int32_t shooter = shooteractor();
  const actor *shot = shooter >= 0 && shooter < playercount ? &actors[size_t(shooter)] : nullptr;
  // A goal confirmed by review gets only the review's event, in place of a second goal call.
  if (reviewed != 0 && counts != 0) {
    pbppost(922, {4, intensity(), scorername});
  } else if (scorer < 0 || (shot != nullptr && teamof(shot) == team && shot->rosterslot == scorer)) {
    // Reached when the scorer took the shot himself or nobody is credited; a goal on a pulled
    // goalie has its own event.
    if ((flags & 4) != 0)
      pbppost(64, {scorername, intensity()});
    else
      pbppost(4, {scorername, intensity(), detail});
  } else {
    // Here the credited scorer is not the recorded shooter. A last touch by the opponent at
    // position 0 is tried first, then a team-mate's shot, and the ordinary goal call is left for
    // the rest.
    const int32_t toucher = mstate.lasttoucher;
    const actor *last = toucher >= 0 && toucher < playercount ? &actors[size_t(toucher)] : nullptr;
    if (last != nullptr && teamof(last) == other && last->position == 0)
      pbppost(58, {nameof(last), intensity()});
    else if (shot != nullptr && teamof(shot) == team)
      pbppost(57, {scorername, nameof(shot), intensity()});
    else
      pbppost(4, {scorername, intensity(), detail});
  }
  pbpforce(0);
  // 16. The score line, the summary, the announcer.
  if (count) {
    // The score line gets only the manpower bits; the summary gets all flags, and 255 stands for
    // an unknown scorer.
    statlinegoal(mstate.secondsleft, team, scorer, assists[0], assists[1], flags & 3);
    addsummaryentry(mstate.periodsplayed, team, scorer < 0 ? 255 : scorer, assists[0], assists[1], flags);
    announcegoal();
    setsaidflag(saidannouncement, 1);
  }
  // Must stay last: the goal's history bits still read it, and a leftover value would mark the
  // next goal as a close one.
  evstate.closeshot = 0;
}

void evgoalnocredit(int32_t team) {
  if (team < 0 || team > 1) return;
  // Shootout goals have a counter of their own and leave the match score alone. It rises before
  // the replay test, as do the record and the credits.
  teams[size_t(team)].shootoutgoals++;
  const int32_t scorer = validslot(teams[size_t(team)].touchers[0]) ? teams[size_t(team)].touchers[0] : -1;
  // Rebuilds the record for this goal but carries over the signal time and the numbers on the ice.
  evgoalrec = {scorer, -1, -1, 0, team, evgoalrec.signaltime, evgoalrec.onice};
  setgoalcredit(0, scorer);
  setgoalcredit(1, -1);
  setgoalcredit(2, -1);
  if (replaying()) return;
  if (skaterslot(scorer)) {
    const int32_t at = evline(team, scorer) + pl_marks;
    const uint8_t marks = gdget8(at);
    // The count sits from bit 2 upward in the marks byte: a first goal is stored as 4. The mask on
    // the way back keeps the count from spilling into the neighbouring marks.
    const int32_t goals = ((marks & pm_shootoutgoals) >> 2) + 1;
    gdput8(at, uint8_t((marks & ~pm_shootoutgoals) | ((goals << 2) & pm_shootoutgoals)));
  }
  evteamadd(team, te_psgoals, 1);
  // Files the goal under the shootout's period number instead of the periods played, with 255 for
  // no scorer and -1 for both assists.
  addsummaryentry(shootoutperiod, team, scorer < 0 ? 255 : scorer, -1, -1, 0);
  statlinegoal(mstate.secondsleft, team, scorer, -1, -1, 0, 0);
}

void evgoalsignal() {
  if (!indrill()) evhookdo.setflashrate(goalflashrate);
  // Recorded even if no scorer is known and no event follows.
  evgoalrec.signaltime = mstate.gameclock;
  const int32_t team = lastscoringside() & 1;
  // Both values come from evgoal or evgoalnocredit, so one of them must have run for this goal
  // before the signal.
  const int32_t scorer = goalcredit(0), assist = goalcredit(1);
  if (!validslot(scorer)) return;
  // Only the first assist is used; without one, event 132 names the scorer alone.
  if (!validslot(assist))
    pbppost(132, {slotname(team, scorer), intensity()});
  else
    pbppost(131, {slotname(team, scorer), slotname(team, assist), intensity()});
}

void evgoalreview() {
  announcereview(1);
  pbpforce(0);
  pbppost(923, {intensity()});
  pbpforce(0);
}

void evgoaldisallowed(int32_t reason) {
  // The event takes one bit per reason: reason 2 is sent as 4.
  constexpr std::array<int32_t, 3> codes = {1, 2, 4};
  // A reason outside the table is the plain one.
  if (reason < 0 || reason > 2) reason = 0;
  const int32_t team = mstate.lastcallside & 1;
  const int32_t slot = teams[size_t(team)].touchers[0];
  // Touchers may hold an invalid slot. slotactor then returns null, and the name falls back to
  // slotname, which gives -1.
  const actor *player = slotactor(team, slot);
  if (team == 0) {
    evhookdo.crowdcue(cue_boo1);
    evhookdo.crowdcue(cue_boo2);
  }
  // The rink announcement is made for the plain reason only, and also for a reason out of range,
  // since that was turned into 0 above.
  if (!indrill() && reason == 0) announcereview(2);
  pbppost(922, {codes[size_t(reason)], intensity(), player != nullptr ? nameof(player) : slotname(team, slot)});
  rinkspeechplay();
  swingadd(sw_disallowed, team);
}

void evbehaviour27(actor *) {
  // The actor is ignored; the crowd and the organ react the same for everyone.
  evhookdo.crowdcue(cue_cheer5);
  evhookdo.organstop();
}

int32_t goaliesaves(int32_t side, int32_t slot) {
  const int32_t at = evline(side, slot);
  if (at < 0) return 0;
  // 30 shots faced and 3 goals against give 27 saves. A difference below zero is returned as 0, as
  // is a slot without a line.
  const int32_t saves = int32_t(gdget16(at + pl_shotsfaced)) - gdget8(at + pl_goalsagainst);
  return saves > 0 ? saves : 0;
}
