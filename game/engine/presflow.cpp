// The presentation flow machine: what the broadcast shows, the instant
// replay request, the inset windows and the three stars.
//
// The match flow sets the state at every turn of play; each state has an
// on-enter handler (run once, told the old state) and a per-frame handler
// (run every tick).  The machine only drives the presentation: what the
// match flow reads of it (the replay request, the stars, the shootout tally)
// lives in the state block "PRESFLOW"; the stoppage kind is the last call of
// the match state.
#include "engine/presflow.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "engine/actors.h"
#include "engine/ctrl.h"
#include "engine/flow.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/lines.h"
#include "engine/penalty.h"
#include "engine/ratings.h"
#include "engine/replay.h"
#include "engine/stateblk.h"
#include "engine/tickcmd.h"
#include "events/announcer.h"
#include "events/evhooks.h"
#include "events/gsnd.h"
#include "events/pbp.h"
#include "events/rinkspeech.h"
#include "events/storyline.h"
#include "fixmath.h"
#include "frontend/ingame.h"
#include "pending.h"
#include "present/director.h"
#include "present/overlay.h"
#include "present/ovlpanels.h"
#include "present/scene.h"
#include "randnum.h"
#include "timer.h"

uint8_t presentstate = 0;
presentrecord present{};
presentwords presentkept{};
int32_t presentfrozen = 0;
int32_t replayactive = 0;
int32_t replayready = 0;
int32_t insethandle = -1;
int32_t insetcloses = 0;

