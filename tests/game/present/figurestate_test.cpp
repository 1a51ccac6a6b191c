// The figures' " PLAYER" blocks carried from one process to another: a
// second run of the program sets the figures' held state (display modes,
// faces, hands, stick, size, pairs, markers), draws, and saves the blocks;
// this run restores them into a scene of its own and draws the same frames,
// faces re-morphed, on the 8-bit software path and through the fake 3D
// driver.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "arenainstall.h"
#include "data/config.h"
#include "driverenvhold.h"
#include "engine/actors.h"
#include "engine/stateblk.h"
#include "frontend/dispman.h"
#include "fakedriverhost.h"
#include "figurefixture.h"
#include "morveldll.h"
#include "present/arena.h"
#include "present/figassets.h"
#include "present/figdraw.h"
#include "present/figure.h"
#include "present/puck.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/sceneobj.h"
#include "presentdriver.h"
#include "randnum.h"
#include "secondrun.h"

namespace {

struct placed {
  int32_t n;
  const char *name;
  int32_t number;
  uint32_t kind;
  float x, z;
  int32_t facing;
};

// The faces blink by a clock of their own; held here before any blink is
// due, so that only the figures' state decides how a face is morphed.
int32_t beforeanyblink() { return -1000000; }

// Skaters, a goalie and the referee in arena 3, on the 8-bit software path
// or through the fake driver, the faces' blink clock held; everything put
// back afterwards.
struct playerscene {
  bool d3;
  int32_t keptice = config.icetexture;
  int32_t (*keptclock)() = figureblinkclock;
  std::optional<fakedriverhold> fake;
  std::optional<driverenvhold> env;
  std::optional<presentdriver> r;

  explicit playerscene(bool threed) : d3(threed) {
    if (d3) {
      fake.emplace();
      if (MORVEL_opendll("fakedrv") != 1) std::fprintf(stderr, "the fake driver does not open\n");
      env.emplace();
    }
    config.icetexture = 1;
    figureblinkclock = beforeanyblink;
    seedrandomnum(61);
    clearstateblocks();  // the scene's load registers its blocks
    r.emplace();
    figureinstall();
    if (d3) std::snprintf(r->setup.drivername.data(), r->setup.drivername.size(), "%s", "fake");
    r->setup.arena = 3;
    r->setup.team0 = 10;
    r->setup.team1 = 20;
    r->open();
    setaspect(1.0f);
    setviewangle(0.5f, 640, 480);
    mstate.puckinnet = -1;
    puckhide();
    const placed figs[] = {
        {0, "Lindqvist", 7, 0x00, -60.0f, -1900.0f, 0x8000},
        {1, "Marchetti", 17, 0x00, 160.0f, -1600.0f, 0x4000},
        {20, "Novak", 44, 0x10, -260.0f, -1300.0f, 0x0000},
        {21, "Okafor", 9, 0x50, -150.0f, -1250.0f, 0x2000},  // 120 from Novak
        {38, "Brodeur", 30, 0x11, 0.0f, 400.0f, 0x0000},
        {40, "Referee", 0, 0x22, 500.0f, -1100.0f, 0xC000},
    };
    // As the match sets them up: every figure off the ice until placed.
    for (figure &f : figures()) setfiguremodeof(f, 1);
    for (const placed &p : figs) {
      const figuresetup entry{p.name, p.number, 100 + p.n % figurefacecount, 1.0f, p.kind, 1.0f};
      setupfigure(p.n, entry);
      figure &f = *figureat(p.n);
      setfigurepos(f, p.x, 0.0f, p.z);
      setfigurefacing(f, p.facing);
      setfiguremodeof(f, 2);
    }
    if (d3) finishscenetextures();
  }
  ~playerscene() {
    r.reset();
    clearstateblocks();
    config.icetexture = keptice;
    figureblinkclock = keptclock;
    env.reset();
    fake.reset();
  }

