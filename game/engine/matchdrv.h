// The match driver: set-up, the frame loop with its ticks and frame pacing,
// restart and tear-down of a match.
#pragma once

#include <cstdint>

// Frame pacing, in timer ticks.
extern int32_t framebase;   // the timer tick at which the game clock stood at 0
extern int32_t latecount;   // consecutive frames with a positive lag
extern int32_t framelag;    // the lag of the last frame, handed to the interpolation
extern int32_t skippacing;  // the next frame takes a lag of 0
extern int32_t clockstep;   // game-clock units a tick, written every frame

void startmatch();
void playmatch();
void endmatch();
void matchframe();
void restartmatch();
void syncframeclock();
int32_t nexttickinput();
void recordtickinput();
// Sets the marker of each active player's figure: his user slot and whether
// he holds the puck, labelled as the Names setting chooses.
void setplayermarkers();
// The game's hook in the library's fatal-error path: writes the commentary
// history; non-zero lets the abort go on.
int32_t gameaborthook(const char *message);
void matchendhook();
// Timer ticks that the game clock stands for: clock x 4 / 333.
int32_t clockticks(int32_t clock);
