// The game's sound layer: categories, effect banks and voices.
#pragma once

#include <cstdint>

// Closes the game sound layer.
int32_t GSNDclose();
// The slot to play a bank group from, -1 none.
int32_t GSNDfindbank(int32_t group);
// Stops the voices holding that slot and sound.
int32_t GSNDstop(int32_t slot, int32_t sound);
// Arms a match sound effect to play deferred.
void defersfx(int32_t effect);
// Plays match sound effect 0..68 at the rink point (x, height 100, z); other
// numbers play nothing.
void playsfxat(int32_t effect, float x, float z);
// The same with the point in other argument places.
void playsfxat2(int32_t effect, float x, float z);
// Plays a match sound effect at a random point of the arena.
void playsfxrandom(int32_t effect);
// Triggers crowd reaction 1..18 (13 a breakaway).
void crowdcue(int32_t cue);
// Suspends the match sound around replay playback; the token goes back to
// GSNDresume.
int32_t GSNDsuspend();
void GSNDresume(int32_t token);
// Stops the arena organ.
void organstop();
// Pauses the commentary speech; 1 when it was active.
int32_t speechpause();
void speechresume();

// An organ or crowd start cue.
void organcue(int32_t cue);

// Plays sound of the effect bank held in a slot.
int32_t GSNDplay(int32_t slot, int32_t sound);
