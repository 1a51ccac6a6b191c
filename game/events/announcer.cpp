// The rink announcer: its calls onto the speech event queue.
#include "events/announcer.h"

#include "data/config.h"
#include "data/crand.h"
#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "events/evhooks.h"
#include "events/gsndlib.h"
#include "events/pbp.h"
#include "events/rinkspeech.h"
#include "events/speechbank.h"
#include "events/statline.h"
#include "events/storyline.h"
#include "timer.h"

announcerstate announcer{1, 0};
std::array<uint8_t, 2> saidflags{};

const std::array<int32_t, 40> announcerinfractionbits = {
    0x40,     1,        8,       2,        0x20,    0x200,  0x80,   0x20,   0,        0x400,
    0x8000,   0,        0x20000, 0x80000,  0x40000, 4,      0x4000, 0x2000, 0x10,     0x400,
    0x8000,   0x1000,   0x200,   0x100,    0x80,    1,      8,      2,      0x20,     0x800000,
    0x800,    0x40,     0x200000, 0x200,   0x100000, 0,     0x20000, 0x40000, 0x80000, 0,
};

int32_t announcerinfractionbit(int32_t kind) {
  return kind >= 0 && kind < 40 ? announcerinfractionbits[size_t(kind)] : 0;
}

void setsaidflag(int32_t n, int32_t on) {
  if (n < 0 || n > 8) return;
  uint8_t bit = uint8_t(1u << (n % 8));
  uint8_t &b = saidflags[size_t(n / 8)];
  b = on != 0 ? uint8_t(b | bit) : uint8_t(b & ~bit);
}

int32_t saidflag(int32_t n) {
  if (n < 0 || n > 8) return 0;
  return (saidflags[size_t(n / 8)] >> (n % 8)) & 1;
}

void setsaidflag8() { setsaidflag(8, 1); }

void announcerreset() {
  saidflags = {0, 0};
  for (int32_t n : {0, 2, 3, 4, 7}) setsaidflag(n, 1);
  announcer = {1, 0};
}

namespace {

constexpr int32_t namewindow = 30;  // ticks a name just said stays fresh for the storylines
constexpr int32_t norating = 100;

bool german() { return config.language == lang_german; }

// One call: the id, its words, the other words 0.
void sendcall(int32_t id, std::initializer_list<int32_t> words) {
  std::array<int32_t, pbprecordwords> record{};
  record[0] = id;
  size_t k = 1;
  for (int32_t w : words) {
    if (k >= record.size()) break;
    record[k++] = w;
  }
  gsndlib.SPCH_AddEvent(record.data());
}

bool validslot(int32_t slot) { return slot >= 0 && slot < 20; }

// The roster entry of a side's slot.
int32_t rosterentry(int32_t side, int32_t slot) { return teamblock(side & 1) + team_rosters + rosterentrysize * slot; }

// Bits 1-7 of the player's announcer word; none for a slot outside the roster.
int32_t rating(int32_t side, int32_t slot) {
  if (!validslot(slot)) return norating;
  return int32_t((gdget32(rosterentry(side, slot) + rosterslotbits) >> 1) & 0x7f);
}

// The player's number sample, -1 none.
int32_t number(int32_t side, int32_t slot) {
  if (!validslot(slot)) return -1;
  return pbpplayernumber(speechrosternameid(side & 1, slot));
}

int32_t teamvalue(int32_t side) { return speechbanks.announcerteam[size_t(side & 1)]; }

// The roster slot of the goalie in the side's net, or of its designated
// goalie when none is on the ice.
int32_t goalieinnet(int32_t side) {
  int32_t a = teams[size_t(side & 1)].goalieactor;
  if (a >= 0 && a < playercount && actors[size_t(a)].active != 0 && validslot(actors[size_t(a)].rosterslot))
    return actors[size_t(a)].rosterslot;
  return goalierosterslot(side);
}

// A season total that is a multiple of 5 is a milestone.
bool milestone(int32_t total) { return total > 0 && total % 5 == 0; }

}  // namespace

// ---- goals -----------------------------------------------------------------------------

void announcegoal() {
  // A replay runs the goal again: it is not called again.
  if (replayplayback != 0) return;
  int32_t side = lastscoringside() & 1;
  int32_t scorer = goalcredit(0);
  if (!validslot(scorer)) return;
  // 1. The scorer's goals in this match (the credit has counted this one)
  // and so far in the season.
  announcer.announceflag = 1;
  int32_t goals = gamedata[size_t(statline(side, scorer) + 2)];
  int32_t season = statlineseasongoals(side, scorer);
  int32_t total = goals + season;
  // 2. The goal bits: a hat trick, then by the mode a season milestone.
  bool hattrick = goals == 3;
  int32_t bits = 0;
  int32_t count = -1;
  if (hattrick) {
    bits = 1;
    announcer.announceflag = 0;
  }
  if (!german()) {
    int32_t milestonebit = 0;
    switch (gamekind()) {
      case 4: if (!(hattrick && season < 40) && milestone(total)) milestonebit = 8; break;
      case 5: if (!(hattrick && season < 5) && milestone(total)) milestonebit = 2; break;
      case 7: if (!hattrick && milestone(total)) milestonebit = 4; break;
      default: break;
    }
    if (milestonebit != 0) {
      bits |= milestonebit;
      announcer.announceflag = 0;
      count = pbpnumber(total);
    }
  }
  if (count < 0 && hattrick) count = pbpnumber(goals);
  if (bits == 0) bits = 1;
  // 3. The situation by the skaters on the ice.
  int32_t mine = teams[size_t(side)].onice, theirs = teams[size_t(side ^ 1)].onice;
  int32_t situation = mine == theirs ? 1 : mine > theirs ? 4 : 2;
  // 4. German calls know neither.
  if (german()) bits = situation = 1;
  if (indrill()) return;
  int32_t a1 = goalcredit(1), a2 = goalcredit(2);
  sendcall(ac_goal, {bits, situation, number(side, scorer), number(side, a1), number(side, a2), teamvalue(side),
                     rating(side, scorer), rating(side, a1), rating(side, a2), count, announcer.announceflag});
  pbpspeaknow();
}

