// Player-pair geometry and the team horn.
#include "engine/pairgeom.h"

#include <gtest/gtest.h>

#include "engine/actors.h"
#include "engine/tickcmd.h"
#include "fixmath.h"

namespace {

// Resets the whole slot first, so flags, heading, speed and attributes start from their defaults
// whatever an earlier test left. The reference points into the shared actors array: placing the
// same index again wipes it.
actor &place(int32_t index, int32_t x, int32_t z) {
  actor &a = actors[size_t(index)];
  a = actor{};
  a.index = uint8_t(index);
  a.x = x;
  a.z = z;
  a.fx = float(x);
  a.fz = float(z);
  return a;
}

}  // namespace

TEST(PairGeometry, DistancesAndBearingsAreCachedBothWays) {
  playerpaircacheclear();
  actor &a = place(2, 100, 200);
  actor &b = place(9, 400, -200);
  int32_t d = playerdist(&a, &b);
  EXPECT_EQ(d, fixdist(-300, 400));
  int16_t t = playerangle(&a, &b);
  // From (100, 200) to (400, -200) the offset is +300 in x and -400 in z, passed x first and
  // scaled by 65536.
  EXPECT_EQ(t, int16_t(fixatan2(300 * 65536, -400 * 65536)));
  // Moving them changes nothing until the next clear: one tick sees one set.
  b.x = 5000;
  EXPECT_EQ(playerdist(&b, &a), d);
  // The reverse bearing is half a turn away; the cast back to 16 bits wraps it into range.
  EXPECT_EQ(playerangle(&b, &a), int16_t(uint16_t(t) - 0x8000));
  // The pair (9, 2) sits in row 9 of 16, and reads 3 once both distance and bearing have been
  // asked for.
  EXPECT_EQ(paircache[9 * 16 + 2].valid, 3);
  playerpaircacheclear();
  EXPECT_EQ(paircache[9 * 16 + 2].valid, 0);
  EXPECT_NE(playerdist(&b, &a), d);
}

TEST(PairGeometry, AnActorWithHimselfAndNullActors) {
  playerpaircacheclear();
  actor &a = place(4, 700, -300);
  EXPECT_EQ(playerdist(&a, &a), 0);
  int16_t self = int16_t(fixatan2(0, 0));
  EXPECT_EQ(playerangle(&a, &a), self);
  EXPECT_EQ(playerangle(&a, &a), self);  // the cached value is the same bearing
  EXPECT_EQ(playerdist(nullptr, &a), 0);
  EXPECT_EQ(playerangle(&a, nullptr), 0);
  // Asking about an actor and himself, or about null, must not mark a pair with anyone else as
  // valid.
  for (int32_t j = 0; j < 16; j++) {
    if (j == 4) continue;
    EXPECT_EQ(paircache[size_t(4 * 16 + j)].valid, 0);
    EXPECT_EQ(paircache[size_t(j * 16 + 4)].valid, 0);
  }
}

TEST(PairGeometry, SmallHelpers) {
  EXPECT_EQ(isbetween(5, 9, 1), 1);
  EXPECT_EQ(isbetween(5, 1, 9), 1);
  EXPECT_EQ(isbetween(9, 1, 9), 1);
  EXPECT_EQ(isbetween(10, 1, 9), 0);
  EXPECT_EQ(isbetween(-3, -5, -1), 1);

  actor &a = place(1, 0, 0);
  // The point is about 14.1 away yet counts as within 11: each axis is compared on its own.
  EXPECT_EQ(actorwithin(&a, 10, 10, 11), 1);
  EXPECT_EQ(actorwithin(&a, 10, 0, 10), 0);  // strictly inside

  EXPECT_FLOAT_EQ(decelterm(10.0f, 2.0f, 3.0f), 2.0f);
  EXPECT_FLOAT_EQ(decelterm(10.0f, 0.0f, 3.0f), 0.0f);

  float distance = -1.0f;
  floatpoint foot{};
  EXPECT_FLOAT_EQ(lineprojection({0, 0}, {10, 0}, {5, 3}, &distance, &foot), 0.5f);
  EXPECT_FLOAT_EQ(distance, 3.0f);
  EXPECT_FLOAT_EQ(foot.x, 5.0f);
  // The distance is then measured to that point, 3 across and 4 along giving 5, and the foot may
  // be null.
  EXPECT_FLOAT_EQ(lineprojection({2, 2}, {2, 2}, {5, 6}, &distance, nullptr), 0.0f);  // no line: its point
  EXPECT_FLOAT_EQ(distance, 5.0f);
}