namespace {

constexpr uint8_t stoppageshootout = 35;
constexpr uint8_t stoppagenocamera = 8;
constexpr uint8_t pf0_delayed = 0x08;
constexpr uint8_t pf0_cup = 0x80;
constexpr uint32_t fw_replaybits = (1u << 10) | (1u << 11);
constexpr uint32_t fw_replayrequested = 1u << 10;

// Waits of the states, game-clock units.
constexpr int32_t penaltystep = 20000;
constexpr int32_t timedwait = 30000;
constexpr int32_t intermissionstep = 50000;
constexpr int32_t storylinestep = 20000;
// The instant replay starts this long before the requested instant and ends
// as long after it.
constexpr int32_t replaylead = 20000;
// The inset window.
constexpr int32_t insetx = 10, insety = 10, insetwidth = 150, insetheight = 100;
constexpr int32_t insetticks = 600;

// Offsets in a player's 13-byte statistics line.
constexpr int32_t sl_points = 9;    // skaters: 16 bits, the low 10 count the body checks
constexpr int32_t sl_goals = 2;
constexpr int32_t sl_assists = 3;
constexpr int32_t sl_shots = 8;
constexpr int32_t sl_played = 9;    // goalies: 1 when he has played
constexpr int32_t sl_marks = 10;    // bit 6 the go-ahead goal, bit 7 the tying goal
constexpr int32_t sl_changed = 11;  // goalies: bit 0 he was replaced
constexpr int32_t skaterslots = 18;
constexpr int32_t rosterslots = 20;

presentwatcher watcher_ = nullptr;

// The record and state byte kept over the replay viewer.
presentrecord frozenrecord{};
uint8_t frozenstate = 0;

// The instant replay running: its end and its priority, kept outside the
// state blocks, which the replay's keyframes overwrite.
int32_t replayend = 0;
int32_t replayrunpriority = 0;

// Line-up figures chosen by the storylines.
std::array<int32_t, 10> lineup{};

// The scoreboard's goals of the current period: every goal takes a
// snapshot, so the goals of a period's first snapshot less those of the
// previous period's last one are the period's own.
int32_t snapshotperiod = -1;
std::array<int32_t, 2> snapshotgoals{}, periodgoalbase{};

int32_t presentclock() { return mstate.gameclock; }
int32_t sinceentry() { return wrapsub(presentclock(), present.entry); }
int32_t figureofactor(int32_t index) {
  if (index < 0 || index >= animatedcount) return -1;
  return actors[size_t(index)].figure;
}
int32_t figureofslot(int32_t side, int32_t slot) { return slot + 20 * side; }

void feature(int32_t figure, int32_t kind) {
  present.featured = int8_t(figure);
  if (figure >= 0) directorplayer(figure, kind);
}

// Repeated steps of a state: 1 once every period since the last one.
bool stepdue(int32_t period) {
  if (wrapsub(presentclock(), present.steptime) < period) return false;
  present.steptime = presentclock();
  return true;
}

const uint8_t *statbytes(int32_t side, int32_t slot) { return &gamedata[size_t(statline(side, slot))]; }

// ---- on-enter handlers --------------------------------------------------------------

void enternothing(int32_t) {}

void entermatchstart(int32_t) {
  if (!indrill()) organcue(655);
  present.ceremonyframes = 0;
}

void enterceremony(int32_t) {
  evbroadcastopen();
  overlaypost(40);
  scoreboardclips(0);
  presentsnapshot();
  arenalights(1, 0.75f);
  bool league = gamekind() >= gk_firstleague && (mstate.playflags[0] & pf0_cup) != 0;
  directorevent(11, league ? 3 : 1);
}

void enterwhistle(int32_t) {
  if (stoppagekind() != stoppagenocamera) resetusercam();
  replayready = 0;
}

void entergoal(int32_t) {
  directorstop();
  int32_t side = mstate.lastcallside & 1;
  int32_t slot = teams[size_t(side)].touchers[0];
  feature(slot >= 0 ? figureofslot(side, slot) : -1, 4);
  if (!indrill()) overlaypost(24);
  scoreboardclips(5);
  presentsnapshot();
  crowdcue(11);
}

void enterpenalty(int32_t old) {
  // The announcer speaks once as the penalties begin, not for each player.
  if (old != pst_penalty) announcepenalty();
  int32_t figure = nextpenaltyplayer();
  if (figure < 0) return;
  present.featured = int8_t(figure);
  overlaypost(24);
  directorplayer(figure, 1);
}

// The taker of a faceoff: the penalty-shot or shootout shooter when one is
// set, else the home centre.
int32_t faceofftaker() {
  int32_t shooter = penshotshooter();
  if (shooter >= 0 && shooter < playercount) return shooter;
  return teams[0].positionactor[1];
}

void enterfaceoff(int32_t) {
  present.flags &= uint8_t(~pfl_timed);
  if (!inshootoutperiod()) evfaceoffwait();
  feature(figureofactor(faceofftaker()), 0);
}

void entershootout(int32_t) {
  int32_t side = penshotside() & 1;
  std::span<uint8_t> marks(&presentkept.shootoutscore[size_t(7 * side)], 7);
  auto free = std::find(marks.begin(), marks.end(), uint8_t(0));
  if (free != marks.end()) *free = 1;
  overlaypost(83);
}

void enterperiodend(int32_t) {
  overlaypost(42);
  announceperiod();
}

void enterlineups(int32_t) {
  present.flags &= uint8_t(~(pfl_timed | pfl_lineupsdone));
  present.lineupat = 0;
  present.steptime = presentclock();
  present.lineupcount = uint8_t(std::clamp(storylinelineup(lineup.data(), int32_t(lineup.size())), 0, 10));
  if (present.lineupcount == 0) {
    present.flags |= pfl_lineupsdone;
    directorevent(15, 0);
    return;
  }
  feature(lineup[0], 1);
  overlaypost(28);
}

void enterdrop(int32_t) {
  arenalights(0, 0.95f);
  if (!indrill()) crowdcue(0);
  if ((mstate.playflags[0] & pf0_delayed) == 0) closepresentinset();
  directorgamecam(0);
  overlaypost(25);
}

void enterplay(int32_t) {
  directorgamecam(0);
  overlaypost(25);
  pbpmode(1, 0);
  clearpowerplaynote();
  present.shooter = penshotshooter();
}

// The goalies of a side on the ice, featured one after the other.
void featuregoalies(int32_t side, int32_t event) {
  for (int32_t i = 6 * side; i < 6 * side + 6; i++) {
    const actor &a = actors[size_t(i)];
    if (a.active == 0 || a.position != 0) continue;
    feature(a.figure, 1);
    directorevent(event, 0);
  }
}

void enterhomelineup(int32_t) {
  directorstop();
  featuregoalies(0, 9);
  overlaypost(24);
  announceperiod();
  evstartinggoalies();
}

void enterawaylineup(int32_t) {
  featuregoalies(1, 10);
  overlaypost(24);
}

void enterintermission(int32_t) {
  present.page = 0;
  present.steptime = presentclock();
  overlaysetpage(present.page);
  overlaypost(43);
  present.intermission = 1;
  setintermissionflag();
}

// The side whose humans the result is told for: the home side unless only
// the away side has a human.
int32_t humanside() { return teamhashuman(0) == 0 && teamhashuman(1) != 0 ? 1 : 0; }

void entergameover(int32_t) {
  int32_t side = humanside();
  organcue(teams[size_t(side)].goals > teams[size_t(side ^ 1)].goals ? 10 : 11);
  bool cup = (mstate.playflags[0] & pf0_cup) != 0;
  if (cup) {
    arenalights(0, 0.95f);
    crowdcue(11);
    int32_t winner = cupfinalteam(0);
    arenasetlight(winner == 1 ? 2 : 1, 1);
  }
  directorevent(4, cup ? 3 : 1);
}

void enterinstantreplay(int32_t) { mstate.flowword = (mstate.flowword & ~fw_replaybits) | fw_replayrequested; }

void enterplayerstop(int32_t) {
  feature(figureofactor(mstate.lasttoucher), 1);
  overlaypost(24);
}

void enterstar(int32_t) {
  feature(present.featured, 1);
  overlaypost(41);
  overlaypost(24);
}

void enterreview(int32_t) { directorplayer(refereefigure, 0); }

void enterreviewresult(int32_t) {
  directorevent((mstate.lastcallside & 1) != 0 ? 8 : 7, 0);
  overlaypost(76);
}

void enterstoryline(int32_t) {
  present.line = 0;
  present.steptime = presentclock();
  storylinestatline(0);
  overlaypost(82);
  present.featured = -1;
}

// ---- per-frame handlers -------------------------------------------------------------

void framenothing() {}

void frameceremony() {
  present.ceremonyframes++;
  rinkspeechidle();
}

void framepenalty() {
  if (sinceentry() >= penaltystep) presentsetstate(pst_penalty);
}

void framefaceoff() {
  if ((present.flags & pfl_timed) != 0 || sinceentry() < timedwait) return;
  present.flags |= pfl_timed;
  int32_t shooter = penshotshooter();
  int32_t side = shooter >= 0 && shooter < playercount ? actors[size_t(shooter)].ownteam & 1 : 0;
  bool plus = (actors[size_t(6 * side)].flags & af_attackplus) != 0;
  directorevent(plus ? 13 : 12, 0);
  overlaypost(68);
  if (shooter >= 0 && shooter < playercount) {
    int32_t goalie = teams[size_t(side ^ 1)].positionactor[0];
    if (teams[size_t(side ^ 1)].goalieslot >= 0 && goalie < playercount) evpenaltyshot(shooter, goalie);
  }
}

void framelineups() {
  if ((present.flags & pfl_lineupsdone) != 0) {
    presentsetstate(pst_homelineup);
    return;
  }
  if (present.featured >= 0) directorplayer(present.featured, 1);
  if ((present.flags & pfl_timed) == 0 && wrapsub(presentclock(), present.steptime) >= timedwait) {
    present.flags |= pfl_timed;
    overlaypost(teams[0].goals >= teams[1].goals ? 30 : 31);
  }
  if (!stepdue(2 * timedwait)) return;
  present.flags &= uint8_t(~pfl_timed);
  present.lineupat++;
  if (present.lineupat >= present.lineupcount) {
    overlaypost(11);
    directorevent(15, 0);
    present.flags |= pfl_lineupsdone;
    return;
  }
  int32_t figure = lineup[present.lineupat];
  feature(figure, 1);
  // The last player of each team closes its half of the line-up.
  bool last = present.lineupat + 1 == present.lineupcount ||
              (figure < 20) != (lineup[size_t(present.lineupat + 1)] < 20);
  overlaypost(last ? (figure < 20 ? 33 : 34) : 29);
}

void framehomelineup() {
  if (sinceentry() >= timedwait) presentsetstate(pst_awaylineup);
}

void frameintermission() {
  if (!stepdue(intermissionstep)) return;
  if (present.page + 1 >= summarypages()) return;
  present.page++;
  overlaysetpage(present.page);
  overlaypost(43);
}

// Clock and power-play panels of live play.
void frameplay() {
  int32_t seconds = mstate.secondsleft;
  int32_t ofminute = seconds % 60;
  if (seconds >= 60) {
    if (ofminute == 5 && present.clockarmed == 0) {
      overlaypost(1);
      present.clockarmed = 1;
      present.clockpanel = 1;
    } else if (ofminute == 30) {
      present.clockarmed = 0;
    }
  } else {
    if (seconds % 10 == 0 && present.clockarmed == 0) {
      overlaypost(1);
      present.clockarmed = 1;
      present.clockpanel = 1;
    } else if (seconds % 10 == 5) {
      present.clockarmed = 0;
    }
  }
  if (present.ppnote == 0) return;
  int32_t pp = powerplaytimeleft();
  if (pp <= 0) {
    overlaypost(41);
    clearpowerplaynote();
    return;
  }
  if (teams[0].onice == teams[1].onice) return;
  if (pp % 30 == 0 && present.pparmed == 0) {
    overlaypost(3);
    present.pparmed = 1;
  } else if (pp % 30 == 15) {
    present.pparmed = 0;
  }
}

void framestoryline() {
  if (!stepdue(storylinestep)) return;
  if (storylinestatline(present.line + 1) == 0) return;
  present.line++;
  overlaypost(82);
}

struct presenthandlers {
  void (*enter)(int32_t old);
  void (*frame)();
};

constexpr std::array<presenthandlers, presentstatecount> handlers = {{
    {entermatchstart, framenothing},       // 0 match start
    {enterceremony, frameceremony},        // 1 ceremony
    {enterwhistle, framenothing},          // 2 whistle
    {entergoal, framenothing},             // 3 goal
    {enterpenalty, framepenalty},          // 4 penalty
    {enterfaceoff, framefaceoff},          // 5 faceoff
    {entershootout, framenothing},         // 6 shootout attempt
    {enternothing, framenothing},          // 7
    {enternothing, framenothing},          // 8
    {enternothing, framenothing},          // 9
    {enterperiodend, framenothing},        // 10 period end
    {enternothing, framenothing},          // 11
    {enternothing, framenothing},          // 12
    {enternothing, framenothing},          // 13
    {enternothing, framenothing},          // 14
    {enternothing, framenothing},          // 15
    {enterlineups, framelineups},          // 16 line-ups
    {enternothing, framenothing},          // 17
    {enternothing, framenothing},          // 18
    {enternothing, framenothing},          // 19
    {enterdrop, framenothing},             // 20 drop
    {enternothing, framenothing},          // 21
    {enterplay, frameplay},                // 22 play
    {enterhomelineup, framehomelineup},    // 23 home line-up
    {enterawaylineup, framenothing},       // 24 away line-up
    {enterintermission, frameintermission},  // 25 intermission
    {enternothing, framenothing},          // 26
    {entergameover, framenothing},         // 27 game over
    {enternothing, framenothing},          // 28
    {enterinstantreplay, framenothing},    // 29 instant replay
    {enternothing, framenothing},          // 30
    {enternothing, framenothing},          // 31
    {enternothing, framenothing},          // 32
    {enterplayerstop, framenothing},       // 33 player stop
    {enterstar, framenothing},             // 34 star
    {enterreview, framenothing},           // 35 review
    {enterreviewresult, framenothing},     // 36 review result
    {enterstoryline, framestoryline},      // 37 storyline
}};

constexpr statefield presentfields[] = {
    STATEFIELD(presentwords, replaypriority),
    STATEFIELD(presentwords, stars),      STATEFIELD(presentwords, replaytime),
    STATEFIELD(presentwords, replayargs), STATEFIELD(presentwords, shootoutscore),
};
constexpr int32_t presentblockbytes = int32_t(layoutbytes(presentfields));
static_assert(presentblockbytes == 38);

// Clears the machine; the stoppage kind a match starts with, set once the
// match state is reset.
uint8_t clearmachine() {
  presentstate = pst_matchstart;
  present = presentrecord{};
  present.featured = -1;
  present.shooter = -1;
  present.entry = presentclock();
  present.steptime = presentclock();
  presentfrozen = 0;
  presentkept = presentwords{};
  presentkept.replaypriority = -1;
  presentkept.stars.fill(-1);
  snapshotperiod = -1;
  snapshotgoals = {0, 0};
  periodgoalbase = {0, 0};
  return inshootout() ? stoppageshootout : 0;
}

// The instant replay's hook of the menu layer: ends the replay at its end.
void instantreplayhook(gmhookargs *) {
  if (replayactive != 0) endinstantreplay(0);
}

}  // namespace

