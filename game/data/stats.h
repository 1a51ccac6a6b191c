// Statistics records and game results.
#pragma once

#include <cstdint>

// Closes the statistics of the game so far.
void statsendgame();
// Clears the 6,376-byte statistics area after the block's set-up and marks
// each side's first goalie as goalie of record and as having played; returns
// the block (null for null).
uint8_t *DBcleargamestats(uint8_t *gamedatablock);
