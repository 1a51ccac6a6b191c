// The goalie's save choice: the save tables, the stick save at a shot's
// release, the scheduled save against a puck on its way, the save row's
// timing, covers and squaring up, and the in-net mark.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "ai/aiengine.h"
#include "ai/aistate.h"
#include "ai/goalie.h"
#include "ai/goaliesave.h"
#include "ai/passes.h"
#include "ai/skillbands.h"
#include "ai/teamai.h"
#include "aiscene.h"
#include "engine/animset.h"
#include "engine/gamedata.h"
#include "engine/pass.h"
#include "engine/ratings.h"
#include "engine/shoot.h"
#include "fixmath.h"

namespace {

struct playcall {
  int32_t actor;
  int32_t row;
  float speed;
  int32_t lock;
};
std::vector<playcall> plays;

animstate *spyplay(actor *a, int32_t row, int32_t, float speed, int32_t, int32_t lock, int32_t) {
  plays.push_back({a->index, row, speed, lock});
  return nullptr;
}

struct goaliesave : aiscenetest {
  std::array<savecontact, 13> keep1{};
  std::array<savecontact, 26> keep2{};
  std::array<float, savecontactcount> keeptimes{};
  std::array<std::array<float, 3>, savecontactcount> keeppoints{};

  void SetUp() override {
    aiscenetest::SetUp();
    keep1 = savelist1, keep2 = savelist2;
    keeptimes = savecontactframef, keeppoints = savecontactpoints;
    savecontactframef.fill(0.0f);
    for (auto &p : savecontactpoints) p = {0.0f, 0.0f, 0.0f};
    clearshotstate();
    setlevel(3);
    mstate.playflags[0] &= uint8_t(~pf_stopped);
    aim.aiticks = 1;
    plays.clear();
    aisvc.playfigureanim = spyplay;
    for (int32_t i = 0; i < playercount; i++) actors[size_t(i)].attr.fill(40);
    // The home goalie defends the end at -z (end 0), facing straight out (+z).
    placeactor(0, 0, -rink.goalline + 100).facing = 0;
    placeactor(6, 0, 0);
    placeactor(puckindex, 0, -3000);
    givepuck(-1);
  }
  void TearDown() override {
    savelist1 = keep1, savelist2 = keep2;
    savecontactframef = keeptimes, savecontactpoints = keeppoints;
    clearshotstate();
    plays.clear();
    aiscenetest::TearDown();
  }
  static void setlevel(int32_t level) { gdput32(gd_options, (optionsword() & ~(3u << 14)) | uint32_t(level) << 14); }
  actor &goalie() { return actors[0]; }
  uint32_t &word() { return aim.goalieflags[0]; }
  // A loose puck at (x, z) with a velocity in rink units a tick and a height.
  static void puck(float x, float z, float vx, float vz, float height = 0.0f) {
    placeactor(puckindex, int32_t(x), int32_t(z), int32_t(vx * 65536.0f), int32_t(vz * 65536.0f));
    puckactor->fy = height;
    puckactor->y = int32_t(height);
    puckactor->speed = std::sqrt(vx * vx + vz * vz);
    givepuck(-1);
  }
  // A save row's measured contact: its frame and its offset (across, up, forward).
  static void contact(int32_t row, float frame, float across, float forward) {
    int32_t i = saveloadindex(row);
    ASSERT_GE(i, 0) << row;
    savecontactframef[size_t(i)] = frame;
    savecontactpoints[size_t(i)] = {across, 40.0f, forward};
  }
};

// ---- the save tables ------------------------------------------------------------

TEST_F(goaliesave, SaveTablesAreTheEnginesLoadLists) {
  struct entry {
    int32_t row, index, kind;
  };
  const std::vector<entry> halfdown = {
      {1796, 0, 4}, {1797, 1, 6}, {1848, 2, 0}, {1849, 3, 1}, {1851, 4, 1},  {1853, 5, 0},  {1850, 6, 2},
      {1852, 7, 2}, {1856, 8, 0}, {1800, 9, 4}, {1801, 10, 6}, {1854, 11, 0}, {1855, 12, 0},
  };
  const std::vector<entry> standing = {
      {1857, 13, 2}, {1794, 14, 4}, {1795, 15, 6}, {1802, 16, 0}, {1803, 17, 0}, {1804, 18, 0}, {1805, 19, 2},
      {1806, 20, 2}, {1808, 21, 2}, {1809, 22, 13}, {1810, 23, 14}, {1811, 24, 1}, {1812, 25, 1}, {1813, 26, 1},
      {1815, 27, 4}, {1816, 28, 6}, {1807, 29, 2}, {1818, 30, 9}, {1817, 31, 8}, {1819, 32, 4}, {1820, 33, 6},
      {1821, 34, 0}, {1822, 35, 0}, {1823, 36, 0}, {1830, 37, 4}, {1831, 38, 6},
  };
  ASSERT_EQ(halfdown.size(), savelist1.size());
  ASSERT_EQ(standing.size(), savelist2.size());
  // The load writes each entry's index in the order of the two lists.
  savecontacttables();
  auto check = [](const savecontact &c, const entry &e) {
    EXPECT_EQ(c.row, e.row);
    EXPECT_EQ(c.slot, e.index) << e.row;
    EXPECT_EQ(savekind(c), e.kind) << e.row;
    EXPECT_EQ(saveloadindex(e.row), e.index);
    EXPECT_EQ(saveentry(e.index), &c);
  };
  for (size_t i = 0; i < halfdown.size(); i++) check(savelist1[i], halfdown[i]);
  for (size_t i = 0; i < standing.size(); i++) check(savelist2[i], standing[i]);
  // The kinds name the figure point measured: the joint list's places.
  const std::vector<std::pair<int32_t, int32_t>> points = {
      {0, j_rwrist}, {1, j_lwrist}, {2, j_stikheel}, {4, j_lknee},  {6, j_rknee},
      {8, j_pelvis}, {9, j_back},   {13, j_lshldr},  {14, j_rshldr},
  };
  for (auto [kind, joint] : points) EXPECT_EQ(kind, joint);
  EXPECT_EQ(saveloadindex(1850 + 100), -1);
  EXPECT_EQ(saveentry(39), nullptr);
  EXPECT_EQ(saveentry(-1), nullptr);
}

TEST_F(goaliesave, TimingRatingOfEachKind) {
  actor &g = goalie();
  struct row {
    int32_t kind, hand, attribute;
  };
  const std::vector<row> rows = {
      {0, 1, 11}, {0, 0, 6}, {1, 1, 6}, {1, 0, 11}, {2, 0, 7}, {3, 1, 7}, {4, 0, 9}, {8, 1, 9}, {9, 0, 9}, {14, 0, 9},
  };
  for (const row &r : rows) {
    g.attr[13] = uint8_t(r.hand);
    EXPECT_EQ(savekindattribute(&g, r.kind), r.attribute) << r.kind << " hand " << r.hand;
  }
}

// ---- the save row ----------------------------------------------------------------

TEST_F(goaliesave, SaveRowSpeedMeetsThePuck) {
  actor &g = goalie();
  contact(1805, 10.0f, 0.0f, 0.0f);
  int32_t entry = saveloadindex(1805);
  struct row {
    const char *what;
    int32_t level;  // the band with no humans on the ice
    float timeleft, speed;
  };
  const std::vector<row> rows = {
      // The speed argument scales the frame time: below 1 the row plays faster.
      {"on time", 3, 10.0f, 1.0f},
      {"late: shorter frames, contact with the puck", 3, 5.0f, 0.5f},
      {"very late, band 3: at least 0.4", 3, 2.0f, 0.4f},
      {"the puck already there", 3, 0.0f, 0.4f},
      {"late, band 0: no faster", 0, 5.0f, 1.0f},
      {"late, band 1", 1, 5.0f, 0.8f},
      {"early", 3, 20.0f, 0.5f},
      {"very early, band 3: at least 0.4", 3, 100.0f, 0.4f},
      {"very early, band 0: no slower", 0, 100.0f, 1.0f},
      {"very early, band 1", 1, 100.0f, 0.8f},
  };
  for (const row &r : rows) {
    setlevel(r.level);
    ASSERT_EQ(actorskillband(&g), r.level);
    plays.clear();
    word() = gf_rush2;  // no slide
    EXPECT_EQ(goaliesaverow(&g, entry, {0.0f, 0.0f, 0.0f}, r.timeleft), 1805) << r.what;
    ASSERT_EQ(plays.size(), 1u) << r.what;
    EXPECT_FLOAT_EQ(plays[0].speed, r.speed) << r.what;
    EXPECT_EQ(plays[0].lock, 1);
    EXPECT_NE(word() & gf_shotrow, 0u);
  }
  // A row with no measured contact plays at its own speed.
  contact(1806, 0.0f, 0.0f, 0.0f);
  plays.clear();
  goaliesaverow(&g, saveloadindex(1806), {0.0f, 0.0f, 0.0f}, 7.0f);
  EXPECT_FLOAT_EQ(plays.at(0).speed, 1.0f);
  // An entry outside the tables starts nothing.
  plays.clear();
  EXPECT_EQ(goaliesaverow(&g, 39, {0.0f, 0.0f, 0.0f}, 7.0f), 0);
  EXPECT_TRUE(plays.empty());
}

TEST_F(goaliesave, SaveRowSlidesTowardTheContact) {
  actor &g = goalie();
  setlevel(3);
  contact(1805, 10.0f, 0.0f, 0.0f);
  motionrecord &m = actormotion(&g);
  word() = 0;
  goaliesaverow(&g, saveloadindex(1805), {30.0f, 0.0f, 0.0f}, 10.0f);
  EXPECT_FLOAT_EQ(m.driftspeed, 3.0f);  // 30 across over 10 ticks
  EXPECT_EQ(m.driftdirection, 0x4000);
  EXPECT_EQ(m.flags & mf_driftoff, 0u);
  // Capped at the top speed, an eighth of it half-down.
  word() = gf_halfdown;
  goaliesaverow(&g, saveloadindex(1805), {0.0f, 0.0f, 3000.0f}, 10.0f);
  EXPECT_FLOAT_EQ(m.driftspeed, aimaxspeed(&g) * 0.125f);
  EXPECT_EQ(m.driftdirection, 0);
  // The second rush draw holds the goalie in place.
  word() = gf_rush2;
  goaliesaverow(&g, saveloadindex(1805), {30.0f, 0.0f, 0.0f}, 10.0f);
  EXPECT_FLOAT_EQ(m.driftspeed, 0.0f);
  EXPECT_NE(m.flags & mf_driftoff, 0u);
}

// ---- the stick save --------------------------------------------------------------

struct sticksave : goaliesave {
  void shot(float aimx, float aimy, float aimz) {
    shotflags = uint16_t(sf_setup | sf_released);
    shotshooter = int8_t(6);
    shotaimx = aimx;
    shotaimy = aimy;
    shottargetz = aimz;
  }
};

TEST_F(sticksave, AnswersAShotAimedAtTheNet) {
  actor &g = goalie();
  float gz = float(-rink.goalline);
  puck(0.0f, -3200.0f, 0.0f, -20.0f);
  struct row {
    const char *what;
    int32_t gx;
    float aimx, aimy, aimz;
    int32_t puckdist;
    uint32_t flags;
    int32_t want;
    float speed;
  };
  const std::vector<row> rows = {
      {"low at the goalie: the stand-up save", 0, 0.0f, 50.0f, gz, 972, gf_standing, 1857, 0.6f},
      {"low from close", 0, 0.0f, 50.0f, gz, 500, gf_standing, 1857, 0.4f},
      {"high", 0, 0.0f, 150.0f, gz, 972, gf_standing, 1811, 0.75f},
      {"high, half-down", 0, 0.0f, 150.0f, gz, 972, gf_halfdown, 1849, 0.75f},
      {"low, half-down, too near for the pad", 0, 0.0f, 50.0f, gz, 972, gf_halfdown, 0, 0.0f},
      {"aimed 208 wide", 188, 208.0f, 50.0f, gz, 972, gf_standing, 1857, 0.6f},
      {"aimed 209 wide", 188, 209.0f, 50.0f, gz, 972, gf_standing, 0, 0.0f},
      {"aimed in front of the goal line", 0, 0.0f, 50.0f, gz + 1.0f, 972, gf_standing, 0, 0.0f},
      {"too far", 0, 0.0f, 50.0f, gz, 1201, gf_standing, 0, 0.0f},
      {"down", 0, 0.0f, 50.0f, gz, 972, gf_down, 0, 0.0f},
      {"already answered", 0, 0.0f, 50.0f, gz, 972, gf_standing | gf_shotrow, 0, 0.0f},
      {"a save scheduled", 0, 0.0f, 50.0f, gz, 972, gf_standing | gf_scheduled, 0, 0.0f},
      {"out of reach", 300, 0.0f, 50.0f, gz, 972, gf_standing, 0, 0.0f},
  };
  for (const row &r : rows) {
    placeactor(0, r.gx, -rink.goalline + 100);
    g.puckdist = r.puckdist;
    word() = r.flags;
    shot(r.aimx, r.aimy, r.aimz);
    plays.clear();
    EXPECT_EQ(goaliesticksave(&g), r.want) << r.what;
    if (r.want == 0) {
      EXPECT_TRUE(plays.empty()) << r.what;
      continue;
    }
    ASSERT_EQ(plays.size(), 1u) << r.what;
    EXPECT_EQ(plays[0].row, r.want) << r.what;
    EXPECT_FLOAT_EQ(plays[0].speed, r.speed) << r.what;
    EXPECT_NE(word() & gf_shotrow, 0u) << r.what;
  }
}

TEST_F(sticksave, NeedsAReleasedShotOfTheOtherTeam) {
  actor &g = goalie();
  g.puckdist = 900;
  float gz = float(-rink.goalline);
  puck(0.0f, -3200.0f, 0.0f, -20.0f);
  shot(0.0f, 50.0f, gz);
  shotflags = uint16_t(sf_setup);
  EXPECT_EQ(goaliesticksave(&g), 0);
  shot(0.0f, 50.0f, gz);
  shotshooter = int8_t(3);  // a team-mate's shot
  EXPECT_EQ(goaliesticksave(&g), 0);
  shot(0.0f, 50.0f, gz);
  word() = gf_standing;
  EXPECT_EQ(goaliesticksave(&g), 1857);
}

// ---- the save against a puck on its way --------------------------------------------

struct shotsave : goaliesave {
  // The puck's path as the status step sees it.
  void path() {
    goaliestatus(&goalie());
    ASSERT_NE(word() & gf_crossing, 0u);
  }
};

TEST_F(shotsave, SchedulesTheRowSoItsContactMeetsThePuck) {
  actor &g = goalie();
  setlevel(3);
  contact(1817, 20.0f, 0.0f, 120.0f);
  puck(0.0f, -3000.0f, 0.0f, -20.0f);
  path();
  EXPECT_NE(word() & gf_central, 0u);
  mstate.gameclock = 100000;
  int32_t r0 = getrating(&g, 0);
  // The reach draw, the stand-up draw (none), the timing error's draw (none).
  scriptrand({{16, r0}, {100, 50}, {100, 99}});
  EXPECT_EQ(goalieshotsave(&g), 1817);
  const goalieplanrecord &plan = aim.goalieplan[0];
  EXPECT_EQ(plan.entry, saveloadindex(1817));
  EXPECT_EQ(plan.row, 1817);
  // The puck reaches the goalie's spot in 1172 / 20 ticks; the row's contact comes 20 ticks in.
  float t = 1172.0f / 20.0f;
  EXPECT_EQ(plan.stamp, 100000 + int32_t(std::lround((t - 20.0f) * 333.0f)));
  // 120 in front of the contact point would be behind the goal line: held 24 in front of it.
  EXPECT_FLOAT_EQ(plan.targetx, 0.0f);
  EXPECT_FLOAT_EQ(plan.targetz, float(-(rink.goalline - 24)));
  EXPECT_NE(word() & gf_scheduled, 0u);
  // An AI goalie waits for the stamp; then the row starts and the plan is spent.
  EXPECT_TRUE(plays.empty());
  mstate.gameclock = plan.stamp;
  goaliescheduled(&g);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].row, 1817);
  EXPECT_EQ(aim.goalieplan[0].entry, -1);
  EXPECT_EQ(word() & gf_scheduled, 0u);
}

