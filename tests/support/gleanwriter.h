// Typed setters of the glean area of the game-data block for tests: one
// field of a skater's, a goalie's or a team's summary, a game summary or a
// form record, by the field names the compile writes.
#pragma once

#include <cstdint>

// Skater summary (lines 0-17): a field of the season, career, last-game,
// league-rank or team-rank block (field numbers as the blocks count them).
void setgleanseason(int32_t side, int32_t line, int32_t field, uint16_t value);
void setgleancareer(int32_t side, int32_t line, int32_t field, uint16_t value);
void setgleanlastgame(int32_t side, int32_t line, int32_t field, uint16_t value);
void setgleanleaguerank(int32_t side, int32_t line, int32_t field, uint16_t value);
void setgleanteamrank(int32_t side, int32_t line, int32_t field, uint16_t value);
// Goalie summary (lines 18-19): season, career and rank blocks.
void setgleangoalieseason(int32_t side, int32_t line, int32_t field, uint16_t value);
void setgleangoaliecareer(int32_t side, int32_t line, int32_t field, uint16_t value);
void setgleangoalierank(int32_t side, int32_t line, int32_t field, uint16_t value);
// Any byte or 16-bit field of a player's summary by its offset (gsk_*, gg_*).
void setgleanplayerbyte(int32_t side, int32_t line, int32_t at, uint8_t value);
void setgleanplayerword(int32_t side, int32_t line, int32_t at, uint16_t value);
// A byte or 16-bit field of a side's team summary by its offset (gt_*).
void setgleanteambyte(int32_t side, int32_t at, uint8_t value);
void setgleanteamword(int32_t side, int32_t at, uint16_t value);
// A byte of a game summary: 0 the last meeting, 1 and 2 the home and away
// team's latest game (gm_*).
void setgleangamebyte(int32_t record, int32_t at, uint8_t value);
// A byte of a form record 0-3: the two last opponents, the first other game's teams (gfm_*).
void setgleanformbyte(int32_t record, int32_t at, uint8_t value);
// Zeroes the whole glean area.
void cleargleanarea();
// A 16-bit field of a game summary (gm_*).
void setgleangameword(int32_t record, int32_t at, uint16_t value);
// Other game k of the day (0-11): the teams and each side's cumulative goals
// after periods 1, 2, 3 and overtime, and its notable scorer (0 none).
void setgleanothergame(int32_t k, uint8_t home, uint8_t away, const uint8_t (&homegoals)[4],
                       const uint8_t (&awaygoals)[4], uint16_t scorer = 0, uint16_t name = 0);
