// The match flow machine: everything that happens while play is stopped.
#include "engine/flow.h"

#include <array>
#include <cstring>

#include "bytes.h"

#include "ai/refstates.h"
#include "ai/setpieces.h"
#include "engine/actors.h"
#include "engine/ctrl.h"
#include "engine/fight.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/gamerand.h"
#include "engine/human.h"
#include "engine/lines.h"
#include "engine/penalty.h"
#include "engine/presflow.h"
#include "engine/ratings.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "engine/staterng.h"
#include "events/evhooks.h"
#include "fixmath.h"
#include "frontend/ingame.h"
#include "frontend/pausemenu.h"
#include "pending.h"
#include "present/nets.h"
#include "present/scene.h"

// Holds 0 or 1 only, because enableskatesounds reduces any nonzero argument to 1.
int32_t skatesoundson = 0;

namespace {

// Where the flow words sit in the reserve of the dynamic match state.
enum : size_t {
  // Two 32-bit words come first, then single bytes from offset 8 on. fo_end must stay one past the
  // last byte, since the assertion below uses it to prove that the layout fits its reserve.
  fo_linestamp = 0,
  fo_deadline = 4,
  fo_reviewoutcome = 8,
  fo_reviewstatus = 9,
  fo_linemenushown = 10,
  fo_faceoffpending = 11,
  fo_replayshown = 12,
  fo_faceoffstatus = 13,
  fo_shootoutattempt = 14,
  fo_shooter = 15,
  fo_shooterside = 16,
  fo_end = 17,
};
static_assert(fo_end <= size_t(reserve_flow.size));

// Gives a reference into the match state itself, so assigning through the accessors built on it,
// such as reviewstatus() = 0, changes the stored byte directly.
uint8_t &flowbyte(size_t offset) { return *reservebytes(reserve_flow, int32_t(offset)); }
int32_t flowget32(size_t offset) { return int32_t(get32le(reservebytes(reserve_flow, int32_t(offset)))); }
void flowput32(size_t offset, int32_t v) { put32le(reservebytes(reserve_flow, int32_t(offset)), uint32_t(v)); }

// Offsets in a team's game-data block.
constexpr int32_t team_startgoalie = 164;
// First of five consecutive bytes, each the roster slot of a shooter; flowpenaltyshot reads
// entries 0 to 4 and then starts over.
constexpr int32_t team_shooters = 166;
// The teams' event blocks of the statistics area (58 bytes, home first) and
// their goal counters.
constexpr int32_t statsblocksize = 58;
constexpr int32_t sb_goals = 2;
constexpr int32_t sb_goalsagainst = 4;
// The side is masked to 0 or 1, so side 1 gives gd_stats + 58 and no value can reach past the
// second block.
int32_t statsblock(int32_t side) { return gd_stats + statsblocksize * (side & 1); }

constexpr uint8_t kindgoal = 7;
constexpr uint8_t kindnocount = 11;
constexpr uint32_t optlineups = 1u << 13;
constexpr uint32_t optceremony = 1u << 12;
constexpr uint8_t pf0_cup = 0x80;
constexpr uint8_t pf1_faceoff = 0x01;

bool clockhastime() { return mstate.secondsleft != 0 || mstate.subticks != 0; }
bool advancerequest() { return (mstate.flowword & fw_advance) != 0; }
void clearadvance() { mstate.flowword &= ~fw_advance; }
// Replaces only the state number. A running deadline and a set advance request both survive the
// change, so a step that must not pass them on has to clear them itself.
void setflowstate(uint32_t s) { mstate.flowword = (mstate.flowword & ~fw_state) | (s & fw_state); }
// Sets the state, keeping only the given bits of the rest.
void setflowstatekeep(uint32_t s, uint32_t keep) { mstate.flowword = (mstate.flowword & keep) | (s & fw_state); }

// Which teams have a human and change lines by hand, worked out every tick.
std::array<int32_t, 2> handchange{};

// Two bits per side in the setup word, home in bits 0-1 and away in bits 2-3. A word of 4 gives 0
// for home and (4 >> 2) & 3 = 1 for away, and 1 is the value that means choosing by hand.
int32_t linechangesetting(int32_t side) { return int32_t((setupword() >> (side == 0 ? 0 : 2)) & 3); }

// flowupdate runs this before the state step, so the step and the transitions it calls all see the
// same answer for the tick.
void workoutcontrollers() {
  for (int32_t side = 0; side < 2; side++)
    handchange[size_t(side)] = teamhashuman(side) != 0 && linechangesetting(side) == 1 ? 1 : 0;
}

void autoline(int32_t side) { setline(&teams[size_t(side)], choosenextline(&teams[size_t(side)])); }

void refholdspuck() {
  puckactor->holder = int8_t(refindex);
}

// Puts a star (0 first .. 2 third) on the ice.
void starontheice(int32_t star) {
  int32_t figure = starfigure(star);
  clearplayerseats(figure);
  showstarline(star);
}

// ---- the state steps -----------------------------------------------------------------

void fsmatchstart() {
  setpresentstate(0);
  if (inshootout()) {
    mstate.period = shootoutperiod;
    summaryshootout();
    refholdspuck();
    shootoutattempt() = -1;
    flowpenaltyshot();
  } else {
    flowstart();
  }
}

void fsanthem() {
  if (flowwait(200000) || advancerequest()) {
    clearadvance();
    flownextfaceoff();
  }
}

void fsplayon() { flowwhistle(); }

// Waits out the stoppage, then chooses by the clock: with time left the next faceoff follows,
// otherwise pending penalties are dealt with before the period may end.
void fsstoppage() {
  int32_t amount = stoppagekind() == kindgoal ? 120000 : 50000;
  if (fightendsstoppage() != 0) {
    amount = 0;
    clearfightendsstoppage();
  }
  if (!flowwait(amount)) return;
  clearadvance();
  if (clockhastime()) {
    flownextfaceoff();
    // Cleared after the call because several ways out of flownextfaceoff, such as a review or a
    // penalty shot, keep this bit.
    mstate.flowword &= ~fw_stoppage;
  } else if (penaltiespending() != 0) {
    setflowstate(fs_penalties);
    flowcleartimer();
    assesspenalties();
    setpresentstate(4);
  } else {
    flowendofperiod();
  }
}

// The waits here share one deadline, so whichever flowwait call arms it sets the length. Without
// line-ups and with faceoff status 0 that is 1000; with a nonzero status it is 35000, and the
// 100000 behind it then has no effect.
void fslineup() {
  uint32_t options = optionsword();
  bool lineups = (options & optlineups) != 0;
  if (!lineups && faceoffstatus() == 0 && !flowwait(1000)) return;
  bool due = allinplace() != 0 || (advancerequest() && faceoffstatus() == 0) || (!lineups && faceoffstatus() == 0) ||
             (faceoffstatus() != 0 && flowwait(35000)) || flowwait(100000);
  if (!due) return;
  // With line-ups on, being in place is not enough: the clock must also be 60000 past the line
  // stamp, unless an advance request is set.
  if (lineups && !advancerequest() && wrapsub(mstate.gameclock, linestamp()) < 60000) return;
  clearadvance();
  flowdroppuck();
  if (flowstatenow() == fs_refholds) {
    mstate.flowword &= ~(fw_lineup | fw_advance | fw_bit9);
    flowcleartimer();
    faceoffstart();
  }
}

void fsrefholds() {
  // Status 1 asks for the faceoff to be set up again. flownextfaceoff then goes straight back to
  // the line-up, and flowdroppuck turns the 1 into 2 so that it happens once per request.
  if (faceoffstatus() == 1) {
    flowcleartimer();
    flownextfaceoff();
    return;
  }
  // A number is drawn at every step, but only the draw that arms the deadline decides the length
  // of the wait.
  if (flowwait(20000 + gamerand(20000))) {
    setflowstate(fs_dropped);
    refdroppuck(refereeactor);
  }
}

void fsdropped() {
  if (faceoffstatus() == 1) {
    flowcleartimer();
    flownextfaceoff();
    return;
  }
  // Play resumes only when the puck is down to height 24 or lower and nobody holds it; until then
  // this state is repeated.
  if (puckactor->fy <= 24.0f && puckactor->holder < 0) {
    faceoffdone(puckactor);
    mstate.playflags[1] &= uint8_t(~pf1_faceoff);
    flowplayon();
  }
}

// Stays here until each side that changes lines by hand has its line set. Home is asked when the
// 50000 wait runs out, away once during its last 10000.
void fslinewindow() {
  if (flowwait(50000)) gmlinechange(0);
  // An expired flowwait leaves the deadline at 0, when the time left means nothing, hence the
  // first test. With a deadline of 50000 the away menu opens from clock 40000, and linemenushown
  // keeps it from opening again every tick.
  if (flowdeadline() != 0 && flowtimeleft() <= 10000 && handchange[1] != 0 && linemenushown() == 0 &&
      (mstate.flowword & fw_awayset) == 0) {
    gmlinechange(1);
    linemenushown() = 1;
  }
  bool homedone = handchange[0] == 0 || (mstate.flowword & fw_homeset) != 0;
  bool awaydone = handchange[1] == 0 || (mstate.flowword & fw_awayset) != 0;
  if (homedone && awaydone) {
    setflowstatekeep(fs_lineup, fw_stoppage | fw_lineup | fw_hold);
    flowcleartimer();
    // The away line is already settled here, either by hand or by flownextfaceoff, so an automatic
    // home line is chosen last.
    if (handchange[0] == 0) autoline(0);
  }
}

void fsgameover() {
  int32_t amount = (mstate.playflags[0] & pf0_cup) ? 600000 : 150000;
  if (!flowwait(amount)) return;
  flowperiodend();
  choosethreestars();
}

// flowwhistle enters this state while fw_hold is set, and it lasts until flowsethold(0) clears
// that bit.
void fsfight() {
  if ((mstate.flowword & fw_hold) == 0) flownextfaceoff();
}

// Sets up the match and the faceoff positions, then goes directly to play without a line-up or a
// referee's drop, which is why the faceoff, set-up and stopped flags are cleared by hand.
void fsdrillstart() {
  initmatchstate();
  resetforfaceoff(0);
  resetcontrolled();
  setlasttouchers(-1);
  puckshow();
  clearglass();
  mstate.playflags[1] &= uint8_t(~(pf1_faceoff | pf_setupdue));
  mstate.playflags[0] &= uint8_t(~pf_stopped);
  flowplayon();
  if (replayplayback == 0) ctrlqueuecommand(0, 7, 1);
}

void fsreplay() {
  // While replayplayback is 0 the machine rests here. Afterwards replayshown, set on the way in,
  // keeps a reviewed goal from asking for the same replay again.
  if (replayplayback != 0) flownextfaceoff();
}

void fspenshotlineup() {
  bool quick = inshootoutperiod() && ((optionsword() & optlineups) == 0 || advancerequest());
  if (allinplace() != 0 || flowwait(100000) || quick) {
    flowpenshotstart();
    // Needed because players in place, or a quick shootout start, can end the state while the
    // 100000 deadline is still armed.
    flowcleartimer();
  }
}

// While somebody holds the puck the shooter's countdown is put back to 10 at every step. The
// attempt goes over to play at the first step that finds the puck without a holder.
void fspenshot() {
  if (puckactor->holder >= 0) {
    int32_t shooter = penshotshooter();
    if (shooter >= 0 && shooter < playercount) actors[size_t(shooter)].countdown = 10;
    return;
  }
  penshotgo();
  setpresentstate(22);
  flowplayon();
}

void fspenalties() {
  bool settled = rostersettled() != 0;
  if (!(settled || flowwait(300000) || advancerequest())) return;
  // The pending penalty and the replay request are dropped only when the roster has settled, not
  // when the wait or an advance request ended the state.
  if (settled) {
    clearpendingpenalty();
    clearreplayrequest();
  }
  if (flownextstate() == 1 || !clockhastime())
    flowendofperiod();
  else
    flownextfaceoff();
}

void fsnothing() {}

void fsperiodend() {
  if (!(flowwait(50000) || advancerequest())) return;
  clearadvance();
  flowcleartimer();
  if (gamekind() == gk_shootout || (mstate.playflags[0] & pf0_cup)) {
    setflowstate(fs_between);
    gmaddhook(pauserequest, 0, 0, 0, 0);
  } else {
    setflowstate(fs_intermission);
    setpresentstate(25);
  }
}

// The one step with a result of its own: -1 in attract mode, which flowupdate hands to its caller.
// A decided game goes on to the three stars, third star first; otherwise the next period is
// prepared.
int32_t fsintermission() {
  if (!(flowwait(summarypages() * 50000) || advancerequest())) return 0;
  clearadvance();
  if (flownextstate() == 1) {
    choosethreestars();
    mstate.seatnow.fill(255);
    mstate.seatschanged = 1;
    resetforfaceoff(0);
    starontheice(2);
    setpresentstate(34);
    setflowstate(fs_thirdstar);
    flowcleartimer();
    return 0;
  }
  // An advance request may have cut the wait short: the wait between
  // periods starts afresh.
  flowcleartimer();
  setflowstate(fs_between);
  if (gamekind() == gk_attract) return -1;
  if (replayplayback == 0) intermissionshow(1);
  hidefigures();
  if (replayplayback == 0) ctrlqueuecommand(0, 7, 1);
  startperiodreset();
  return 0;
}

void fsbetween() {
  // With the game decided there is no next period, so the machine stays in this state.
  if (flownextstate() == 1) return;
  // The presentation state is entered once, as the wait begins.
  if (flowdeadline() == 0) setpresentstate(26);
  if (!flowwait(5000)) return;
  if (replayplayback == 0) intermissionshow(0);
  clearintermissionflag();
  nextperiod();
  mstate.seatwant[refindex] = 40;  // the referee's figure
  resetforfaceoff(0);
  flownextfaceoff();
  netsadd();
}

// Serves both the third and the second star. The advance request is left set, so a single request
// also carries fsstarleaves past its wait, and it is cleared there.
void fsstarshown() {
  if (!(flowwait(50000) || advancerequest())) return;
  clearplayerseats(-1);
  setflowstate(flowstatenow() == fs_thirdstar ? fs_thirdleaves : fs_secondleaves);
}

// Brings on the next star once the ice is empty: star 1 after the third has left, star 0 after the
// second. The timer is cleared so that the new star gets a full 50000.
void fsstarleaves() {
  if (!(allleftice() != 0 || advancerequest())) return;
  clearadvance();
  flowcleartimer();
  bool third = flowstatenow() == fs_thirdleaves;
  starontheice(third ? 1 : 0);
  setpresentstate(34);
  setflowstate(third ? fs_secondstar : fs_firststar);
}

void fsfirststar() {
  if (!(flowwait(50000) || advancerequest())) return;
  clearplayerseats(-1);
  setflowstate(fs_theend);
  gmaddhook(pauserequest, 0, 0, 0, 0);
}

void fsreview() {
  if (flowwait(100000)) flownextfaceoff();
}

void fsreviewdone() {
  if (flowwait(50000)) flownextfaceoff();
}

using flowhandler = int32_t (*)();

// Wraps a step without a result as a handler that returns 0, so that it fits the table beside
// fsintermission.
template <void (*step)()>
int32_t plain() {
  step();
  return 0;
}

// Indexed directly by the state number, so the order of the entries must match the fs_ values.
constexpr std::array<flowhandler, flowstatecount> flowhandlers = {
    plain<fsmatchstart>,     // 0 match start
    plain<fsanthem>,         // 1 opening ceremony
    plain<fsplayon>,         // 2 play on (play just stopped)
    plain<fsstoppage>,       // 3 stoppage
    plain<fslineup>,         // 4 faceoff line-up
    plain<fsrefholds>,       // 5 the referee holds the puck
    plain<fsdropped>,        // 6 the puck is dropped
    plain<fslinewindow>,     // 7 line-change window
    plain<fsgameover>,       // 8 game over
    plain<fsfight>,          // 9 fight
    plain<fsdrillstart>,     // 10 coaching drill start
    plain<fsreplay>,         // 11 instant replay
    plain<fspenshotlineup>,  // 12 penalty shot or shootout line-up
    plain<fspenshot>,        // 13 penalty shot or shootout attempt
    plain<fspenalties>,      // 14 players going to and from the box
    plain<fsnothing>,        // 15 not used
    plain<fsperiodend>,      // 16 end of period
    fsintermission,          // 17 intermission
    plain<fsbetween>,        // 18 between periods
    plain<fsstarshown>,      // 19 third star shown
    plain<fsstarshown>,      // 20 second star shown
    plain<fsfirststar>,      // 21 first star shown
    plain<fsstarleaves>,     // 22 waiting for the third star to leave
    plain<fsstarleaves>,     // 23 waiting for the second star to leave
    plain<fsreview>,         // 24 goal review
    plain<fsreviewdone>,     // 25 goal confirmed
    plain<fsreviewdone>,     // 26 goal disallowed
    plain<fsnothing>,        // 27 the end
};

}  // namespace

