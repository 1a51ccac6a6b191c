// The storylines of the commentary: the condition state buffer "STATIS"
// (two bits a condition and subject), its evaluation and the random choice
// of a true condition.
#pragma once

#include <cstdint>

// The areas of the buffer, in byte order.
enum storyarea : int32_t {
  sa_goaliematch,
  sa_skatermatch,
  sa_match,
  sa_goalierecord,
  sa_skaterrecord,
  sa_team,
  sa_summary,
  sa_form,
  sa_roster,
  storyareacount
};

struct storyareainfo {
  int32_t offset;     // first byte in the buffer
  int32_t first;      // first condition number
  int32_t count;      // conditions
  int32_t subjects;
  int32_t bytes;      // a subject's bytes
};
extern const storyareainfo storyareas[storyareacount];

constexpr int32_t statissize = 889;

// Condition states.
enum : int32_t { cs_false = 0, cs_weak = 1, cs_strong = 2, cs_used = 3 };

// Creates the buffer (cleared), empties the storyline facts and evaluates
// every area once; the presentation reset of a match start.
void statisinit();
// Frees the buffer; match end.
void statisfree();
// The buffer, null outside a match.
uint8_t *statisbuffer();

// A condition's state for a subject index of an area (0 outside the areas).
int32_t storystate(int32_t area, int32_t subject, int32_t condition);
void setstorystate(int32_t area, int32_t subject, int32_t condition, int32_t state);
// Evaluates an area: every condition not used gets its test's answer.
void storyevaluatearea(int32_t area);

// Starting at a random condition, the first condition of the area in the
// wanted state walking forward and wrapping; -1 when none has it.
int32_t storyrandompick(int32_t area, int32_t subject, int32_t wanted);

// Featured modes of an evaluation.
enum : int32_t { fm_player = 0, fm_goalie = 1, fm_goal = 2 };

// Stores the featured mode and subject (mode 2 takes the last goal's scorer),
// copies the ten-entry subject list and re-evaluates the goalie, skater, team
// and match areas.
void statisevaluate(int32_t mode, const int32_t *subjects, int32_t featured);
int32_t storyfeaturedmode();
int32_t storyfeaturedsubject();
// The ten-entry subject list of the last evaluation (41: empty).
int32_t storylistsubject(int32_t n);

// The record choice on a goalie record, skater record or team area: a strong
// condition with probability 3/4, else a weak one, else the other state;
// shows it as a stat line and answers the subject (goalie 36 + index, skater
// its number, team -1); -1 with nothing shown when none is true.
int32_t storyrecordchoice(int32_t area, int32_t subject);
// The match choice (spoken): a strong condition of a player subject's goalie
// or skater match area posts its event with his name sample and becomes
// used; the condition, -1 when none is strong.
int32_t storymatchchoice(int32_t subject);
// The storyline speech request of the rink announcer: the match choice of a
// side's line (a skater below 18, a goalie at 18 and 19).
int32_t storylinespeech(int32_t team, int32_t line);
// Posts a storyline event: the commentary's kind-4 memory is forgotten first
// so that the storyline is not taken for a repeat.
void storypost(int32_t id, int32_t count, const int32_t *args);
// The event a match condition posts (-1 none).
int32_t storymatchevent(int32_t condition);

// The condition of the stat line last shown (-1 none), its area and the
// subject index within the area.
int32_t storylineshown(int32_t *area, int32_t *index);
// Marks the condition of the stat line last shown as used.
void storylineused();

// A new period: the summary lines, team comparisons and player statistic
// lines may be told again, and each side's result fact.
void storylineperiodreset();
// Chooses and delivers a storyline by the featured mode of the last
// evaluation: a goalie's match and record choice, the last scorer's record,
// or for a player a spoken match choice, a match-wide fact, his record or
// his side's team record and side facts.  Answers the subject of a record
// stat line, 255 for a side fact, -1 otherwise.
int32_t storylinepick();
// The leader event of a form condition 243..247 (0x374..0x378), -1 otherwise.
int32_t storyleaderevent(int32_t condition);
// The starting line-up the storylines choose: up to max figures; the count.
int32_t storylinelineup(int32_t *figures, int32_t max);
// Shows statistics line n of the storyline; 0 when there is none.
int32_t storylinestatline(int32_t line);
