// The drawn puck in a harness match: every drawn frame's placement hands it
// the engine's puck position and the axis of its flip, and moves the point
// the cameras follow with it; between ticks a loose puck flies, slides and
// spins on as its next motion step will move it.
#include <gtest/gtest.h>

#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/flow.h"
#include "engine/replay.h"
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

TEST(DrawnPuckInAMatch, AWholeTickAheadItStandsWhereItsNextStepPutsIt) {
  harnessstart();
  int32_t t = 0;
  harnessrun(scriptedtick, [] { return !playstopped(); }, 2000);
  harnessshootpuck(1);
  harnessrun([&](int32_t) { return scriptedtick(t++); }, [] { return false; }, 1);
  // Lifted and tumbling: it rises, falls, lands and slides on.
  puckactor->fy = 10.0f;
  puckactor->fvy = 24.0f;
  actormotion(puckactor).turnstep = -3000;
  int32_t flying = 0, sliding = 0, spinning = 0;
  for (int32_t i = 0; i < 90 && puckactor->holder < 0; i++) {
    const int16_t heading = puckactor->heading;
    const bool inair = puckactor->fvy != 0.0f || puckactor->fy > 0.0f;
    const int16_t rate = actormotion(puckactor).turnstep;
    // A replay draws between ticks: a lag of 4 is a whole tick on.
    const int32_t keptplayback = replayplayback;
    replayplayback = 1;
    placedrawfigures(4);
    replayplayback = keptplayback;
    const vector3 drawn = puckpresent.position, axis = puckpresent.axis;
    harnessrun([&](int32_t) { return scriptedtick(t++); }, [] { return false; }, 1);
    const uint32_t contact = actormotion(puckactor).flags & (mf_boardcontact | mf_netcontact);
    if (puckactor->holder >= 0 || puckactor->heading != heading || contact != 0) continue;
    SCOPED_TRACE(i);

    EXPECT_NEAR(drawn.x, puckactor->fx, 0.01f);
    EXPECT_NEAR(drawn.y, puckactor->fy, 0.01f);
    EXPECT_NEAR(drawn.z, puckactor->fz, 0.01f);
    // (Unless the tick stopped the spin: a landing slow puck lies flat.)
    const int32_t decayed = rate > 91 ? rate - 91 : rate < -91 ? rate + 91 : 0;
    if (rate != 0 && actormotion(puckactor).turnstep == decayed) {
      const vector3 next = puckaxisof(actormotion(puckactor).driftspeed);
      EXPECT_NEAR(axis.y, next.y, 0.01f);
      EXPECT_NEAR(axis.z, next.z, 0.01f);
      spinning++;
    }
    (inair ? flying : sliding)++;
  }
  EXPECT_GT(flying, 10);
  EXPECT_GT(sliding, 5);
  EXPECT_GT(spinning, 10);
  harnessstop();
}

TEST(DrawnPuckInAMatch, HalfATickOnAFlyingPuckCurvesDown) {
  harnessstart();
  int32_t t = 0;
  harnessrun(scriptedtick, [] { return !playstopped(); }, 2000);
  harnessshootpuck(1);
  harnessrun([&](int32_t) { return scriptedtick(t++); }, [] { return false; }, 1);
  puckactor->fy = 200.0f;
  puckactor->fvy = 8.0f;
  actormotion(puckactor).turnstep = 0;
  const int32_t keptplayback = replayplayback;
  replayplayback = 1;
  placedrawfigures(2);
  replayplayback = keptplayback;
  // Rising: a quarter of the 2.0 a tick of gravity at half a tick.
  EXPECT_NEAR(puckpresent.position.y, 200.0f + 4.0f - 0.5f, 1e-4f);
  EXPECT_NEAR(puckpresent.position.x, puckactor->fx + 0.5f * puckactor->fvx, 1e-3f);
  // Held pucks ride on the stick: no flight terms.
  puckactor->holder = 3;
  replayplayback = 1;
  placedrawfigures(2);
  replayplayback = keptplayback;
  EXPECT_NEAR(puckpresent.position.y, 204.0f, 1e-4f);
  puckactor->holder = -1;
  harnessstop();
}
