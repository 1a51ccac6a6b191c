// The rink announcer's speech ring and service.
#pragma once

// Once a frame: serves the rink announcer.
void rinkspeechservice();

#include <cstdint>
// The next idle cue of the rink announcer.
void rinkspeechidle();
// The rink announcer at the end of a period.
void rinkspeechperiodend();
// The rink announcer's line-up of a side.
void rinkspeechlineup(int32_t side);
// The rink announcer calls a star (0..2) by roster index 0..39.
void announceplayer(int32_t star, int32_t roster);
