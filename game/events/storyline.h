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

// A new period: resets the storylines.
void storylineperiodreset();
// The starting line-up the storylines choose: up to max figures; the count.
int32_t storylinelineup(int32_t *figures, int32_t max);
// Shows statistics line n of the storyline; 0 when there is none.
int32_t storylinestatline(int32_t line);