// ---- penalties -------------------------------------------------------------------------

void announcepenalty() {
  gsndlib.SPCH_ClearEvents();
  if (indrill() || gamekind() == gk_shootout) return;
  int32_t shooter = penshotshooter();
  if (shooter < 0 || shooter >= playercount) return;
  const actor &a = actors[size_t(shooter)];
  int32_t side = a.index < 6 ? 0 : 1;
  int32_t slot = a.rosterslot;
  if (!validslot(slot)) return;
  int32_t goalie = goalieinnet(side ^ 1);
  sendcall(ac_versus, {teamvalue(side), rating(side, slot), rating(side ^ 1, goalie), number(side, slot),
                       number(side ^ 1, goalie)});
  pbpspeaknow();
  rinkspeechplay();
}

void announceinfraction(int32_t slot, int32_t side, int32_t infraction, int32_t severity) {
  if (indrill() || !validslot(slot)) return;
  side &= 1;
  // An ejected player leaves without a call.
  if (infraction == 30 || (gamedata[size_t(statline(side, slot) + 11)] & 0x20) != 0) return;
  int32_t length = 0;
  switch (severity) {
    case 1: length = 1; break;
    case 2: length = 2; break;
    case 4:
    case 20: length = german() ? 4 : 8; break;
    case 16: length = 16; break;
    default: return;
  }
  sendcall(ac_penalty, {length, announcerinfractionbit(infraction), number(side, slot), teamvalue(side),
                        rating(side, slot)});
  pbpforce(0);
}

// ---- shooters, reviews, the clock ------------------------------------------------------

void announceshooter(int32_t slot, int32_t side, int32_t goalieslot) {
  if (indrill() || !validslot(slot)) return;
  side &= 1;
  announcer.shootoutcalls++;
  if (german() && announcer.shootoutcalls > 10) {
    // After ten introductions the German announcer only names the duel.
    sendcall(ac_versus, {teamvalue(side), rating(side, slot), rating(side ^ 1, goalieslot), number(side, slot),
                         number(side ^ 1, goalieslot)});
  } else {
    int32_t bits = 32;
    if (saidflag(7) != 0) {
      bits = 1;
      setsaidflag(7, 0);
    }
    if (german()) bits |= int32_t(1u << 31);
    sendcall(ac_shooter, {number(side, slot), teamvalue(side), rating(side, slot), bits});
  }
  rinkspeechplay();
}

void announcereview(int32_t kind) {
  if (indrill()) return;
  sendcall(ac_review, {kind});
}

void announceminute(int32_t period) {
  if (indrill() || inshootout()) return;
  int32_t bit = period <= 0 ? 1 : period == 1 ? 2 : period == 2 ? 4 : 8;
  sendcall(german() ? ac_minutegerman : ac_minute, {bit});
  rinkspeechplay();
}

// ---- stars and periods -----------------------------------------------------------------

void announceplayer(int32_t star, int32_t roster) {
  gsndlib.SPCH_ClearEvents();
  if (star < 0 || star > 2 || roster < 0 || roster >= 40) return;
  int32_t side = roster / 20, slot = roster % 20;
  sendcall(ac_star, {1 << star, number(side, slot), teamvalue(side), rating(side, slot)});
  pbpspeaknow();
  rinkspeechplay();
}

void announceperiod() {
  // 1. A clip owed after a frozen-puck whistle is let go.
  if (saidflag(2) != 0 && saidflag(1) != 0) {
    setsaidflag(2, 0);
    setsaidflag(1, 0);
    return;
  }
  int32_t period = mstate.period;
  int32_t left = mstate.secondsleft;
  int32_t clip = -1;
  if (saidflag(3) != 0 && ((left >= 16 && left <= 29) || left == 0)) {
    // 2. The closing clip of the first and second periods.
    if (period == 0) clip = 17;
    if (period == 1) clip = 38;
  } else if (saidflag(0) == 0 && left > 15 && crand() % 25 == 0) {
    // 3. Now and then a clip for the period under way.
    constexpr int32_t clips[3] = {17, 50, 36};
    clip = period >= 0 && period < 3 ? clips[period] : 8;
  }
  // 4.
  if (clip < 0 || indrill()) return;
  sendcall(ac_periodclip, {clip});
  pbpspeaknow();
  rinkspeechplay();
}

void announcecheck() {
  const rinkspeechstate &r = rinkspeech;
  if (r.started == 0 || r.on == 0) return;
  if (r.kind3key < 0 || getticks() - r.kind3time > namewindow) return;
  int32_t position = speechrosterposition(r.kind3key);
  if (position < 0 || position >= 40 || r.excitement == 2) return;
  storylinespeech(position / 20, position % 20);
}