// ---- the words ---------------------------------------------------------------------------

int32_t linestamp() { return flowget32(fo_linestamp); }
void setlinestamp(int32_t v) { flowput32(fo_linestamp, v); }
// 0 means that no wait is running; any other value is the game clock at which the current one
// ends.
int32_t flowdeadline() { return flowget32(fo_deadline); }
void setflowdeadline(int32_t v) { flowput32(fo_deadline, v); }
uint8_t &reviewoutcome() { return flowbyte(fo_reviewoutcome); }
// 0 no review, 1 a result waiting to be shown, 2 the goal stands, 3 it does not. flownextfaceoff
// moves it along and sets it back to 0 when the verdict is shown.
uint8_t &reviewstatus() { return flowbyte(fo_reviewstatus); }
uint8_t &linemenushown() { return flowbyte(fo_linemenushown); }
uint8_t &faceoffpending() { return flowbyte(fo_faceoffpending); }
uint8_t &replayshown() { return flowbyte(fo_replayshown); }
uint8_t &faceoffstatus() { return flowbyte(fo_faceoffstatus); }
// Read as signed so that -1 can stand for a shootout whose first attempt is still to come. Even
// attempts belong to home, odd ones to away.
int8_t &shootoutattempt() { return reinterpret_cast<int8_t &>(flowbyte(fo_shootoutattempt)); }
int8_t &penshotshooter() { return reinterpret_cast<int8_t &>(flowbyte(fo_shooter)); }
uint8_t &penshotside() { return flowbyte(fo_shooterside); }

