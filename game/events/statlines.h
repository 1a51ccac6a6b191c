// The stat lines of the commentary: the texts of the statistics panel (a
// title naming a player, a subheading, up to six value cells) for the
// presentation's goal, penalty, injury, period and storyline states.  Each
// fills the statistics panel's record and prepares the panel for its side
// and line.
#pragma once

#include <cstdint>

// The player, goal and penalty lines are built (events/statline.h).
#include "events/statline.h"

// An injured player's line.
void statlineinjury(int32_t line, int32_t away);
// The per-period figures of both sides from a row of the period table.
void statlineperiod(int32_t row, int32_t value);
// The condition text table: condition c's subheading is text
// statlineheadingtext + c; the cells' labels are texts from
// statlinelabeltext on (season, career, tonight, league rank, team rank,
// wins, losses, ties, games, goals, assists).
constexpr int32_t statlineheadingtext = 2000;
constexpr int32_t statlinelabeltext = 2001;
constexpr int32_t statlinelabels = 11;
// The conditions the table has texts for, by position.
int32_t statlinetextcount();
int32_t statlinetextcondition(int32_t n);

// The storyline system's lines of the condition last chosen, when it is the
// featured subject's (or a team's): the plain stat line, and the
// storyline's line with the season or the side's place name in its
// subheading.  Both prepare the statistics panel; the storyline's line
// also posts its spoken comment (0x12d for a player, 0x12f for a team).
void statlineshow(int32_t subject);
void storylineshow(int32_t subject);