// The close stand-up save against a low puck is the goalie's style: a
// goalie whose roster style byte is set takes it at 65 draws in 100, one
// without at 5.
TEST_F(shotsave, TheCloseStandUpSaveFollowsTheRosterStyle) {
  actor &g = goalie();
  struct row {
    uint8_t style;
    int32_t draw;
    int32_t want;
  };
  const row rows[] = {{0, 4, 1857}, {0, 5, 1817}, {9, 64, 1857}, {9, 65, 1817}, {63, 0, 1857}};
  for (const row &r : rows) {
    // Each row starts from a fresh scene: the puck's path is taken once a puck.
    TearDown();
    SetUp();
    contact(1817, 20.0f, 0.0f, 120.0f);
    contact(1857, 20.0f, 0.0f, 120.0f);
    puck(0.0f, -3000.0f, 0.0f, -20.0f);
    path();
    mstate.gameclock = 100000;
    actorwork8(&g, aw_rosterstyle) = r.style;
    scriptrand({{16, getrating(&g, 0)}, {100, r.draw}, {100, 99}});
    EXPECT_EQ(goalieshotsave(&g), r.want) << int32_t(r.style) << " " << r.draw;
  }
  actorwork8(&g, aw_rosterstyle) = 0;
}

TEST_F(shotsave, TimingErrorByBand) {
  actor &g = goalie();
  contact(1818, 3.0f, 0.0f, 0.0f);
  mstate.lasttoucher = 6;
  for (int32_t band = 0; band < 4; band++) {
    setlevel(band);
    ASSERT_EQ(actorskillband(&g), band);
    // A hard shot from distance by an opponent keeps the band; a high puck
    // at the goalie gets the back save (kind 9) without a draw.
    puck(0.0f, -3000.0f, 0.0f, -40.0f, 200.0f);
    puckactor->fvy = 30.0f;
    word() = 0;
    aim.goalieplan[0] = goalieplanrecord{};
    aim.goalieplan[0].entry = -1;
    path();
    mstate.gameclock = 50000;
    int32_t q = getrating(&g, 9);
    int32_t j = band == 0 ? 45 - q : band == 1 ? 20 - q : band == 2 ? (15 - q) / 2 : (15 - q) / 4;
    ASSERT_GT(j, 0) << band;
    // Reach, the error's chance (taken), later (g >= 50: earlier contact), the amount.
    scriptrand({{16, 0}, {100, j - 1}, {100, 50}, {5 - band, 2}});
    EXPECT_EQ(goalieshotsave(&g), 1818) << band;
    float t = 1172.0f / 40.0f - 2.0f;
    EXPECT_EQ(aim.goalieplan[0].stamp, 50000 + int32_t(std::lround((t - 3.0f) * 333.0f))) << band;
    // No error when the draw misses.
    word() = 0;
    aim.goalieplan[0].lastvx = 99.0f;
    path();
    scriptrand({{16, 0}, {100, j}});
    EXPECT_EQ(goalieshotsave(&g), 1818) << band;
    EXPECT_EQ(aim.goalieplan[0].stamp, 50000 + int32_t(std::lround((1172.0f / 40.0f - 3.0f) * 333.0f))) << band;
  }
}