int32_t flowstatenow() { return int32_t(mstate.flowword & fw_state); }

// ---- the step and its waits -------------------------------------------------------------

int32_t flowupdate() {
  if (replayplayback == 0) presentupdate();
  if (!playstopped()) return 0;
  if (puckactor->flags2 & af2_frozen) return 0;
  workoutcontrollers();
  return flowhandlers[size_t(flowstatenow())]();
}

// The first call arms the deadline and later calls only test it, ignoring their amount. Armed at
// clock 5000 with 1000, the deadline is 6000 and the first 1 comes at 6001. That call also clears
// it, so calling again starts a new wait; even an amount of 0 needs the clock to move on.
int32_t flowwait(int32_t amount) {
  if (flowdeadline() == 0) setflowdeadline(wrapadd(mstate.gameclock, amount));
  if (wrapsub(mstate.gameclock, flowdeadline()) <= 0) return 0;
  setflowdeadline(0);
  return 1;
}

int32_t flowtimeleft() { return wrapsub(flowdeadline(), mstate.gameclock); }

void flowcleartimer() { setflowdeadline(0); }

void flowsethold(int32_t on) {
  if (on != 0)
    mstate.flowword |= fw_hold;
  else
    mstate.flowword &= ~fw_hold;
}

void flowsetbit8(int32_t on) {
  if (on != 0)
    mstate.flowword |= fw_advance;
  else
    mstate.flowword &= ~fw_advance;
}

