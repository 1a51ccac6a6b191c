// The clock, period, broadcast and game-end hooks.
#include "events/evclock.h"

#include <cstdlib>
#include <initializer_list>

#include "data/config.h"
#include "data/crand.h"
#include "data/gamestats.h"
#include "data/gleanstats.h"
#include "events/announcer.h"
#include "events/evhooks.h"
#include "events/evplay.h"
#include "events/evrules.h"
#include "events/gsnd.h"
#include "events/gsndspeech.h"
#include "events/gsndstream.h"
#include "events/pbp.h"
#include "events/rinkspeech.h"
#include "events/sfxtable.h"
#include "events/speechbank.h"
#include "events/swing.h"

#include "engine/actors.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/lines.h"
#include "engine/penalty.h"
#include "engine/replay.h"
#include "present/overlay.h"

// Turns the running clock, period changes and the game's end into commentary posts, crowd cues,
// panels and the horn. evclocksecond does the work of each second, and evclock and evcommon
// remember what was last reported so that the same remark is not repeated at once. evclockreset
// must come first, since it also derives the two thresholds that hold back the score summary and
// the time call. In the period and game-end hooks the commentary is posted before the horn sounds.
evclockstate evclock = {0, {0, 0}, 0, 0, {0, 0}};

// The remark thresholds (seconds left) and the seconds of the last time
// call; the speech callbacks move them when a remark is spoken.
int32_t pbptimecallthreshold = 0;
int32_t pbpsummarythreshold = 0;
int32_t pbptimecallseconds = 1;