TEST_F(shotsave, NoSaveForPucksThatCannotScore) {
  actor &g = goalie();
  struct row {
    const char *what;
    float x, z, vx, vz;
    uint32_t stance;
  };
  const float g0 = float(rink.goalline);
  const std::vector<row> rows = {
      {"behind the goal line", 0.0f, -g0 - 10.0f, 0.0f, -20.0f, gf_standing},
      {"moving away", 0.0f, -3000.0f, 0.0f, 20.0f, gf_standing},
      {"the goalie down", 0.0f, -3000.0f, 0.0f, -20.0f, gf_down},
      {"half-down, the puck at him", 0.0f, -3000.0f, 0.0f, -20.0f, gf_halfdown},
  };
  for (const row &r : rows) {
    puck(r.x, r.z, r.vx, r.vz);
    word() = gf_crossing | gf_central | r.stance;
    aim.goalieplan[0].goallinex = 0.0f;
    bool draws = r.stance == gf_halfdown;
    if (draws) scriptrand({{16, 0}});
    EXPECT_EQ(goalieshotsave(&g), 0) << r.what;
    EXPECT_TRUE(plays.empty()) << r.what;
    EXPECT_EQ(word() & gf_scheduled, 0u) << r.what;
  }
  // A path that misses the net drops the crossing mark.
  puck(-1500.0f, -3000.0f, -20.0f, -20.0f);
  word() = gf_crossing | gf_standing;
  aim.goalieplan[0].goallinex = -2772.0f;
  EXPECT_EQ(goalieshotsave(&g), 0);
  EXPECT_EQ(word() & gf_crossing, 0u);
}

