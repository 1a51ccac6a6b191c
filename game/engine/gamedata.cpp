// The game-data block of the match.
#include "engine/gamedata.h"

std::array<uint8_t, gamedatasize> gamedata{};