namespace {

// Swing kinds, crowd cues and panels of these hooks.
enum : int32_t { sw_thirdperiod = 11 };
enum : int32_t { cue_boo1 = 1, cue_boo2 = 2, cue_defend = 3, cue_homewin = 11, cue_cup = 12, cue_organ = 14,
                 cue_zoneleft = 16 };
enum : int32_t { panel_homeenergy = 5, panel_awayenergy = 6 };
constexpr int32_t saidperiodend = 3, saidbroadcast = 5;
constexpr int32_t periodhorn = 5;      // the speech layer's sentence kind of the period horn
constexpr int32_t cupflashrate = 19660;
constexpr int32_t fullenergy = 4096;
constexpr int32_t organhometune = 0;   // the organ's cue of the home team's tune
// The teams' record and streak counters in their team summaries.
constexpr int32_t tc_record = 38, tc_streak = 41, tc_run = 13, tc_unbeaten = 14;

bool replaying() { return replayplayback != 0; }
int32_t intensity() { return pbpintensity(pbpsituation); }
bool german() { return config.language == lang_german; }
bool coin() { return (crand() & 1) != 0; }
bool endsswapped() { return (mstate.playflags[0] & pf_endsswitched) != 0; }
bool homeattacksplus() { return !endsswapped(); }

// The period length of the period-length setting: 300, 600, 1,200, 2,400.
int32_t settinglength() {
  constexpr std::array<int32_t, 4> lengths = {300, 600, 1200, 2400};
  return lengths[optionsword() & 3];
}

// The puck's crowd zone.
int32_t puckzone() {
  // A puck exactly on a blue line counts as between them; 255 marks the minus end.
  const int32_t z = puckactor->z;
  if (z > rink.blueline) return 1;
  if (z < -rink.blueline) return 255;
  return 0;
}
// Follows the switch of ends, so comparisons with puckzone hold in each period.
int32_t homeattackzone() { return homeattacksplus() ? 1 : 255; }

// 0 tied, 1 home ahead, 2 away ahead.
int32_t scorestate() {
  if (teams[0].goals == teams[1].goals) return 0;
  return teams[0].goals > teams[1].goals ? 1 : 2;
}

void periodhornsound() { GSNDsaysentence(periodhorn); }

int32_t teamcounter(int32_t side, int32_t counter) {
  return gamedata[size_t(gd_glean + (side == 0 ? gl_hometeam : gl_awayteam) + counter)];
}

int32_t team10(int32_t side) { return speechbanks.team10[size_t(side & 1)]; }

// ---- the per-second parts -------------------------------------------------------------

void crowdmood() {
  const int32_t zone = puckzone();
  if (zone != evclock.zone) {
    // Leaving the home team's attacking zone after more than 20 seconds there earns a cue. The
    // count then restarts, so the second of the change counts as 0.
    if (evclock.zoneseconds > 20 && evclock.zone == homeattackzone()) evhookdo.crowdcue(cue_zoneleft);
    evclock.zone = zone;
    evclock.zoneseconds = 0;
    return;
  }
  const int32_t n = ++evclock.zoneseconds;
  // Equality, not a minimum, so each stay in a zone is remarked on at most once.
  if (n == 15) {
    // The team the zone's play belongs to: the one attacking it; between
    // the blue lines the puck's holder or its last toucher.
    int32_t team;
    if (zone == 0) {
      const actor *h = puckholder();
      const int32_t who = h != nullptr ? h->index : mstate.lasttoucher;
      // Indexes 6 up to playercount are the away team; any other value, such as no last toucher,
      // falls to the home team.
      team = who >= 6 && who < playercount ? 1 : 0;
    } else {
      team = zone == homeattackzone() ? 0 : 1;
    }
    const int32_t kind = zone == 0 ? 0 : zone == homeattackzone() ? 1 : 2;
    const int32_t value = crowdzonevalue(scorestate(), kind);
    if (value != evclock.zonevalue[size_t(team)]) {
      // Stored before the draw: a value that loses the one-in-three chance is not tried again
      // until the team's value changes.
      evclock.zonevalue[size_t(team)] = value;
      if (crand() % 3 == 0) pbppost(928, {value, intensity(), pbpteamword(team), -1});
    }
  }
  // At 20, 25, 30 seconds and so on in the home team's own end, provided a home player holds the
  // puck.
  if (n >= 20 && n % 5 == 0 && zone != 0 && zone != homeattackzone()) {
    const actor *h = puckholder();
    if (h != nullptr && h->index < 6) evhookdo.crowdcue(cue_defend);
  }
  if (n >= 30 && n % 10 == 0 && zone == homeattackzone()) evhookdo.crowdcue(cue_boo2);
}

void energyreport(int32_t secondsleft) {
  for (int32_t team = 0; team < 2; team++) {
    const int32_t line = teams[size_t(team)].line;
    const int32_t E = getlineenergy(team, line);
    // After a line change the old energy belongs to other players, so the new one is compared with
    // itself and no band results.
    const int32_t M = line != evcommon.linenumber[size_t(team)] ? E : evcommon.lineenergy[size_t(team)];
    int32_t band = 0;
    // Bands mark a fall through a level since the last second: 3100 to 3000 gives 2, 2100 to 2000
    // gives 4. The highest level crossed wins, so 3200 to 2000 is also 2. Band 1 is a jump of 820
    // or more that ends above 3072, as from 4096 to 3200.
    if (M > 3072 && E < 3072)
      band = 2;
    else if (M > 2048 && E < 2048)
      band = 4;
    else if (M >= 820 && E < 819)
      band = 8;
    else if (std::abs(E - M) >= 820 && E > 3072)
      band = 1;
    if (band > 1) overlaypost(team == 0 ? panel_homeenergy : panel_awayenergy);
    // The panel appears at any time, but in the last 15 seconds the commentary is left free.
    if (band != 0 && secondsleft > 15) pbppost(926, {band, intensity(), pbpteamword(team), -1});
    evcommon.lineenergy[size_t(team)] = E;
    evcommon.linenumber[size_t(team)] = line;
  }
}

void scoresituation() {
  const int32_t difference = std::abs(teams[0].goals - teams[1].goals);
  // In the first period nothing is said until one team leads by two, as long as no situation has
  // been reported.
  if (mstate.period == 0 && evcommon.scoresituation == -1 && difference < 2) return;
  const int32_t situation = difference == 0 ? 8 : difference == 1 ? 4 : 2;
  if (situation != evcommon.scoresituation && teams[0].onice == teams[1].onice) {
    const bool homeahead = teams[0].goals > teams[1].goals;
    pbppost(925, {situation, intensity(), pbpteamword(homeahead ? 0 : 1), pbpteamword(homeahead ? 1 : 0)});
    evcommon.scoresituation = situation;
  } else if (crand() % 10 == 0) {
    // Forgetting the last situation, one time in ten, lets an unchanged score be mentioned again
    // later.
    evcommon.scoresituation = -1;
  }
}

void scoresummary() {
  const bool homeahead = teams[0].goals > teams[1].goals;
  // The leader is named first, so a - b is never negative; a tie puts the away team first. At 2 to
  // 3 this gives first 1, a 3 and b 2.
  const int32_t first = homeahead ? 0 : 1;
  const int32_t a = teams[size_t(first)].goals, b = teams[size_t(1 - first)].goals;
  const bool same = teams[0].goals == evclock.summarygoals[0] && teams[1].goals == evclock.summarygoals[1];
  pbppost(145, {pbpteamword(first), pbpteamword(1 - first), intensity(), a, b, same ? 1 : 0, a == b ? 1 : 0, a - b});
  evclock.summarygoals = {teams[0].goals, teams[1].goals};
}

void timecall(int32_t period, int32_t secondsleft) {
  int32_t t, code;
  // With unequal numbers on the ice the time called is what remains of the power play, not of the
  // period.
  if (teams[0].onice != teams[1].onice) {
    code = 65;
    t = powerplaytimeleft();
  } else {
    t = secondsleft - 2;
    const int32_t length = settinglength();
    const bool tied = teams[0].goals == teams[1].goals;
    // In the first half of a regular period two calls in three give the time played instead. With
    // 1200-second periods and 902 left, t is 900 and becomes 300, called as 5 minutes and 0
    // seconds.
    if (period >= 0 && period <= 2 && t > length / 2 && crand() % 3 < 2) {
      constexpr std::array<int32_t, 3> codes = {8, 16, 32};
      code = codes[size_t(period)];
      t = length - t;
    } else if (period <= 1 || (period > 2 && tied)) {
      code = 2;
    } else {
      code = 4;
    }
  }
  // Times of a minute or less are not called.
  if (t < 61) return;
  const int32_t s = t % 60;
  int32_t secondscode = s;
  if (german()) {
    if (s < 10) return;
    // German calls take tens of seconds: 47 becomes index 3, and the range 10 to 59 gives 0 to 4.
    secondscode = s / 10 - 1;
  }
  pbppost(142, {t / 60, secondscode, code, intensity(), s});
  pbptimecallseconds = s;
}

}  // namespace

