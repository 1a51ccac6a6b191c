// The arena's " ARENA" block carried from one process to another: a second
// run of the program opens doors, breaks a pane, hits the boards, lights a
// goal lamp and sets the crowd's flashes and the scoreboard, draws, and
// saves the block; this run restores it into a scene of its own (the doors
// applied again, the break rebuilt from its point, count and time, the puck
// history reset) and draws the same frames, on the 8-bit software path and
// through the fake 3D driver.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "arenafixture.h"
#include "driverenvhold.h"
#include "engine/stateblk.h"
#include "frontend/dispman.h"
#include "fakedriverhost.h"
#include "morveldll.h"
#include "oriinst.h"
#include "present/arena.h"
#include "present/arenalight.h"
#include "present/boards.h"
#include "present/drawprim.h"
#include "present/puck.h"
#include "present/render.h"
#include "present/scene.h"
#include "presentdriver.h"
#include "randnum.h"
#include "secondrun.h"

namespace {

// The random numbers of a pane's break, alike in both runs.
constexpr uint32_t breakseed = 62;

// Arena 2 on the 8-bit software path or through the fake driver, the
// registry open for its blocks; everything put back afterwards.
struct arenarun {
  bool d3;
  std::optional<fakedriverhold> fake;
  std::optional<driverenvhold> env;
  std::optional<presentdriver> r;

  explicit arenarun(bool threed) : d3(threed) {
    if (d3) {
      fake.emplace();
      if (MORVEL_opendll("fakedrv") != 1) std::fprintf(stderr, "the fake driver does not open\n");
      env.emplace();
    }
    resetarena();
    clearstateblocks();
    r.emplace();
    if (d3) std::snprintf(r->setup.drivername.data(), r->setup.drivername.size(), "%s", "fake");
    r->setup.arena = 2;
    r->setup.arenaoption = 2;
    r->open();
    puckhide();
  }
  ~arenarun() {
    r.reset();
    resetarena();
    clearstateblocks();
    setflashrate(0);
    env.reset();
    fake.reset();
  }

  // Two frames at now and now + 1, from the rink toward the broken corner
  // and from outside the boards; their draw calls (3D) or the view's rows
  // (software). The random numbers start alike each time.
  std::vector<std::string> frames(int32_t now) {
    std::vector<std::string> log;
    seedrandomnum(uint32_t(now));
    const struct {
      float x, y, z, yaw, pitch;
    } views[] = {{700.0f, 500.0f, 2300.0f, 0.56f, -0.18f}, {3300.0f, 900.0f, 5200.0f, 2.38f, -0.3f}};
    for (const auto &v : views) {
      r->camera(0, v.x, v.y, v.z, v.yaw, v.pitch, 0.9f);
      const size_t from = d3 ? fake->state().calls.size() : 0;
      clearsoftwareview();
      drawmatchscene(now++);
      const std::vector<std::string> part = d3 ? fakedrawlog(fake->state(), from) : windowrows(sceneview());
      log.push_back("frame");
      log.insert(log.end(), part.begin(), part.end());
    }
    return log;
  }
  static const window *sceneview();
};

// The main boards instance's points, one a line, the floats to their last
// bit: where the gates stand.
std::vector<std::string> boardpoints() {
  std::vector<std::string> out;
  const oriinstance *in = arena.boards[1];
  if (in == nullptr) return out;
  for (int32_t p = 0; p < in->points; p++) {
    uint32_t w[3];
    std::memcpy(&w[0], &in->working[p].x, 4);
    std::memcpy(&w[1], &in->working[p].y, 4);
    std::memcpy(&w[2], &in->working[p].z, 4);
    char line[40];
    std::snprintf(line, sizeof line, "%08x %08x %08x", w[0], w[1], w[2]);
    out.push_back(line);
  }
  return out;
}

// What the match sets on the arena during play and " ARENA" keeps: two
// doors and a gate open, a puck's break of a pane at the far end, a board hit on the
// bench side, the far end's goal lamp, the crowd's flashes and the
// scoreboard's digits.
void holdarenastate(int32_t now) {
  for (int32_t slot : {0, 3, 7}) arenasetlight(slot, 1);
  seedrandomnum(breakseed);
  breakglass(vector3{-700.0f, 250.0f, arenaboardz}, 4, now);
  boardhit(vector3{-arenaboardx, 150.0f, 3000.0f}, 1.7f, now);
  arenagoallight(1, now);
  setflashrate(20000);
  for (size_t i = 0; i < scoreboardvalues.size(); i++) scoreboardvalues[i] = uint8_t(i % 10);
}

// The second run: the frames once as the scene starts, then the held
// state, the frames again (kept), and the blocks saved after them.
[[noreturn]] void playandsave(const secondrun &run, bool d3) {
  {
    arenarun s(d3);
    s.frames(100);
    holdarenastate(102);
    const std::vector<std::string> log = s.frames(102);
    std::vector<uint8_t> image(size_t(stateblocksize(restoresizes)));
    if (savestateblocks(restoresizes, image) != int32_t(image.size())) {
      std::fprintf(stderr, "the blocks were not saved\n");
      _exit(2);
    }
    run.put("blocks", image);
    run.putlines("registry", stateblocklist());
    run.putlines("log", log);
    run.putlines("points", boardpoints());
    run.putlines("shards", {std::to_string(boards.shardcount), std::to_string(arenastate.breakpane)});
  }
  _exit(0);
}

}  // namespace

