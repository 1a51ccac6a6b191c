// Overlay requests, panel slots and the match panel fonts.
#pragma once

// Loads the fonts of the match panels.
void loadoverlayfonts();
// Frees the fonts of the match panels.
void freeoverlayfonts();

#include <cstdint>

// The shot meter label of a human shooter: attached to a figure with the
// bar's good-zone and second values and the time of a full bar; removed; set
// to a percent 0..100; the speed in miles an hour.
void labelattach(int32_t figure, int32_t first, int32_t second, int32_t duration);
void labelclear();
void labelsetvalue(int32_t value);
void labelshotspeed(int32_t speed);

struct actor;
// The fighter panels: a fighter registered and his panel opened; a landed
// blow flashes his panel; both panels closed.
void overlayfighter(actor *a);
void overlayfighthit(actor *a);
void overlayfightend();

// Posts a panel request by number.
void overlayrequest(int32_t number);
// Once a frame: runs the queued panel requests.
void overlayupdate();
// The scoring pages of the intermission summary.
int32_t overlayscoringpages();
// The scoreboard: reset, the clip of both halves, and the facts it shows.
struct scoreboardinfo {
  int32_t shots[2], goals[2];
  int32_t minutes, seconds, tenths;
  int32_t period;          // 3 for overtime
  int32_t leaders[2][5];   // figure numbers, -1 none
  int32_t statline;        // the statistic line shown, -1 none
};
void scoreboardreset();
void scoreboardclips(int32_t clip);
void scoreboardupdate(const scoreboardinfo &info);