int32_t crowdzonevalue(int32_t situation, int32_t zone) {
  if (situation < 0 || situation > 2 || zone < 0 || zone > 2) return 0;
  const int32_t v = crowdzonetable[size_t(situation)][size_t(zone)];
  // A zero in the table means no value for this score, and the zone's general value stands in.
  return v != 0 ? v : crowdzonegeneral[size_t(zone)];
}

// The bands are short and leave gaps, for which 0 is returned; evclockwarning then stays silent.
int32_t clockwarningband(int32_t s) {
  if (s >= 116 && s <= 120) return 1;
  if (s >= 46 && s <= 59) return 2;
  if (s >= 29 && s <= 30) return 3;
  if (s >= 19 && s <= 20) return 4;
  if (s >= 9 && s <= 10) return 5;
  if (s >= 0 && s < 8) return 6;
  return 0;
}

void evclockreset() {
  evclock = {0, {0, 0}, 0, 0, {0, 0}};
  // Reads the options and the seconds left, so both must be set before the reset.
  pbpsummarytimes();
}

void pbpsummarytimes() {
  // Setting 3 (2,400 s) takes setting 2's offsets.
  constexpr std::array<std::array<int32_t, 2>, 4> offsets = {{{130, 100}, {230, 200}, {430, 400}, {430, 400}}};
  const int32_t setting = int32_t(optionsword() & 3);
  const int32_t length = settinglength();
  const int32_t left = mstate.secondsleft;
  const auto threshold = [&](int32_t offset) {
    // The offset shrinks with the time left. At 1200 seconds, a full period and offset 430 give
    // 770; with 600 left it is 600 - 215 = 385. With no time left the result equals that of a full
    // period.
    const int32_t from = left > 0 ? left : length - offset;
    return from - offset * left / length;
  };
  pbptimecallthreshold = threshold(offsets[size_t(setting)][0]);
  pbpsummarythreshold = threshold(offsets[size_t(setting)][1]);
}

