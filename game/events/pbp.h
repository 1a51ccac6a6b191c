// The play-by-play event history.
#pragma once

struct actor;

#include <cstdint>

// Writes the history to "pbpdebug.log" when one exists.
void pbpdumplog();
// Switches forwarding of events to the speech queue.
void pbpenable(int32_t on);
// Posts a play-by-play event with its arguments.
void pbpaddtoken(int32_t id, int32_t count, const int32_t *args);
// The name token of a player.
int32_t pbpplayername(const actor *player);
// The intensity token of a play situation.
int32_t pbpintensity(int32_t situation);
// The speech word of a side's team.
int32_t pbpteamword(int32_t side);

// The commentary mode.
void pbpmode(int32_t mode, int32_t argument);
// Match start: resets the commentary.
void pbpreset();
