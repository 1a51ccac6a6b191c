// The stat lines of the commentary and the storyline facts they record.
//
// A stat line is the text of the statistics panel: a title naming a player,
// a subheading and up to six value cells.  The same code keeps the facts the
// storyline conditions test: the last scorers, the last penalties, the fights,
// the injuries and the goalie changes.
#pragma once

#include <array>
#include <cstdint>
#include <cstddef>

constexpr size_t statcellsize = 50;
constexpr size_t statcellcount = 6;
constexpr size_t stattitlesize = 80;

// Cell layouts of a stat line.
enum : int32_t { statlayouttext = 0, statlayoutgoalie = 2, statlayoutfigures = 3 };

// The stat line buffers, overwritten by each new stat line.
struct statlinebuffers {
  char title[stattitlesize];
  char subheading[statcellsize];
  char cells[statcellcount][statcellsize];
  int32_t layout;
  int32_t panel;  // the statistics panel's variant for the side and line, -1 none
};
extern statlinebuffers statlinetext;

// The storyline facts (-1 when empty).  A player fact holds his subject:
// team x 18 + line for a skater, 36 + 2 x team + goalie for a goalie.
struct storylinefacts {
  int16_t firstgoal;                 // the first goal of the game
  int16_t tyinggoal, tyingperiod;    // the latest tying goal, its period 1..3
  int16_t aheadgoal, aheadperiod;    // the latest go-ahead goal, its period 1..3
  int16_t leadgoal;                  // the goal to a two-goal lead
  int16_t furthergoal;               // a further goal
  std::array<std::array<int16_t, 4>, 2> lastscorers;  // by side, newest first
  std::array<int16_t, 2> penalties;  // the last two offenders, newest first
  std::array<int16_t, 4> fight;
  std::array<int16_t, 4> injury;     // subject, kind, side, line
  std::array<int16_t, 4> goaliechange;  // goalie out, goalie in, side, flag
};
extern storylinefacts storyfacts;

// Empties every fact (the match start's statistics set-up).
void storylinefactsreset();

// The subject of a roster slot 0..19 of a side; -1 for a slot outside.
int32_t storylinesubject(int32_t side, int32_t slot);

// Records the scorer facts of a goal by the score after it (the teams'
// goal counts); flags as the goal hook gives them.
void notegoalfact(int32_t side, int32_t scorer, int32_t flag1, int32_t flag2);
// Stores the four fight values.
void notefightfact(int32_t a, int32_t b, int32_t c, int32_t d);
// The goalie change: both goalies' lines (roster slots 18, 19) and the side.
void notegoaliechange(int32_t slot, int32_t otherslot, int32_t side);

// The subject of the latest goal's scorer (-1 none): the featured subject
// of the storylines after a goal.
extern int16_t goalsubject;

// A scorer's goals so far in the season, from his summary: in league play
// only, and none for all-star teams, coaching drills and shootouts.
int32_t statlineseasongoals(int32_t side, int32_t slot);

// A player's line: title, subheading text 728 + number and this match's
// figures (goalie: goals against; skater: goals, assists, plus/minus).
void statlineplayer(int32_t line, int32_t away, int32_t subheading);
// A goal: clock seconds left, side, scorer and assistant lines (-1 none),
// kind bits (1 power play, 2 short-handed).  Called after the goal's credit;
// credited 0 when the scorer's line lacks this goal (a shootout goal).
void statlinegoal(int32_t seconds, int32_t away, int32_t scorer, int32_t assist1, int32_t assist2, int32_t kind,
                  int32_t credited = 1);

// The title "%d %s %s - %s" of a side's roster slot: sweater number, names
// and position text.
void statlinetitle(int32_t side, int32_t slot);

// The plain stat line of a chosen record condition: the player subject's
// title (the side's place name for a team, side given), the condition's
// subheading and value cells from the condition text table; a condition
// without a text shows the first stand-in, a text missing from the text
// file the second.
void statlinecondition(int32_t subject, int32_t side, int32_t condition);
extern const char statlinenotext[];
extern const char statlinenoheading[];

// The next entry of the match's penalty list: the offender's figure
// (side x 20 + slot), -1 when all are shown.  Records the penalty facts.
int32_t statlinepenalty();
// Restarts the penalty list at its first entry.
void statlinepenaltyreset();

// A day number (day 0 is 1 January 1900) as "%s %s, %d" with the month name
// text and the day; the buffer is always terminated.
void daynumberdate(int32_t days, char *out, size_t size);
