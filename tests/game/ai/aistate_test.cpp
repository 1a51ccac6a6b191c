// The AI's state blocks and the common stoppage step.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/lanes.h"
#include "ai/moveorder.h"
#include "ai/positions.h"
#include "ai/requests.h"
#include "ai/setpieces.h"
#include "ai/systems.h"
#include "ai/teamai.h"
#include "aiscene.h"
#include "engine/flow.h"
#include "engine/stateblk.h"

namespace {

using AiBlocks = aiscenetest;

// The save must fill the buffer exactly. The check is an EXPECT because gtest's ASSERT macros
// can't be used in a function that returns a value.
std::vector<uint8_t> savedblocks() {
  std::vector<uint8_t> bytes(size_t(stateblocksize(restoresizes)));
  EXPECT_EQ(savestateblocks(restoresizes, bytes), int32_t(bytes.size()));
  return bytes;
}

TEST_F(AiBlocks, ThreeBlocksInOrderThatRoundTrip) {
  // Starts from an empty registry, so the count of 3 and the indices 0 to 2 come from
  // registeraiblocks alone.
  clearstateblocks();
  registeraiblocks();
  ASSERT_EQ(stateblockcount(), 3);
  EXPECT_STREQ(stateblockat(0).name.data(), "AIACTOR");
  EXPECT_STREQ(stateblockat(1).name.data(), "AITEAMAI");
  EXPECT_STREQ(stateblockat(2).name.data(), "AIMATCH");
  EXPECT_EQ(stateblockat(0).snapsize, 16 * aiactorbytes());
  EXPECT_EQ(stateblockat(1).snapsize, aiteambytes());
  EXPECT_EQ(stateblockat(2).snapsize, aimatchbytes());
  // Some of everything.
  aiof(&actors[5]).decisiontimer = -77;
  // The top bit is set here and in goalieflags below, so a field saved too narrow would not
  // compare equal.
  aiof(&actors[11]).octantoppdist[3] = 0xFEDCBA98u;
  aiof(&actors[15]).scanstamp = 123456;
  teamaiof(1).currentsystem = sys_forecheck4;
  teamaiof(1).allowmask[7] = 0x1234;
  teamaiof(0).forecheckuser = 3;
  aiteams.nearestactor[1] = 9;
  aiteams.chasedistsq[0] = 99999;
  aim.aiclock = 66600;
  aim.goalieflags[1] = 0x80000001u;
  aim.goalieplan[1].lastvz = -2.5f;
  aim.goalieplan[0].entry = 17;
  aim.offsidebox = {1, 2, 3, 4};
  aim.blockt = 0.75f;
  std::vector<uint8_t> first = savedblocks();
  // Wipes the state between save and load, so the values checked below can only come from the
  // saved bytes. The AI clock restarts at the game clock, not necessarily at zero.
  clearaistate();
  EXPECT_EQ(aim.aiclock, mstate.gameclock);
  ASSERT_EQ(loadstateblocks(restoresizes, first), int32_t(first.size()));
  EXPECT_EQ(aiof(&actors[5]).decisiontimer, -77);
  EXPECT_EQ(aiof(&actors[11]).octantoppdist[3], 0xFEDCBA98u);
  EXPECT_EQ(aiof(&actors[15]).scanstamp, 123456);
  EXPECT_EQ(teamaiof(1).currentsystem, sys_forecheck4);
  EXPECT_EQ(teamaiof(1).allowmask[7], 0x1234);
  EXPECT_EQ(teamaiof(0).forecheckuser, 3);
  EXPECT_EQ(aiteams.nearestactor[1], 9);
  EXPECT_EQ(aiteams.chasedistsq[0], 99999);
  EXPECT_EQ(aim.aiclock, 66600);
  EXPECT_EQ(aim.goalieflags[1], 0x80000001u);
  EXPECT_EQ(aim.goalieplan[1].lastvz, -2.5f);
  EXPECT_EQ(aim.goalieplan[0].entry, 17);
  EXPECT_EQ(aim.offsidebox, (std::array<int16_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(aim.blockt, 0.75f);
  // Saving again after the load must give identical bytes, which also covers the fields not
  // compared by name above.
  EXPECT_EQ(savedblocks(), first);
  clearstateblocks();
}

// A damaged saved game: every index of the AI state is out of range; the AI's
// steps read nothing outside their tables.
TEST_F(AiBlocks, ADamagedSaveReadsNothingOutside) {
  clearstateblocks();
  registeraiblocks();
  std::vector<uint8_t> bytes(size_t(stateblocksize(restoresizes)));
  // The fixed seed gives the same 40 rounds of bytes on every run, so a failure can be repeated.
  std::mt19937 random(2718);
  for (int32_t round = 0; round < 40; round++) {
    for (uint8_t &b : bytes) b = uint8_t(random());
    // The load has to accept arbitrary content and return the full size; keeping values in range
    // is left to the code that uses them.
    ASSERT_EQ(loadstateblocks(restoresizes, bytes), int32_t(bytes.size()));
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    // Every third round the puck is loose. Otherwise the carrier is round % 12, which is then
    // never a multiple of 3: round 13 gives player 1, round 14 player 2.
    givepuck(round % 3 == 0 ? -1 : round % 12);
    teamaitick();
    for (int32_t i = 0; i < playercount; i++) {
      actor &a = actors[size_t(i)];
      scanopponents(&a);
      movegoal o;
      initmoveorder(&a, &o);
      issuemoveorder(&a, &o);
      takeposition(&a, 3);
      carrierswap(&a);
      defencepairorder(&a);
      shotlanecutter(&a, 1);
    }
    int32_t code = 0;
    EXPECT_LE(netaimpoint(0, &code), 100);
    EXPECT_LE(netaimpoint(1, &code), 100);
    // The stored system number is random here, yet teamsystem must still return one from 0 up to
    // but not including sys_count.
    EXPECT_EQ(teamsystem(0) >= 0 && teamsystem(0) < sys_count, true);
    // The low bit of the round alternates the two teams. Finding nobody is a valid answer, but an
    // actor that is returned must be a player.
    actor *r = rearmostskater(round & 1);
    EXPECT_TRUE(r == nullptr || r->index < playercount);
    actor *d = deepestattacker(round & 1);
    EXPECT_TRUE(d == nullptr || d->index < playercount);
  }
  clearstateblocks();
}

using Stoppage = aiscenetest;

TEST_F(Stoppage, OneIdleDrawPerStillComputerPlayerPerTick) {
  mstate.flowword |= 1u << 5;  // a stoppage
  actors[2].speed = 3.0f;       // moving
  actors[3].flags |= af_hold;   // a human
  givepuck(4);                  // holds the puck
  actors[5].flags |= af_animlocked;  // locked: still draws
  // Players 0, 1, 5 and the away team draw; 1 gets its idle.
  for (int32_t i = 0; i < playercount; i++) {
    if (i == 2 || i == 3 || i == 4) continue;
    // Draws are scripted in player order, matching the loop that consumes them. Only player 1 gets
    // 0 out of 60, the value that starts an idle; player 5, for example, gets 6.
    scriptrand({{60, i == 1 ? 0 : 1 + i}});
  }
  for (int32_t i = 0; i < playercount; i++) statebasics(&actors[size_t(i)]);
  // Twelve players less the three skipped make nine draws. The counter is not reset, so the later
  // checks build on it.
  EXPECT_EQ(aispies.randcalls, 9);
  EXPECT_EQ(aispies.idles, (std::vector<int32_t>{1}));
  // Outside a stoppage or faceoff nothing is drawn.
  mstate.flowword = 0;
  for (int32_t i = 0; i < playercount; i++) statebasics(&actors[size_t(i)]);
  EXPECT_EQ(aispies.randcalls, 9);
  // The faceoff line-up draws as well.
  mstate.flowword = 1u << 6;
  scriptrand({{60, 5}});
  statebasics(&actors[1]);
  EXPECT_EQ(aispies.randcalls, 10);
}

TEST_F(Stoppage, EntryLookSpeedAndFacing) {
  actor &a = actors[3];
  objective &g = actorobjective(&a);
  // Look, speed and direction start nonzero so that clearing them can be seen.
  setobjectivelook(&a, 0x1234);
  setobjectiveworkfloat(g, ow_passspeed, 5.0f);
  setobjectivework16(g, ow_passdirection, 0x2222);
  // With both flags set, the first call must still use up the entry flag and clear the look, while
  // the lock holds back the speed reset and the turn to the puck.
  a.flags |= af_justentered | af_animlocked;
  a.flags2 |= af2_facepuck;
  statebasics(&a);
  EXPECT_FALSE(justentered(&a));
  EXPECT_EQ(objectivelook(&a), 0);
  EXPECT_EQ(objectiveworkfloat(g, ow_passspeed), 5.0f);  // locked: the goal's speed stays
  EXPECT_TRUE(aispies.facings.empty());
  // Only the lock is lifted. The entry flag is already gone, so the reset and the facing in the
  // second call do not depend on entry.
  a.flags &= uint8_t(~af_animlocked);
  statebasics(&a);
  EXPECT_EQ(objectiveworkfloat(g, ow_passspeed), 0.0f);
  EXPECT_EQ(objectivework16(g, ow_passdirection), 0);
  EXPECT_EQ(aispies.facings, (std::vector<int32_t>{3}));
}

}  // namespace
