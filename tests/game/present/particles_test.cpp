// The particle pools, the motion of spray particles against the boards, the
// fireworks' burst rhythm and haze, and when the skaters' ice spray starts
// and stops.
#include "present/particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "arenainstall.h"
#include "backbuffer.h"
#include "builtinboard.h"
#include "createw.h"
#include "display.h"
#include "frontend/dispman.h"
#include "golden.h"
#include "graphics.h"
#include "mem.h"
#include "plat/glide.h"
#include "row.h"
#include "presentdriver.h"
#include "vecmath.h"

#include "data/config.h"
#include "engine/gameclock.h"
#include "randnum.h"
#include "shape.h"
#include "present/figure.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/drawprim.h"
#include "present/sceneobj.h"
#include "present/texgroup.h"

namespace {

// Exercises the particle pools, the spray and burst emitters that draw from them, and the links to
// figures, scene list and display settings. Most tests run in one fixture that puts shared globals
// into a known state, sets up the pools, and puts the globals back afterwards. Colours and art are
// worked out by particleinit, so tests that change the depth, the renderer or the archive call it
// again. The picture test goes through a whole scene instead, on the software path and on the
// built-in board. The address of this variable serves as a non-null renderabout, which is how
// tests select the 3D path.
int somerenderer = 0;

// Fixture for the tests on bare pools. Tests poke the global state directly, so whatever SetUp
// overwrites is kept in members for TearDown. A test that alters other globals, such as
// displaydepth or sceneparams.soft16, has to restore them itself.
class Particles : public testing::Test {
 protected:
  void SetUp() override {
    keptconfig = config;
    keptrender = renderabout;
    keptboard = rinkboardx;
    keptview = viewmode;
    keptrage = israge;
    kept1555 = alphamod1555;
    keptclock = getgameclock();
    keptcamera = scenecamera;
    scenecamera = {};
    // The camera was just zeroed, so both matrices get ones on the diagonal. With the identity,
    // view axes equal world axes, and a test can place a point in front of or behind the camera by
    // its z alone.
    for (int32_t i = 0; i < 3; i++) scenecamera.m[i][i] = scenecamera.mt[i][i] = 1.0f;
    renderabout = nullptr;
    // Neither kind of translucent blending is on at the start, so sprayattach refuses until a test
    // sets one of these two.
    israge = alphamod1555 = 0;
    rinkboardx = 2550;
    viewmode = 0;
    config.onplayplayer = 128;
    config.offplayplayer = 128;
    config.offplayarena = 128;
    setgameclock(0);
    // A fixed seed makes the random spawns repeat from run to run, which the percentage ranges in
    // the puff test rely on.
    seedrandomnum(1234);
    scenereset();
    // The pools' set-up opens the arena archive for the fireworks' art.
    drawingmemory(16 << 20);
    texgroupsinit(0, 0);
    // Room for 2000 particles and 10 emitters. The assertion is fatal, so a failed set-up skips
    // the test body, while TearDown still runs.
    ASSERT_EQ(particleinit(2000, 10), 1);
  }
  // Effects and figures are released first, while the test's settings still hold; the kept globals
  // go back after that.
  void TearDown() override {
    particlefree();
    freefigures();
    scenereset();
    config = keptconfig;
    renderabout = keptrender;
    rinkboardx = keptboard;
    viewmode = keptview;
    israge = keptrage;
    alphamod1555 = kept1555;
    setgameclock(keptclock);
    scenecamera = keptcamera;
  }

  // A spray emitter whose one particle is placed and aimed by hand.
  particle &sprayparticle(emitter *&e, vector3 position, vector3 velocity) {
    // Creates the emitter with one particle already in it, so e->particles is the index of that
    // particle in the pool. The caller's pointer is filled in by reference because the tests go on
    // to step or free the emitter.
    e = emittercreate({0, 0, 0}, {0, 0, 0}, 1, 0, -1, 0, 80, 0, 0.1f, 1.0f, 0.0f, 0);
    EXPECT_NE(e, nullptr);
    particle &p = particles.particles[e->particles];
    p.position = position;
    p.velocity = velocity;
    p.birth = 0;
    // Birth 0 and death 100 make the age at time t simply t / 100, so expected ages can be read
    // off the clock.
    p.death = 100;
    return p;
  }

