// The storylines of the commentary: the condition state buffer, its
// evaluation and the random choice of a true condition.
#include "events/storyline.h"

#include <cstring>

#include "data/crand.h"
#include "data/dbstats.h"
#include "data/gleanstats.h"
#include "events/pbp.h"
#include "events/rinkspeech.h"
#include "events/speechbank.h"
#include "events/statline.h"
#include "events/storycond.h"
#include "engine/actors.h"
#include "engine/presflow.h"
#include "events/statlines.h"
#include "mem.h"

const storyareainfo storyareas[storyareacount] = {
    {0, 52, 19, 4, 5},      // goalie match: both teams' two goalies
    {20, 71, 26, 36, 7},    // skater match: 18 skaters a team
    {272, 97, 17, 1, 5},    // the match
    {277, 114, 30, 4, 8},   // goalie record
    {309, 179, 57, 36, 15}, // skater record
    {849, 144, 35, 2, 9},   // team
    {867, 236, 7, 3, 2},    // game summary: the last meeting, each side's latest game
    {873, 243, 5, 6, 2},    // form: six team form records
    {885, 248, 8, 2, 2},    // team roster
};

namespace {

// The events of the goalie match conditions 52..70 and the skater match
// conditions 71..96, in condition order.
constexpr int32_t matchevents[45] = {
    0x359, -1,    0x353, 0x347, 0x33f, 0x340, 0x341, 0x342, 0x343, 0x348, 0x345, 0x335, 0x34e, 0x33e, 0x337,
    0x339, 0x34c, 0x336, 0x350, 0x355, 0x33b, 0x33a, 0x358, 0x357, 0x352, 0x35a, 0x33d, 0x33c, 0x334,
    0x333, 0x35b, 0x34b, 0x34f, 0x356, 0x332, 0x351, 0x33e, 0x337, 0x349, 0x354, 0x34d, 0x34a, 0x34e,
    0x344, 0x338};

// The stoppage kind of a goal.
constexpr uint8_t stoppagegoal = 7;

uint8_t *statis = nullptr;
int32_t featuredmode = fm_player;
int32_t featuredsubject = -1;
int32_t subjectlist[10] = {41, 41, 41, 41, 41, 41, 41, 41, 41, 41};
// The condition last shown on a stat line, for storylineused.
int32_t shownarea = -1, shownsubject = -1, showncondition = -1;
// The match-wide facts told (summary lines, team comparisons, player
// statistic lines, matchup history) and each side's two fact flags (its
// last game's matchup history, its result fact).
enum : int32_t { mf_summary, mf_comparisons, mf_playerlines, mf_matchup, mf_count, mf_lastgame = mf_count, mf_sideresult };
bool factdone[mf_count] = {};
bool sidefact[2][2] = {};

// The byte and shift of a condition's two bits; false outside the areas.
bool locate(int32_t area, int32_t subject, int32_t condition, int32_t *byte, int32_t *shift) {
  if (area < 0 || area >= storyareacount) return false;
  const storyareainfo &a = storyareas[area];
  int32_t k = condition - a.first;
  if (subject < 0 || subject >= a.subjects || k < 0 || k >= a.count) return false;
  *byte = a.offset + subject * a.bytes + k / 4;
  *shift = 6 - 2 * (k % 4);
  return true;
}

// True while the buffer is still the block it was made as: memory closed and
// set up again since then leaves a stale address, which is forgotten.
bool held() {
  if (statis == nullptr || mempool() == nullptr || findmemblock(statis) != statis) return false;
  const char *name = getmemname(statis);
  return getmemsize(statis) == statissize && name != nullptr && std::strcmp(name, "STATIS") == 0;
}

}  // namespace

void statisinit() {
  if (!held()) statis = nullptr;
  if (statis == nullptr && mempool() != nullptr)
    statis = static_cast<uint8_t *>(reservememadr("STATIS", statissize, 0));
  if (statis != nullptr) std::memset(statis, 0, statissize);
  storylinefactsreset();
  featuredmode = fm_player, featuredsubject = -1;
  for (int32_t &v : subjectlist) v = 41;
  shownarea = shownsubject = showncondition = -1;
  for (bool &f : factdone) f = false;
  for (auto &side : sidefact) side[0] = side[1] = false;
  for (int32_t area = 0; area < storyareacount; area++) storyevaluatearea(area);
}