TEST_F(shotsave, APuckRunningAcrossIsSavedOnlyWhenFastAndNear) {
  actor &g = goalie();
  g.flags |= af_hold;  // a human goalie: no reach draw
  placeactor(0, 0, -4150);
  struct row {
    const char *what;
    float vx;
    float z;
    int32_t draws;  // 0: no save
  };
  // Near, the puck is still high (no stand-up draw); 240 out it has dropped.
  const std::vector<row> rows = {
      {"at 12.0 in front of him", 12.0f, -4150.0f, 1},
      {"at 11.9", 11.9f, -4150.0f, 0},
      {"241 out in z", 12.0f, -4150.0f + 241.0f, 0},
      {"240 out in z", 12.0f, -4150.0f + 240.0f, 2},
  };
  for (const row &r : rows) {
    puck(-40.0f, r.z, r.vx, 0.0f, 200.0f);
    word() = gf_crossing | gf_central | gf_standing;
    aim.goalieplan[0].goallinex = 40.0f;
    for (int32_t k = 0; k < r.draws; k++) scriptrand({{100, 99}});
    int32_t row = goalieshotsave(&g);
    EXPECT_EQ(row != 0, r.draws != 0) << r.what << " row " << row;
  }
}

TEST_F(shotsave, AHumanGoalieHasNoReach) {
  actor &g = goalie();
  setlevel(3);
  contact(1817, 5.0f, 0.0f, 0.0f);
  contact(1822, 5.0f, 0.0f, 0.0f);
  placeactor(0, 250, -rink.goalline + 100);
  g.attr[13] = 0;  // the puck on his left is side 0
  int32_t r0 = getrating(&g, 0);
  ASSERT_GT(r0, 0);
  // The computer goalie reaches the path: the close save.
  puck(0.0f, -3000.0f, 0.0f, -20.0f);
  path();
  scriptrand({{16, 0}, {20, 0}, {100, 99}, {100, 99}});
  EXPECT_EQ(goalieshotsave(&g), 1817);
  // The human one has the full 250 to go: the far dive.
  g.flags |= af_hold;
  word() = 0;
  aim.goalieplan[0].lastvx = 5.0f;
  path();
  scriptrand({{18, r0}, {100, 99}});
  EXPECT_EQ(goalieshotsave(&g), 1822);
}