int32_t flowstoppagebit() { return (mstate.flowword & fw_stoppage) ? 1 : 0; }

int32_t flowfaceoffbit() { return (mstate.flowword & fw_lineup) ? 1 : 0; }

// Only records the verdict, nonzero for a goal that stands. It is shown when flownextfaceoff next
// runs and finds status 1.
void flowreviewresult(int32_t outcome) {
  reviewstatus() = 1;
  reviewoutcome() = uint8_t(outcome);
}

// ---- what comes next ---------------------------------------------------------------------

namespace {

int32_t startshootout() {
  mstate.period = shootoutperiod;
  shootoutattempt() = -1;
  summaryshootout();
  return 2;
}

int32_t shootoutwinner(int32_t side) {
  // The extra goal is given only while the scores are level. It breaks the tie itself, so asking
  // flownextstate again cannot add a second one.
  if (teams[0].goals == teams[1].goals) {
    teams[size_t(side)].goals++;
    // The result of the shootout is one goal more for the winner in the
    // statistics too: the winner's goals and the loser's goals against.
    const int32_t winner = statsblock(side), loser = statsblock(1 - side);
    gdput16(winner + sb_goals, uint16_t(gdget16(winner + sb_goals) + 1));
    gdput16(loser + sb_goalsagainst, uint16_t(gdget16(loser + sb_goalsagainst) + 1));
  }
  return 1;
}

}  // namespace