// ---- the machine ------------------------------------------------------------------------

void registerpresentblock() {
  static constexpr std::span<const statefield> layout{presentfields};
  registerstateblock("PRESFLOW", &presentkept, presentblockbytes, presentblockbytes, layout);
}

void presentresetrestored() {
  uint8_t kind = clearmachine();
  initmatchstate();
  setstoppagekind(kind);
  presentsnapshot();
  pbpreset();
}

void presentreset() {
  uint8_t kind = clearmachine();
  initmatchstate();
  setstoppagekind(kind);
  scoreboardreset();
  scoreboardclips(0);
  presentsnapshot();
  pbpreset();
  overlayinit();
  // The panels' art goes with a match scene to show them on.
  if (scenesetup != nullptr) overlayload();
}

void watchpresentstates(presentwatcher watcher) { watcher_ = watcher; }

void presentsetstate(int32_t state) {
  if (presentfrozen != 0) return;
  if (state < 0 || state >= presentstatecount) return;
  int32_t old = presentstate;
  presentstate = uint8_t(state);
  present.entry = presentclock();
  present.steptime = presentclock();
  if (watcher_ != nullptr) watcher_(state);
  handlers[size_t(state)].enter(old);
}

void setpresentstate(int32_t state) { presentsetstate(state); }