void statisevaluate(int32_t mode, const int32_t *subjects, int32_t featured) {
  featuredmode = mode;
  featuredsubject = mode == fm_goal ? goalsubject : featured;
  for (int32_t n = 0; n < 10; n++) {
    int32_t v = subjects != nullptr ? subjects[n] : 41;
    subjectlist[n] = v >= 0 && v < 41 ? v : 41;
  }
  for (int32_t area : {sa_goaliematch, sa_goalierecord, sa_skatermatch, sa_skaterrecord, sa_team, sa_match})
    storyevaluatearea(area);
}

int32_t storyfeaturedmode() { return featuredmode; }
int32_t storyfeaturedsubject() { return featuredsubject; }
int32_t storylistsubject(int32_t n) { return n >= 0 && n < 10 ? subjectlist[n] : 41; }

int32_t storyrecordchoice(int32_t area, int32_t subject) {
  if (area != sa_goalierecord && area != sa_skaterrecord && area != sa_team) return -1;
  int32_t wanted = crand() % 4 < 3 ? cs_strong : cs_weak;
  int32_t condition = storyrandompick(area, subject, wanted);
  if (condition < 0) condition = storyrandompick(area, subject, wanted == cs_strong ? cs_weak : cs_strong);
  if (condition < 0) return -1;
  shownarea = area, shownsubject = subject, showncondition = condition;
  int32_t answer = area == sa_goalierecord ? 36 + subject : area == sa_skaterrecord ? subject : -1;
  statlinecondition(answer, area == sa_team ? subject : -1, condition);
  return answer;
}

int32_t storymatchevent(int32_t condition) {
  return condition >= 52 && condition <= 96 ? matchevents[condition - 52] : -1;
}

int32_t storymatchchoice(int32_t subject) {
  int32_t area = 0, index = 0, team = 0, slot = 0;
  if (subject >= 0 && subject < 36) {
    area = sa_skatermatch, index = subject, team = subject / 18, slot = subject % 18;
  } else if (subject >= 36 && subject < 40) {
    area = sa_goaliematch, index = subject - 36, team = index / 2, slot = 18 + index % 2;
  } else {
    return -1;
  }
  int32_t condition = storyrandompick(area, index, cs_strong);
  if (condition < 0) return -1;
  int32_t event = storymatchevent(condition);
  if (event >= 0) {
    int32_t name = pbprostername(team, slot);
    storypost(event, 1, &name);
    pbpspeaknow();
  }
  setstorystate(area, index, condition, cs_used);
  return condition;
}

int32_t storylinespeech(int32_t team, int32_t line) {
  return storymatchchoice(storylinesubject(team, line));
}

void storypost(int32_t id, int32_t count, const int32_t *args) {
  rinkspeechresetkind4();
  pbpaddtoken(id, count, args);
}

int32_t storylineshown(int32_t *area, int32_t *index) {
  if (area != nullptr) *area = shownarea;
  if (index != nullptr) *index = shownsubject;
  return showncondition;
}

void storylineused() {
  if (showncondition < 0) return;
  setstorystate(shownarea, shownsubject, showncondition, cs_used);
  showncondition = -1;
}

void statisfree() {
  if (held()) purgememadr(statis);
  statis = nullptr;
}

uint8_t *statisbuffer() { return statis; }

int32_t storystate(int32_t area, int32_t subject, int32_t condition) {
  int32_t byte = 0, shift = 0;
  if (statis == nullptr || !locate(area, subject, condition, &byte, &shift)) return cs_false;
  return (statis[byte] >> shift) & 3;
}

void setstorystate(int32_t area, int32_t subject, int32_t condition, int32_t state) {
  int32_t byte = 0, shift = 0;
  if (statis == nullptr || !locate(area, subject, condition, &byte, &shift)) return;
  statis[byte] = uint8_t((statis[byte] & ~(3 << shift)) | ((state & 3) << shift));
}

void storyevaluatearea(int32_t area) {
  if (statis == nullptr || area < 0 || area >= storyareacount) return;
  const storyareainfo &a = storyareas[area];
  for (int32_t s = 0; s < a.subjects; s++) {
    for (int32_t c = a.first; c < a.first + a.count; c++) {
      if (storystate(area, s, c) == cs_used) continue;
      int32_t answer = storycondition(c, s);
      // A test answers a state; a used state is never given back.
      setstorystate(area, s, c, answer == cs_weak || answer == cs_strong ? answer : cs_false);
    }
  }
}