// Tells how the match goes on: 0 another period or more play, 1 the game is decided, 2 a shootout.
// It is more than a query: it can start the shootout, changing the period, and can credit the
// winner's goal, so when and how often it is asked matters.
int32_t flownextstate() {
  uint32_t rule = (optionsword() >> 20) & 7;
  int32_t home = teams[0].goals, away = teams[1].goals;
  switch (mstate.period) {
    case 0:
    case 1: return 0;
    case 2:
      if (clockhastime()) return 0;
      if (home != away) return 1;
      if (rule == 2) return startshootout();
      return 0;
    case 3:
      // The lead is tested before the clock, so in this period any lead decides the game at once,
      // while period 2 has to run out first.
      if (home != away) return 1;
      if (clockhastime()) return 0;
      if (rule == 4) return 1;
      if (rule == 3) return startshootout();
      return 0;
    case shootoutperiod: {
      int32_t r = shootoutattempt();
      int32_t hg = teams[0].shootoutgoals, ag = teams[1].shootoutgoals;
      // From attempt 10 on the shootout is decided in pairs: an even number means both sides have
      // shot equally often, so any difference settles it.
      if (r >= 10 && (r % 2) == 0 && hg != ag) return shootoutwinner(hg > ag ? 0 : 1);
      // Counts the attempts still open to each side, with r the one about to be taken. At r = 8
      // both have (10 - 8) / 2 = 1 and (11 - 8) / 2 = 1 left, so at 3-1 away can reach only 2 and
      // home has won. At r = 7 away still has 2 and could draw level, so it goes on.
      int32_t homeleft = r >= 10 ? ((r % 2) != 0 ? 0 : 1) : (10 - r) / 2;
      int32_t awayleft = r >= 10 ? 1 : (11 - r) / 2;
      if (hg + homeleft < ag) return shootoutwinner(1);
      if (ag + awayleft < hg) return shootoutwinner(0);
      return 2;
    }
    default: return 0;
  }
}

