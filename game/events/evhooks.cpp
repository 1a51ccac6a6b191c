// The match event hooks: statistics, commentary events and crowd cues.
#include "events/evhooks.h"

#include <array>
#include <cmath>
#include <span>

#include "data/crand.h"
#include "data/gamestats.h"
#include "events/announcer.h"
#include "events/audiodir.h"
#include "events/crowdcue.h"
#include "events/evshots.h"
#include "events/gsnd.h"
#include "events/pbp.h"
#include "events/organ.h"
#include "events/rinkspeech.h"
#include "events/sfxtable.h"
#include "events/statline.h"
#include "events/swing.h"

#include "engine/actors.h"
#include "engine/flow.h"
#include "engine/gamedata.h"
#include "engine/pairgeom.h"
#include "engine/gameclock.h"
#include "engine/pass.h"
#include "engine/presflow.h"
#include "engine/replay.h"
#include "engine/rules.h"
#include "engine/stateblk.h"
#include "pending.h"

// The crowd's camera-flash rate of the arena (present/drawprim.h, whose
// point type is not the engine's of pairgeom.h).
void setflashrate(int32_t rate);
// The arena's goal light of an end, started at a timer count (present/arenalight.h).
void arenagoallight(int32_t end, int32_t now);

namespace {
int32_t directplaysfxat(int32_t effect, float x, float z) { return playsfxat(effect, x, z); }

// The hooks name the actors of a highlight; the engine's request, like the
// replay camera it chooses, takes their figures.
int32_t figureofactor(int32_t index) {
  // An index outside the actor table, such as -1 for no actor, becomes figure -1, so the table is
  // never read out of range.
  return index >= 0 && index < actorcount ? actors[size_t(index)].figure : -1;
}
void directrequestreplay(int32_t priority, int32_t time, int32_t first, int32_t second, int32_t x, int32_t z) {
  requestreplay(priority, time, figureofactor(first), figureofactor(second), x, z);
}
}  // namespace

// The initialisers follow the member order of evhookops. crowdcue, setflashrate and armteamhorn
// share one signature, so a swap among them would still compile and call the wrong function.
const evhookops evhookdirect = {crowdcue,     audiorequest,   organplaycue, organstop, directrequestreplay,
                                setflashrate, arenagoallight, armteamhorn,  directplaysfxat};
evhookops evhookdo = evhookdirect;

evhookstate evstate = {evnever, evnever, evnever, -1, 0, -1, 0, 0, 0, 0};
evcommonstate evcommon = {};
// The matchup screen's fact and its mark (read by the front end's tests).
int32_t matchupfact = 2;
int32_t matchupfactarmed = 0;

namespace {

constexpr int32_t fullenergy = 4096;
constexpr int32_t dangerreach = 1920;    // beyond a blue line, this near the net is danger
constexpr int32_t closecue = 1440;       // the holder this near the net: crowd cue 8
constexpr int32_t nearcue = 2880;        // and this near: crowd cue 7
constexpr int32_t nearnet = 2880;        // the puck this near a net excites the commentary
constexpr int32_t slotreach = 1296;      // and this near, most of all

bool playrunning() { return !playstopped() && faceoffpending() == 0; }
// With this flag clear team 0 attacks the +z end; with it set team 1 does.
bool endsswapped() { return (mstate.playflags[0] & pf_endsswitched) != 0; }
// The team attacks the +z end.
bool teamattacksplus(int32_t team) { return (team == 0) != endsswapped(); }
bool actorattacksplus(const actor *a) { return (a->flags & af_attackplus) != 0; }
bool passinflight() { return (passreq().state & ps_inflight) != 0; }

// The distance from a point to the goal-line point of the end it lies in.
int32_t netdistance(float x, float z) {
  // A point at z = 0 counts as lying in the +z end.
  const float gz = z >= 0.0f ? float(rink.goalline) : -float(rink.goalline);
  // The fraction is cut off. A point 300 to the side of the goal-line point and 400 short of it
  // gives 500.
  return int32_t(std::sqrt(x * x + (z - gz) * (z - gz)));
}

// The offset counts from gd_stats and is not checked here, so callers must keep it inside the
// statistics area.
uint8_t *statsbyte(int32_t offset) { return &gamedata[size_t(gd_stats + offset)]; }

// Appends at the current count and then raises it. A full summary, or a damaged count that reads
// as full, returns 0 and leaves the stored entries as they are.
int32_t summarystore(const std::array<uint8_t, gs_summaryentrysize> &entry) {
  const int32_t count = summarycount();
  if (count >= gs_summaryentries) return 0;
  uint8_t *at = statsbyte(gs_summary + count * gs_summaryentrysize);
  for (size_t i = 0; i < entry.size(); i++) at[i] = entry[i];
  put16le(statsbyte(gs_summarycount), uint16_t(count + 1));
  return 1;
}

// The clock of a goal or penalty entry: minutes and seconds left.
std::array<uint8_t, gs_summaryentrysize> clockedentry(int32_t period, int32_t kind) {
  // A clock below zero is stored as 0:00, since the bytes cannot hold a negative time. 754 seconds
  // left become 12 and 34.
  const int32_t left = mstate.secondsleft < 0 ? 0 : mstate.secondsleft;
  return {uint8_t(left / 60), uint8_t(left % 60), uint8_t(period), uint8_t(kind), 0, 0, 0, 0};
}

}  // namespace