int32_t storyrandompick(int32_t area, int32_t subject, int32_t wanted) {
  if (statis == nullptr || area < 0 || area >= storyareacount) return -1;
  const storyareainfo &a = storyareas[area];
  if (subject < 0 || subject >= a.subjects) return -1;
  int32_t start = crand() % a.count;
  int32_t k = start;
  do {
    if (storystate(area, subject, a.first + k) == wanted) return a.first + k;
    k = k + 1 == a.count ? 0 : k + 1;
  } while (k != start);
  return -1;
}

void storylineperiodreset() {
  // The matchup history and each side's last-game history are told once a match.
  factdone[mf_summary] = factdone[mf_comparisons] = factdone[mf_playerlines] = false;
  sidefact[0][1] = sidefact[1][1] = false;
}

namespace {

// ---- the facts' events ---------------------------------------------------------
//
// Each fact tells what the glean area holds in one or a few events; the case
// is chosen from the records, a choice among cases that fit by a draw.

uint8_t gb(int32_t at) { return gamedata[size_t(gd_glean + at)]; }
int32_t gw(int32_t at) { return int32_t(gb(at)) | int32_t(gb(at + 1)) << 8; }

int32_t intensity() { return pbpintensity(pbpsituation); }
int32_t teamsample(int32_t id) { return speechteamsample(id); }
int32_t sideteam(int32_t side) { return gamedata[size_t(teamblock(side & 1) + team_id)] & 0x3f; }
// A player of the glean records by id and name code.
int32_t playersample(int32_t id, int32_t name) { return id == 0 || id == 0xffff ? -1 : speechplayersample(id, name); }

void post(int32_t id, std::initializer_list<int32_t> args) {
  int32_t a[pbpmaxargs] = {};
  int32_t n = 0;
  for (int32_t v : args)
    if (n < pbpmaxargs) a[n++] = v;
  storypost(id, n, a);
}

// A team summary's statistics-half field and its season record.
int32_t teamstat(int32_t side, int32_t field) { return gw((side == 0 ? gl_hometeam : gl_awayteam) + gt_stats + 2 * field); }
int32_t teamgames(int32_t side) {
  return teamstat(side, ts_wins) + teamstat(side, ts_losses) + teamstat(side, ts_ties);
}
int32_t teampoints(int32_t side) { return 2 * teamstat(side, ts_wins) + teamstat(side, ts_ties); }
uint8_t teambyte(int32_t side, int32_t at) { return gb((side == 0 ? gl_hometeam : gl_awayteam) + at); }

// The matchup history: a game summary's teams, score, the player of its
// go-ahead or tying mark and its first scorers (0x372 the teams' last
// meeting, 0x373 a side's last game).  An empty summary tells nothing.
void postmatchup(int32_t id, int32_t record) {
  int32_t at = record;
  int32_t h = gb(at + gm_homegoals), a = gb(at + gm_awaygoals);
  int32_t home = gb(at + gm_home), away = gb(at + gm_away);
  if (home == away) return;
  int32_t scorer[3];
  for (int32_t k = 0; k < 3; k++) scorer[k] = playersample(gw(at + gm_scorers + 2 * k), gw(at + gm_scorernames + 2 * k));
  post(id, {intensity(), teamsample(home), teamsample(away), h, a, h > a ? 1 : h < a ? 2 : 4,
            playersample(gw(at + gm_flagplayer), gw(at + gm_flagname)), scorer[0], scorer[1], scorer[2],
            gb(at + gm_awayflag)});
}

// The summary lines: the day's other results in turn, each as the case its
// score makes (sequence position 1 first, 2 middle, 4 last).
void postsummarylines() {
  int32_t games[gl_othergamecount], n = 0;
  for (int32_t k = 0; k < gl_othergamecount; k++) {
    int32_t at = gl_othergames + gl_othergamesize * k;
    if (gb(at + go_home) != gb(at + go_away)) games[n++] = at;
  }
  for (int32_t k = 0; k < n; k++) {
    int32_t at = games[k];
    int32_t position = k == 0 ? 1 : k == n - 1 ? 4 : 2;
    int32_t home = teamsample(gb(at + go_home)), away = teamsample(gb(at + go_away));
    int32_t h = gb(at + go_homegoals + 3), a = gb(at + go_awaygoals + 3);
    int32_t h2 = gb(at + go_homegoals + 1), a2 = gb(at + go_awaygoals + 1);
    int32_t h3 = gb(at + go_homegoals + 2), a3 = gb(at + go_awaygoals + 2);
    int32_t winner = h > a ? home : away, loser = h > a ? away : home;
    int32_t wg = h > a ? h : a, lg = h > a ? a : h;
    if (h == a) {
      post(0x369, {position, home, away, h});  // a tie
    } else if (h3 == a3) {
      post(0x368, {position, winner});  // decided in overtime
    } else if ((h > a && h2 < a2) || (a > h && a2 < h2)) {
      post(0x36a, {position, winner});  // the winner came back from behind after two
    } else if (lg == 0) {
      post(0x366, {position, winner, loser, wg});  // a shutout
    } else if (h + a >= 10) {
      post(0x36c, {position, home, away, h + a});  // a high-scoring game
    } else if (wg - lg >= 3) {
      post(0x367, {position, winner, loser, wg - lg});  // a rout
    } else {
      post(0x365, {position, winner, loser, wg, lg});
    }
    int32_t scorer = playersample(gw(at + go_scorer), gw(at + go_scorername));
    if (scorer >= 0) post(0x36b, {position, scorer});  // and its notable scorer
  }
}

// The team comparisons: one of the comparisons the two summaries allow.
void postcomparison() {
  int32_t cases[9], n = 0;
  bool played = teamgames(0) != 0 && teamgames(1) != 0;
  if (!played) {
    cases[n++] = 0x35c;
  } else {
    cases[n++] = teampoints(0) != teampoints(1) ? 0x35d : 0x35e;
    cases[n++] = 0x35f;
    cases[n++] = 0x360;
    if (teamstat(0, ts_ratio) != 0 || teamstat(1, ts_ratio) != 0) cases[n++] = 0x361, cases[n++] = 0x362;
    if (teamstat(0, ts_oppratio) != 0 || teamstat(1, ts_oppratio) != 0) cases[n++] = 0x363;
  }
  for (int32_t side = 0; side < 2; side++)
    if (teambyte(side, gt_streaks) >= 3 || teambyte(side, gt_streaks + 3) >= 3) {
      cases[n++] = 0x364;
      break;
    }
  int32_t home = teamsample(sideteam(0)), away = teamsample(sideteam(1));
  int32_t better = teampoints(0) >= teampoints(1) ? 0 : 1;
  switch (cases[crand() % uint32_t(n)]) {
    case 0x35c: post(0x35c, {home, away}); break;  // neither has a record yet
    case 0x35d: post(0x35d, {teamsample(sideteam(better)), teamsample(sideteam(better ^ 1)),
                             teampoints(better) - teampoints(better ^ 1)}); break;
    case 0x35e: post(0x35e, {home, away, teampoints(0)}); break;  // level on points
    case 0x35f:
      post(0x35f, {teamstat(0, ts_wins), teamstat(0, ts_losses), teamstat(0, ts_ties), teamstat(1, ts_wins),
                   teamstat(1, ts_losses), teamstat(1, ts_ties), intensity()});
      break;
    case 0x360: post(0x360, {home, away, teamstat(0, ts_goalsfor), teamstat(1, ts_goalsfor), intensity()}); break;
    case 0x361: {
      int32_t best = teamstat(0, ts_ratio) >= teamstat(1, ts_ratio) ? 0 : 1;
      post(0x361, {teamsample(sideteam(best)), teamstat(best, ts_ratio), intensity()});
      break;
    }
    case 0x362: post(0x362, {home, away, teamstat(0, ts_ratio), teamstat(1, ts_ratio)}); break;
    case 0x363: post(0x363, {home, away, teamstat(0, ts_oppratio), teamstat(1, ts_oppratio)}); break;
    default: {
      // A streak: 1 wins, 8 losses, by the side that has one.
      int32_t side = teambyte(0, gt_streaks) >= 3 || teambyte(0, gt_streaks + 3) >= 3 ? 0 : 1;
      bool wins = teambyte(side, gt_streaks) >= 3;
      post(0x364, {teamsample(sideteam(side)), wins ? 1 : 8, teambyte(side, gt_streaks + (wins ? 0 : 3))});
      break;
    }
  }
}

// The player statistic lines: the two sides' leaders in a season figure.
// 0x379 points (with goals), 0x37a penalty minutes (with games), 0x37b goals.
void postplayerlines() {
  struct leader {
    int32_t slot = -1, value = 0;
  };
  auto best = [](int32_t side, int32_t field) {
    leader l;
    for (int32_t slot = 0; slot < 18; slot++) {
      int32_t v = gw((side == 0 ? gl_homeplayers : gl_awayplayers) + gl_playersize * slot + gsk_season + 2 * field);
      if (v > l.value) l = {slot, v};
    }
    return l;
  };
  auto field = [](int32_t side, const leader &l, int32_t f) {
    return l.slot < 0 ? 0 : gw((side == 0 ? gl_homeplayers : gl_awayplayers) + gl_playersize * l.slot + gsk_season + 2 * f);
  };
  auto sample = [](int32_t side, const leader &l) { return l.slot < 0 ? -1 : pbprostername(side, l.slot); };
  constexpr int32_t f_games = 0, f_goals = 1, f_points = 3, f_pim = 10;
  int32_t cases[3], n = 0;
  leader points[2] = {best(0, f_points), best(1, f_points)};
  leader pim[2] = {best(0, f_pim), best(1, f_pim)};
  leader goals[2] = {best(0, f_goals), best(1, f_goals)};
  if (points[0].slot >= 0 || points[1].slot >= 0) cases[n++] = 0x379;
  if (pim[0].slot >= 0 || pim[1].slot >= 0) cases[n++] = 0x37a;
  if (goals[0].slot >= 0 || goals[1].slot >= 0) cases[n++] = 0x37b;
  if (n == 0) return;
  switch (cases[crand() % uint32_t(n)]) {
    case 0x379:
      post(0x379, {sample(0, points[0]), points[0].value, field(0, points[0], f_goals), sample(1, points[1]),
                   points[1].value, field(1, points[1], f_goals)});
      break;
    case 0x37a:
      post(0x37a, {sample(0, pim[0]), pim[0].value, field(0, pim[0], f_games), sample(1, pim[1]), pim[1].value,
                   field(1, pim[1], f_games)});
      break;
    default:
      post(0x37b, {sample(0, goals[0]), goals[0].value, sample(1, goals[1]), goals[1].value});
      break;
  }
}

// The side's result: a running streak of three or more (0x381: the kind, 1
// wins, 2 unbeaten, 4 winless, 8 losses, and its length), else its latest
// game (0x37d).
void postsideresult(int32_t side) {
  int32_t team = teamsample(sideteam(side));
  for (int32_t k = 0; k < 4; k++) {
    int32_t length = teambyte(side, gt_streaks + k);
    if (length >= 3) {
      post(0x381, {team, 1 << k, length});
      return;
    }
  }
  int32_t at = side == 0 ? gl_homelastgame : gl_awaylastgame;
  int32_t home = gb(at + gm_home), away = gb(at + gm_away);
  if (home == away) return;
  bool athome = home == sideteam(side);
  int32_t mine = gb(at + (athome ? gm_homegoals : gm_awaygoals)), theirs = gb(at + (athome ? gm_awaygoals : gm_homegoals));
  post(0x37d, {team, teamsample(athome ? away : home), mine, theirs, mine > theirs ? 1 : mine < theirs ? 2 : 4});
}

void postfact(int32_t fact, int32_t side) {
  switch (fact) {
    case mf_summary: postsummarylines(); break;
    case mf_comparisons: postcomparison(); break;
    case mf_playerlines: postplayerlines(); break;
    case mf_matchup: postmatchup(0x372, gl_lastmeeting); break;
    case mf_lastgame: postmatchup(0x373, side == 0 ? gl_homelastgame : gl_awaylastgame); break;
    default: postsideresult(side); break;
  }
}

// A leader event: the form condition's grade, the intensity, the record's
// team, and for the player grade the player drawn from the team's best.
void postleaderevent(int32_t condition, int32_t record) {
  if (record < 0 || record >= 4) return;  // the glean area holds four form records
  int32_t at = (record < 2 ? gl_lastopponents : gl_otherform) + gl_formsize * (record % 2);
  int32_t team = teamsample(gb(at + gfm_team));
  switch (condition) {
    case 243: post(0x374, {gb(at + gfm_teamgrade), intensity(), team}); break;
    case 244: post(0x375, {gb(at + gfm_playergrade), intensity(), playersample(gw(at + gfm_player), gw(at + gfm_name)), team}); break;
    case 245: post(0x376, {gb(at + gfm_gradea), intensity(), team}); break;
    case 246: post(0x377, {gb(at + gfm_gradeb), intensity(), team}); break;
    case 247: post(0x378, {gb(at + gl_formsize - 1), intensity(), team}); break;
    default: break;
  }
}

// A strong leader condition of a form record posts its leader event and
// becomes used.
void leaderchoice(int32_t record) {
  int32_t condition = storyrandompick(sa_form, record, cs_strong);
  if (condition < 0) return;
  postleaderevent(condition, record);
  setstorystate(sa_form, record, condition, cs_used);
}

bool skatersubject(int32_t s) { return s >= 0 && s < 36; }
int32_t subjectside(int32_t s) { return s < 36 ? s / 18 : (s - 36) / 2; }

}  // namespace