  configrecord keptconfig{};
  scenecamerastate keptcamera{};
  const void *keptrender = nullptr;
  int32_t keptboard = 0, keptview = 0, keptrage = 0, kept1555 = 0, keptclock = 0;
};

// Three vertices belong to a particle, numbered from 3 * its index. The last particle of 5461
// starts at 16380 and its third vertex is 16382, which still fits in 14 bits; one particle more
// would reach 16385 and would not.
TEST_F(Particles, PoolsHoldAtMostFiveThousandFourHundredSixtyOneParticles) {
  // A refused size also leaves the pool pointer null, although SetUp had made a pool, so nothing
  // may use the particles until a later particleinit succeeds.
  EXPECT_EQ(particleinit(5462, 10), 0);
  EXPECT_EQ(particles.particles, nullptr);
  ASSERT_EQ(particleinit(5461, 10), 1);
  EXPECT_EQ(particles.particles[5460].vertex, 3 * 5460);
  EXPECT_EQ(particles.particles[5460].vertex & ~pv_index, 0);
  int32_t free = 0;
  // Walks the free list by index up to particlenone. Counting all 5461 shows that no particle was
  // left out of the chain and that the chain ends.
  for (uint32_t i = particles.freeparticles; i != particlenone; i = particles.particles[i].next) free++;
  EXPECT_EQ(free, 5461);
}

TEST_F(Particles, ColourRampsAndSprayColoursFromTheirKeys) {
  // Set before particleinit is called again, because the vertex array and the 32-bit colours
  // checked below are made there for the 3D path.
  renderabout = &somerenderer;
  ASSERT_EQ(particleinit(2000, 10), 1);
  EXPECT_NE(particles.vertices, nullptr);
  EXPECT_EQ(particles.ramps[0][0], 0xFFFEFEFEu);
  // Entry 60 of ramp 0 is position 180: key 1 exactly.
  EXPECT_EQ(particles.ramps[0][60], 0xFFFF6464u);
  EXPECT_EQ(particles.spraycolours[0], 0xA0D2D2FFu);
  EXPECT_EQ(particles.spraycolours[15], 0xA0FFFFFFu);
}

// Colours are packed for the display depth. Ramp entry 60 is (255, 100, 100): at depth 16 that is
// 31, 25, 12 in 5-6-5 bits, 0xFB2C; at depth 15 it is 31, 12, 12 in 5-5-5 bits with the top bit
// set, 0xFD8C.
TEST_F(Particles, SixteenBitColoursInTheDisplaysPixelFormat) {
  struct row {
    int32_t depth;
    uint32_t white, red, spray;  // ramp 0 entries 0 and 60, spray colour 15
  };
  const int32_t keptsoft16 = sceneparams.soft16, keptdepth = displaydepth.load();
  sceneparams.soft16 = 1;
  for (const row &r : std::vector<row>{{16, 0xFFFFu, 0xFB2Cu, 0xFFFFu}, {15, 0xFFFFu, 0xFD8Cu, 0xFFFFu}}) {
    SCOPED_TRACE(r.depth);
    displaydepth.store(r.depth);
    // The depth has to be stored before particleinit, which packs the tables once; a later change
    // of depth would not alter them.
    ASSERT_EQ(particleinit(2000, 10), 1);
    EXPECT_EQ(particles.ramps[0][0], r.white);
    EXPECT_EQ(particles.ramps[0][60], r.red);
    EXPECT_EQ(particles.spraycolours[15], r.spray);
  }
  // Spray colour 0 is (210, 210, 255): blue kept whole, not a palette index.
  displaydepth.store(16);
  ASSERT_EQ(particleinit(2000, 10), 1);
  EXPECT_EQ(particles.spraycolours[0], (210u >> 3) << 11 | (210u >> 2) << 5 | 31u);
  // The fixture does not keep these two, so they are put back here for the tests that follow.
  sceneparams.soft16 = keptsoft16;
  displaydepth.store(keptdepth);
}

struct stickcase {
  vector3 start, velocity;
  float x, z;  // where it sticks; the board is at 2550 - 10
};

// One step of 20 would carry the particle from 2530 to 2550, past the sticking plane at 2540, so
// it is held at 2540. The ends work alike: 4780 + 20 passes 4790. The four cases cover both signs
// of both axes.
TEST_F(Particles, SprayStuckOnTheBoardsAgesSixTimesSlower) {
  const std::vector<stickcase> cases{
      {{2530, 10, 0}, {20, 0, 0}, 2540, 0},
      {{-2530, 10, 0}, {-20, 0, 0}, -2540, 0},
      {{0, 10, 4780}, {0, 0, 20}, 0, 4790},
      {{0, 10, -4780}, {0, 0, -20}, 0, -4790},
  };
  for (const stickcase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.z);
    emitter *e = nullptr;
    particle &p = sprayparticle(e, c.start, c.velocity);
    particlestep(e, 10, 1);
    EXPECT_EQ(p.position.x, c.x);
    EXPECT_EQ(p.position.z, c.z);
    // The stuck mark shares the vertex field with the particle's vertex number, so code that wants
    // the number must mask with pv_index.
    EXPECT_NE(p.vertex & pv_stuck, 0);
    // birth 0 and death 100 stretched about 10: ages 0.1 now, +0.01 per 6 units.
    EXPECT_EQ(p.birth, -50);
    // Times are stretched about the moment of sticking: 10 - 6 * 10 = -50 and 10 + 6 * 90 = 550.
    // The age stays (10 + 50) / 600 = 0.1, so the look does not jump, and at time 16 it is 66 /
    // 600 = 0.11.
    EXPECT_EQ(p.death, 550);
    EXPECT_NEAR(p.age, 0.1f, 1e-6f);
    const vector3 held = p.position;
    particlestep(e, 16, 1);
    EXPECT_NEAR(p.age, 0.11f, 1e-6f);
    EXPECT_EQ(p.position.x, held.x);
    EXPECT_EQ(p.position.z, held.z);
    emitterfree(e);
  }
}