// ---- cover, square, the in-net mark --------------------------------------------------

TEST_F(goaliesave, CoversOrPlaysASlowPuckInFront) {
  actor &g = goalie();
  struct row {
    const char *what;
    int32_t x, z;
    int32_t want;
  };
  int32_t gz = g.z;
  const std::vector<row> rows = {
      {"at his feet", 0, gz + 90, 1552},
      {"a stick's length out", 0, gz + 140, 1544},
      {"farther: the arc takes him there", 0, gz + 200, 0},
      {"behind him", 0, gz - 90, 0},
  };
  for (const row &r : rows) {
    puck(float(r.x), float(r.z), 0.0f, 0.5f);
    g.puckdist = std::abs(r.z - gz);
    word() = gf_standing;
    plays.clear();
    EXPECT_EQ(goaliecover(&g), r.want) << r.what;
    if (r.want != 0) {
      EXPECT_EQ(plays.at(0).row, r.want) << r.what;
    }
  }
  // From the ice he covers with the down row.
  puck(0.0f, float(gz + 90), 0.0f, 0.0f);
  g.puckdist = 90;
  word() = gf_down;
  EXPECT_EQ(goaliecover(&g), 1866);
  // A moving puck is not covered.
  puck(0.0f, float(gz + 90), 0.0f, 6.0f);
  EXPECT_EQ(goaliecover(&g), 0);
}

