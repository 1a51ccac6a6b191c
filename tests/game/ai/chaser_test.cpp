// The chaser's helpers.
#include <gtest/gtest.h>

#include <cstdint>

#include "ai/aiengine.h"
#include "ai/chaser.h"
#include "aiscene.h"

namespace {

using chaserhelpers = aiscenetest;

TEST_F(chaserhelpers, TheZoneCodeFollowsThePuckForEachTeam) {
  struct row {
    int32_t puckz;
    int32_t home, away;
  };
  // Home attacks +z: deep at -z is its own zone and the away team's attacked one.
  const row rows[] = {{-3000, 20, 17}, {0, 18, 18}, {3000, 17, 20}};
  for (const row &r : rows) {
    placeactor(puckindex, 0, r.puckz);
    EXPECT_EQ(chasezonecode(&actors[1]), r.home) << r.puckz;
    EXPECT_EQ(chasezonecode(&actors[7]), r.away) << r.puckz;
  }
}

}  // namespace
