// The stat lines of the commentary: the texts of the statistics panel (a
// title naming a player, a subheading, up to six value cells) for the
// presentation's goal, penalty, injury, period and storyline states.  Each
// fills the statistics panel's record and prepares the panel for its side
// and line.
#pragma once

#include <cstdint>

// The player, goal and penalty lines are built (events/statline.h).
#include "events/statline.h"

// An injured player's line (roster slot, away flag): his title, the injury
// subheading and the injury kind's text; records the injury facts (subject,
// kind, side, line) and prepares the panel.  This build's injuries are all
// of the one kind.
constexpr int32_t statlineinjurykind = 0;
void statlineinjury(int32_t line, int32_t away);
// The per-period figures of both sides from a row of the period table: the
// title the period number + 1 (the overtime text in overtime), the
// subheading text value (the figure's name, with the second overtime text
// in overtime), and each side's place name and figure, the away side first:
// the current period's figure while the period clock stands at its start,
// the match's total once it has run.  The table's one row is the shots on
// goal that the team event blocks keep by period; another row shows 0.
enum : int32_t { statperiodshots = 0 };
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