TEST_F(goaliesave, SquaresUpOncePerPuck) {
  actor &g = goalie();
  puck(0.0f, float(g.z + 300), 0.0f, 0.0f);
  g.puckdist = 300;
  setlevel(0);
  word() = 0;
  EXPECT_EQ(goaliesquare(&g), 0);  // the easiest level squares only on a read rush
  word() = gf_square;
  EXPECT_EQ(goaliesquare(&g), 1850);
  EXPECT_NE(word() & gf_squared, 0u);
  EXPECT_EQ(goaliesquare(&g), 0);
  setlevel(2);
  word() = 0;
  g.puckdist = 150;
  EXPECT_EQ(goaliesquare(&g), 0);
  g.puckdist = 337;
  EXPECT_EQ(goaliesquare(&g), 0);
  // A turn of more than 7281 is not made.
  g.puckdist = 300;
  g.facing = int16_t(0x4000);
  EXPECT_EQ(goaliesquare(&g), 0);
}

TEST_F(goaliesave, MarksTheGoalieInHisNet) {
  aim.goalieflags = {0, 0};
  EXPECT_EQ(notegoalieinnet(0), 0);  // the home goalie defends the end at -z
  EXPECT_EQ(aim.goalieflags[0], gf_innet);
  EXPECT_EQ(notegoalieinnet(1), 1);
  EXPECT_EQ(aim.goalieflags[1], gf_innet);
  aim.goalieflags = {0, 0};
  teams[1].goalieslot = -1;  // pulled
  EXPECT_EQ(notegoalieinnet(1), -1);
  EXPECT_EQ(aim.goalieflags[1], 0u);
}

