// The arena organ: short tunes during stoppages, the home team's tune and
// the goal horn.  It only chooses what to play; the audio director decides
// when the stream is free for it.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t dittiesindexfile = 137;  // DITTIES.IDX
constexpr int32_t organtunes = 6;
constexpr int32_t organhornentry = 7;
// Index entries 0..7 of 32 bits: an index shorter than that is not loaded.
constexpr int32_t dittiesindexbytes = 32;
constexpr int32_t organhometeams = 51;

struct organstate {
  int32_t *index;  // DITTIES.IDX, null when not loaded
  uint8_t unplayed;  // bits 0..5: the regular tunes still unplayed this cycle
};
extern organstate organ;
// The home team's tune by team index, negative for none.  Our data ship no
// home tunes: every value is -1.
extern const std::array<int16_t, organhometeams> organhometune;

// Nothing loaded (tests start from it; the block is forgotten).
void organreset();
void organinit();
void organclose();
// The director's answer, or 0 when nothing was played.
int32_t organplaycue(int32_t cue);
int32_t organtunepick(int32_t start);