  // Two frames, wide up the ice and close on the near skater's face, at
  // now and now + 1; their draw calls (3D) or the view's rows (software).
  // The random numbers start alike each time.
  std::vector<std::string> frames(int32_t now) {
    std::vector<std::string> log;
    seedrandomnum(uint32_t(now));
    const struct {
      float x, y, z, pitch;
    } views[] = {{0.0f, 260.0f, -2400.0f, -0.12f}, {-60.0f, 130.0f, -2180.0f, 0.0f}};
    for (const auto &v : views) {
      r->camera(0, v.x, v.y, v.z, 0.0f, v.pitch, 0.5f);
      const size_t from = d3 ? fake->state().calls.size() : 0;
      clearsoftwareview();
      drawmatchscene(now++);
      const std::vector<std::string> part =
          d3 ? fakedrawlog(fake->state(), from)
             : windowrows(viewports[0].item != nullptr ? viewports[0].item->win : nullptr);
      log.push_back("frame");
      log.insert(log.end(), part.begin(), part.end());
    }
    return log;
  }
};

// What the engine sets on the figures during play and the " PLAYER" blocks
// hold: an expression with the eyes closed and a changed hand, the stick
// dropped, a figure taken off the ice, one grown, a pair, a marker slot and
// control, the other face.
void holdplayerstate() {
  figure &near = *figureat(0);
  setfaceexprof(near, 2);
  setfaceeyesof(near, 1);
  setfigurehandof(near, 1, 2);
  dropstickof(near);
  setfiguremodeof(*figureat(1), 1);
  setfiguresize(20, 1.2f, 1.1f);
  pairfiguresof(*figureat(20), *figureat(21));
  setfiguremarkerslot(*figureat(21), 3);
  setfigurecontrolled(*figureat(21), 1);
  setfacealtof(*figureat(21), 1);
}

// The second run: the frames once as the scene starts, then the held
// state, the frames again (kept), and the blocks saved after them.
[[noreturn]] void playandsave(const secondrun &run, bool d3) {
  {
    playerscene s(d3);
    s.frames(100);
    holdplayerstate();
    const std::vector<std::string> log = s.frames(102);
    std::vector<uint8_t> image(size_t(stateblocksize(restoresizes)));
    if (savestateblocks(restoresizes, image) != int32_t(image.size())) {
      std::fprintf(stderr, "the blocks were not saved\n");
      _exit(2);
    }
    run.put("blocks", image);
    run.putlines("registry", stateblocklist());
    run.putlines("log", log);
  }
  _exit(0);
}

}  // namespace

TEST(FigureStateDeathTest, PlayerBlocksSavedInOneProcessDrawTheSameInAnother) {
  for (bool d3 : {false, true}) {
    SCOPED_TRACE(d3 ? "3D, fake driver" : "8-bit software");
    secondrun run;
    EXPECT_EXIT(playandsave(run, d3), testing::ExitedWithCode(0), "");
    if (run.child()) continue;
    const std::vector<uint8_t> theirs = run.bytes("blocks");
    const std::vector<std::string> theirlog = run.lines("log");
    ASSERT_FALSE(theirlog.empty());

    playerscene s(d3);
    s.frames(100);
    ASSERT_EQ(run.lines("registry"), stateblocklist());
    int32_t players = 0;
    for (int32_t i = 0; i < stateblockcount(); i++) players += std::string(stateblockat(i).name.data()) == " PLAYER";
    ASSERT_EQ(players, 42);
    // Without the blocks the frames differ: the held state shows.
    const std::vector<std::string> unrestored = s.frames(102);
    EXPECT_NE(firstdifference(unrestored, theirlog), "");
    std::vector<uint8_t> own(size_t(stateblocksize(restoresizes)));
    ASSERT_EQ(savestateblocks(restoresizes, own), int32_t(own.size()));
    ASSERT_EQ(theirs.size(), own.size());
    ASSERT_EQ(loadstateblocks(restoresizes, spliceblocks(own, theirs, " PLAYER")), int32_t(own.size()));
    // The restore put the shown figures back on the scene list and marked
    // every face for re-morphing.
    EXPECT_EQ(figuremode(1), 1);
    EXPECT_EQ(figureat(1)->handle, 0);
    int32_t objects = 0;
    for (const sceneobj &o : sceneobjs) objects += o.kind == so_figure ? 1 : 0;
    EXPECT_EQ(objects, 5);  // three skaters, the goalie and the referee
    EXPECT_EQ(figureat(0)->partner, nopartner);
    EXPECT_EQ(figureat(20)->partner, 21);
    for (const figure &f : figures())
      EXPECT_EQ(f.flags & (ff_remorphnear | ff_remorphfar), ff_remorphnear | ff_remorphfar) << f.index;
    const std::vector<std::string> restored = s.frames(102);
    EXPECT_NE(figureat(0)->face, nullptr) << "the close frame draws the near skater's face";
    EXPECT_EQ(firstdifference(restored, theirlog), "");
  }
}