// ---- the point the goalie plays against ----------------------------------------------

TEST_F(goaliesave, LeansTowardTheTargetOfAPass) {
  actor &g = goalie();
  // The puck in the other half, a pass under way to an opponent across: the
  // spot (384 out toward the point) shows where the point went.
  puck(0.0f, 1000.0f, 5.0f, 0.0f);
  actor &r = placeactor(9, 1600, 1000);
  passreq().state = pp_pending;
  passreq().receiver = int16_t(r.index);
  auto spotx = [&](int32_t level, uint32_t flags) {
    setlevel(level);
    word() = flags;
    aispies.skates.clear();
    goalieplay(&g);
    EXPECT_FALSE(aispies.skates.empty());
    return aispies.skates.empty() ? 0 : aispies.skates.back().order.point[0];
  };
  auto spotfor = [&](int32_t x) {
    int32_t nz = -(rink.goalline - 24);
    int32_t s = 0, c = 0;
    fixsincos(fixatan2(x * 65536, (1000 - nz) * 65536), &s, &c);
    return int32_t(std::lround(384.0f * float(s) / 65536.0f));
  };
  EXPECT_EQ(spotx(3, gf_rushread), spotfor(1600));                 // at the receiver
  EXPECT_EQ(spotx(1, gf_rushread), spotfor(0));                    // band 1 leans only coming out
  EXPECT_EQ(spotx(1, gf_rushread | gf_comeout), spotfor(1600));
  EXPECT_EQ(spotx(2, gf_rushread), spotfor(800));                  // half way
  EXPECT_EQ(spotx(2, gf_rushread | gf_comeout), spotfor(1066));    // two thirds
  EXPECT_EQ(spotx(0, gf_rushread | gf_comeout), spotfor(400));     // a quarter
  EXPECT_EQ(spotx(0, gf_rushread), spotfor(0));                    // band 0 without the far read: no lean
  EXPECT_EQ(spotx(3, 0), spotfor(0));                              // the rush not read
  EXPECT_EQ(spotx(3, gf_rushread | gf_rush2), spotfor(0));         // the second draw holds him
  EXPECT_EQ(spotx(3, gf_rushread | gf_central), spotfor(0));       // a shot at the net: the puck
  passreq().receiver = 3;                                          // a pass to a team-mate
  EXPECT_EQ(spotx(3, gf_rushread), spotfor(0));
  passreq().state = 0;
}

TEST_F(goaliesave, TakesTheHandOffFromAHumanTeamMate) {
  actor &g = goalie();
  actor &m = placeactor(2, 0, g.z + 150);
  placeactor(puckindex, 0, g.z + 150);
  givepuck(2);
  g.puckdist = 150;
  word() = gf_take | gf_standing;
  goalieaction(&g);
  EXPECT_EQ(puckactor->holder, 0);
  EXPECT_EQ(m.countdown, 20);
  EXPECT_NE(uint8_t(shothold(&m)) & mh_hold, 0);
  // Not without the take mark, nor from farther.
  givepuck(2);
  word() = gf_standing;
  goalieaction(&g);
  EXPECT_EQ(puckactor->holder, 2);
  word() = gf_take | gf_standing;
  g.puckdist = 192;
  goalieaction(&g);
  EXPECT_EQ(puckactor->holder, 2);
}

}  // namespace
