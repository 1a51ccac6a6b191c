// The storyline stat lines: the per-condition text table and the lines it
// builds for a chosen record condition, plain or as the storyline's line.
#include "events/statlines.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "data/gamestats.h"
#include "data/gleanstats.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/gameclock.h"
#include "events/pbp.h"
#include "events/speechbank.h"
#include "events/storyline.h"
#include "frontend/texts.h"
#include "present/ovlpanels.h"

namespace {

constexpr int32_t textslot = 0;

// The value cells a condition's line shows.
enum : uint8_t {
  vs_none,          // the subheading alone
  vs_season,        // skater season field, then career
  vs_career,        // skater career field, then season
  vs_careertoday,   // a career total with tonight's figure added, and tonight's
  vs_leaguerank,    // league rank (1 the best) of a season field, and the field
  vs_teamrank,      // team rank likewise
  vs_versusgames,   // games and goals against tonight's opponent
  vs_homeaway,      // goals and assists at home or away (summary offset)
  vs_playerbyte,    // a count of the player's summary (offset)
  vs_goalie,        // goalie season field, then career
  vs_goaliecareer,  // goalie career field, then season
  vs_goalierank,    // goalie league rank and the season field
  vs_goalierecord,  // wins, losses, ties: 0 the season, 1 the career
  vs_versus,        // a goalie's wins, losses, ties against tonight's opponent
  vs_tonightshots,  // shots faced tonight and this season
  vs_teamseason,    // the team's wins, losses, ties this season
  vs_teamrecord,    // a won, lost, tied record of the team summary (offset)
  vs_teambyte,      // a count of the team summary (offset)
};

struct conditiontext {
  int16_t condition;
  uint8_t source;
  int16_t field;
};

// Every condition a record choice can show.  Its subheading is text
// statlineheadingtext + condition.
constexpr conditiontext conditiontexts[] = {
    {114, vs_goalierank, 2},
    {115, vs_goalierank, 4},
    {116, vs_goalierank, 5},
    {117, vs_goalierank, 14},
    {118, vs_goalierank, 12},
    {119, vs_goalie, 0},
    {120, vs_goalie, 2},
    {121, vs_goaliecareer, 2},
    {122, vs_goalierecord, 0},
    {123, vs_goalierecord, 1},
    {124, vs_goalie, 4},
    {125, vs_goaliecareer, 4},
    {126, vs_goalie, 12},
    {127, vs_goalie, 8},
    {128, vs_tonightshots, 0},
    {129, vs_tonightshots, 0},
    {130, vs_none, 0},
    {131, vs_none, 0},
    {132, vs_playerbyte, gg_winstreak},
    {133, vs_playerbyte, gg_lossstreak},
    {135, vs_playerbyte, gg_counts + 0},
    {136, vs_playerbyte, gg_counts + 1},
    {137, vs_playerbyte, gg_counts + 2},
    {138, vs_versus, 0},
    {139, vs_playerbyte, gg_counts + 3},
    {140, vs_goaliecareer, 0},
    {141, vs_none, 0},
    {144, vs_teamseason, 0},
    {145, vs_teamrecord, gt_afterfirst + 3},
    {146, vs_teamrecord, gt_afterfirst},
    {147, vs_teamrecord, gt_afterfirst + 6},
    {148, vs_teamrecord, gt_aftersecond + 3},
    {149, vs_teamrecord, gt_aftersecond},
    {150, vs_teamrecord, gt_aftersecond + 6},
    {151, vs_none, 0},
    {152, vs_teamrecord, gt_month},
    {153, vs_teamrecord, gt_weekday},
    {154, vs_none, 0},
    {155, vs_teambyte, gt_streaks + 1},
    {156, vs_none, 0},
    {157, vs_none, 0},
    {158, vs_teamrecord, gt_byline1 + 3},
    {159, vs_teamrecord, gt_byline1},
    {160, vs_teamrecord, gt_byline1 + 6},
    {161, vs_teamrecord, gt_byline16},
    {162, vs_teamrecord, gt_byline16},
    {163, vs_teamrecord, gt_home},
    {164, vs_teamrecord, gt_away},
    {165, vs_teamrecord, gt_lastten},
    {166, vs_teamrecord, gt_lastten},
    {167, vs_teambyte, gt_streaks + 0},
    {168, vs_teambyte, gt_streaks + 3},
    {169, vs_teambyte, gt_streaks + 1},
    {170, vs_teambyte, gt_streaks + 2},
    {171, vs_none, 0},
    {172, vs_none, 0},
    {173, vs_none, 0},
    {174, vs_teambyte, gt_longest},
    {175, vs_teambyte, gt_mostgoals},
    {176, vs_none, 0},
    {179, vs_leaguerank, 1},
    {180, vs_leaguerank, 2},
    {181, vs_leaguerank, 3},
    {182, vs_leaguerank, 10},
    {183, vs_leaguerank, 4},
    {184, vs_leaguerank, 9},
    {185, vs_leaguerank, 5},
    {186, vs_leaguerank, 6},
    {187, vs_leaguerank, 7},
    {188, vs_leaguerank, 8},
    {189, vs_teamrank, 1},
    {190, vs_teamrank, 2},
    {191, vs_teamrank, 3},
    {192, vs_teamrank, 10},
    {193, vs_teamrank, 4},
    {194, vs_teamrank, 9},
    {195, vs_teamrank, 5},
    {196, vs_teamrank, 6},
    {197, vs_teamrank, 7},
    {198, vs_teamrank, 8},
    {199, vs_career, 0},
    {200, vs_careertoday, 1},
    {201, vs_careertoday, 2},
    {202, vs_careertoday, 3},
    {203, vs_careertoday, 10},
    {204, vs_careertoday, 5},
    {205, vs_careertoday, 6},
    {206, vs_career, 1},
    {207, vs_season, 1},
    {208, vs_versusgames, 0},
    {209, vs_season, 1},
    {210, vs_season, 2},
    {211, vs_season, 1},
    {212, vs_season, 3},
    {213, vs_career, 10},
    {214, vs_season, 10},
    {215, vs_career, 7},
    {216, vs_season, 7},
    {217, vs_career, 8},
    {218, vs_season, 8},
    {219, vs_career, 9},
    {220, vs_season, 9},
    {221, vs_none, 0},
    {222, vs_playerbyte, gsk_counters + int32_t(gc_threegoals)},
    {223, vs_playerbyte, gsk_counters + int32_t(gc_moregoals)},
    {224, vs_playerbyte, gsk_mostgoals},
    {225, vs_playerbyte, gsk_counters + int32_t(gc_multipoint)},
    {226, vs_playerbyte, gsk_counters + int32_t(gc_twogoals)},
    {227, vs_playerbyte, gsk_counters + int32_t(gc_threegoals)},
    {228, vs_playerbyte, gsk_counters + int32_t(gc_moregoals)},
    {229, vs_career, 1},
    {230, vs_playerbyte, gsk_counters + int32_t(gc_goalstreak)},
    {231, vs_playerbyte, gsk_counters + int32_t(gc_pointstreak)},
    {232, vs_playerbyte, gsk_counters + int32_t(gc_pointless)},
    {233, vs_homeaway, gsk_homegoals},
    {234, vs_homeaway, gsk_awaygoals},
    {235, vs_season, 7},
};

// Labels of the value cells.
enum : int32_t {
  lb_season = statlinelabeltext, lb_career, lb_tonight, lb_leaguerank, lb_teamrank, lb_wins, lb_losses, lb_ties,
  lb_games, lb_goals, lb_assists,
};

const conditiontext *findtext(int32_t condition) {
  for (const conditiontext &t : conditiontexts)
    if (t.condition == condition) return &t;
  return nullptr;
}

uint8_t gb(int32_t at) { return gamedata[size_t(gd_glean + at)]; }
int32_t gw(int32_t at) { return int32_t(gb(at)) | int32_t(gb(at + 1)) << 8; }
int32_t summary(int32_t side, int32_t slot) { return (side == 0 ? gl_homeplayers : gl_awayplayers) + gl_playersize * slot; }
int32_t teamsummary(int32_t side) { return side == 0 ? gl_hometeam : gl_awayteam; }
uint8_t matchbyte(int32_t side, int32_t slot, int32_t b) { return gamedata[size_t(statline(side, slot) + b)]; }

// A label and value pair of cells.
void pair(int32_t n, int32_t label, int32_t value) {
  std::snprintf(statlinetext.cells[size_t(2 * n)], statcellsize, "%s", gettext(textslot, label));
  std::snprintf(statlinetext.cells[size_t(2 * n + 1)], statcellsize, "%d", value);
}
void record(int32_t w, int32_t l, int32_t t) {
  pair(0, lb_wins, w);
  pair(1, lb_losses, l);
  pair(2, lb_ties, t);
}

// Tonight's figure of a skater season field.
int32_t tonight(int32_t side, int32_t slot, int32_t field) {
  switch (field) {
    case 1: return matchbyte(side, slot, 2);
    case 2: return matchbyte(side, slot, 3);
    case 3: return matchbyte(side, slot, 2) + matchbyte(side, slot, 3);
    case 5: return matchbyte(side, slot, 6);
    case 6: return matchbyte(side, slot, 7);
    case 10: return matchbyte(side, slot, 4);
    default: return 0;
  }
}

// The value cells of a condition for a side's slot (a team's: slot -1).
void fillcells(const conditiontext &t, int32_t side, int32_t slot) {
  const int32_t f = t.field;
  const bool player = slot >= 0 && slot < 20;
  const int32_t p = player ? summary(side, slot) : 0;
  const int32_t team = teamsummary(side);
  auto season = [p](int32_t k) { return gw(p + gsk_season + 2 * k); };
  auto career = [p](int32_t k) { return gw(p + gsk_career + 2 * k); };
  auto gseason = [p](int32_t k) { return gw(p + gg_season + 2 * k); };
  auto gcareer = [p](int32_t k) { return gw(p + gg_career + 2 * k); };
  bool goalie = player && slot >= 18;
  bool skater = player && slot < 18;
  statlinetext.layout = goalie ? statlayoutgoalie : statlayoutfigures;
  switch (t.source) {
    case vs_season: if (skater) pair(0, lb_season, season(f)), pair(1, lb_career, career(f)); break;
    case vs_career: if (skater) pair(0, lb_career, career(f)), pair(1, lb_season, season(f)); break;
    case vs_careertoday:
      if (skater) pair(0, lb_career, career(f) + tonight(side, slot, f)), pair(1, lb_tonight, tonight(side, slot, f));
      break;
    case vs_leaguerank:
      if (skater) pair(0, lb_leaguerank, gw(p + gsk_leagueranks + 2 * f) + 1), pair(1, lb_season, season(f));
      break;
    case vs_teamrank:
      if (skater) pair(0, lb_teamrank, gw(p + gsk_teamranks + 2 * f) + 1), pair(1, lb_season, season(f));
      break;
    case vs_versusgames:
      if (skater) pair(0, lb_games, gb(p + gsk_versusgames)), pair(1, lb_goals, gw(p + gsk_versusgoals));
      break;
    case vs_homeaway: if (skater) pair(0, lb_goals, gb(p + f)), pair(1, lb_assists, gb(p + f + 1)); break;
    case vs_playerbyte: if (player) pair(0, lb_games, gb(p + f)); break;
    case vs_goalie: if (goalie) pair(0, lb_season, gseason(f)), pair(1, lb_career, gcareer(f)); break;
    case vs_goaliecareer: if (goalie) pair(0, lb_career, gcareer(f)), pair(1, lb_season, gseason(f)); break;
    case vs_goalierank:
      if (goalie) pair(0, lb_leaguerank, gw(p + gg_ranks + 2 * f) + 1), pair(1, lb_season, gseason(f));
      break;
    case vs_goalierecord:
      if (goalie) {
        int32_t block = p + (f == 0 ? gg_season : gg_career);
        record(gw(block + 10), gw(block + 12), gw(block + 14));
      }
      break;
    case vs_versus: if (goalie) record(gb(p + gg_versus), gb(p + gg_versus + 1), gb(p + gg_versus + 2)); break;
    case vs_tonightshots:
      if (goalie) pair(0, lb_tonight, matchbyte(side, slot, 2) | matchbyte(side, slot, 3) << 8), pair(1, lb_season, gseason(8));
      break;
    case vs_teamseason:
      record(gw(team + gt_stats + 2 * ts_wins), gw(team + gt_stats + 2 * ts_losses), gw(team + gt_stats + 2 * ts_ties));
      break;
    case vs_teamrecord: record(gb(team + f), gb(team + f + 1), gb(team + f + 2)); break;
    case vs_teambyte: pair(0, lb_games, gb(team + f)); break;
    default: statlinetext.layout = statlayouttext; break;
  }
}

// The injury stat line's texts: its subheading, and the first of the injury
// kinds' texts; the period stat line's two overtime texts.
constexpr int32_t text_injuryheading = 573;
constexpr int32_t text_injury = 731;
constexpr int32_t text_overtime = 799;
constexpr int32_t text_overtimetitle = 800;

// A figure of the period table for a side: the row's value in a period
// (0..2, 3 every overtime) or, for period -1, the match's total.
int32_t periodfigure(int32_t side, int32_t row, int32_t period) {
  const int32_t block = gd_stats + (side == 0 ? gs_homeevents : gs_awayevents);
  switch (row) {
    case statperiodshots:
      if (period < 0) return int16_t(gdget16(block + te_shots));
      return gamedata[size_t(block + te_periodshots + period)];
    default:
      return 0;
  }
}

// The side's place name: the first of its team texts, bounded.
void placename(int32_t side, char *out, size_t size) {
  int32_t at = teamblock(side & 1) + team_texts;
  size_t n = 0;
  while (n + 1 < size && n < 28 && gamedata[size_t(at) + n] != 0) {
    out[n] = char(gamedata[size_t(at) + n]);
    n++;
  }
  out[n] = 0;
}

// The subject's side and slot: a player subject, or a team (slot -1) by side.
void subjectslot(int32_t subject, int32_t side, int32_t *outside, int32_t *outslot) {
  *outside = side & 1, *outslot = -1;
  if (subject >= 0 && subject < 36) *outside = subject / 18, *outslot = subject % 18;
  if (subject >= 36 && subject < 40) *outside = (subject - 36) / 2, *outslot = 18 + (subject - 36) % 2;
}

// The line of the condition last chosen, when it is the subject's: its side
// and slot; false when there is none for him.
bool shownline(int32_t subject, int32_t *side, int32_t *slot, int32_t *condition) {
  int32_t area = -1, index = -1;
  *condition = storylineshown(&area, &index);
  if (*condition < 0) return false;
  int32_t shownsubject = area == sa_goalierecord ? 36 + index : area == sa_skaterrecord ? index : -1;
  if (area != sa_team && subject != shownsubject) return false;
  subjectslot(shownsubject, area == sa_team ? index : 0, side, slot);
  return true;
}

}  // namespace