void presentupdate() {
  if (presentfrozen != 0) return;
  overlayupdate();
  if (insethandle >= 0 && wrapsub(timerticks.load(), insetcloses) >= 0) {
    closepresentinset();
    if (present.clockpanel != 0) {
      overlaypost(0);
      present.clockpanel = 0;
    }
  }
  handlers[size_t(presentstate % presentstatecount)].frame();
}

void presentfreeze() {
  if (presentfrozen != 0) return;
  closepresentinset();
  frozenrecord = present;
  frozenstate = presentstate;
  presentfrozen = 1;
  overlaycloseall();
}

void presentthaw() {
  if (presentfrozen == 0) return;
  present = frozenrecord;
  presentstate = frozenstate;
  presentfrozen = 0;
  overlaystart();
  overlaypost(25);
  if (puckactor->flags2 & af2_frozen) directorrestart();
  replayready = 1;
}

int32_t presentownsframe() { return replayactive; }

// ---- the stoppage kind and the scoreboard ----------------------------------------------

// The stoppage kind is the kind of the last call, which the rules keep in
// the match state.
void setstoppagekind(uint8_t kind) { mstate.lastcall = kind; }

uint8_t stoppagekind() { return mstate.lastcall; }

void presentsnapshot() {
  // The scoreboard's value block: shots, goals, clock, period, ten penalty
  // rows (numbers, minutes, seconds), the period shown, the teams and the
  // goals of the current period.
  std::array<uint8_t, 43> block{};
  auto byte = [](int32_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
  std::array<int32_t, 2> goals{};
  for (int32_t side = 0; side < 2; side++) {
    int32_t shots = 0;
    for (int32_t slot = 0; slot < skaterslots; slot++) shots += statbytes(side, slot)[sl_shots];
    goals[size_t(side)] = teams[size_t(side)].goals;
    block[size_t(side)] = byte(shots);
    block[size_t(2 + side)] = byte(goals[size_t(side)]);
  }
  block[4] = byte(clockminutes());
  block[5] = byte(clockseconds());
  block[6] = byte(clocktenths());
  block[7] = byte(mstate.period);
  // The running penalties, home first, at most ten rows; empty rows 0.
  int32_t row = 0;
  for (int32_t side = 0; side < 2; side++)
    for (int32_t slot = 0; slot < 20; slot++)
      for (int32_t k = 0; k < boxslots && row < 10; k++) {
        const boxpenalty p = boxentry(side, slot, k);
        if (p.active == 0 || p.queue != 0) continue;
        const int32_t seconds = p.seconds < 0 ? 0 : p.seconds;
        block[size_t(8 + row)] = byte(int32_t((gdget32(teamblock(side) + team_rosters + rosterentrysize * slot + rosterslotbits) >> 1) & 0x7F));
        block[size_t(18 + row)] = byte(seconds / 60);
        block[size_t(28 + row)] = byte(seconds % 60);
        row++;
      }
  block[38] = byte(std::min<int32_t>(mstate.period + 1, 4));
  block[39] = gdget8(gd_homeid);
  block[40] = gdget8(gd_awayid);
  if (mstate.period != snapshotperiod) {
    periodgoalbase = snapshotperiod < 0 ? std::array<int32_t, 2>{0, 0} : snapshotgoals;
    snapshotperiod = mstate.period;
  }
  snapshotgoals = goals;
  for (int32_t side = 0; side < 2; side++)
    block[size_t(41 + side)] = byte(goals[size_t(side)] - periodgoalbase[size_t(side)]);
  scoreboardsetvalues(block.data());
}

// ---- inset windows ------------------------------------------------------------------------

void showinset(int32_t side, int32_t figure, int32_t, int32_t index) {
  if (replayplayback != 0 || replayactive != 0 || insethandle >= 0) return;
  int32_t handle = addviewport(insetx, insety, insetwidth, insetheight);
  if (handle <= 0) return;
  insethandle = handle;
  insetcloses = timerticks.load() + insetticks;
  setinsetcamera(index, figure >= 0 ? figure : figureofslot(side & 1, 0));
}

void showteaminset(int32_t side) {
  bool innet = !goaliepulled(side);
  showinset(side, innet ? figureofslot(side & 1, goalierosterslot(side)) : -1, 0, 2);
}

void closepresentinset() {
  if (insethandle < 0) return;
  removeviewport(insethandle);
  insethandle = -1;
}

// ---- the instant replay -------------------------------------------------------------------

// Playback from a keyframe takes the requests live play took, so that the
// played-back state is the live one (leaving playback puts the live request
// back); the instant replay on screen takes none.
void requestreplay(int32_t priority, int32_t time, int32_t kind, int32_t subject, int32_t value1, int32_t value2) {
  if (replayactive != 0) return;
  if (priority < presentkept.replaypriority) return;
  presentkept.replaypriority = int8_t(std::clamp(priority, 0, 5));
  presentkept.replaytime = time;
  presentkept.replayargs = {kind, subject, value1, value2};
}

void clearreplayrequest() {
  presentkept.replaypriority = -1;
  presentkept.replaytime = 0;
  presentkept.replayargs = {};
}

int32_t wantinstantreplay(int32_t setting) {
  int32_t priority = presentkept.replaypriority;
  if (setting == 0 || priority < 0) return 0;
  if (setting == 1 && priority <= 2) return 0;
  // The requested instant must still be in the replay buffer.
  if (replayhasdata() == 0 || wrapsub(presentkept.replaytime, replaykeyframetime()) < 0) return 0;
  if (priority == 4) evreplayhighlight();
  return 1;
}

int32_t wantinstantreplay() { return wantinstantreplay(int32_t((optionsword() >> 10) & 3)); }

void startinstantreplay() {
  mstate.flowword &= ~fw_replaybits;
  if (presentkept.replaypriority < 0) return;
  if (reviewstatus() != 0) presentkept.replaypriority = 5;
  int32_t time = presentkept.replaytime;
  replayrunpriority = presentkept.replaypriority;
  replayend = time + replaylead;
  const std::array<int32_t, 4> args = presentkept.replayargs;
  startwipe();
  presentfreeze();
  // From here the presentation draws the frames: the seeks do not redraw.
  replayactive = 1;
  replayenter();
  if (replayplayback == 0) {
    // Nothing to play: the stoppage goes on.
    replayactive = 0;
    presentthaw();
    clearreplayrequest();
    flownextfaceoff();
    return;
  }
  replayseek(time - replaylead);
  replayplayslow();
  // The camera of the request's kind (its priority), on its two figures
  // and its point.
  directorreplaycam(replayrunpriority, args[0], args[1], args[2], args[3]);
  gmaddhook(instantreplayhook, 0, 0, 0, 0);
}

void endinstantreplay(int32_t force) {
  if (replayactive == 0) return;
  if (force == 0 && replayended == 0 && wrapsub(replayposition(), replayend) < 0) return;
  startwipe();
  replayleave();
  replayactive = 0;
  presentthaw();
  gmremovehook(0, instantreplayhook, 0);
  clearreplayrequest();
  flownextfaceoff();
  // The flow moved on outside a tick: the recording restarts from here, or
  // playing back across this moment would run the next tick on the state
  // from before it.
  replaybreak(currenttick);
}

void queueinstantreplay() {
  closepresentinset();
  ctrlqueuecommand(0, 7, cmd_instantreplay);
}

// ---- the three stars ----------------------------------------------------------------------

void choosethreestars() {
  // 40 scores: each team's 18 skaters and its two goalies, by roster slot.
  std::array<std::pair<int32_t, int32_t>, 2 * rosterslots> scores{};
  constexpr std::array<int32_t, 4> goalbonus = {0, 10, 30, 75};  // 0..3 goals; above: 100
  for (int32_t side = 0; side < 2; side++) {
    for (int32_t slot = 0; slot < rosterslots; slot++) {
      const uint8_t *s = statbytes(side, slot);
      int32_t score;
      if (slot < skaterslots) {
        int32_t goals = s[sl_goals];
        score = goals < 4 ? goalbonus[size_t(goals)] : 100;
        score += 5 * s[sl_assists];
        score += (s[sl_points] | (s[sl_points + 1] << 8)) & 0x3FF;
        if (s[sl_marks] & 0x40) score += 30;
        if (s[sl_marks] & 0x80) score += 30;
      } else if (s[sl_played] == 0) {
        score = -1000;
      } else if (s[sl_changed] & 1) {
        score = goaliesaves(side, slot) / 2;
      } else if (goalierosterslot(side) != slot) {
        score = 0;
      } else {
        score = goaliesaves(side, slot);
      }
      scores[size_t(side * rosterslots + slot)] = {score, figureofslot(side, slot)};
    }
  }
  std::stable_sort(scores.begin(), scores.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
  for (size_t n = 0; n < 3; n++) presentkept.stars[n] = int8_t(scores[n].second);
}

int32_t getstar(int32_t star) {
  if (star < 0 || star > 2) return -1;
  return presentkept.stars[size_t(star)];
}

int32_t starfigure(int32_t star) { return getstar(star); }

void announcestar(int32_t star) {
  int32_t figure = getstar(star);
  if (figure < 0) return;
  present.featured = int8_t(figure);
  announceplayer(star, figure);
}

void showstarline(int32_t star) { announcestar(star); }

void notepowerplay(int32_t) {
  present.ppnote = 1;
  present.pparmed = 0;
}

void clearpowerplaynote() { present.ppnote = 0; }

void clearpresentwords() {
  present.clockarmed = 0;
  present.pparmed = 0;
}

void directorlineup(int32_t on) {
  if (replayplayback != 0) return;
  directorevent(on != 0 ? 6 : 5, 0);
}

// The presentation keeps no mark of a pulled goalie: nothing to clear.
void cleargoaliemarker(int32_t) {}

void clearshootouttally() { presentkept.shootoutscore.fill(0); }
