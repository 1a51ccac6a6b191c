// Screen wipes on the software panel path: when they may start, the grab,
// the style choice, a wipe's frames, and the records and texel rule of the
// 3D path.
#include "present/wipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "dtexture.h"
#include "fakedriverhost.h"
#include "frontend/grpanel.h"
#include "golden.h"
#include "graphics.h"
#include "panelbench.h"
#include "present/params.h"
#include "morveldll.h"
#include "prim3d.h"
#include "present/render.h"
#include "present/ice.h"
#include "present/scene.h"
#include "present/texgroup.h"
#include "randnum.h"
#include "row.h"
#include "timer.h"

namespace {

struct Wipes : ::testing::Test {
  std::unique_ptr<panelbench> bench;
  void SetUp() override {
    bench = std::make_unique<panelbench>();
    // The arena is set well above the 64 that wipepossible asks for, so a test that leaves it
    // alone can start a wipe.
    presswitches.offplayarena = 128;
    // wipestate outlives a single test, so it is rebuilt whole before wipeinit. Otherwise a style
    // or panel number left by an earlier test would steer this one.
    wipestate = wipestaterec{nullptr, -1, -1, 255, 0, -1, {}};
    wipeinit();
  }
  void TearDown() override {
    // A running wipe is played out before anything is freed. The layer caps a frame's step at 10
    // ticks, so 40 frames cover 400 ticks, twice a 200-tick style, and the bound keeps a stuck
    // wipe from hanging the run.
    for (int32_t i = 0; i < 40 && wipestate.panel != -1; i++) bench->frame(20);
    wipefree();
    bench.reset();
    presswitches.offplayarena = 0;
  }
  // Frames until the wipe ends; the frames drawn.
  int32_t finish() {
    int32_t frames = 0;
    // A result of 100 means the wipe never ended by itself. At 10 ticks a frame that is 1000
    // ticks.
    while (wipestate.panel != -1 && frames < 100) {
      bench->paintview();
      bench->frame(10);
      frames++;
    }
    return frames;
  }
};

}  // namespace

TEST_F(Wipes, OnlyWithOffplayArenaAtLeast64) {
  // 63 and 64 stand on either side of the limit. Below it both the start and the bare grab must
  // leave wipestate untouched.
  presswitches.offplayarena = 63;
  EXPECT_EQ(wipepossible(), 0);
  screenwipestart(0);
  EXPECT_EQ(wipestate.grab, nullptr);
  EXPECT_EQ(wipestate.panel, -1);
  wipegrab();
  EXPECT_EQ(wipestate.grab, nullptr);
  presswitches.offplayarena = 64;
  EXPECT_EQ(wipepossible(), 1);
  // The plain style needs 3D panels: nothing, not even a grab.
  screenwipestart(wipe_plain);
  EXPECT_EQ(wipestate.grab, nullptr);
  EXPECT_EQ(wipestate.panel, -1);
  // A flash counts as absent in software: a styled wipe runs instead.
  screenwipestart(wipe_flash);
  EXPECT_EQ(wipestate.panel, 0);
  EXPECT_EQ(wipestate.flash, -1);
  // On 8 bits the grab goes once the panel holds it.
  EXPECT_EQ(wipestate.grab, nullptr);
  EXPECT_GT(finish(), 0);
  EXPECT_EQ(wipestate.panel, -1);
}

TEST_F(Wipes, AWipeWhileOneRunsIsIgnored) {
  screenwipestart(0);
  ASSERT_EQ(wipestate.panel, 0);
  // Either a newly drawn style or a change in the used mask would betray a second wipe, so both
  // are kept for comparison.
  const uint8_t style = wipestate.laststyle;
  const uint32_t used = grusedmask;
  screenwipestart(0);
  wipegrab();
  EXPECT_EQ(wipestate.grab, nullptr);
  EXPECT_EQ(wipestate.laststyle, style);
  EXPECT_EQ(grusedmask, used);
  finish();
}

TEST_F(Wipes, StylesNeverRepeatAndSkipTheBarredOnes) {
  // A fixed seed makes the 60 draws the same on every run, so the count of styles seen cannot vary
  // by chance.
  seedrandomnum(77);
  std::set<int32_t> seen;
  // No style is -1, so the first draw passes the comparison with the previous one.
  int32_t last = -1;
  for (int32_t i = 0; i < 60; i++) {
    screenwipe(0);
    ASSERT_NE(wipestate.panel, -1);
    const int32_t s = wipestate.laststyle;
    EXPECT_NE(s, last);
    EXPECT_NE(s, 0);
    // The record is packed and its duration lies at byte 45. The braces make a copy, because the
    // macro takes its arguments by reference and the field is unaligned.
    EXPECT_NE(int32_t{wipestyles[size_t(s)].duration}, 201) << s;
    EXPECT_EQ(grpanels[0].value, s);
    seen.insert(s);
    last = s;
    // Each wipe must end before the next starts. A start during a running wipe is ignored, which
    // would leave the same style in place and fail the repeat check.
    finish();
  }
  // Every allowed style comes up.
  EXPECT_EQ(seen.size(), 15u);
}