// ---- the transitions -----------------------------------------------------------------------

void flowstart() {
  if (indrill()) {
    setpresentstate(22);
    setflowstate(fs_drillstart);
    return;
  }
  if (optionsword() & optceremony) {
    setpresentstate(1);
    setflowstate(fs_anthem);
    buildonice(&teams[0]);
    buildonice(&teams[1]);
    resetforfaceoff(0);
    allanthem();
    return;
  }
  flownextfaceoff();
}

void flowplayon() {
  // Only these three bits outlive the change, so an advance request or line choice from the
  // stoppage does not reach the next one.
  setflowstatekeep(fs_playon, fw_stoppage | fw_lineup | fw_hold);
  faceoffpending() = 0;
  setpresentstate(22);
  clearpresentwords();
}

void flowwhistle() {
  gmcloseall();
  // A held flow means a fight, which is served before the stoppage or the end of the game is
  // considered.
  if (mstate.flowword & fw_hold) {
    setflowstate(fs_fight);
    return;
  }
  uint8_t kind = stoppagekind();
  bool goal = kind == kindgoal || kind == kindnocount;
  // The order matters. A goal is tested before flownextstate, so one that decides the game still
  // gets its stoppage; and in a shootout flownextstate is not asked, since the attempt number has
  // not moved on yet.
  if (inshootoutperiod() || goal || penaltiespending() != 0 || flownextstate() != 1) {
    if (stoppagemarked() != 0)
      setpresentstate(33);
    else if (goal)
      setpresentstate(3);
    else {
      setwhistlestate();
      setpresentstate(2);
    }
    setflowstatekeep(fs_stoppage, fw_lineup | fw_hold);
    mstate.flowword |= fw_stoppage;
    // The attempt is still -1 if the flownextstate call above has only just started the shootout;
    // the normal stoppage presentation then stays.
    if (inshootoutperiod() && shootoutattempt() >= 0) setpresentstate(6);
    return;
  }
  if (teams[0].goals != teams[1].goals)
    evgameendwin();
  else
    evgameendtie();
  flowendofperiod();
}