TEST(PairGeometry, AnglesPointAlongTheRink) {
  // Angle 0 points along +z, 0x4000 along +x.
  rinkpoint p{100, 100};
  movepoint(&p, 0, 500);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.z, 600);
  movepoint(&p, 0x4000, 200);
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ(p.z, 600);
  actor &a = place(5, 0, 0);
  a.heading = int16_t(-0x8000);
  a.speed = 10.0f;
  // The angle is not added to his heading: half a turn less a quarter would give x = +50.
  rinkpoint q = offsetpoint(&a, 50, int16_t(-0x4000));
  EXPECT_EQ(q.x, -50);
  EXPECT_EQ(q.z, 0);
  floatpoint lead = leadpoint(&a, 3);
  EXPECT_NEAR(lead.z, -30.0f, 0.01f);
  EXPECT_EQ(ticksto(&a, -95), 10);  // 9.5 ticks, rounded
  EXPECT_EQ(ticksto(&a, 40), -1);   // behind him
  EXPECT_EQ(ticksto(&a, 0), 0);
  a.speed = 0.0f;
  // Standing still he never arrives, so the answer is -1 even for a point ahead.
  EXPECT_EQ(ticksto(&a, -95), -1);
}

TEST(PairGeometry, FramesHandednessReachAndPositions) {
  actor &a = place(7, 300, -800);
  a.facing = 0x1000;
  framepoint f{};
  attackframe(&a, &f);  // attacking -z: mirrored
  EXPECT_EQ(f.x, -300);
  EXPECT_EQ(f.z, 800);
  EXPECT_EQ(f.angle, int16_t(0x9000));
  a.flags = af_attackplus;
  attackframe(&a, &f);
  EXPECT_EQ(f.x, 300);
  EXPECT_EQ(f.angle, 0x1000);
  a.attr[13] = 0;
  mirrorforteam(&a, &f);
  EXPECT_EQ(f.x, -300);
  EXPECT_EQ(f.angle, -0x1000);
  a.attr[13] = 1;
  mirrorforteam(&a, &f);
  // With attribute 13 set the frame is left alone, so x keeps the -300 of the previous call.
  EXPECT_EQ(f.x, -300);

  playerpaircacheclear();
  actor &b = place(8, 300, -700);  // straight ahead along +z
  a.facing = 0;
  EXPECT_EQ(inreach(&a, &b, 100), 1);
  a.facing = 0x2000;
  // He is still 100 away at bearing 0, but now faces 0x2000 off it, beyond the 0x1000 allowed.
  EXPECT_EQ(inreach(&a, &b, 0x1000), 0);

  for (int32_t i = 0; i < 12; i++) actors[size_t(i)].position = -1;
  actors[8].position = 6;
  actors[10].position = 4;
  int32_t slot = -1;
  EXPECT_EQ(teamposition(0, 0, &slot), &actors[8]);  // the extra attacker counts as the goalie's
  // Slots count within the team's six: actor 8 is 6 + 2.
  EXPECT_EQ(slot, 2);
  EXPECT_EQ(teamposition(0, 4, &slot), &actors[10]);
  EXPECT_EQ(teamposition(1, 4, &slot), nullptr);
  // A failed search leaves the slot at 6, one past the last valid one.
  EXPECT_EQ(slot, 6);
}

TEST(TeamHorn, SoundsWhileItsTeamHoldsTheButtonWithPlayStopped) {
  mstate.playflags[0] = pf_stopped;
  tickcommand t{};
  teamhornbuttons(t);  // not armed
  EXPECT_EQ(teamhornplaying(), 0);
  armteamhorn(1);
  t.setmask(1u << 7);
  t.setword(7, 1u << 21);
  teamhornbuttons(t);
  EXPECT_EQ(teamhornplaying(), 1);
  tickcommand home{};
  home.setmask(1);
  home.setword(0, 1u << 21);
  teamhornbuttons(home);  // the other side's button does not hold it
  EXPECT_EQ(teamhornplaying(), 0);
  // Letting go only silences the horn; it stays armed and sounds again on the next press.
  teamhornbuttons(t);
  EXPECT_EQ(teamhornplaying(), 1);
  // The same command still holds the button, so only the play flag can stop the horn here.
  mstate.playflags[0] = 0;  // play on: the horn stops
  teamhornbuttons(t);
  EXPECT_EQ(teamhornplaying(), 0);
  disarmteamhorn();
  EXPECT_EQ(teamhornarmed(), -1);
}