const window *arenarun::sceneview() { return viewports[0].item != nullptr ? viewports[0].item->win : nullptr; }

TEST(ArenaStateDeathTest, ArenaBlockSavedInOneProcessDrawsTheSameInAnother) {
  for (bool d3 : {false, true}) {
    SCOPED_TRACE(d3 ? "3D, fake driver" : "8-bit software");
    secondrun run;
    EXPECT_EXIT(playandsave(run, d3), testing::ExitedWithCode(0), "");
    if (run.child()) continue;
    const std::vector<uint8_t> theirs = run.bytes("blocks");
    const std::vector<std::string> theirlog = run.lines("log");
    ASSERT_FALSE(theirlog.empty());

    arenarun s(d3);
    s.frames(100);
    ASSERT_EQ(run.lines("registry"), stateblocklist());
    // Without the block the frames differ: the held state shows.
    const std::vector<std::string> unrestored = s.frames(102);
    EXPECT_NE(firstdifference(unrestored, theirlog), "");
    EXPECT_EQ(arenastate.breakactive, 0);
    std::vector<uint8_t> own(size_t(stateblocksize(restoresizes)));
    ASSERT_EQ(savestateblocks(restoresizes, own), int32_t(own.size()));
    ASSERT_EQ(theirs.size(), own.size());
    puckpresent.historyreset = 0;
    seedrandomnum(breakseed);
    const std::vector<std::string> closed = boardpoints();
    ASSERT_EQ(loadstateblocks(restoresizes, spliceblocks(own, theirs, " ARENA")), int32_t(own.size()));
    // The restore applied the doors (the gate moved the boards' points as
    // the other run's), rebuilt the break (as many shards, in
    // the same pane) and reset the puck's history.
    for (int32_t slot : {0, 3, 7}) EXPECT_EQ(arenastate.doors[size_t(slot)], 1) << slot;
    EXPECT_NE(firstdifference(closed, run.lines("points")), "");
    EXPECT_EQ(firstdifference(boardpoints(), run.lines("points")), "");
    EXPECT_EQ(arenastate.breakactive, 1);
    EXPECT_EQ(run.lines("shards"),
              (std::vector<std::string>{std::to_string(boards.shardcount), std::to_string(arenastate.breakpane)}));
    EXPECT_EQ(arenastate.hitactive, 1);
    EXPECT_EQ(crowdflashrate, 20000);
    EXPECT_EQ(puckpresent.historyreset, 1);
    const std::vector<std::string> restored = s.frames(102);
    { FILE *f = std::fopen("/tmp/gapsa_r.txt", "w"); for (auto &l : restored) std::fprintf(f, "%s\n", l.c_str()); std::fclose(f); }
    { FILE *f = std::fopen("/tmp/gapsa_c.txt", "w"); for (auto &l : theirlog) std::fprintf(f, "%s\n", l.c_str()); std::fclose(f); }
    { FILE *f = std::fopen("/tmp/gapsa_u.txt", "w"); for (auto &l : unrestored) std::fprintf(f, "%s\n", l.c_str()); std::fclose(f); }
    EXPECT_EQ(firstdifference(restored, theirlog), "");
  }
}
