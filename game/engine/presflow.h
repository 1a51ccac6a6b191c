// The presentation flow machine: what the broadcast shows, the instant
// replay request, the inset windows and the three stars.
#pragma once

#include <cstdint>

// Match start: clears the machine and resets the match state.
void presentreset();
// The per-frame step of the machine.
void presentupdate();
// Posts the instant replay's in-game command.
void queueinstantreplay();
// Forgets the pending instant replay.
void clearreplayrequest();
// Enters a presentation state.
void setpresentstate(int32_t state);
// An observer told of every presentation state entered (null: none); it
// sees the calls and changes nothing of the match.
using presentwatcher = void (*)(int32_t state);
void watchpresentstates(presentwatcher watcher);
// The kind of the last whistle.
uint8_t stoppagekind();
// Chooses the three stars of the game.
void choosethreestars();
// The figure of star 0 (first) .. 2 (third), -1 none.
int32_t starfigure(int32_t star);
// Shows a star's statistics line and announces him.
void showstarline(int32_t star);
// The number of summary pages of the intermission.
int32_t summarypages();
// 1 when the options ask for an instant replay of this stoppage.
int32_t wantinstantreplay();
// Clears the two presentation words of live play.
void clearpresentwords();
// Clears the presentation's mark of a team's pulled goalie once he sits on
// the bench.
void cleargoaliemarker(int32_t side);
// Clears the 14-byte shootout tally.
void clearshootouttally();