const char statlinenotext[] = "THIS STAT SHOULDN'T BE HERE, YOU KNOW";
const char statlinenoheading[] = "CAN YOU SPOT WHAT'S WRONG WITH THIS SUBHEADING?";

int32_t statlinetextcount() { return int32_t(std::size(conditiontexts)); }
int32_t statlinetextcondition(int32_t n) {
  return n >= 0 && n < statlinetextcount() ? conditiontexts[size_t(n)].condition : -1;
}

void statlinecondition(int32_t subject, int32_t side, int32_t condition) {
  std::memset(&statlinetext, 0, sizeof statlinetext);
  statlinetext.layout = statlayouttext;
  statlinetext.panel = -1;
  int32_t s = 0, slot = -1;
  subjectslot(subject, side, &s, &slot);
  if (slot >= 0) {
    statlinetitle(s, slot);
  } else {
    placename(s, statlinetext.title, sizeof statlinetext.title);
  }
  const conditiontext *t = findtext(condition);
  if (t == nullptr) {
    std::snprintf(statlinetext.subheading, statcellsize, "%s", statlinenotext);
    return;
  }
  const char *heading = gettext(textslot, statlineheadingtext + condition);
  // A text file without the words shows the stand-in rather than nothing.
  if (heading == nullptr || heading[0] == 0 || std::strcmp(heading, textfallback) == 0) heading = statlinenoheading;
  std::snprintf(statlinetext.subheading, statcellsize, "%s", heading);
  fillcells(*t, s, slot);
}

