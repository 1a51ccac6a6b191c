// The zone reference points of the rink: the coverage boxes, the power-play
// wing spots, the offensive forwards' areas, the carrier's spots and the
// celebration loop.  initzonepoints fills them from the rink quantities at
// the match start and the replay start; the ice never changes in between.
#pragma once

#include <array>
#include <cstdint>

struct zonepointtables {
  // By play position 1..5 (entry 0 unused): x from, z to, x to, z from, in
  // the frame of a team attacking the negative end (own net at +G).
  std::array<std::array<int32_t, 4>, 6> coverboxes;
  // The left wing's spots of power play 2 in the attack frame (x, z).
  std::array<std::array<int32_t, 2>, 3> ppwingspots;
  // Five records of four values each, read by the offensive forward states.
  std::array<std::array<int16_t, 4>, 5> forwardareas;
  std::array<std::array<int16_t, 4>, 5> forwardareas2;
  // The puck carrier's seven spots (x, z).
  std::array<std::array<int32_t, 2>, 7> carrierspots;
  // The goal celebration's loop round the rink (x, z).
  std::array<std::array<int32_t, 2>, 14> celebrationspots;
};
extern zonepointtables zonepoints;

// Sets every player's locked time to -1 and fills the tables.
void initzonepoints();