// The corner rule is tested apart from the boards: x 2000 and z 4380 both lie inside the sticking
// planes. A sum of 6380 kills the particle and 6379 spares it, so the limit itself counts as
// outside.
TEST_F(Particles, SprayDiesBeyondTheRoundedCorners) {
  emitter *e = nullptr;
  sprayparticle(e, {2000, 10, 4380}, {0, 0, 0});  // |x| + |z| = 2550 + 3830
  particlestep(e, 10, 1);
  // The dead particle has left the emitter's list, and as it was the sole one the list is now
  // empty.
  EXPECT_EQ(e->particles, particlenone);
  sprayparticle(e, {2000, 10, 4379}, {0, 0, 0});
  particlestep(e, 10, 1);
  EXPECT_NE(e->particles, particlenone);
}

TEST_F(Particles, TheClockGoingBackStepsOnce) {
  emitter *e = nullptr;
  particle &p = sprayparticle(e, {0, 100, 0}, {1, 0, 0});
  // The emitter believes it was last updated at 40, and is then updated at 20. The particle moves
  // by one velocity, not by a negative or a long run of steps, and lastupdate follows the clock
  // back so that later updates count from 20.
  e->lastupdate = e->lastemit = 40;
  emitterupdate(e, 20);
  EXPECT_EQ(p.position.x, 1.0f);
  EXPECT_EQ(e->lastupdate, 20);
}