void evclocksecond(int32_t period, int32_t secondsleft) {
  // 1. The crowd, the lines' energy, the matchup fact in the second period.
  crowdmood();
  // Runs each second, before any early return, because it compares with the energy stored by the
  // previous call.
  energyreport(secondsleft);
  if (period == 1 && matchupfactarmed != 0 && crand() % 100 == 0) evmatchupfact();
  // 2.
  if ((secondsleft + 7) % 10 == 0) scoresituation();
  // 3.
  announcecheck();
  // 4. The last minute: the announcer's call (he leaves shootouts and
  // drills alone).
  if (secondsleft == 59) announceminute(period);
  // 5.
  if (secondsleft < 61 || puckzone() != 0) return;
  // 6., 7.
  if (secondsleft < pbpsummarythreshold) scoresummary();
  if (secondsleft < pbptimecallthreshold) timecall(period, secondsleft);
}

void evclockwarning(int32_t period, int32_t secondsleft) {
  const int32_t band = clockwarningband(secondsleft);
  // A band spans several seconds but speaks once, on its first second.
  if (band == 0 || band == evclock.clockband) return;
  evclock.clockband = band;
  const bool lead = period == 2 && teams[0].goals != teams[1].goals;
  // The band goes out as a single bit: band 3 is sent as 4, band 6 as 32.
  pbppost(22, {intensity(), 1 << (band - 1), lead ? 1 : 2});
}

// ---- periods ---------------------------------------------------------------------------

void evperiodstart(int32_t period) {
  stopallsfx();
  if (period > 0) {
    constexpr std::array<int32_t, 4> codes = {2, 4, 32, 64};
    // Periods 1 to 4 send 2, 4, 32 and 64, later ones 16; the opening period has no line here.
    pbppost(35, {period <= 4 ? codes[size_t(period - 1)] : 16, intensity(), pbpteamword(0)});
  }
  pbpsetexcitement(0);
  // The entry is skipped in a replay, so that it is not recorded a second time.
  if (!replaying()) addperiodentry(mstate.periodsplayed, 0);
  updateicewear(1);
  // The first report of the period measures against full energy if the same line is still on.
  evcommon.lineenergy[0] = evcommon.lineenergy[1] = fullenergy;
  if (period == 2) swingadd(sw_thirdperiod, 0);
}

void evperiodorgan() {
  const int32_t kind = gamekind();
  if (kind == gk_attract || kind == gk_shootout || kind == gk_drill || config.organvolume <= 0) return;
  // The broadcast opening ducks the other sounds, so this is lifted before the organ plays.
  GSNDunduck();
  evhookdo.organplaycue(organhometune);
  evhookdo.crowdcue(cue_organ);
}

void evperiodend(int32_t period) {
  if (!replaying()) addperiodentry(mstate.periodsplayed, 1);
  pbppost(39, {});
  setsaidflag(saidperiodend, 1);
  pbpspeaknow();
  const int32_t rule = int32_t((optionsword() >> 20) & 7);
  const bool tied = teams[0].goals == teams[1].goals;
  // Rule 2 applies to a tie after the third period, rule 3 to one after the first overtime.
  if ((rule == 2 && period == 2 && tied) || (rule == 3 && period == 3 && tied)) {
    // The overtime to come is announced by itself: the commentary's
    // forwarding goes off first.
    pbpenable(0);
    pbppost(930, {period == 2 ? 4 : 2});
  } else if (period == 2 && !tied) {
    // The game is over: its own hooks speak.
  } else {
    // With a leader, half the period ends give the score; the rest, and ties, get the plain line.
    if (!tied && coin()) {
      const int32_t ahead = teams[0].goals > teams[1].goals ? 0 : 1;
      const int32_t a = teams[size_t(ahead)].goals, b = teams[size_t(1 - ahead)].goals;
      pbppost(950, {intensity(), period == 0 ? 2 : period == 1 ? 4 : 1, pbpteamword(ahead), a, b, a - b, 0});
    } else {
      pbppost(36, {period >= 0 && period <= 2 ? 1 << period : 8});
    }
    pbpspeaknow();
  }
  periodhornsound();
  evclearlineruletimes();
}