// Works through what has to come before a faceoff, one thing per call: a repeated faceoff, a
// review, a replay, the verdict, penalties, the end of the game, a shootout attempt, and last the
// lines. Each early return enters a state whose step calls back here or ends the period.
void flownextfaceoff() {
  // A penalty shot is over once the next faceoff comes; a shootout sets the
  // flag again for each attempt.
  if (!inshootoutperiod()) mstate.penaltyshot = 0;
  // The second pass is needed only when a replay request was dropped during playback; every other
  // way leaves the loop in the first.
  for (int32_t pass = 0; pass < 2; pass++) {
    netsadd();
    if (indrill()) {
      setflowstate(fs_drillstart);
      return;
    }
    faceoffpending() = 1;
    clearcontrolassign();
    if (faceoffstatus() == 1) {
      mstate.flowword &= ~(fw_state | fw_advance);
      setflowstate(fs_lineup);
      flowcleartimer();
      return;
    }
    for (int32_t i = 0; i < animatedcount; i++)
      if (currentstate(&actors[size_t(i)]) == bs_score) popstate(&actors[size_t(i)]);
    if (reviewstatus() == 1) {
      for (int32_t i = 0; i < animatedcount; i++) {
        setstate(&actors[size_t(i)], bs_nothing);
        pushstate(&actors[size_t(i)], bs_benwait);
      }
      evgoalreview();
      setpresentstate(35);
      setflowstate(fs_review);
      // The status moves on as the review begins, so the call made when the review ends finds 2 or
      // 3 and goes on to the replay and the verdict.
      reviewstatus() = reviewoutcome() != 0 ? 2 : 3;
      return;
    }
    bool reviewed = reviewstatus() == 2 || reviewstatus() == 3;
    if ((reviewed && replayshown() == 0) || wantinstantreplay() != 0) {
      replayshown() = 1;
      if (replayplayback == 0) {
        setflowstate(fs_replay);
        setpresentstate(29);
        mstate.playflags[1] |= pf_setupdue;
        return;
      }
      // A replay is already playing: the request is dropped.
      clearreplayrequest();
      continue;
    }
    break;
  }
  replayshown() = 0;
  mstate.playflags[1] &= uint8_t(~pf_setupdue);
  if (reviewstatus() == 2) {
    setflowstate(fs_goalstands);
    evgoal(1, 1);
    setpresentstate(3);
    teamscore(&teams[size_t(lastscoringside() & 1)]);
    placecelebration(1);
    reviewstatus() = 0;
    return;
  }
  if (reviewstatus() == 3) {
    evgoaldisallowed(mstate.lastcall);
    setflowstate(fs_nogoal);
    reviewstatus() = 0;
    setpresentstate(36);
    return;
  }
  if (penaltiespending() != 0) {
    mstate.flowword &= ~(fw_state | fw_advance);
    setflowstate(fs_penalties);
    flowcleartimer();
    assesspenalties();
    setpresentstate(4);
    return;
  }
  assesspenalties();
  // flownextstate can start the shootout here. It then returns 2, and the test of the shootout
  // period further down sees the new period and sends the first attempt off.
  if (!inshootoutperiod() && flownextstate() == 1) {
    flowendofperiod();
    return;
  }
  if (linestamp() == 0) setlinestamp(mstate.gameclock);
  if (inshootoutperiod()) {
    clearadvance();
    flowpenaltyshot();
    return;
  }
  if (optionsword() & optlineups) setpresentstate(16);
  // The faceoff is prepared: the stoppage is over (also the one that ended a
  // period, so the recording goes on in the next).
  mstate.flowword = (mstate.flowword & 0x3FE0u & ~fw_stoppage) | fw_homechoose | fw_awaychoose | fs_lineup;
  // Away is settled before home. When either side chooses by hand the automatic home line is left
  // to fslinewindow, which sets it after away is done.
  if (handchange[1] == 0) autoline(1);
  if (handchange[0] != 0 || handchange[1] != 0) {
    for (int32_t side = 0; side < 2; side++)
      if (handchange[size_t(side)] != 0) gmopenonbutton(side);
    setflowstate(fs_linewindow);
    clearlinechoices();
    linemenushown() = 0;
  } else {
    autoline(0);
  }
  mstate.flowword |= fw_lineup;
  flowcleartimer();
}

void flowdroppuck() {
  setpresentstate(20);
  setflowstate(fs_refholds);
  // A repeated faceoff keeps everybody where they are: status 1 becomes 2 and the reset is
  // skipped.
  if (faceoffstatus() == 1)
    faceoffstatus() = 2;
  else
    resetforfaceoff(0);
  mstate.playflags[1] &= uint8_t(~pf_setupdue);
  faceoffsetup();
  netsadd();
  arenasetlight(7, 0);
  arenasetlight(6, 0);
  mstate.playflags[1] |= pf1_faceoff;
}

// The drop at the end of fsrefholds without its wait.
void flowrefdrop() {
  setflowstate(fs_dropped);
  refdroppuck(refereeactor);
}