// The expected gaps match 101 - detail / 3 in whole numbers: 128 / 3 is 42, giving 59, and 255 / 3
// is 85, giving 16.
TEST_F(Particles, BurstsFollowEachOtherNoSoonerThanTheArenaDetailAllows) {
  const std::vector<std::pair<int32_t, int32_t>> cases{{0, 101}, {128, 59}, {255, 16}};
  for (auto [detail, gap] : cases) {
    SCOPED_TRACE(detail);
    ASSERT_EQ(particleinit(2000, 10), 1);
    config.offplayarena = detail;
    fireworksstart();
    int32_t last = particles.lastburst, shortest = 1 << 30, bursts = 0;
    // Time advances by one unit per call, so a change of lastburst is noticed at once and the
    // shortest gap is exact.
    for (int32_t now = 1; now < 4000; now++) {
      particleupdate(now);
      if (particles.lastburst != last) {
        shortest = std::min(shortest, particles.lastburst - last);
        last = particles.lastburst;
        bursts++;
      }
    }
    EXPECT_EQ(shortest, gap);
    EXPECT_GT(bursts, 10);
    fireworksstop();
    // Leftover burst emitters are in the scene list as well as the pool, so they are cleared
    // before the next pass sets up the pools afresh.
    emitterclear();
  }
}

TEST_F(Particles, TheEleventhEmitterIsMissingButItsHazeRises) {
  for (int32_t k = 0; k < 10; k++) fireworksburst(k);
  EXPECT_EQ(particles.freeemitters, particlenone);
  EXPECT_NEAR(particles.hazerate, 0.08f, 1e-6f);
  // Set by hand so that the eleventh burst's own share shows: 0.05 becomes 0.06, although no
  // emitter was free for it.
  particles.hazerate = 0.05f;
  fireworksburst(11);
  EXPECT_NEAR(particles.hazerate, 0.06f, 1e-6f);
  int32_t active = 0;
  for (uint32_t i = particles.activeemitters; i != particlenone; i = particles.emitters[i].next) active++;
  EXPECT_EQ(active, 10);
  // Every free-standing emitter is in the scene list until cleared.
  int32_t objects = 0;
  for (const sceneobj &o : sceneobjs) objects += o.kind == so_other ? 1 : 0;
  EXPECT_EQ(objects, 10);
  emitterclear();
  objects = 0;
  for (const sceneobj &o : sceneobjs) objects += o.kind == so_other ? 1 : 0;
  EXPECT_EQ(objects, 0);
  EXPECT_EQ(particles.activeemitters, particlenone);
}

