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
// The storyline system's stat line and storyline line of a featured subject.
void statlineshow(int32_t subject);
void storylineshow(int32_t subject);
