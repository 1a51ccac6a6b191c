// Statistics records and game results.
#pragma once

#include <cstdint>

// Adds the match result, the minutes and the shutouts to the match's user
// records and writes the filled ones back to USER.LOG (the per-user
// statistics, data/userstats.cpp).
void statsendgame();
// Clears the 6,376-byte statistics area after the block's set-up and marks
// each side's first goalie as goalie of record and as having played; returns
// the block (null for null).
uint8_t *DBcleargamestats(uint8_t *gamedatablock);
