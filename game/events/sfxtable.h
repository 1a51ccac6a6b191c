// The match sound effects: effect numbers 0..68, each a bank group and a
// sound, played at a rink point, at a random point of the arena, plain or
// deferred.
#pragma once

#include <cstdint>

struct sfxentry {
  uint8_t group;  // 255 and 130 name no slot
  uint8_t sound;  // 255 plays nothing
};
constexpr int32_t sfxcount = 69;
extern const sfxentry sfxtable[sfxcount];

// Plays match sound effect 0..68 at the rink point (x, height 100, z); other
// numbers play nothing.  The result of the last positional play, 0 when
// nothing was asked of the layer.
int32_t playsfxat(int32_t effect, float x, float z);
// The same; the mutters (62 and above) are noted in the debug text.
int32_t playsfxat2(int32_t effect, float x, float z);
// Plays a match sound effect at a random point of the arena.
void playsfxrandom(int32_t effect);
// Plain stereo play of an effect 0..68.
int32_t playsfx2d(int32_t effect);
// Arms an effect 0..68 to play deferred.
void defersfx(int32_t effect);
void stopallsfx();
