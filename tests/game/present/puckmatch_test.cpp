// The drawn puck in a harness match: every drawn frame's placement hands it
// the engine's puck position and the axis of its flip, and moves the point
// the cameras follow with it.
#include <gtest/gtest.h>

#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/flow.h"
#include "matchharness.h"
#include "present/puck.h"
#include "present/scene.h"

TEST(DrawnPuckInAMatch, FollowsTheEnginesPuck) {
  harnessstart();
  int32_t t = 0;
  harnessrun(scriptedtick, [] { return !playstopped(); }, 2000);
  harnessshootpuck(1);
  vector3 last{1e9f, 0.0f, 0.0f};
  int32_t moves = 0;
  for (int32_t i = 0; i < 6; i++) {
    harnessrun([&](int32_t) { return scriptedtick(t++); }, [] { return false; }, 1);
    placedrawfigures(0);
    EXPECT_FLOAT_EQ(puckpresent.position.x, puckactor->fx);
    EXPECT_FLOAT_EQ(puckpresent.position.z, puckactor->fz);
    EXPECT_FLOAT_EQ(puckpresent.shadowposition.y, 0.0f);
    const vector3 axis = puckaxisof(actormotion(puckactor).driftspeed);
    EXPECT_FLOAT_EQ(puckpresent.axis.y, axis.y);
    EXPECT_FLOAT_EQ(puckpresent.axis.z, axis.z);
    EXPECT_FLOAT_EQ(puckreference[0], puckactor->fx);
    EXPECT_FLOAT_EQ(puckreference[2], puckactor->fz);
    moves += puckpresent.position.z != last.z ? 1 : 0;
    last = puckpresent.position;
  }
  EXPECT_GE(moves, 5) << "the shot moves the drawn puck";
  harnessstop();
}