void statlineshow(int32_t subject) {
  int32_t side = 0, slot = -1, condition = -1;
  if (!shownline(subject, &side, &slot, &condition)) return;
  statlinecondition(slot < 0 ? -1 : storylinesubject(side, slot), side, condition);
  statlinetext.panel = overlaystatpanel(side, slot < 0 ? 0 : slot);
}

void storylineshow(int32_t subject) {
  int32_t side = 0, slot = -1, condition = -1;
  if (!shownline(subject, &side, &slot, &condition)) return;
  statlinecondition(slot < 0 ? -1 : storylinesubject(side, slot), side, condition);
  // The storyline's own line: the season and the side's place name ahead
  // of the condition's words.
  char place[32];
  placename(side, place, sizeof place);
  char heading[statcellsize];
  std::snprintf(heading, sizeof heading, "%s", statlinetext.subheading);
  const conditiontext *t = findtext(condition);
  bool season = t != nullptr && (t->source == vs_season || t->source == vs_goalie || t->source == vs_teamseason);
  char line[96];
  if (season) {
    std::snprintf(line, sizeof line, "'97-'98 %s", place);
  } else {
    std::snprintf(line, sizeof line, "%s %s", place, heading);
  }
  // Cut to the cell's width.
  size_t n = strnlen(line, statcellsize - 1);
  std::memcpy(statlinetext.subheading, line, n);
  statlinetext.subheading[n] = 0;
  statlinetext.panel = overlaystatpanel(side, slot < 0 ? 0 : slot);
  // The spoken comment: a player's with his extra sample, name and team
  // (2 a skater, 3 a goalie); a team's with its record sample (1 a winning
  // record this season, else 3).
  if (t == nullptr) return;
  if (slot >= 0) {
    int32_t args[5] = {speechkind8slot(side, slot), pbprostername(side, slot), pbpteamword(side),
                       pbpintensity(pbpsituation), slot >= 18 ? 3 : 2};
    storypost(0x12d, 5, args);
  } else {
    int32_t team = teamsummary(side);
    bool winning = gw(team + gt_stats + 2 * ts_wins) > gw(team + gt_stats + 2 * ts_losses);
    int32_t args[2] = {speechbanks.team9[size_t(side)], winning ? 1 : 3};
    storypost(0x12f, 2, args);
  }
}