// ---- the statistics area ---------------------------------------------------------

int32_t evteamblock(int32_t team) {
  if (team < 0 || team > 1) return -1;
  return gd_stats + (team == 0 ? gs_homeevents : gs_awayevents);
}

int32_t evline(int32_t team, int32_t slot) {
  if (team < 0 || team > 1 || slot < 0 || slot >= gs_linecount) return -1;
  return statline(team, slot);
}

int32_t evteamget(int32_t team, int32_t field) {
  const int32_t at = evteamblock(team);
  // A 16-bit field needs two bytes, so the last valid one starts at gs_eventblocksize - 2. A
  // refused read returns 0, which looks the same as a counter at zero.
  if (at < 0 || field < 0 || field + 2 > gs_eventblocksize) return 0;
  // The cast restores the sign: a stored 0xFFFF reads as -1.
  return int16_t(gdget16(at + field));
}

void evteamadd(int32_t team, int32_t field, int32_t amount) {
  const int32_t at = evteamblock(team);
  if (at < 0 || field < 0 || field + 2 > gs_eventblocksize) return;
  gdput16(at + field, uint16_t(gdget16(at + field) + amount));
}

void evteambyteadd(int32_t team, int32_t field, int32_t amount) {
  const int32_t at = evteamblock(team);
  if (at < 0 || field < 0 || field >= gs_eventblocksize) return;
  // The sum is cut to eight bits, so 255 plus 1 stores 0. A negative amount subtracts.
  gdput8(at + field, uint8_t(gdget8(at + field) + amount));
}

void evlineadd8(int32_t team, int32_t slot, int32_t byte, int32_t amount) {
  const int32_t at = evline(team, slot);
  if (at < 0 || byte < 0 || byte >= gs_linesize) return;
  gdput8(at + byte, uint8_t(gdget8(at + byte) + amount));
}

void evlineadd16(int32_t team, int32_t slot, int32_t byte, int32_t amount) {
  const int32_t at = evline(team, slot);
  if (at < 0 || byte < 0 || byte + 2 > gs_linesize) return;
  gdput16(at + byte, uint16_t(gdget16(at + byte) + amount));
}

// ---- the game summary ---------------------------------------------------------------

int32_t summarycount() {
  // The signed cast turns a stored 0xFFFF into -1, which the range test below then treats as full.
  const int32_t count = int16_t(get16le(statsbyte(gs_summarycount)));
  // A count outside the summary (a damaged saved game) reads as full.
  return count < 0 || count > gs_summaryentries ? gs_summaryentries : count;
}

int32_t addsummaryentry(int32_t period, int32_t team, int32_t scorer, int32_t assist1, int32_t assist2, int32_t flags) {
  std::array<uint8_t, gs_summaryentrysize> e = clockedentry(period, sek_goal | (flags & 7));
  e[se_team] = uint8_t(team);
  e[se_player] = uint8_t(scorer);
  e[se_assist1] = uint8_t(assist1);
  e[se_assist2] = uint8_t(assist2);
  return summarystore(e);
}

