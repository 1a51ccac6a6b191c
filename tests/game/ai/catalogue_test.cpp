// The behaviour-state catalogue, the availability tests and who has the puck.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ai/aibase.h"
#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "aiscene.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/shoot.h"
#include "engine/staterng.h"

namespace {

// State numbers fall into three ranges that start at 0, 48 and 64, each with "nothing" as its
// first name. The tables are indexed from the start of their range, so state 50 is checked against
// referee[2], "rgotofo". Inserting a state in the middle shifts every later name.
TEST(Catalogue, EveryNameOfTheThreeRanges) {
  const std::array<const char *, 35> players = {
      "nothing", "initper", "goalie", "defd", "wingd", "centerd", "gotofo", "faceoff", "faceoffpl",
      "puckc", "nearest", "defo", "wingo", "centero", "prec", "covero", "coverd", "shoot",
      "penalty", "dopen", "epen", "benwait", "eben", "bench", "score", "penshotwait", "gamemiscon",
      "breakaway", "fight", "fightwatch", "anthem", "0", "cupbearer", "cupfollow", "defsupport"};
  for (int32_t s = 0; s < 35; s++) EXPECT_STREQ(statename(s), players[size_t(s)]) << s;
  for (int32_t s = 35; s <= 46; s++) EXPECT_STREQ(statename(s), s == 39 ? "00" : "0") << s;
  const std::array<const char *, 9> referee = {"nothing", "refnorm", "rgotofo", "rfaceoff", "rpickup",
                                               "rgetnewpuck", "rcallpen", "rpointgoal", "refpenshot"};
  for (int32_t s = 48; s <= 56; s++) EXPECT_STREQ(statename(s), referee[size_t(s - 48)]) << s;
  for (int32_t s = 57; s <= 63; s++) EXPECT_STREQ(statename(s), "0") << s;
  const std::array<const char *, 6> puck = {"nothing", "pnorm", "pfaceof", "pfaceof2", "pcupcontrol", "poffplay"};
  for (int32_t s = 64; s <= 69; s++) EXPECT_STREQ(statename(s), puck[size_t(s - 64)]) << s;
  const std::array<const char *, 9> plays = {"poffplay", "Tblockpuck", "Tsigmove", "Twraparound", "Tdefshooter",
                                             "Tdeflector", "Tshoot", "Tpass", "Tdefshot"};
  for (size_t k = 0; k < plays.size(); k++) EXPECT_STREQ(teamplaynames[k], plays[k]) << k;
  // The puck's last state and the team-play list share one name.
  EXPECT_EQ(std::string(statename(bs_poffplay)), std::string(teamplaynames[0]));
  EXPECT_STREQ(statename(47), "");
}

using Availability = aiscenetest;

TEST_F(Availability, IsHeldCanPlayAndOnIceByFlag) {
  struct row {
    const char *what;
    void (*set)(actor &);
    // In these rows canplay is true exactly when the actor is on the ice and not held. An actor
    // who is off the ice counts as not held, so a false isheld alone does not mean that he can
    // play.
    bool isheld, canplay, onice;
  };
  // The hold field has one bit for each kind of control: 1 counts for a human player and 2 for a
  // computer player. The bit of the other kind is ignored, so a human with hold 2 still plays.
  const row rows[] = {
      {"free", [](actor &) {}, false, true, true},
      {"animation-locked", [](actor &a) { a.flags |= af_animlocked; }, true, false, true},
      {"computer hold bit", [](actor &a) { a.hold = 2; }, true, false, true},
      {"human hold bit on a computer player", [](actor &a) { a.hold = 1; }, false, true, true},
      {"human with his hold bit", [](actor &a) { a.flags |= af_hold, a.hold = 1; }, true, false, true},
      {"human with the computer's bit", [](actor &a) { a.flags |= af_hold, a.hold = 2; }, false, true, true},
      {"out of play", [](actor &a) { a.flags2 |= af2_outofplay; }, false, false, false},
      {"in a fight", [](actor &a) { a.flags2 |= af2_infight; }, false, false, false},
      {"movement goal busy", [](actor &a) { objectiveflags(&a) |= of_locked; }, false, false, false},
      {"inactive", [](actor &a) { a.active = 0; }, false, false, false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    // Each row starts from a cleared scene, because the setters only add flags and those of an
    // earlier row would otherwise decide the later ones.
    clearaiscene();
    aiteamsonice();
    actor &a = actors[3];
    r.set(a);
    EXPECT_EQ(isheld(&a), r.isheld);
    EXPECT_EQ(canplay(&a), r.canplay);
    EXPECT_EQ(onice(&a), r.onice);
  }
  EXPECT_FALSE(isheld(nullptr));
  EXPECT_FALSE(canplay(nullptr));
  EXPECT_FALSE(onice(nullptr));
}

using Possession = aiscenetest;

// Where the two possession words part: the referee's puck is the home
// team's too for "has", only the away team's for "holds".
TEST_F(Possession, HasAndHoldsThePuck) {
  struct row {
    const char *what;
    void (*set)();
    bool homehas, awayhas, homeholds, awayholds, unclaimed;
  };
  // "Has" reaches further than "holds": a pass under way counts for the receiver's team and a
  // clearing shot for the shooter's, though nobody holds the puck. An armed pass without a
  // receiver still leaves the puck unclaimed.
  const row rows[] = {
      {"loose", [] {}, false, false, false, false, true},
      {"home carrier", [] { givepuck(4); }, true, false, true, false, false},
      {"away carrier", [] { givepuck(9); }, false, true, false, true, false},
      {"the referee", [] { givepuck(refindex); }, true, true, false, true, false},
      {"pass to an away player",
       [] {
         passreq().state = ps_armed;
         passreq().receiver = 8;
       },
       false, true, false, false, false},
      {"armed pass to a point",
       [] {
         passreq().state = ps_armed;
         passreq().receiver = -1;
       },
       false, false, false, false, true},
      {"home clearing shot",
       [] {
         shotphase = sp_clearance;
         shotshooter = 2;
       },
       true, false, false, false, false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    clearaiscene();
    aiteamsonice();
    clearpossession();
    clearshotstate();
    r.set();
    // teamhaspuck takes an actor and judges by his team, while teamholdspuck takes the team index.
    // Actors 1 and 7 stand for teams 0 and 1.
    EXPECT_EQ(teamhaspuck(&actors[1]), r.homehas);
    EXPECT_EQ(teamhaspuck(&actors[7]), r.awayhas);
    EXPECT_EQ(teamholdspuck(0), r.homeholds);
    EXPECT_EQ(teamholdspuck(1), r.awayholds);
    EXPECT_EQ(puckunclaimed(), r.unclaimed);
  }
  // The last row leaves a clearance by shooter 2 in the shared shot state, which must not reach
  // the next test.
  clearpossession();
  clearshotstate();
}

using Guards = aiscenetest;

TEST_F(Guards, LockedDeadHumanAndEntry) {
  actor &a = actors[3];
  aiof(&a).decisiontimer = 7;
  aiof(&a).positiontimer = 9;
  a.flags |= af_animlocked | af_justentered;
  // The lock is tested before the entry. A locked actor keeps both his timers and his entry flag,
  // so the entry work still waits for the first call that gets through.
  EXPECT_EQ(skaterguards(&a), 1);
  EXPECT_EQ(aiof(&a).decisiontimer, 7);
  EXPECT_TRUE(justentered(&a));
  a.flags &= uint8_t(~af_animlocked);
  a.flags |= af_hold;
  EXPECT_EQ(skaterguards(&a), 1);
  EXPECT_EQ(aiof(&a).positiontimer, 9);
  a.flags &= uint8_t(~af_hold);
  // A return of 0 lets the state run. This call also uses up the entry: the flag goes and the
  // timers 7 and 9 both drop to 0.
  EXPECT_EQ(skaterguards(&a), 0);
  EXPECT_FALSE(justentered(&a));
  EXPECT_EQ(aiof(&a).decisiontimer, 0);
  EXPECT_EQ(aiof(&a).positiontimer, 0);
}

TEST_F(Guards, TimersCountByTheElapsedTicksAndReload) {
  actor &a = actors[3];
  a.attr[3] = 40;
  int32_t reload = 16 - getrating(&a, 3);
  aim.aiticks = 3;
  int32_t timer = 7;
  EXPECT_EQ(steptimer(&a, &timer, 2, 3, 1), 0);  // 7 - 2 x 3
  EXPECT_EQ(timer, 1);
  // From 1 the step of 6 passes zero, so the call reports the timer as run out and reloads it in
  // full. The overshoot is not taken off the new value.
  EXPECT_EQ(steptimer(&a, &timer, 2, 3, 1), 1);
  EXPECT_EQ(timer, reload);
  // At skill level 3 a halved reload.
  gdput32(gd_options, 3u << 14);
  timer = 0;
  aim.aiticks = 1;
  EXPECT_EQ(steptimer(&a, &timer, 1, 3, 1), 1);
  EXPECT_EQ(timer, (16 - getrating(&a, 3)) / 2);
  timer = 0;
  // The last argument permits the halving. With 0 the reload stays whole even at skill level 3.
  EXPECT_EQ(steptimer(&a, &timer, 1, 3, 0), 1);
  EXPECT_EQ(timer, 16 - getrating(&a, 3));
}

}  // namespace
