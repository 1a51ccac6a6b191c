// Statistics records and game results.
#pragma once

#include <cstdint>

// Closes the statistics of the game so far.
void statsendgame();
// Clears the game-data block's statistics area and sets the line-card markers.
void DBcleargamestats(uint8_t *gamedatablock);