void statlineinjury(int32_t line, int32_t away) {
  if (line < 0 || line >= 20) return;
  const int32_t side = away != 0 ? 1 : 0;
  std::memset(&statlinetext, 0, sizeof statlinetext);
  statlinetext.layout = statlayouttext;
  statlinetitle(side, line);
  std::snprintf(statlinetext.subheading, statcellsize, "%s", gettext(textslot, text_injuryheading));
  std::snprintf(statlinetext.cells[0], statcellsize, "%s", gettext(textslot, text_injury + statlineinjurykind));
  storyfacts.injury = {int16_t(storylinesubject(side, line)), int16_t(statlineinjurykind), int16_t(side),
                       int16_t(line)};
  statlinetext.panel = overlaystatpanel(side, line);
}

void statlineperiod(int32_t row, int32_t value) {
  std::memset(&statlinetext, 0, sizeof statlinetext);
  statlinetext.layout = statlayoutfigures;
  statlinetext.panel = -1;
  const bool overtime = mstate.period >= 3 && mstate.period != shootoutperiod;
  // The title names the period (its number + 1, or the overtime text), the
  // subheading the figure (with the second overtime text in overtime).
  if (overtime) {
    std::snprintf(statlinetext.title, sizeof statlinetext.title, "%s", gettext(textslot, text_overtimetitle));
    std::snprintf(statlinetext.subheading, statcellsize, "%s %s", gettext(textslot, value),
                  gettext(textslot, text_overtime));
  } else {
    std::snprintf(statlinetext.title, sizeof statlinetext.title, "%d", mstate.periodsplayed + 1);
    std::snprintf(statlinetext.subheading, statcellsize, "%s", gettext(textslot, value));
  }
  // This period's figures while its clock stands at the start, the totals
  // once it has run; the away side first, as the panels show both teams.
  const bool total = mstate.secondsleft < periodlength() || mstate.period == shootoutperiod;
  const int32_t period = mstate.period > 3 ? 3 : mstate.period;
  int32_t n = 0;
  for (int32_t side : {1, 0}) {
    char place[32];
    placename(side, place, sizeof place);
    std::snprintf(statlinetext.cells[size_t(2 * n)], statcellsize, "%s", place);
    const int32_t figure = periodfigure(side, row, total ? -1 : period);
    std::snprintf(statlinetext.cells[size_t(2 * n + 1)], statcellsize, "%d", figure);
    n++;
  }
}
