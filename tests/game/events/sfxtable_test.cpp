// The match effects: every entry of the table played through the layer, the
// numbers that play nothing, the fight blow's choice and the random point.
#include "events/sfxtable.h"

#include <gtest/gtest.h>

#include "data/crand.h"
#include "events/gsnd.h"
#include "gsndfixture.h"

namespace {

using MatchEffects = GsndTest;

// The slot each group plays from with slots 2, 4, 18, 20 and 24 loaded.
int32_t slotofgroup(int32_t group) {
  // Groups 255 and 130 fall to the default. The last entry, {130, 0}, has a sound number and is
  // silent only because its group has no slot here.
  switch (group) {
    case 2: case 4: case 18: case 20: case 24: return group;
    default: return -1;
  }
}

TEST_F(MatchEffects, EveryEntryPlaysItsGroupsSlotAndSound) {
  // Written out in full, so that a changed entry in the table shows up. A sound of 255 plays
  // nothing even where the group has a slot, as in entries 21 and 37.
  const sfxentry expected[sfxcount] = {
      {2, 7},   {2, 8},   {2, 46},  {2, 47},  {2, 14},  {2, 39},  {2, 41},  {2, 42},  {2, 12},  {2, 13},
      {2, 12},  {2, 34},  {2, 26},  {2, 27},  {2, 28},  {2, 37},  {2, 32},  {2, 33},  {2, 30},  {2, 45},
      {2, 31},  {2, 255}, {2, 24},  {2, 16},  {2, 17},  {2, 18},  {2, 19},  {2, 9},   {2, 2},   {2, 3},
      {2, 4},   {2, 11},  {24, 4},  {24, 5},  {24, 3},  {2, 49},  {2, 48},  {2, 255}, {2, 50},  {2, 52},
      {2, 51},  {2, 0},   {2, 1},   {2, 35},  {2, 53},  {2, 36},  {2, 43},  {2, 11},  {2, 29},  {4, 1},
      {4, 2},   {4, 3},   {4, 4},   {4, 5},   {4, 6},   {4, 7},   {4, 8},   {4, 9},   {4, 10},  {255, 255},
      {255, 255}, {255, 255}, {18, 1}, {18, 2}, {18, 3}, {18, 4}, {18, 5}, {20, 1},  {130, 0},
  };
  gsndcameraview = {{0, 0, 0}, 0, 0, {0, 0, 0}, {0, 0, 0}};
  start();
  gsnd.crowdvol = 100;
  // Indexed by slot number. Only five elements are filled, and the continue below keeps the rest
  // from being read.
  int32_t banks[29];
  for (int32_t slot : {2, 4, 18, 20, 24}) banks[slot] = putbank(slot, 64);
  for (int32_t e = 0; e < sfxcount; e++) {
    SCOPED_TRACE(e);
    EXPECT_EQ(sfxtable[e].group, expected[e].group);
    EXPECT_EQ(sfxtable[e].sound, expected[e].sound);
    // Frees the voices, so that each entry starts in voice 0, which is checked below. The record
    // is cleared afterwards to leave out the calls made by stopping.
    GSNDstopall();
    rec.clear();
    setcrand(1);  // crand's first draw from seed 1 is odd: effect 26 stays itself
    playsfxat(e, 100.0f, 200.0f);
    const std::vector<sndcall> plays = rec.named("SNDplay");
    const int32_t slot = slotofgroup(expected[e].group);
    if (expected[e].sound == 255 || slot < 0) {
      EXPECT_TRUE(plays.empty());
      continue;
    }
    ASSERT_EQ(plays.size(), e == 30 ? 2u : 1u);
    EXPECT_EQ(plays[0].options.banknum, banks[slot]);
    EXPECT_EQ(plays[0].options.patchnum, expected[e].sound);
    // The point (100, 200) fills the first and third coordinates; the middle one is a fixed height
    // of 100.
    EXPECT_EQ(gsndvoices[0].where[0], 100);
    EXPECT_EQ(gsndvoices[0].where[1], 100);
    EXPECT_EQ(gsndvoices[0].where[2], 200);
    if (e == 30) {
      // Effect 30 adds a second sound, number 10 from slot 4, after its own number 4 from slot 2.
      EXPECT_EQ(plays[1].options.banknum, banks[4]);
      EXPECT_EQ(plays[1].options.patchnum, 10);
    }
  }
}

TEST_F(MatchEffects, NumbersOutsideTheTableTouchNothing) {
  start();
  putbank(2);
  // The last entry is 68, so 69 is the first number past the end.
  for (int32_t e : {-1, 69, 1000}) {
    rec.clear();
    // Compared again below: a refused number must not use up a draw, or it would shift the random
    // choices that follow.
    const uint32_t drawn = getcrand();
    EXPECT_EQ(playsfxat(e, 0, 0), 0);
    EXPECT_EQ(playsfxat2(e, 0, 0), 0);
    EXPECT_EQ(playsfx2d(e), 0);
    defersfx(e);
    // The state stays -2 when nothing is deferred; an accepted effect sets it to -1.
    EXPECT_EQ(gsnddefer.state, -2);
    EXPECT_TRUE(rec.calls.empty()) << e;
    EXPECT_EQ(getcrand(), drawn);
  }
}

TEST_F(MatchEffects, TheFightBlowIsTheOtherBlowOnAnEvenDraw) {
  gsndcameraview = {{0, 0, 0}, 0, 0, {0, 0, 0}, {0, 0, 0}};
  start();
  putbank(2, 64);
  int seen19 = 0, seen9 = 0;
  for (uint32_t seed = 1; seed < 40; seed++) {
    // Seeded twice: the first draw tells which blow to expect, and the second seeding lets
    // playsfxat make that same draw.
    setcrand(seed);
    const bool even = (crand() & 1) == 0;
    setcrand(seed);
    GSNDstopall();
    rec.clear();
    playsfxat(26, 0, 0);
    ASSERT_EQ(rec.count("SNDplay"), 1u);
    EXPECT_EQ(rec.calls.back().options.patchnum, even ? 9 : 19);
    (even ? seen9 : seen19)++;
  }
  // Both blows must have come up, or the loop would have tested only one side of the choice.
  EXPECT_GT(seen9, 0);
  EXPECT_GT(seen19, 0);
}

TEST_F(MatchEffects, TheHeavyHitTakesTwoVoicesOnlyWithTheAuxiliaryBank) {
  start();
  putbank(2, 64);
  // The result is that of the second play, so -4 comes back although the first sound is already
  // playing.
  EXPECT_EQ(playsfxat(30, 0, 0), -4);  // the auxiliary play finds no slot
  EXPECT_EQ(GSNDisplaying(2, 4), 1);
  EXPECT_EQ(rec.count("SNDplay"), 1u);
  GSNDstopall();
  putbank(25, 64);  // the stand-in answers for the whole auxiliary group
  rec.clear();
  EXPECT_GT(playsfxat(30, 0, 0), 0);
  EXPECT_EQ(rec.count("SNDplay"), 2u);
  EXPECT_EQ(GSNDisplaying(25, 10), 1);
}

TEST_F(MatchEffects, ARandomPointLiesInTheArena) {
  start();
  putbank(2, 64);
  setcrand(77);
  // The order of the draws matters: the first gives the third coordinate, from -5000 to 4999, and
  // the second gives the first, from -2500 to 2499.
  const int32_t r1 = crand();
  const int32_t r2 = crand();
  setcrand(77);
  playsfxrandom(0);
  ASSERT_NE(gsndvoices[0].handle, -1);
  EXPECT_EQ(gsndvoices[0].where[0], r2 % 5000 - 2500);
  EXPECT_EQ(gsndvoices[0].where[1], 100);
  EXPECT_EQ(gsndvoices[0].where[2], r1 % 10000 - 5000);
}

TEST_F(MatchEffects, PlainAndDeferredEffectsUseTheirGroupsSlot) {
  start();
  putbank(2, 64);
  putbank(20, 4);
  rec.clear();
  // The result is 0 for numbers outside the table too, so only the recorded play shows that the
  // sound started.
  EXPECT_EQ(playsfx2d(40), 0);
  ASSERT_EQ(rec.count("SNDplay"), 1u);
  EXPECT_EQ(rec.calls.back().options.patchnum, 51);
  EXPECT_EQ(rec.calls.back().options.pan, 64);
  // Entry 67 is {20, 1}. Deferring looks up the slot at once and stores it with the sound.
  defersfx(67);
  EXPECT_EQ(gsnddefer.state, -1);
  EXPECT_EQ(gsnddefer.slot, 20);
  EXPECT_EQ(gsnddefer.sound, 1);
  stopallsfx();
  EXPECT_EQ(GSNDisplaying(2, 51), 0);
}

}  // namespace
