// The stat lines of the commentary: the texts of the statistics panel (a
// title naming a player, a subheading, up to six value cells) for the
// presentation's goal, penalty, injury, period and storyline states.  Each
// fills the statistics panel's record and prepares the panel for its side
// and line.
#pragma once

#include <cstdint>

// A player's line (subheading text 728 + number).
void statlineplayer(int32_t line, int32_t away, int32_t subheading);
// A goal: the scorer, his assistants and the elapsed period time.
void statlinegoal(int32_t seconds, int32_t away, int32_t scorer, int32_t assist1, int32_t assist2, int32_t kind);
// The next entry of the match's penalty list; -1 when all are shown.
int32_t statlinepenalty();
// An injured player's line.
void statlineinjury(int32_t line, int32_t away);
// The per-period figures of both sides from a row of the period table.
void statlineperiod(int32_t row, int32_t value);
// The storyline system's stat line and storyline line of a featured subject.
void statlineshow(int32_t subject);
void storylineshow(int32_t subject);