TEST_F(Particles, TheBurstPlaysItsSevenFramesOnceFromTheFireworksArt) {
  // The row tables are set up once per process, so this runs just when no earlier test has done
  // it.
  if (rowtables.words == nullptr) initrow();
  arenainstall();
  // The fireworks art is fetched during particleinit, so the pools are set up again now that the
  // archive is installed.
  ASSERT_EQ(particleinit(2000, 10), 1);
  ASSERT_NE(particles.explo, nullptr) << "\"explo\" from the arena archive";
  ASSERT_GE(particles.fireworksgroup, 0);
  EXPECT_EQ(std::memcmp(texgroups.slots[size_t(particles.fireworksgroup)].name.data(), "Firework", 8), 0);
  EXPECT_EQ(particles.fireworkssprite, trylocateshape(particles.explo, "POOF"));
  // A set drops duplicates, so a size of seven proves that the frames are seven different shapes;
  // the next checks rule out null and the sprite.
  std::set<const void *> frames;
  for (int32_t k = 0; k < 7; k++) frames.insert(particles.burstframes[size_t(k)]);
  EXPECT_EQ(frames.size(), 7u);
  EXPECT_EQ(frames.count(nullptr), 0u);
  EXPECT_EQ(frames.count(particles.fireworkssprite), 0u) << "shape 0 is the sprite, not a frame";

  // Each draw of a new burst shows the next frame where a direct draw of
  // that frame puts it; the eighth shows nothing.  The burst's first
  // particle lies behind the camera, so only the burst is drawn.
  setaspect(1.0f);
  setviewangle(0.5f, 640, 480);
  emitter *e = emittercreate({0, 0, -5000}, {0, 0, 0}, 0, 0, 10, 0, 240, 0, 1.0f, 0.95f, 1.0f, 0);
  ASSERT_NE(e, nullptr);
  // View position and screen point are filled in by hand instead of by a scene pass: depth 1500,
  // at the middle of the 320 by 240 window. The direct draw below is centred on the same point and
  // depth.
  e->viewposition = {0.0f, 0.0f, 1500.0f};
  e->screen[0] = 160;
  e->screen[1] = 120;
  window *drawn = createwindowadr(320, 240, 16, defaultmemtype);
  window *expected = createwindowadr(320, 240, 16, defaultmemtype);
  window *strip = createwindowadr(7 * 160, 160, 16, defaultmemtype);
  ASSERT_NE(drawn, nullptr);
  ASSERT_NE(expected, nullptr);
  ASSERT_NE(strip, nullptr);
  // Copies the picture row by row through the window's row offsets, two bytes to a 16-bit pixel,
  // so that bytes between rows do not enter the comparison.
  auto pixels = [](const window *w) {
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < w->height; y++) {
      const uint8_t *row = static_cast<const uint8_t *>(w->base) + w->rows[y];
      out.insert(out.end(), row, row + 2 * w->width);
    }
    return out;
  };
  const float f = projectsize(1500.0f);
  // Xor followed by multiply makes the result depend on byte order. A short number is easier to
  // compare, print and keep in a set than a whole picture.
  auto hash = [](const std::vector<uint8_t> &v) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : v) h = (h ^ b) * 1099511628211ull;
    return h;
  };
  std::set<uint64_t> seen;
  for (int32_t n = 0; n < 8; n++) {
    SCOPED_TRACE(n);
    setcurrentwindow(drawn);
    fillrect(0, 0, 320, 240, 0);
    emitterdraw(e);
    setcurrentwindow(expected);
    fillrect(0, 0, 320, 240, 0);
    // For the eighth draw nothing goes into the expected window, so it stays cleared and the
    // emitter must leave its own window blank too.
    if (n < 7)
      drawsprite3d(particles.burstframes[size_t(n)], 160.0f - 128.0f * f, 120.0f - 128.0f * f, 256.0f * f,
                   256.0f * f, 1500.0f, 1.0f);
    EXPECT_EQ(hash(pixels(drawn)), hash(pixels(expected)));
    // The counter moves on with each draw, from 1 to 7, and then stays at 7, which stands for a
    // finished burst.
    EXPECT_EQ(e->burstframe, std::min(n + 1, 7));
    if (n < 7) {
      seen.insert(hash(pixels(drawn)));
      setcurrentwindow(strip);
      drawsprite3d(particles.burstframes[size_t(n)], float(160 * n), 0.0f, 160.0f, 160.0f, 1500.0f, 1.0f);
    }
  }
  EXPECT_EQ(seen.size(), 7u) << "seven different pictures";
  std::filesystem::create_directories("golden-out");
  writewindowpng("golden-out/fireworksburst.png", strip);
  // The loop leaves one of these windows current, so it is detached before the windows are
  // removed.
  clearcurrentwindow();
  removewindow(strip);
  removewindow(expected);
  removewindow(drawn);
  emitterclear();
}

TEST_F(Particles, HazeStaysWithinItsRangeAndSinksBack) {
  particles.haze = 99.5f;
  particles.hazerate = 0.08f;
  particleupdate(100);
  // Exactly 100 shows the clamp: from 99.5 the haze was still rising when the limit stopped it.
  EXPECT_EQ(particles.haze, 100.0f);
  for (int32_t now = 101; now < 8000; now++) particleupdate(now);
  EXPECT_EQ(particles.haze, 0.0f);
  // The rate too has a floor. It ends at -0.02, while the haze rests at 0 and does not go
  // negative.
  EXPECT_NEAR(particles.hazerate, -0.02f, 1e-6f);
}

