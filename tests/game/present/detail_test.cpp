// The detail word and its flags, the presets at and around their thresholds,
// the camera script's veto on the crowd, and the debug panel's rows.
#include "present/detail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu.h"
#include "frontend/grpanel.h"
#include "panelbench.h"
#include "present/camera.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"

namespace {

// Feeds detail words and settings in and compares the global flags that come out. settings fills
// the four presentation switches, a preset or setdetail turns them into flags, and current gathers
// those flags into one value that can be compared whole. The later tests add what else has a say:
// the running camera script's rating, the camera kind, the renderer and, for the debug panel, the
// processor.
struct flags {
  int32_t scoreboard, extras, a, b, c, boards, tkbox, lodlive, lodfixed;
  bool operator==(const flags &) const = default;
};

// The values are matched to the members by position, so this list and the expected rows must keep
// the order of the struct.
flags current() {
  return {scoreboardanim, arenaextras, crowdposeA, crowdposeB, crowdposeC,
          boardsdetail,   tkboxdetail, figurelodlive, figurelodfixed};
}

void settings(int32_t offarena, int32_t offplayer, int32_t onarena, int32_t onplayer) {
  presswitches.offplayarena = offarena;
  presswitches.offplayplayer = offplayer;
  presswitches.onplayarena = onarena;
  presswitches.onplayplayer = onplayer;
}

class Detail : public testing::Test {
 protected:
  // Copied while the fixture is built, before SetUp runs, so TearDown can put back the switches a
  // test overwrote.
  presentationswitches kept = presswitches;
  void SetUp() override { detailrestart(); }
  void TearDown() override {
    presswitches = kept;
    detailrestart();
  }
};

TEST_F(Detail, TheWordFansOutIntoTheFlags) {
  struct row {
    int32_t word;
    flags expected;
  };
  // Bit 0x004 sets crowd poses A and B together, while 0x100 and 0x200 set them singly. The two
  // figure flags work the other way round: they are 1 by default, and 0x010 and 0x020 clear them.
  const row rows[] = {
      {0x000, {0, 0, 0, 0, 0, 0, 0, 1, 1}}, {0x001, {1, 0, 0, 0, 0, 0, 0, 1, 1}},
      {0x002, {0, 1, 0, 0, 0, 0, 0, 1, 1}}, {0x004, {0, 0, 1, 1, 0, 0, 0, 1, 1}},
      {0x100, {0, 0, 1, 0, 0, 0, 0, 1, 1}}, {0x200, {0, 0, 0, 1, 0, 0, 0, 1, 1}},
      {0x040, {0, 0, 0, 0, 1, 0, 0, 1, 1}}, {0x008, {0, 0, 0, 0, 0, 1, 0, 1, 1}},
      {0x080, {0, 0, 0, 0, 0, 0, 1, 1, 1}}, {0x010, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {0x020, {0, 0, 0, 0, 0, 0, 0, 1, 0}}, {0x3FF, {1, 1, 1, 1, 1, 1, 1, 0, 0}},
  };
  for (const row &c : rows) {
    // Leftovers planted on purpose: setdetail must overwrite them even when the word is 0.
    crowdposeA = crowdposeB = 1;
    benchlodscale = 0.5f;
    detailpairinuse = 1;
    setdetail(c.word);
    EXPECT_EQ(current(), c.expected) << std::hex << c.word;
    EXPECT_EQ(benchlodscale, 2.0f);
    EXPECT_EQ(detailpairinuse, 0);
  }
}

TEST_F(Detail, ARunningScriptRatedAboveTheArenaSettingVetoesTheCrowd) {
  settings(128, 128, 128, 128);
  camscripttest.active = true;
  camscripttest.running = 3;
  camscripttest.rating = 128;
  setdetail(0x044);
  EXPECT_EQ(crowdposeA + crowdposeB + crowdposeC, 3);
  // The veto needs a rating strictly above the arena setting: 128 against 128 let all three poses
  // through, 129 stops them, even with the single bits 0x100 and 0x200 added.
  camscripttest.rating = 129;
  setdetail(0x344);
  EXPECT_EQ(crowdposeA + crowdposeB + crowdposeC, 0);
  EXPECT_EQ(scoreboardanim, 0);
  // No script running: the rating is not asked.
  camscripttest.running = -1;
  setdetail(0x004);
  EXPECT_EQ(crowdposeA + crowdposeB, 2);
}

TEST_F(Detail, PresetsFromTheSettings) {
  struct row {
    void (*preset)();
    int32_t offarena, offplayer, onarena, onplayer;
    flags expected;
    int32_t pair;
    float player;
  };
  // Each row gives the settings, the nine flags, the pair flag and the player level. The level is
  // the player setting of the preset's own pair over 255, so detailonplay with 236 and 211 gives
  // 211 / 255 although the off-play values are 0.
  const row rows[] = {
      // Everything at 128: the default settings.
      {detailoffplay, 128, 128, 128, 128, {0, 0, 0, 0, 0, 1, 0, 0, 1}, 0, 128.0f / 255},
      {detailonplay, 128, 128, 128, 128, {0, 0, 0, 0, 0, 0, 0, 1, 1}, 1, 128.0f / 255},
      {detailwide, 128, 128, 128, 128, {0, 1, 0, 0, 0, 0, 0, 0, 1}, 0, 128.0f / 255},
      {detailscoreboard, 128, 128, 128, 128, {1, 0, 0, 0, 0, 1, 0, 1, 1}, 0, 128.0f / 255},
      // A setting at a threshold sets nothing; one above it does.
      {detailoffplay, 110, 80, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1, 1}, 0, 80.0f / 255},
      {detailoffplay, 141, 141, 0, 0, {0, 0, 0, 1, 0, 1, 0, 0, 0}, 0, 141.0f / 255},
      {detailoffplay, 181, 0, 0, 0, {0, 0, 0, 1, 0, 1, 1, 1, 1}, 0, 0.0f},
      {detailonplay, 0, 0, 236, 211, {0, 0, 0, 1, 0, 1, 1, 0, 0}, 1, 211.0f / 255},
      {detailpair, 0, 0, 180, 140, {0, 0, 0, 0, 0, 0, 0, 1, 1}, 1, 140.0f / 255},
      {detailpair, 0, 0, 241, 241, {0, 0, 0, 0, 0, 1, 1, 0, 0}, 1, 241.0f / 255},
      {detailgame, 0, 0, 129, 181, {0, 0, 0, 0, 0, 1, 0, 0, 1}, 1, 181.0f / 255},
  };
  for (const row &c : rows) {
    settings(c.offarena, c.offplayer, c.onarena, c.onplayer);
    c.preset();
    EXPECT_EQ(current(), c.expected) << c.offarena << " " << c.onarena;
    EXPECT_EQ(detailpairinuse, c.pair);
    EXPECT_FLOAT_EQ(playerdetaillevel, c.player);
  }
}

TEST_F(Detail, TheGameCameraAddsTheFarStandsByCameraKind) {
  struct row {
    int32_t kind, arena;
    bool hardware;
    int32_t b;
  };
  // Kinds 3, 5 and 9 need an arena setting above 150, 235 and 185. Kinds 4 and 6 also need a
  // renderer, as 186 and 226 without one show, and kind 7 gets nothing even at 255.
  const row rows[] = {{3, 151, false, 1}, {3, 150, false, 0}, {4, 186, false, 0}, {4, 186, true, 1},
                      {5, 236, false, 1}, {5, 235, false, 0}, {6, 226, true, 1},  {6, 226, false, 0},
                      {9, 186, false, 1}, {9, 185, true, 0},  {7, 255, true, 0}};
  static const int32_t somerenderer = 1;
  for (const row &c : rows) {
    settings(0, 0, c.arena, 0);
    currentcamkind = c.kind;
    renderabout = c.hardware ? &somerenderer : nullptr;
    detailgame();
    EXPECT_EQ(crowdposeB, c.b) << c.kind << " " << c.arena;
  }
  renderabout = nullptr;
}

TEST_F(Detail, TheDebugPanelsRows) {
  const int32_t keptp6 = isp6, keptp5 = isp5, keptmmx = ismmx;
  const int64_t keptspeed = cpuspeed;
  const int32_t keptsoft16 = sceneparams.soft16;
  settings(128, 200, 50, 60);
  isp6 = 0;
  isp5 = 1;
  ismmx = 1;
  cpuspeed = 233'400'000;
  sceneparams.soft16 = 1;
  setdetail(0x0BF);
  presswitches.debugsecond = 2;
  playerdetaillevel = 0.5f;
  debugrows rows = debuginfotext();
  EXPECT_EQ(rows.first, "SOFT16 MMX 233");
  EXPECT_EQ(rows.second.substr(rows.second.find(' ')), " 128 200");
  EXPECT_EQ(rows.third, "XXBB XX 50");
  struct cpu {
    int32_t p6, p5, mmx;
    const char *text;
  };
  // P6 wins over the other marks, and MMX counts only with isp5 set: without either processor flag
  // the text is CRAP although ismmx is 1.
  for (const cpu &c : {cpu{1, 1, 1, "P6"}, cpu{0, 0, 1, "CRAP"}, cpu{0, 1, 0, "P"}}) {
    isp6 = c.p6;
    isp5 = c.p5;
    ismmx = c.mmx;
    sceneparams.soft16 = 0;
    EXPECT_EQ(debuginfotext().first, std::string("SOFT8 ") + c.text + " 233");
  }
  // The on-play presets show the on-play pair; a clear strip reads all O.
  detailonplay();
  setdetail(0x030);
  // Set again by hand because setdetail clears it; without this the second row would show the
  // off-play settings.
  detailpairinuse = 1;
  presswitches.debugsecond = 0;
  playerdetaillevel = 1.0f;
  rows = debuginfotext();
  EXPECT_EQ(rows.second.substr(rows.second.find(' ')), " 50 60");
  EXPECT_EQ(rows.third, "OOOO XX 100");
  isp6 = keptp6;
  isp5 = keptp5;
  ismmx = keptmmx;
  cpuspeed = keptspeed;
  sceneparams.soft16 = keptsoft16;
}

TEST_F(Detail, TheDebugPanelTogglesAtItsPlace) {
  panelbench bench;
  toggledebuginfo();
  ASSERT_GE(debuginfopanel, 0);
  const GRpanel &p = grpanels[size_t(debuginfopanel)];
  EXPECT_EQ(p.x, 490);
  EXPECT_EQ(p.y, 10);
  EXPECT_EQ(p.width, 140);
  EXPECT_EQ(p.height, 60);
  EXPECT_EQ(p.draw, drawdebuginfo);
  bench.frame();
  // Kept because the second toggle sets debuginfopanel to -1, and the slot's bit is still to be
  // checked.
  const int32_t slot = debuginfopanel;
  toggledebuginfo();
  EXPECT_EQ(debuginfopanel, -1);
  bench.frame(200);
  EXPECT_EQ(grusedmask & (1u << slot), 0u);
}

}  // namespace