TEST_F(Wipes, FramesOfAWipe) {
  // The seed fixes the style, and with it both the length and the stored pictures. Another seed or
  // another order of draws needs new golden files.
  seedrandomnum(5);
  bench->frame(0);
  screenwipestart(0);
  ASSERT_EQ(wipestate.panel, 0);
  // The new shot: the view in one colour under the leaving picture.
  std::vector<std::string> names;
  const int32_t length = wipestyles[wipestate.laststyle].duration;
  // The first tick, the middle and ten ticks before the end: for a length of 200 these are 1, 100
  // and 190.
  const int32_t steps[3] = {1, length / 2, length - 10};
  int32_t at = 0;
  for (int32_t i = 0; i < 3; i++) {
    // Frames of at most 10 ticks (the layer caps a frame's step).
    while (at < steps[i]) {
      // The last step is shortened to land exactly on the wanted tick. From 1 to 100 it takes nine
      // steps of 10 and one of 9.
      const int32_t step = std::min(10, steps[i] - at);
      fillwindowpixels(bench->view, 7);
      bench->frame(step);
      at += step;
    }
    const std::string name = "wipe-frame-" + std::to_string(i);
    // The picture is written whatever the comparison says, so a mismatch leaves something to look
    // at.
    writewindowpng("golden-out/" + name + ".png", bench->screen());
    EXPECT_TRUE(matchesgolden(name.c_str(), bench->screen(), 0x100));
  }
  finish();
  EXPECT_EQ(wipestate.panel, -1);
}

TEST(WipeRecords, StylesAndFlashRecordsAsBytes) {
  // Comparing raw bytes checks the packed layout as well as the values: a field moved or padded
  // would fail even if its number were right.
  auto bytes = [](const GRtransition &t) {
    std::vector<uint8_t> b(57);
    memcpy(b.data(), &t, 57);
    return b;
  };
  // Builds the expected 57 bytes: six floats at 0, one byte at 24, three floats at 25, then frames
  // at 37, f at 41, length at 45 and the centre at 49 and 53.
  auto record = [](std::vector<float> six, uint8_t byte, std::vector<float> three, int32_t frames, float f,
                   int32_t length, float cx, float cy) {
    std::vector<uint8_t> b(57);
    size_t at = 0;
    // The comma joins the copy and the advance into one statement, so both belong to the loop
    // although it has no braces.
    for (float v : six) memcpy(&b[at], &v, 4), at += 4;
    b[at++] = byte;
    for (float v : three) memcpy(&b[at], &v, 4), at += 4;
    memcpy(&b[at], &frames, 4);
    memcpy(&b[at + 4], &f, 4);
    memcpy(&b[at + 8], &length, 4);
    memcpy(&b[at + 12], &cx, 4);
    memcpy(&b[at + 16], &cy, 4);
    return b;
  };
  EXPECT_EQ(bytes(wipestyles[0]), record({0, 0, 0, 0, 0, 0}, 0, {0, 0, 0}, 0, 0, 150, 320, 240));
  EXPECT_EQ(bytes(wipestyles[2]), record({0, 1000, 2000, -256, 0, 1024}, 0, {0, 0, 0}, 0, 1, 200, 320, 240));
  EXPECT_EQ(bytes(wipestyles[12]), record({0, 0, 80, -256, -104, 0}, 0, {0.2f, -0.5f, -0.4f}, 25, 0, 201, 0, 0));
  EXPECT_EQ(bytes(wipestyles[20]), record({35, -465, 420, -272, 8, 144}, 1, {0, -1, -1}, 25, 1, 200, 0, 0));
  EXPECT_EQ(bytes(wipeflashrecord), record({0, 0, 0, 0, 0, 0}, 0, {0, 0, 0}, 0, 0, 325, 320, 240));
  EXPECT_EQ(bytes(wipeflashoverlay), record({-12, -46, -1060, 0, 0, 256}, 0, {0, 1, 1}, 25, 1, 375, 0, 0));
  // The six length-201 styles are the ones software panels never use.
  std::vector<int32_t> long201;
  for (int32_t i = 0; i < wipestylecount; i++)
    if (wipestyles[size_t(i)].duration == 201) long201.push_back(i);
  EXPECT_EQ(long201, (std::vector<int32_t>{3, 5, 12, 15, 16}));
}