int32_t addpenaltyentry(int32_t period, int32_t team, int32_t player, int32_t infraction, int32_t flagbits) {
  std::array<uint8_t, gs_summaryentrysize> e = clockedentry(period, sek_penalty);
  // The code shares its byte with the three flag bits below, so it must fit in the low five bits:
  // infractions 15 to 46 do. Infraction 20 with flagbits 2 and 16 gives 5 | 0x20 | 0x80 = 0xA5.
  int32_t code = infraction == 0 ? 0 : infraction - 15;
  if (flagbits & 2) code |= 0x20;
  if (flagbits & 4) code |= 0x40;
  if (flagbits & 16) code |= 0x80;
  e[se_team] = uint8_t(team);
  e[se_player] = uint8_t(player);
  e[se_assist1] = uint8_t(code);
  return summarystore(e);
}

// A period marker carries no clock: its minutes and seconds stay 0. The value is split over two
// bytes, low byte first.
int32_t addperiodentry(int32_t period, int32_t value) {
  std::array<uint8_t, gs_summaryentrysize> e{};
  e[se_period] = uint8_t(period);
  e[se_kind] = sek_period;
  e[se_team] = uint8_t(value);
  e[se_team + 1] = uint8_t(value >> 8);
  return summarystore(e);
}

// ---- shared operations ----------------------------------------------------------------

void evmatchreset() {
  // The said-flags and the shootout shooters' count.
  announcerreset();
  // The line numbers are copied from the teams, so the teams must already hold their starting
  // lines when this runs.
  for (int32_t t = 0; t < 2; t++) {
    evcommon.linenumber[t] = teams[size_t(t)].line;
    evcommon.lineenergy[t] = fullenergy;
    evcommon.shotcounts[t] = 0;
  }
  swingreset();
  evcommon.scoresituation = -1;
  evcommon.bucket = 1;
  crowdhooks.chantcountdown = 0;
  // These are the values evstate is defined with above; keep the two lists the same and in member
  // order.
  evstate = {evnever, evnever, evnever, -1, 0, -1, 0, 0, 0, 0};
  evpassreset();
  evshotsreset();
  evplayreset();
  evrulesreset();
  evclockreset();
}

void registerevhookblock() {
  // The table is static because the layout span only points at it and must not outlive it.
  static constexpr statefield fields[] = {
      STATEFIELD(evhookstate, lastposthit),  STATEFIELD(evhookstate, lastbigrush),
      STATEFIELD(evhookstate, lastgaintime), STATEFIELD(evhookstate, lastgainteam),
      STATEFIELD(evhookstate, breakaway),    STATEFIELD(evhookstate, breakawayplayer),
      STATEFIELD(evhookstate, closeshot),    STATEFIELD(evhookstate, slowshot),
      STATEFIELD(evhookstate, lastshotx),    STATEFIELD(evhookstate, lastshotz),
  };
  // Three 32-bit times, five single bytes and two 16-bit coordinates make 12 + 5 + 4 = 21 bytes.
  // The struct itself is larger through padding, so its sizeof would not match. A new field must
  // be listed here and counted in evhookblockbytes.
  static_assert(layoutbytes(fields) == evhookblockbytes);
  static constexpr std::span<const statefield> layout{fields};
  registerstateblock("EVHOOKS", &evstate, evhookblockbytes, evhookblockbytes, layout);
}

int32_t statplayerindex(const actor *a) {
  if (a == nullptr) return -1;
  if (a->controller >= 0 && a->controller < gs_matchusercount) return a->controller;
  // Without a user the away side is told by ownteam or by an index from 6 up to playercount, so
  // actor 8 gives -2. Everyone else, like a null actor, gives -1.
  return a->ownteam == 1 || (a->index >= 6 && a->index < playercount) ? -2 : -1;
}

// The pointer must point into the actors array; the subtraction then counts whole actors, not
// bytes.
int32_t actorindexof(const actor *a) {
  if (a == nullptr || a < actors.data() || a >= actors.data() + actorcount) return -1;
  return int32_t(a - actors.data());
}

void setmatchupfact(int32_t fact) {
  matchupfact = fact;
  matchupfactarmed = 1;
}

