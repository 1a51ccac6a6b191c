// The figures as the match engine drives them: set up from the rosters, read
// for the mirror byte and the shown stick, placed and posed each frame, the
// skate sounds' foot heights, and stored as the " PLAYER" state blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bytes.h"
#include "engine/animset.h"
#include "skelwriter.h"
#include "skeleton.h"
#include "present/figskel.h"
#include "mem.h"
#include "matchwatch.h"
#include "figurefixture.h"
#include "engine/actors.h"
#include "engine/animctl.h"
#include "engine/gamedata.h"
#include "engine/lines.h"
#include "engine/pass.h"
#include "engine/stateblk.h"
#include "events/skate.h"
#include "present/figure.h"
#include "present/scene.h"
#include "present/sceneobj.h"

namespace {

class figurematch_test : public ::testing::Test {
 protected:
  void SetUp() override {
    savedgamedata = gamedata;
    scenelistrestart();
    buildfigures(42, nullptr, 1234);
  }
  void TearDown() override {
    freefigures();
    scenelistrestart();
    clearstateblocks();
    closestateblocks();
    gamedata = savedgamedata;
  }
  decltype(gamedata) savedgamedata{};
};

int32_t entryof(int32_t side, int32_t slot) { return teamblock(side) + team_rosters + rosterentrysize * slot; }

// One roster entry: the name, the slot word (number and marks), the face
// number's word at byte 4, the flag word and the goalie style field.
void writeroster(int32_t side, int32_t slot, const char *name, uint32_t slotword, int32_t face, uint32_t flagword,
                 uint32_t w4) {
  const int32_t e = entryof(side, slot);
  std::memset(&gamedata[size_t(e)], 0, size_t(rosterentrysize));
  std::memcpy(&gamedata[size_t(e + rostername)], name, std::strlen(name));
  gdput32(e + rosterslotbits, slotword);
  gdput16(e + 4, uint16_t(face << 3));
  gdput32(e + 64, flagword);
  gdput32(e + rosterratings + 16, w4);
}

TEST_F(figurematch_test, RosterEntriesSetUpTheFiguresAllHidden) {
  for (int32_t side = 0; side < 2; side++)
    for (int32_t slot = 0; slot < 20; slot++) writeroster(side, slot, "x", 0, 0, 0x100, 1u << 12);
  struct rostercase {
    int32_t side, slot;
    const char *name;
    uint32_t slotword, flagword, w4;
    uint32_t kindword;  // expected
    int32_t number;
    const char *printed;
  };
  const rostercase cases[] = {
      // A right-handed skater, captain: flag word bit 8 set.
      {0, 3, "\xC9ric", (17u << 1) | 0x100u, 0x100, 0, 0x100u, 17, "ERIC"},
      // A left-handed away skater, alternate captain.
      {1, 5, "Holm", (4u << 1) | 0x200u, 0, 0, 0x10u | 0x40u | 0x200u, 4, "HOLM"},
      // Goalies: the style field 0 is the other catching hand.
      {0, 18, "Vanek", 31u << 1, 0x100, 0, 0x01u | 0x40u, 31, "VANEK"},
      {1, 19, "Berg", 1u << 1, 0, 5u << 12, 0x11u, 1, "BERG"},
      // A name filling its 16-byte field ends there, before the slot word.
      {0, 7, "ABCDEFGHIJKLMNOP", 99u << 1, 0x100, 0, 0x00u, 99, "ABCDEFGHIJKLMNOP"},
  };
  for (const rostercase &c : cases) writeroster(c.side, c.slot, c.name, c.slotword, 0, c.flagword, c.w4);
  writeroster(0, 3, "\xC9ric", (17u << 1) | 0x100u, 321, 0x100, 0);
  // Figures left on the ice by an earlier run come off the scene list.
  for (int32_t n = 0; n < 42; n++) setfiguremode(n, 2);
  setupfigures();
  for (const rostercase &c : cases) {
    const figure &f = *figureat(c.slot + 20 * c.side);
    EXPECT_EQ(f.kindword, c.kindword) << c.printed;
    EXPECT_EQ(f.number, c.number) << c.printed;
    EXPECT_STREQ(f.name.data(), c.printed);
  }
  for (int32_t n : {refereefigure, coachfigure}) {
    EXPECT_EQ(figureat(n)->kindword, uint32_t(figure_official) | (2u << fk_slotshift)) << n;
    EXPECT_EQ(figurehasstick(n), 0) << n;
  }
  for (int32_t n = 0; n < 42; n++) EXPECT_EQ(figuremode(n), 1) << n;
  int32_t objects = 0;
  for (const sceneobj &o : sceneobjs) objects += o.kind == so_figure ? 1 : 0;
  EXPECT_EQ(objects, 0);
}

TEST_F(figurematch_test, MirrorByteAndShownStickFollowTheFigure) {
  setupfigurerecord(4, figuresetup{"a", 2, 0, 1.0f, 0x40u, 1.0f});
  setupfigurerecord(5, figuresetup{"b", 3, 0, 1.0f, 0x00u, 1.0f});
  struct mirrorcase {
    int32_t figure;
    uint8_t mirror;
    int32_t stick;
  };
  const mirrorcase cases[] = {{4, 1, 1}, {5, 0, 1}, {-1, 0, 0}, {42, 0, 0}};
  for (const mirrorcase &c : cases) {
    EXPECT_EQ(figuremirrorbit(c.figure), c.mirror) << c.figure;
    EXPECT_EQ(figureshowsstickbit(c.figure), c.stick) << c.figure;
  }
  dropstick(4);
  EXPECT_EQ(figureshowsstickbit(4), 0);
  takestick(4);
  EXPECT_EQ(figureshowsstickbit(4), 1);
}

TEST_F(figurematch_test, PlacingPutsEachActiveActorsFigureAtItsDrawingPosition) {
  for (actor &a : actors) a.active = 0;
  actor &p = actors[2];
  p.active = 1;
  p.figure = 7;
  p.fx = 300.0f, p.fy = 0.0f, p.fz = -1200.0f;
  p.facing = int16_t(0x4000);
  actor &r = actors[size_t(animatedcount - 1)];
  r.active = 1;
  r.figure = refereefigure;
  r.fx = -50.0f, r.fy = 0.0f, r.fz = 80.0f;
  r.facing = int16_t(-0x8000);
  // An inactive actor leaves its figure where it stood.
  actor &gone = actors[3];
  gone.figure = 9;
  gone.fx = 999.0f;
  setfigurepos(*figureat(9), 1.0f, 2.0f, 3.0f);
  placedrawfigures(0);
  EXPECT_EQ(figureat(7)->position.x, 300.0f);
  EXPECT_EQ(figureat(7)->position.z, -1200.0f);
  EXPECT_EQ(figureat(7)->facing & 0xFFFF, 0x4000);
  EXPECT_EQ(figureat(refereefigure)->position.x, -50.0f);
  EXPECT_EQ(figureat(refereefigure)->facing & 0xFFFF, 0x8000);
  EXPECT_EQ(figureat(9)->position.x, 1.0f);
  // Without a skeleton or an animation the pose buffers stay as they are.
  const std::array<vector3, figurejoints> before = figureat(7)->joints;
  posedrawfigures(0, 0);
  posedrawfigures(1, 5000);
  EXPECT_EQ(std::memcmp(before.data(), figureat(7)->joints.data(), sizeof before), 0);
}

TEST_F(figurematch_test, FootHeightsWithoutAFigureSkeletonAreOnTheIce) {
  actor &a = actors[1];
  a.figure = 1;
  for (int32_t joint : {23, 24, 0, 7}) EXPECT_EQ(skatereadfigure.jointheight(&a, joint), 0.0f) << joint;
}

TEST_F(figurematch_test, StoredFiguresComeBackThroughTheStateBlocks) {
  clearstateblocks();
  registerfigureblocks();
  ASSERT_EQ(stateblockcount(), 42);
  for (int32_t i = 0; i < 42; i++) {
    EXPECT_EQ(std::string(stateblockat(i).name.data()), " PLAYER");
    EXPECT_EQ(stateblockat(i).restsize, figuresnapshotsize);
  }
  EXPECT_EQ(stateblocksize(restoresizes), 42 * figuresnapshotsize);
  for (int32_t i = 0; i < 42; i++) setfiguremode(i, 1);
  setfiguremode(6, 2);
  setfiguremode(8, 0);
  setfigurescale(6, 1.25f);
  pairfigures(6, 8);
  std::vector<uint8_t> saved(size_t(stateblocksize(restoresizes)));
  ASSERT_EQ(savestateblocks(restoresizes, saved), int32_t(saved.size()));
  // Figure 6's bytes: its flags at 0, its partner at 5, its scale at 6.
  const uint8_t *six = &saved[size_t(6 * figuresnapshotsize)];
  EXPECT_EQ(get32le(six), figureat(6)->flags);
  EXPECT_EQ(six[5], 8);
  float scale = 0.0f;
  std::memcpy(&scale, six + 6, 4);
  EXPECT_EQ(scale, 1.25f);

  setfiguremode(6, 1);
  setfiguremode(8, 1);
  setfiguremode(10, 2);
  unpairfigures();
  setfigurescale(6, 1.0f);
  ASSERT_EQ(loadstateblocks(restoresizes, saved), int32_t(saved.size()));
  EXPECT_EQ(figuremode(6), 2);
  EXPECT_EQ(figuremode(8), 0);
  EXPECT_EQ(figuremode(10), 1);
  EXPECT_EQ(figureat(6)->partner, 8);
  EXPECT_EQ(figurescale(6), 1.25f);
  // The restore hook put the two shown figures back in the scene list.
  int32_t objects = 0;
  for (const sceneobj &o : sceneobjs) objects += o.kind == so_figure ? 1 : 0;
  EXPECT_EQ(objects, 2);
  EXPECT_NE(figureat(6)->handle, 0);
  EXPECT_EQ(figureat(10)->handle, 0);
}

}  // namespace