TEST_F(Particles, SprayNeedsTranslucentBlendingAndAFreeSlot) {
  vector3 point{0, 10, 0};
  EXPECT_EQ(sprayattach(0, point, {1, 1, 0}, 1.0f), -1);
  israge = 1;
  for (int32_t k = 0; k < sprayslotcount; k++) {
    // The point is set anew in each pass because sprayattach writes to it, dropping y to the ice
    // at 0.
    point = {0, 10, 0};
    EXPECT_EQ(sprayattach(0, point, {1, 1, 0}, 1.0f), k);
    EXPECT_EQ(point.y, 0.0f);
  }
  point = {0, 10, 0};
  EXPECT_EQ(sprayattach(0, point, {1, 1, 0}, 1.0f), -1);
  israge = 0;
  alphamod1555 = 1;
  // Frees a slot in the middle. The attempt at height 600 is turned down without using it up,
  // since the next attempt at height 10 gets slot 3.
  sprayfree(3);
  point = {0, 600, 0};
  EXPECT_EQ(sprayattach(0, point, {1, 1, 0}, 1.0f), -1);
  point = {0, 10, 0};
  EXPECT_EQ(sprayattach(0, point, {1, 1, 0}, 1.0f), 3);
  // Numbers that are not slots give -1, so a caller that kept the -1 of a refused attach gets the
  // same answer back.
  EXPECT_EQ(spraymove(8, point, {0, 0, 0}, 1.0f, 4), -1);
  EXPECT_EQ(spraymove(-1, point, {0, 0, 0}, 1.0f, 4), -1);
}

// Stopping ends the emission, not the spray. The slot stays taken while particles live, and
// spraymove keeps returning it; the call that finds none left empties the slot and returns -1.
TEST_F(Particles, AStoppedSprayDiesOutAndEmptiesItsSlot) {
  israge = 1;
  vector3 point{0, 0, 0};
  const int32_t slot = sprayattach(0, point, {0, 5, 0}, 1.0f);
  ASSERT_EQ(slot, 0);
  spraystop(slot);
  int32_t now = 0, result = slot;
  // The bound of 1000 keeps a spray that fails to die out from hanging the test.
  while (result != -1 && now < 1000) {
    now += 4;
    result = spraymove(slot, point, {0, 5, 0}, 1.0f, now);
  }
  EXPECT_EQ(result, -1);
  EXPECT_LE(now, 4 + 80 + 40 + 4);
  EXPECT_EQ(particles.sprayslots[0], nullptr);
}

// One row of settings and the expected outcome. The speed is given to both feet, so both sprays
// must agree with the last field.
struct spraycase {
  const char *what;
  bool on3d;
  int32_t rage, mod1555, onplay, offplay, view;
  bool visible;
  float speed;
  bool sprays;
};

// Rows sit at the edges of the rules: detail 50 passes and 49 fails, for either detail setting;
// view mode 1 lifts the detail limit; speed 0.4 is still too slow.
TEST_F(Particles, FigureSprayOnlyWhereTheSettingsAllow) {
  const std::vector<spraycase> cases{
      {"3D, Rage", true, 1, 0, 50, 50, 0, true, 1.0f, true},
      {"3D, 1-5-5-5 alpha", true, 0, 1, 255, 255, 0, true, 1.0f, true},
      {"software", false, 1, 1, 255, 255, 0, true, 1.0f, false},
      {"no translucency", true, 0, 0, 255, 255, 0, true, 1.0f, false},
      {"player detail 49", true, 1, 0, 49, 255, 0, true, 1.0f, false},
      {"off-play detail 49", true, 1, 0, 255, 49, 0, true, 1.0f, false},
      {"low detail in a replay", true, 1, 0, 10, 10, 1, true, 1.0f, true},
      {"not in view", true, 1, 0, 255, 255, 0, false, 1.0f, false},
      {"speed 0.4", true, 1, 0, 255, 255, 0, true, 0.4f, false},
  };
  for (const spraycase &c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh pools and figures for each row, so that slots and visible flags from an earlier row
    // cannot decide this one.
    ASSERT_EQ(particleinit(2000, 10), 1);
    freefigures();
    ASSERT_NE(buildfigures(2, nullptr, 0), nullptr);
    figure &f = *figureat(1);
    renderabout = c.on3d ? &somerenderer : nullptr;
    israge = c.rage;
    alphamod1555 = c.mod1555;
    config.onplayplayer = c.onplay;
    config.offplayplayer = c.offplay;
    viewmode = c.view;
    if (c.visible) f.flags |= ff_visible;
    figurespray(1, c.speed, c.speed);
    EXPECT_EQ(f.leftspray != -1, c.sprays);
    EXPECT_EQ(f.rightspray != -1, c.sprays);
  }
}