TEST(WipeRecords, TexelRuleAndFlashAlpha) {
  std::vector<uint16_t> t(65536);
  // Each texel equals its index, so the array holds every 16-bit value once and the rule is
  // checked exhaustively.
  for (size_t i = 0; i < t.size(); i++) t[i] = uint16_t(i);
  std::vector<uint16_t> a = t;
  wipemarktexels(a.data(), int32_t(a.size()), 1, 0);
  for (size_t i = 0; i < a.size(); i++) ASSERT_EQ(a[i], uint16_t(i | 0x8000)) << i;
  std::vector<uint16_t> r = t;
  // With only the second flag set, zero becomes 1 and the other 65535 values stay as they are.
  wipemarktexels(r.data(), int32_t(r.size()), 0, 1);
  EXPECT_EQ(r[0], 1);
  for (size_t i = 1; i < r.size(); i++) ASSERT_EQ(r[i], uint16_t(i)) << i;
  std::vector<uint16_t> n = t;
  wipemarktexels(n.data(), int32_t(n.size()), 0, 0);
  EXPECT_EQ(n, t);
  EXPECT_EQ(wipeflashalpha(375), 0);
  EXPECT_EQ(wipeflashalpha(0), 191);
  // The alpha falls in a straight line from 191 to 0 over 375 ticks and is cut to an integer: at
  // 150 it is 0.6 * 191 = 114.6, so 114.
  EXPECT_EQ(wipeflashalpha(150), int32_t((1.0f - 150.0f / 375.0f) * 191.0f));
}

namespace {

// The fake driver bound, the 3D path on, the panel layer started.
struct Wipes3d : ::testing::Test {
  std::unique_ptr<fakedriverhold> fake;
  // Taken when the fixture is constructed, before SetUp replaces renderabout, so TearDown can put
  // the earlier description back.
  const void *kept = renderabout;
  void SetUp() override {
    drawingmemory(8 << 20);
    if (rowtables.words == nullptr) initrow();
    fake = std::make_unique<fakedriverhold>();
    ASSERT_EQ(MORVEL_opendll("fakedrv"), 1);
    resetfrontend3d();
    setviewport3d(0.0f, 0.0f, 640.0f, 480.0f, 2.0f, 1.0f / 64000.0f);
    renderabout = MORVEL_about();  // the 3D path, with the fake driver's description
    timerticks.store(1000);
    GRinit();
    wipestate = wipestaterec{nullptr, -1, -1, 255, 0, -1, {}};
    // The texture groups come first because wipeinit creates its own group among them. TearDown
    // frees the two in the opposite order.
    texgroupsinit(1, 0);
    wipeinit();
  }
  void TearDown() override {
    // The flash overlay can outlast the wipe, so both must be gone. 60 frames of 10 ticks exceed
    // its 375.
    for (int32_t i = 0; i < 60 && (wipestate.panel != -1 || wipestate.flash != -1); i++) frame(10);
    wipefree();
    texgroupsfree();
    GRexit();
    renderabout = kept;
    israge = 0;
    fb565 = alphamod1555 = alphamod565 = 0;
    resetfrontend3d();
    endfakedrivertest();
    fake.reset();
  }
  void frame(int32_t ticks) {
    timerticks.fetch_add(ticks);
    GRdrawpanels();
  }
  std::vector<std::string> windows() {
    // The driver's state is shared, so its lock is held while the calls are copied out.
    std::lock_guard<std::mutex> g(fake->state().lock);
    std::vector<std::string> out;
    for (const fakecall &c : fake->state().calls)
      if (c.name == "window") out.push_back(c.name + " " + std::to_string(c.args.empty() ? -1 : c.args[0]));
    return out;
  }
};

}  // namespace

