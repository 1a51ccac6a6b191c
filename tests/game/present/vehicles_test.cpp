// The blimp's waypoints and flight, and the Zamboni's run along its path
// with the gates, its turning, its steps and its camera target.
#include "present/vehicles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "arenafixture.h"
#include "arenainstall.h"
#include "engine/stateblk.h"
#include "installtree.h"
#include "oriinst.h"
#include "orimodel.h"
#include "plat/files.h"
#include "present/arena.h"
#include "present/scene.h"
#include "present/sceneobj.h"
#include "presentdriver.h"
#include "randnum.h"
#include "setbig.h"
#include "standswriter.h"
#include "timer.h"

namespace {

// The log has to outlive the driver that writes to it. The driver is held as an optional so that
// it can be built after arenalog points at the log and be taken down before that pointer is
// cleared.
struct vehiclescene {
  std::vector<std::string> log;
  std::optional<presentdriver> r;
  int32_t keptticks = timerticks.load();
  vehiclescene() {
    arenalog = &log;
    r.emplace();
    clearstateblocks();
    r->setup.arena = 15;
    r->open();
  }
  // Both vehicles are stopped while the scene is still open, since they hold entries in its object
  // table. The timer goes back last, after the calls above that might read it.
  ~vehiclescene() {
    zambonistop();
    blimpstop();
    r.reset();
    arenalog = nullptr;
    resetarena();
    clearstateblocks();
    timerticks.store(keptticks);
  }
  int32_t count(const std::string &note) const { return int32_t(std::count(log.begin(), log.end(), note)); }
};

float length(const vector3 &v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// One blimp step of dt ticks.
void blimpstep(int32_t dt) {
  timerticks.store(timerticks.load() + dt);
  blimpmove(timerticks.load());
}

}  // namespace

TEST(BlimpWaypoints, ShareARegionBitAndCornersFlyAt3300) {
  // A fixed seed gives the same 3000 waypoints on every run.
  seedrandomnum(11);
  vector3 previous = blimpwaypoint(nullptr);
  EXPECT_NE(blimpregion(previous), 0);
  int32_t corners = 0;
  for (int32_t n = 0; n < 3000; n++) {
    const vector3 p = blimpwaypoint(&previous);
    // Two waypoints in a row must have at least one region bit in common, so the test carries the
    // last point along and compares the bits of each pair.
    ASSERT_NE(blimpregion(p) & blimpregion(previous), 0) << n;
    const bool corner = std::fabs(p.x) >= 2064.0f && std::fabs(p.z) >= 3800.0f;
    if (corner) {
      EXPECT_EQ(p.y, 3300.0f);
      corners++;
    } else {
      EXPECT_GE(p.y, 1200.0f);
      EXPECT_LE(p.y, 3300.0f);
    }
    EXPECT_LE(std::fabs(p.x), 4100.0f);
    EXPECT_LE(std::fabs(p.z), 6000.0f);
    previous = p;
  }
  // The height rule for corners is checked inside the loop where a corner comes up. This makes
  // sure that it came up at all.
  EXPECT_GT(corners, 0);
}

TEST(BlimpMove, TargetsTurnsAndSpeed) {
  vehiclescene s;
  ASSERT_EQ(blimp.loaded, 1);
  timerticks.store(1000);
  blimpstart();
  ASSERT_EQ(blimp.flying, 1);
  struct row {
    const char *name;
    vector3 p, t;
    float heading;
    bool pushed;
  };
  const row rows[] = {
      // The target straight ahead (the heading 0 looks toward -x): pushed.
      {"ahead", {0.0f, 2000.0f, 5000.0f}, {-1000.0f, 2000.0f, 5000.0f}, 0.0f, true},
      // Ninety degrees off: it only turns.
      {"beside", {0.0f, 2000.0f, 5000.0f}, {0.0f, 2000.0f, 4000.0f}, 0.0f, false},
      // Forty-four degrees off still pushes, forty-six does not.
      {"44", {0.0f, 2000.0f, 5000.0f}, {-1000.0f * std::cos(0.768f), 2000.0f, 5000.0f + 1000.0f * std::sin(0.768f)}, 0.0f, true},
      {"46", {0.0f, 2000.0f, 5000.0f}, {-1000.0f * std::cos(0.803f), 2000.0f, 5000.0f + 1000.0f * std::sin(0.803f)}, 0.0f, false},
  };
  // Each row starts from rest with no turn, so any speed after one tick comes from that tick's
  // push. The push needs the target within 45 degrees of the heading: 0.768 radians is 44 degrees
  // and 0.803 is 46, one on each side.
  for (const row &c : rows) {
    SCOPED_TRACE(c.name);
    blimp.p = c.p;
    blimp.t = c.t;
    blimp.v = {0.0f, 0.0f, 0.0f};
    blimp.heading = c.heading;
    blimp.turnrate = 0.0f;
    blimpstep(1);
    EXPECT_EQ(length(blimp.v) > 0.0f, c.pushed);
    EXPECT_LE(std::fabs(blimp.turnrate), 0.01f);
    if (c.pushed) {
      EXPECT_NEAR(length(blimp.v), 0.02f, 1e-6f);  // dt x 0.02 from 800 on
    }
  }
  // A target within 100 is replaced before the blimp moves.
  blimp.p = {2500.0f, 2000.0f, 0.0f};
  blimp.t = {2550.0f, 2000.0f, 0.0f};
  const vector3 from = blimp.p;
  blimpstep(1);
  EXPECT_GT(length(vector3{blimp.t.x - from.x, blimp.t.y - from.y, blimp.t.z - from.z}), 100.0f);
  EXPECT_NE(blimpregion(blimp.t) & blimpregion(from), 0);
  // A long flight: the speed stays within 1.1 a tick and the turn within 0.01.
  float fastest = 0.0f;
  for (int32_t n = 0; n < 20000; n++) {
    // The steps go 1, 2, 3 and round again, so the limits are tested for uneven ticks too.
    blimpstep(1 + n % 3);
    fastest = std::max(fastest, length(blimp.v));
    ASSERT_LE(std::fabs(blimp.turnrate), 0.01f + 1e-7f);
  }
  EXPECT_LE(fastest, 1.1f + 1e-5f);
  // Without this lower bound a blimp that hardly moved would also pass the speed limit.
  EXPECT_GT(fastest, 1.0f);
  // The sound follows the position in whole units.
  EXPECT_EQ(blimp.sound.position[0], int32_t(blimp.p.x));
  EXPECT_EQ(blimppos().z, blimp.p.z);
}

TEST(BlimpScene, StartsOnceDrawnFromDepth580) {
  vehiclescene s;
  blimpstart();
  const int32_t handle = blimp.handle;
  ASSERT_GE(handle, 0);
  blimpstart();
  EXPECT_EQ(blimp.handle, handle);
  // The low byte of a handle is the index into the object table. The handle is kept in a local
  // because stopping sets the blimp's own copy to -1.
  const sceneobj &o = sceneobjs[size_t(handle & 0xFF)];
  EXPECT_EQ(o.zone, 0);
  EXPECT_EQ(o.kind, so_other);
  // 579 and 580 lie on the two sides of the limit. The depth is set by hand and the object's draw
  // function called directly, so no frame has to be drawn.
  for (int32_t depth : {579, 580, 4000}) {
    SCOPED_TRACE(depth);
    s.log.clear();
    blimp.depth = depth;
    o.draw(o.user);
    EXPECT_EQ(s.count("blimpdraw"), depth >= 580 ? 1 : 0);
  }
  blimpstop();
  EXPECT_EQ(blimp.flying, 0);
  EXPECT_EQ(sceneobjs[size_t(handle & 0xFF)].kind, so_free);
  blimpstop();  // not flying: nothing
  EXPECT_EQ(blimp.handle, -1);
}

TEST(ZamboniRun, GatesOpenWhileItRunsAndAStartWhileRunningDoesNothing) {
  vehiclescene s;
  EXPECT_EQ(arenastate.doors[6], 0);
  EXPECT_EQ(arenastate.doors[7], 0);
  zambonistart(1000);
  ASSERT_EQ(zamboni.running, 1);
  EXPECT_EQ(arenastate.doors[6], 1);
  EXPECT_EQ(arenastate.doors[7], 1);
  // The last move is set 350 ticks before the start, so the first update already has time to
  // cover: at 1100 it is 450 ticks.
  EXPECT_EQ(zamboni.lastmove, 1000 - 350);
  EXPECT_EQ(zamboni.pathfaces.size(), 5u);
  const std::vector<vector3> path = standszambonipath(5);
  EXPECT_EQ(zamboni.a.z, path[0].z);
  EXPECT_EQ(zamboni.b.z, path[1].z);
  const int32_t handle = zamboni.handle;
  // This moves the Zamboni off the path's first point. A second start that began the run again
  // would put it back there, and the position check would show it.
  zamboniupdate(1100);
  const vector3 at = zamboni.a;
  zambonistart(2000);
  EXPECT_EQ(zamboni.handle, handle);
  EXPECT_EQ(zamboni.a.z, at.z);
  EXPECT_EQ(s.count("zambonistart 1000"), 1);
  EXPECT_EQ(s.count("zambonistart 2000"), 0);
  zambonistop();
  EXPECT_EQ(zamboni.running, 0);
  EXPECT_EQ(arenastate.doors[6], 0);
  EXPECT_EQ(arenastate.doors[7], 0);
  EXPECT_EQ(zamboni.instance, nullptr);
  EXPECT_EQ(zamboni.path, nullptr);
}

TEST(ZamboniRun, FiveSegmentsRunZeroOneTwoThreeThenTwoThreeOnAndOn) {
  vehiclescene s;
  zambonistart(0);
  std::vector<int32_t> order{zamboni.segment};
  int32_t now = 0;
  // The test stops at eight entries, and the step limit keeps a Zamboni that is stuck from looping
  // for ever. After segment 3 it goes back to 2, so the first two segments are run once.
  for (int32_t n = 0; n < 40000 && order.size() < 8; n++) {
    now += 2;
    zamboniupdate(now);
    if (zamboni.segment != order.back()) order.push_back(zamboni.segment);
  }
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3, 2, 3, 2, 3}));
  // The camera target rides along at 300 up.
  const vector3 t = zambonipos();
  EXPECT_EQ(t.x, zamboni.a.x);
  EXPECT_EQ(t.y, 300.0f);
  EXPECT_EQ(t.z, zamboni.a.z);
  EXPECT_EQ(zambonirunning(), 1);
}