TEST_F(Particles, FigureSprayStopsAtPointFourAndWhenNoLongerReported) {
  renderabout = &somerenderer;
  israge = 1;
  ASSERT_NE(buildfigures(1, nullptr, 0), nullptr);
  figure &f = *figureat(0);
  f.flags |= ff_visible;
  setfiguremodeof(f, 2);
  figurespray(0, 0.9f, 0.9f);
  ASSERT_NE(f.leftspray, -1);
  ASSERT_NE(f.rightspray, -1);
  // The feet are handled separately: 0.4 stops the left spray while 0.9 keeps the right one going.
  // The figure still holds the left slot number, as the stopped spray is dying out.
  figurespray(0, 0.4f, 0.9f);
  EXPECT_EQ(particles.sprayslots[size_t(f.leftspray)]->continuous, 0);
  EXPECT_EQ(particles.sprayslots[size_t(f.rightspray)]->continuous, 1);
  // The sprays were last reported at clock 0. A silence of 3000 is still tolerated and 3001 is
  // not, which ends a spray whose figure is no longer being moved.
  setgameclock(3000);
  figuresprayupdate();
  EXPECT_EQ(particles.sprayslots[size_t(f.rightspray)]->continuous, 1);
  setgameclock(3001);
  figuresprayupdate();
  EXPECT_EQ(particles.sprayslots[size_t(f.rightspray)]->continuous, 0);
  // Unlike a stop, this frees the emitters at once and resets the figure's slot numbers to -1.
  figurespraysclear();
  EXPECT_EQ(f.leftspray, -1);
  EXPECT_EQ(f.rightspray, -1);
  EXPECT_EQ(particles.activeemitters, particlenone);
}

TEST_F(Particles, PuffsAreRareAtFullPlayerDetailAndHalfBelowIt) {
  renderabout = &somerenderer;
  const std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> cases{{255, {1, 8}}, {254, {40, 60}}};
  for (const auto &[detail, range] : cases) {
    SCOPED_TRACE(detail);
    ASSERT_EQ(particleinit(2000, 10), 1);
    config.onplayplayer = detail;
    emitter *e = emittercreate({0, 0, 0}, {0, 0, 0}, 1, 0, -1, 0, 80, 0, 0.1f, 1.0f, 0.0f, 0);
    ASSERT_NE(e, nullptr);
    // The emitter came with one particle, so 999 more make 1000, within the pool of 2000. The
    // percentage below is cut to a whole number: a range of 1 to 8 accepts 10 to 89 puffs.
    for (int32_t k = 1; k < 1000; k++) particlespawn(e, 0);
    int32_t puffs = 0;
    for (uint32_t i = e->particles; i != particlenone; i = particles.particles[i].next)
      puffs += particles.particles[i].colour == -1 ? 1 : 0;
    EXPECT_GE(puffs * 100 / 1000, range.first);
    EXPECT_LE(puffs * 100 / 1000, range.second);
  }
}

// Two sprays and two bursts are alive beforehand. The bursts go at once, while both sprays, of
// kind 1, remain active but no longer emit and so die out by themselves.
TEST_F(Particles, ClearingTheEffectsStopsSpraysAndEndsTheFireworks) {
  renderabout = &somerenderer;
  israge = 1;
  ASSERT_NE(buildfigures(1, nullptr, 0), nullptr);
  figure &f = *figureat(0);
  f.flags |= ff_visible;
  figurespray(0, 0.9f, 0.9f);
  fireworksburst(0);
  fireworksburst(0);
  clearfigureeffects();
  int32_t active = 0, spraying = 0;
  for (uint32_t i = particles.activeemitters; i != particlenone; i = particles.emitters[i].next) {
    active++;
    EXPECT_EQ(particles.emitters[i].kind, 1);
    spraying += particles.emitters[i].continuous;
  }
  EXPECT_EQ(active, 2);
  EXPECT_EQ(spraying, 0);
}

}  // namespace