int32_t storyleaderevent(int32_t condition) {
  return condition >= 243 && condition <= 247 ? 0x374 + (condition - 243) : -1;
}

int32_t storylinepick() {
  int32_t featured = featuredsubject >= 0 && featuredsubject < 40 ? featuredsubject : -1;
  // 1. A goalie: the spoken match choice, then his goalie record.
  if (featuredmode == fm_goalie) {
    if (featured < 36) return -1;
    storymatchchoice(featured);
    return storyrecordchoice(sa_goalierecord, featured - 36);
  }
  // 2. The last goal's scorer: his skater record.
  if (featuredmode == fm_goal) return skatersubject(featured) ? storyrecordchoice(sa_skaterrecord, featured) : -1;
  // 3. Any other mode.
  if (featured >= 0 && crand() % 4 == 0) {
    storymatchchoice(featured);
    return skatersubject(featured) ? storyrecordchoice(sa_skaterrecord, featured) : -1;
  }
  int32_t subject = featured;
  if (subject < 0) {
    int32_t entry = subjectlist[crand() % 10];
    subject = entry < 40 ? entry : -1;
  }
  int32_t side = subject >= 0 ? subjectside(subject) : int32_t(crand() % 2);
  for (int32_t fact = 0; fact < mf_count; fact++) {
    if (factdone[fact] || crand() % 10 != 0) continue;
    postfact(fact, side);
    factdone[fact] = true;
    if (fact == mf_playerlines) {
      presentsetstate(pst_storyline);
      leaderchoice(2 + int32_t(crand() % 2));
    }
    return -1;
  }
  if (featured >= 0 && crand() % 2 == 0 && skatersubject(featured)) {
    int32_t answer = storyrecordchoice(sa_skaterrecord, featured);
    if (answer >= 0) return answer;
  }
  storyrecordchoice(sa_team, side);
  if (crand() % 4 < 3) {
    if (crand() % 3 < 2 || sidefact[side][0]) {
      if (crand() % 2 == 0 && !sidefact[side][1]) {
        postfact(mf_sideresult, side);
        sidefact[side][1] = true;
        return 255;
      }
      return -1;
    }
    postfact(mf_lastgame, side);  // the matchup history of the side's last game
    sidefact[side][0] = true;
    leaderchoice(side);
    return 255;
  }
  leaderchoice(4 + side);
  return 255;
}