// Empties the ice except for one shooter, the other side's goalie and the referee. Figures 0-19
// are home roster slots, 20-39 away slots plus 20; -1 in the arrays becomes 255, an empty seat. It
// serves both a single penalty shot and each shootout attempt.
void flowpenaltyshot() {
  gmcloseall();
  clearpendingpenalty();
  clearadvance();
  clearcontrolassign();
  releaseshooterseats();
  assesspenalties();
  if (inshootoutperiod() && shootoutattempt() < 0) clearshootouttally();
  std::array<int32_t, animatedcount> figure;
  std::array<int32_t, animatedcount> code;
  figure.fill(-1);
  code.fill(-1);
  mstate.penaltyshot = 1;
  if (inshootoutperiod()) {
    // Counted up before flownextstate is asked, because that function takes the number as the
    // attempt about to be taken. The tally had to be cleared earlier, while the number was still
    // negative.
    shootoutattempt() = int8_t(shootoutattempt() + 1);
    if (flownextstate() == 1) {
      endofgame();
      setpresentstate(27);
      setflowstate(fs_gameover);
      return;
    }
    int32_t r = shootoutattempt();
    // Attempt 7 gives entry 3 and is odd, so the fourth away shooter takes actor 7 against the
    // home goalie in actor 1. Attempt 12 gives entry 1 for home: after ten attempts the list
    // starts over.
    int32_t entry = (r % 10) / 2;
    if ((r % 2) == 0) {
      int32_t slot = gdget8(teamblock(0) + team_shooters + entry);
      figure[0] = slot;
      code[0] = 4;
      figure[6] = gdget8(teamblock(1) + team_startgoalie) + 20;
      code[6] = 0;
      penshotshooter() = 0;
      penshotside() = 0;
    } else {
      int32_t slot = gdget8(teamblock(1) + team_shooters + entry);
      figure[7] = slot + 20;
      code[7] = 4;
      figure[1] = gdget8(teamblock(0) + team_startgoalie);
      code[1] = 0;
      penshotshooter() = 7;
      penshotside() = 1;
    }
  } else {
    int32_t shooter = penshotshooter();
    // An index outside the players falls back to actor 0, so the array accesses below stay in
    // range.
    if (shooter < 0 || shooter >= playercount) shooter = 0;
    actor &s = actors[size_t(shooter)];
    int32_t away = shooter >= 6 ? 1 : 0;
    figure[size_t(shooter)] = s.rosterslot + 20 * away;
    code[size_t(shooter)] = 4;
    penshotside() = uint8_t(away);
    // The other team's goalie stands in actor 6 (home shooter) or 0.
    int32_t goalieplace = away ? 0 : 6;
    // Searches the six actors of the other team for an active goalie (position 0) and moves him to
    // the goalie place. If none is found, that place stays empty.
    for (int32_t k = 0; k < 6; k++) {
      actor &g = actors[size_t((1 - away) * 6 + k)];
      if (g.active != 0 && g.position == 0 && g.rosterslot < 20) {
        figure[size_t(goalieplace)] = g.rosterslot + 20 * (1 - away);
        code[size_t(goalieplace)] = 0;
        break;
      }
    }
  }
  for (int32_t i = 0; i < playercount; i++)
    assignseat(i, figure[size_t(i)] < 0 ? 255 : figure[size_t(i)], code[size_t(i)] < 0 ? 255 : code[size_t(i)]);
  assignseat(refindex, 40, 255);
  setflowstatekeep(fs_penshotlineup, fw_stoppage | fw_hold);
  mstate.flowword |= fw_lineup;
  setfaceoffspot(0, 0);
  setpresentstate(5);
}

// Called from the line-up once it is done or cut short; fspenshot then waits for the puck to leave
// its holder.
void flowpenshotstart() {
  clearpendingpenalty();
  resetforfaceoff(0);
  faceoffsetup();
  setflowstate(fs_penshot);
  resetcontrolled();
  penshotsetup();
  mstate.flowword &= ~fw_lineup;
  int32_t shooter = penshotshooter();
  evpenaltyshotstart(shooter >= 0 && shooter < playercount ? &actors[size_t(shooter)] : nullptr);
}

void flowperiodend() {
  clearcontrolassign();
  // The cup flag keeps the players' seats, so they remain on the ice after the end of the period.
  if ((mstate.playflags[0] & pf0_cup) == 0) clearallseats();
  setflowstate(fs_periodend);
  setpresentstate(10);
}

void flowendofperiod() {
  clearadvance();
  if (indrill()) {
    setflowstate(fs_drillstart);
    return;
  }
  switch (flownextstate()) {
    case 0:
      clearcontrolassign();
      clearallseats();
      setflowstate(fs_periodend);
      setpresentstate(10);
      break;
    case 1:
      endofgame();
      setpresentstate(27);
      mstate.playflags[1] |= pf_setupdue;
      setflowstate(fs_gameover);
      break;
    default:
      refholdspuck();
      mstate.period = shootoutperiod;
      // With time on the clock fsstoppage leads on through flownextfaceoff to the next attempt.
      // With none and no penalties pending it would come back here, where the attempt number
      // starts over.
      mstate.secondsleft = mstate.periodlengths[optionsword() & 3];
      shootoutattempt() = -1;
      flowpenaltyshot();
      break;
  }
}

// Called by fsmatchstart and startshootout, the two places where a shootout first begins.
// flowendofperiod leaves it out because startshootout has already run by then.
void summaryshootout() { addperiodentry(shootoutperiod, 0); }

void enableskatesounds(int32_t on) { skatesoundson = on != 0 ? 1 : 0; }