TEST(ZamboniRun, StepsTurnsAndTheHalfTurnTarget) {
  vehiclescene s;
  zambonistart(0);
  // The move is 3 a tick with the ticks raised to at least 2, so one tick gives 6 and four give
  // 12. The turn uses the real ticks: 65536 / 720 is 91 for one. A full circle is 65536, so the
  // move is 6 x sin and 6 x cos of the new heading.
  struct row {
    const char *name;
    int32_t heading, target, ticks;
    int32_t wantheading;
    float dx, dz;  // the move
  };
  const row rows[] = {
      // Heading 0 runs along +z; one tick still moves 6 (the step is 2 at least).
      {"one tick", 0, 0, 1, 0, 0.0f, 6.0f},
      {"four ticks", 0, 0, 4, 0, 0.0f, 12.0f},
      // Turning: 65536 / 720 a tick, the same way round even to a target behind.
      {"turn", 0, 0x2000, 1, 91, 6.0f * std::sin(91.0f * 2.0f * 3.14159265f / 65536.0f),
       6.0f * std::cos(91.0f * 2.0f * 3.14159265f / 65536.0f)},
      {"turn the long way", 0, -0x100, 1, 91, 6.0f * std::sin(91.0f * 2.0f * 3.14159265f / 65536.0f),
       6.0f * std::cos(91.0f * 2.0f * 3.14159265f / 65536.0f)},
      // Never past the target.
      {"stops at target", 0, 50, 1, 50, 6.0f * std::sin(50.0f * 2.0f * 3.14159265f / 65536.0f),
       6.0f * std::cos(50.0f * 2.0f * 3.14159265f / 65536.0f)},
  };
  for (const row &c : rows) {
    SCOPED_TRACE(c.name);
    zamboni.a = {0.0f, 0.0f, 0.0f};
    // The segment's end is far enough away that no row reaches it, which keeps the change of
    // segment out of these checks.
    zamboni.b = {5000.0f, 0.0f, 5000.0f};
    zamboni.heading = c.heading;
    zamboni.targetheading = c.target;
    zamboni.lastmove = 100;
    zamboniupdate(100 + c.ticks);
    EXPECT_EQ(zamboni.heading, c.wantheading);
    EXPECT_NEAR(zamboni.a.x, c.dx, 1e-3f);
    EXPECT_NEAR(zamboni.a.z, c.dz, 1e-3f);
  }
  // Reaching the end of segment 1 turns it onto segment 2, straight down -z:
  // a target of -0x8000 is kept as 0x8000.
  const std::vector<vector3> path = standszambonipath(5);
  zamboni.segment = 1;
  // Position and end are the same point, so the very next update finds the segment finished and
  // takes the one after it.
  zamboni.a = path[2];
  zamboni.b = path[2];
  zamboni.heading = zamboni.targetheading = 0x4000;
  zamboni.lastmove = 100;
  zamboniupdate(101);
  EXPECT_EQ(zamboni.segment, 2);
  EXPECT_EQ(zamboni.b.z, path[3].z);
  EXPECT_EQ(zamboni.targetheading, 0x8000);
  // It does not overshoot the segment's end.
  zamboni.a = {path[3].x, 0.0f, path[3].z + 2.0f};
  zamboni.b = path[3];
  zamboni.heading = zamboni.targetheading = -0x8000;
  zamboni.lastmove = 100;
  zamboniupdate(110);
  EXPECT_EQ(zamboni.a.z, path[3].z);
}