TEST_F(Wipes3d, TheGrabMarksEveryTexelAndTheWipeRuns) {
  fake->state().clearlog();
  // Each texel read back is 0x1234. With the top bit set by the 1-5-5-5 rule it becomes 0x9234.
  fake->state().readanswers = {0x1234};
  fb565 = 0;
  screenwipestart(0);
  EXPECT_EQ(windows(), (std::vector<std::string>{"window 1", "window 2"}));
  for (uint16_t t : wipetexture) ASSERT_EQ(t, 0x9234);
  // The "scrnwipe" group's 256 x 256 texture holds the picture, sent to the card.
  ASSERT_GE(wipestate.group, 0);
  const texgroup &g = texgroups.slots[size_t(wipestate.group)];
  ASSERT_NE(g.pagetexture, nullptr);
  EXPECT_EQ(g.pagewidth, 256);
  EXPECT_EQ(g.pageheight, 256);
  uint16_t texel = 0;
  // Samples row 200, column 100: texel 51300, at byte 102600 because a texel takes two bytes.
  memcpy(&texel, g.pagetexture->texels + 2 * (256 * 200 + 100), 2);
  EXPECT_EQ(texel, 0x9234);
  EXPECT_EQ(g.pagetexture->loaded, 1);
  EXPECT_EQ(wipestate.grab, nullptr);  // the grab window goes once the texture holds it
  EXPECT_EQ(wipestate.panel, 0);
  frame(10);
  for (int32_t i = 0; i < 60 && wipestate.panel != -1; i++) frame(10);
  EXPECT_EQ(wipestate.panel, -1);
  // On a Rage the group's texture is 5-6-5: only black texels change.
  israge = 1;
  fb565 = 1;
  // The card flags are set before the wipe and the groups are rebuilt, so that wipeinit creates
  // its group under the new flags. The group from SetUp was made without them.
  wipefree();
  texgroupsfree();
  texgroupsinit(1, 0);
  wipeinit();
  EXPECT_EQ(texgroupformat(wipestate.group), texformat565);
  fake->state().readanswers = {0x0000};
  wipegrab();
  for (uint16_t t : wipetexture) ASSERT_EQ(t, 1);
}

TEST_F(Wipes3d, TheFlashOpensTheWipeAndItsOverlay) {
  israge = 1;
  seedrandomnum(9);
  screenwipestart(wipe_flash);
  EXPECT_EQ(wipestate.panel, 0);
  EXPECT_NE(wipestate.flash, -1);
  const uint32_t c = wipestate.flashcolour;
  EXPECT_TRUE(c == 0xA00000u || c == 0xA0A0A0u || c == 0x0000A0u) << std::hex << c;
  // The lengths come from the two flash records, 325 and 375, so the overlay runs 50 ticks longer
  // than the wipe panel.
  EXPECT_EQ(int32_t{grpanels[0].closingmotion.duration}, 325);
  EXPECT_EQ(int32_t{grpanels[size_t(wipestate.flash)].closingmotion.duration}, 375);
  // The plain style needs a suitable card.
  for (int32_t i = 0; i < 80 && (wipestate.panel != -1 || wipestate.flash != -1); i++) frame(10);
  israge = 0;
  screenwipestart(wipe_plain);
  EXPECT_EQ(wipestate.panel, -1);
  // With every card flag clear the plain style was refused. This flag alone is enough to allow it.
  alphamod565 = 1;
  screenwipestart(wipe_plain);
  EXPECT_EQ(wipestate.panel, 0);
  EXPECT_EQ(wipestate.laststyle, 0);
}

TEST_F(Wipes3d, OnAVoodooTheFlashsSecondDiscGoesThroughTheIcesScratchGroup) {
  const int32_t scratch = texgroupcreate("scratch", 0x54C);
  // ice only borrows this local byte, so its pointer has to be cleared before the test returns.
  uint8_t shapes = 0;
  ice.scratchgroup = scratch;
  ice.scratchshapes = &shapes;
  isvoodoo = 1;
  alphamod1555 = 1;  // a card that blends the wipe
  screenwipestart(wipe_flash);
  ASSERT_NE(wipestate.flash, -1);
  fake->state().clearlog();
  // Zeroed so that the group found after the frame can only have been set by that frame.
  grlayer.pendinggroup = 0;
  frame(10);
  EXPECT_EQ(grlayer.pendinggroup, scratch);
  std::vector<std::string> additive;
  // rfind from position 0 is a prefix test, and the trailing space keeps out longer state numbers
  // that begin with 104.
  for (const std::string &c : fake->log({"setstate"}))
    if (c.rfind("setstate 104 ", 0) == 0) additive.push_back(c);
  // The state goes on once and off once within the frame. Left on, it would also apply to whatever
  // is drawn next.
  EXPECT_EQ(additive, (std::vector<std::string>{"setstate 104 1", "setstate 104 0"}));
  // The shared TearDown does not reset this flag, so the test does it.
  isvoodoo = 0;
  ice.scratchshapes = nullptr;
  ice.scratchgroup = 0;
}