int32_t storylinelineup(int32_t *figures, int32_t max) {
  // The skaters on the ice of both teams form the subject list.
  int32_t list[10], listed[10], n = 0;
  for (int32_t &v : list) v = 41;
  for (int32_t i = 0; i < playercount && n < 10; i++) {
    const actor &a = actors[size_t(i)];
    if (a.active == 0 || a.position <= 0 || a.rosterslot >= 18) continue;
    int32_t side = i < 6 ? 0 : 1;
    list[n] = side * 18 + a.rosterslot;
    listed[n++] = side * 20 + a.rosterslot;
  }
  // The featured figure: a goalie's storyline, after a goal the scorer's.
  int32_t featured = present.featured;
  int32_t mode = fm_player, subject = -1;
  if (featured >= 0 && featured < 40) {
    subject = storylinesubject(featured / 20, featured % 20);
    if (featured % 20 >= 18) mode = fm_goalie;
  }
  if (mode != fm_goalie && stoppagekind() == stoppagegoal) mode = fm_goal;
  statisevaluate(mode, list, subject);
  storylinepick();
  int32_t count = 0;
  for (int32_t k = 0; k < n && figures != nullptr && count < max; k++) figures[count++] = listed[k];
  return count;
}

int32_t storylinestatline(int32_t line) {
  if (line != 0) return 0;
  storylineshow(featuredsubject);
  storylineused();
  return 1;
}