namespace {

// The players' skeleton of the demo installation and the figure tests (the
// figure fixture's), made the figures' skeleton from the first tick on.
skeleton *demoskeleton = nullptr;

void usedemoskeleton(int32_t) {
  if (demoskeleton != nullptr) return;
  const std::vector<uint8_t> bytes = buildskel(figureskel());
  auto *block = static_cast<uint8_t *>(reservememadr("pcskel.4db", int32_t(bytes.size()), defaultmemtype));
  ASSERT_NE(block, nullptr);
  std::memcpy(block, bytes.data(), bytes.size());
  ASSERT_EQ(skelfixup(&demoskeleton, block, int32_t(bytes.size()), defaultmemtype), nullptr);
  setfigureskeleton(demoskeleton);
  locateanimjoints();
  EXPECT_EQ(stikheeljoint, skellocatejoint(demoskeleton, "stikheel"));
}

}  // namespace

// Whole matches posing their players on the demo's figure skeleton (its
// joints elsewhere than the harness's, its stick heel off the ice at rest)
// play to their end without a stall: the seeds of a level-0 match and a
// level-3 shootout game.
TEST(figurematchskeleton, WholeMatchesOnTheDemoSkeletonReachTheirEnd) {
  const aimatchspec specs[] = {{0, 0, 7001, 0, false}, {3, 1, 8553, 2, false}};
  for (const aimatchspec &spec : specs) {
    SCOPED_TRACE(spec.seed);
    demoskeleton = nullptr;
    const matchwatch m = playwatchedmatch(spec, aimatchcap, usedemoskeleton);
    ASSERT_NE(demoskeleton, nullptr);
    EXPECT_FALSE(m.stalled) << m.failure;
    EXPECT_TRUE(m.finished) << m.summary();
    skelfree(demoskeleton);
    demoskeleton = nullptr;
    locateanimjoints();
  }
}