void evmatchupfact() {
  if (matchupfactarmed == 0) return;
  // Disarmed before the range test, so a fact that posts nothing is used up as well.
  matchupfactarmed = 0;
  constexpr std::array<int32_t, 4> values = {0, 1, 2, 4};
  // Fact 0 posts nothing, so the first entry of values is never read; fact 3 posts the value 4.
  if (matchupfact < 1 || matchupfact > 3) return;
  const int32_t args[3] = {values[size_t(matchupfact)], pbpintensity(pbpsituation), -1};
  pbpaddtoken(952, 3, args);
}

int32_t periodbucket() {
  const int32_t length = (optionsword() & 3) == 1 ? 600 : 1200;
  const int32_t left = mstate.secondsleft;
  // Normally s is the time played, but in period 0 it is the time left, so there c falls instead
  // of growing. With a length of 1200 and 600 left, c is 5 * 600 / 1200 = 2 and the test passes
  // one time in three.
  const int32_t s = mstate.period == 0 ? left : length - left;
  const int32_t c = 5 * s / length;
  evcommon.bucket = c + 1;
  // More time left than the assumed length makes s negative. The floor of 1 keeps the remainder
  // below from dividing by zero and lets the remark pass.
  if (evcommon.bucket <= 0) evcommon.bucket = 1;
  return crand() % evcommon.bucket == 0 ? 1 : 0;
}

// ---- every tick, every second ----------------------------------------------------------

void tracksituation() {
  // Set before the early return, so a stoppage, a pending faceoff or a pass in flight leaves this
  // value rather than the last tick's.
  pbpsituation = 0x1000;
  if (!playrunning() || passinflight()) return;
  const actor *ref = getplaytarget(nullptr);
  const float blue = float(rink.blueline);
  actor *holder = puckholder();
  if (std::fabs(ref->fz) > blue) {
    const int32_t d = netdistance(ref->fx, ref->fz);
    if (d < dangerreach) pbpsituation = 0x1001;
    // The crowd is cued only when the holder attacks the end where the reference point lies; a
    // holder in his own zone cues nothing.
    if ((mstate.playflags[2] & pf_secondpassed) != 0 && holder != nullptr &&
        actorattacksplus(holder) == (ref->fz > 0.0f)) {
      // The nearer limit must be tested first, as it lies inside the other. A distance of 1500
      // gives situation 0x1001 and cue 7, while 1400 gives cue 8.
      if (d < closecue)
        evhookdo.crowdcue(8);
      else if (d < nearcue)
        evhookdo.crowdcue(7);
    }
  }
  // From here the distance is the puck's own, not the reference point's.
  const int32_t D = netdistance(puckactor->fx, puckactor->fz);
  if (D >= nearnet) {
    const int32_t left = mstate.secondsleft;
    // Away from the nets only these clock ranges raise the excitement; at other times it is left
    // as it was.
    if ((left >= 61 && left <= 64) || left < 10) pbpsetexcitement(2);
  } else if (holder != nullptr) {
    // A holder near the net he defends brings the excitement to 0. A loose puck near a net does
    // not change it.
    if (actorattacksplus(holder) != (puckactor->fz > 0.0f))
      pbpsetexcitement(0);
    else
      pbpsetexcitement(D >= slotreach ? 1 : 2);
  }
}

void tallyattacktime() {
  if (replayplayback != 0) return;
  const int32_t z = puckactor->z;
  // A puck exactly on a blue line still counts as between them.
  if (std::abs(z) <= rink.blueline) return;
  const actor *holder = puckholder();
  // A loose puck is credited to its last toucher; the range test below drops the second when there
  // is no such player.
  int32_t who = holder != nullptr ? holder->index : mstate.lasttoucher;
  if (who < 0 || who >= playercount) return;
  const int32_t team = who < 6 ? 0 : 1;
  // The second counts only in the zone the team attacks, so a team holding the puck in its own end
  // gains nothing.
  if (teamattacksplus(team) ? z > rink.blueline : z < -rink.blueline) evteamadd(team, te_attackseconds, 1);
}

void tallyleadtime() {
  // The lead here is in players on the ice, not in goals; equal numbers count for neither team.
  if (replayplayback != 0 || teams[0].onice == teams[1].onice) return;
  evteamadd(teams[0].onice > teams[1].onice ? 0 : 1, te_ppseconds, 1);
}

int32_t nextpenaltyplayer() { return statlinepenalty(); }

// No event goes with an instant replay of a highlight.
void evreplayhighlight() {}

void evrefpenalty(int32_t) {}