// ---- the game's end ------------------------------------------------------------------

void evgameendtie() {
  if (!replaying()) addperiodentry(mstate.periodsplayed, 1);
  GSNDstreampurge();
  // Must be set before the post, since intensity() is computed from it.
  pbpsituation = 0x1000;
  pbppost(26, {intensity(), 1, pbpteamword(0), pbpteamword(1), 4});
  pbpforce(0);
  periodhornsound();
}

void evgameendwin() {
  const int32_t result = teams[0].goals > teams[1].goals ? 1 : teams[0].goals < teams[1].goals ? 2 : 4;
  // A tie also leaves winner at 0, so the uses below test the result first.
  const int32_t winner = result == 2 ? 1 : 0;
  if (result != 4) evhookdo.armteamhorn(winner);
  if (result != 4 && cupfinalteam(winner) == winner) {
    if (!indrill()) evhookdo.setflashrate(cupflashrate);
    evhookdo.crowdcue(cue_cup);
  } else if (result == 1) {
    evhookdo.crowdcue(cue_homewin);
  } else {
    evhookdo.crowdcue(coin() ? cue_boo1 : cue_boo2);
  }
  if (!replaying()) addperiodentry(mstate.periodsplayed, 1);
  GSNDstreampurge();
  pbpsituation = 0x1001;
  // Time left in the first overtime means that a goal ended the game.
  const bool earlyovertime = mstate.period == 3 && mstate.secondsleft > 0;
  pbppost(26, {intensity(), earlyovertime ? 2 : 1, pbpteamword(0), pbpteamword(1), result});
  pbpspeaknow();
  periodhornsound();
}

// ---- the broadcast opening ----------------------------------------------------------

void evbroadcastopen() {
  evplay.injurystories = 0;
  // The opening is given once; evstartinggoalies relies on the same flag.
  if (saidflag(saidbroadcast) != 0) return;
  setsaidflag(saidbroadcast, 1);
  if (pbpenabled() != 0) {
    const int32_t homeindex = gdget8(teamblock(0) + team_id) & 63;
    pbppost(34, {homeindex > 26 ? -1 : pbpteamword(0), pbpteamword(1), intensity()});
  } else {
    pbppost(714, {intensity(), pbpteamword(0)});
  }
  GSNDduck();
  pbpspeaknow();
  // The remarks below go from strongest to weakest, and the first match ends the function. Both
  // teams are tried at each step, home first, so an away record of 11 comes before a home record
  // of 5.
  if (gamekind() <= 2) return;
  // The first record or streak line that applies.
  for (int32_t side = 0; side < 2; side++)
    if (teamcounter(side, tc_record) > 10) return pbppost(307, {team10(side)});
  for (int32_t side = 0; side < 2; side++)
    if (teamcounter(side, tc_record) > 1) return pbppost(309, {team10(side), teamcounter(side, tc_record)});
  for (int32_t side = 0; side < 2; side++)
    if (teamcounter(side, tc_streak) > 1) return pbppost(315, {team10(side), teamcounter(side, tc_streak)});
  for (int32_t side = 0; side < 2; side++)
    if (teamcounter(side, tc_run) > 5) return pbppost(322, {team10(side), teamcounter(side, tc_run), 10});
  for (int32_t side = 0; side < 2; side++)
    if (teamcounter(side, tc_unbeaten) > 3) return pbppost(320, {team10(side), teamcounter(side, tc_unbeaten), 10});
}

void evstartinggoalies() {
  // If the opening has not been spoken it takes this turn, and the goalies are named on a later
  // call.
  if (saidflag(saidbroadcast) == 0) {
    evbroadcastopen();
    return;
  }
  pbppost(104, {pbprostername(0, goalierosterslot(0)), pbprostername(1, goalierosterslot(1)), intensity(),
             pbpteamword(0), pbpteamword(1)});
  pbpforce(0);
}