namespace {

// Fireworks over centre ice and a spray thrown up near the camera, run for
// a second of particle time and drawn twice (new particles show from the
// second frame).  The spray emitter is put in the scene list by hand so that
// it is drawn by the same callbacks as the fireworks.
int32_t runshow() {
  seedrandomnum(77);
  fireworksstart();
  vector3 point{150.0f, 0.0f, -3700.0f};
  const int32_t slot = sprayattach(0, point, {3.0f, 9.0f, 2.0f}, 1.0f);
  // The attach is refused with -1 unless blending is on, so the caller sets israge first. Without
  // a spray the show runs on with the fireworks alone and the handle stays 0.
  emitter *spray = slot >= 0 ? particles.sprayslots[size_t(slot)] : nullptr;
  int32_t handle = 0;
  if (spray != nullptr) handle = sceneadd("SPRAY", &spray->position.x, emitterdepth, emitterdraw, so_other, 12, spray);
  for (int32_t now = 1; now <= 120; now++) {
    particleupdate(now);
    if (spray != nullptr) {
      // Moves the source one unit in x per step, from 151 to 270, so the spray leaves a trail.
      point = {150.0f + float(now), 0.0f, -3700.0f};
      spraymove(slot, point, {3.0f, 9.0f, 2.0f}, 1.0f, now);
    }
  }
  setgameclock(121 * 83);
  return handle;
}

}  // namespace

TEST(ParticlePicture, FireworksAndSprayOnEightAndSixteenBitsAndThroughTheBuiltInDriver) {
  std::filesystem::create_directories("golden-out");
  for (int32_t soft16 : {0, 1}) {
    SCOPED_TRACE(soft16);
    const int32_t keptdepth = displaydepth.load();
    // Stored before the scene opens, because opening it sets up the pools and packs the colours
    // for the depth found then.
    if (soft16 != 0) displaydepth.store(16);
    presentdriver r;
    r.setup.soft16 = soft16;
    r.setup.arena = 3;
    r.open();
    ASSERT_NE(particles.particles, nullptr) << "the scene reserves the pools";
    const int32_t keptrage = israge;
    israge = 1;
    setaspect(1.0f);
    setviewangle(0.5f, 640, 480);
    r.camera(0, 0.0f, 500.0f, -4600.0f, 0.0f, -0.15f, 0.9f);
    const int32_t handle = runshow();
    drawmatchscene(100);
    drawmatchscene(101);
    const window *w = viewports[0].item != nullptr ? viewports[0].item->win : nullptr;
    ASSERT_NE(w, nullptr);
    writewindowpng(soft16 != 0 ? "golden-out/particles16.png" : "golden-out/particles8.png", w);
    // The spray was added to the scene list by hand, so it is taken out by hand, while its emitter
    // still exists.
    if (handle != 0) sceneremove(handle);
    fireworksstop();
    israge = keptrage;
    displaydepth.store(keptdepth);
  }
  {
    // Declared before the driver, so it is destroyed after it, and the board outlives the scene
    // that draws on it.
    builtinboard board;
    presentdriver r;
    std::snprintf(r.setup.drivername.data(), r.setup.drivername.size(), "%s", "voodoo");
    r.setup.arena = 3;
    r.open();
    ASSERT_NE(renderabout, nullptr);
    ASSERT_NE(particles.vertices, nullptr);
    finishscenetextures();
    const int32_t keptrage = israge;
    israge = 1;
    r.camera(0, 0.0f, 500.0f, -4600.0f, 0.0f, -0.15f, 0.9f);
    const int32_t handle = runshow();
    drawmatchscene(100);
    drawmatchscene(101);
    window *picture = createwindowadr(640, 480, 16, defaultmemtype);
    ASSERT_NE(picture, nullptr);
    uint64_t lit = 0;
    // The 3D path draws to the back buffer, not to a window in memory, so the frame is copied out
    // before it can be written as a picture.
    copybackbuffer(picture);
    writewindowpng("golden-out/particles3d.png", picture);
    removewindow(picture);
    (void)lit;
    if (handle != 0) sceneremove(handle);
    fireworksstop();
    israge = keptrage;
  }
}