TEST(ZamboniRun, APathOfThreeFacesIsAFatalReport) {
  vehiclescene s;
  installtree tree;
  std::vector<vivfile> entries = arenaentries(16);
  arenaaddstands(entries, 16, standsoptions{true, 3, 4});
  tree.archive("GAMEDATA", "ARENA.VIV", entries);
  plat::setdrive('C', tree.game.root.c_str(), plat::drivekind::fixed);
  // Clearing the current archive under its lock makes the next lookup open the archive on the
  // drive set above and not one already open.
  lockbig();
  currentbig = archivehook{};
  unlockbig();
  const fatalerror e = expectfatal([] { zambonistart(0); });
  EXPECT_NE(e.message.find("zambpath"), std::string::npos) << e.message;
  // The fatal report left zambonistart half way, so what it had set up by then is taken apart by
  // hand. The scene entry goes before the instance it draws, each is tested first because the
  // start may not have reached it, and each is reset so that the fixture's stop finds nothing to
  // free twice.
  zamboni.running = 0;
  if (zamboni.handle >= 0) sceneremove(zamboni.handle);
  zamboni.handle = -1;
  if (zamboni.instance != nullptr) orideleteinstance(zamboni.instance);
  zamboni.instance = nullptr;
  if (zamboni.path != nullptr) oripurge(zamboni.path);
  zamboni.path = nullptr;
  // Drive C still points at the temporary tree, which is destroyed before the scene fixture
  // closes. The usual install is set up again while both exist.
  arenainstall();
}
