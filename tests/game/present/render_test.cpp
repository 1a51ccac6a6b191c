// The renderer start through the fake driver (its states, probes and card
// flags from scripted read-backs), the probe pixel tests, the resolutions and
// their availability, the texture pool tables, the fog table and the stack
// of depth modes.
#include "present/render.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "data/config.h"
#include "dtexture.h"
#include "fakedriverhost.h"
#include "morveldll.h"
#include "present/params.h"
#include "present/scene.h"

namespace {

// The fake driver bound, its front buffer lockable in a chosen pixel format.
struct renderfixture {
  fakedriverhold fake;
  // Pixels the driver locks as its front buffer. The fake state keeps a raw pointer to them, so
  // the vector must keep its size while the fixture lives.
  std::vector<uint16_t> front = std::vector<uint16_t>(640 * 480);
  // Serves after the constructor just as a sign that the variable was set. The text itself is
  // copied to keptvalue, because unsetenv and setenv may invalidate what getenv returned.
  const char *keptenv = nullptr;
  std::string keptvalue;
  explicit renderfixture(int32_t frontformat = TEXTURE_RGB_565) {
    EXPECT_EQ(MORVEL_opendll("fakedrv"), 1);
    // A row is 1280 bytes: 640 pixels of 2 bytes each.
    fake.state().buffers[1] = fakebuffer{front.data(), 1280, frontformat, 640, 480};
    if (const char *env = std::getenv("MORVEL_DRIVERNAME"); env != nullptr) {
      keptenv = env;
      keptvalue = env;
    }
    // A name in the environment would win over the one a test puts in its setup, so it is removed
    // for the test's duration.
    unsetenv("MORVEL_DRIVERNAME");
    // Drops the calls made while opening the driver, so the logs the tests compare start empty.
    fake.state().clearlog();
  }
  ~renderfixture() {
    if (keptenv != nullptr) setenv("MORVEL_DRIVERNAME", keptvalue.c_str(), 1);
    dtexclose();
    renderabout = nullptr;
    renderrestart();
    // These flags are globals that a started renderer changes. Without the reset, a test that
    // never calls startrenderer would depend on the one run before it.
    isvoodoo = israge = 0;
    hasgouraud = 1;
    endfakedrivertest();
  }
  std::vector<std::string> log(const std::vector<std::string> &names) { return fake.log(names); }
};

enginesetup namedsetup(const char *name, int32_t resolution = 0) {
  enginesetup setup = scenedefaults();
  // snprintf cuts a long name to the field and still ends it with a zero.
  std::snprintf(setup.drivername.data(), setup.drivername.size(), "%s", name);
  setup.resolution = resolution;
  return setup;
}

}  // namespace

TEST(RendererStart, StatesInOrderThenProbesThenColours) {
  renderfixture r;
  enginesetup setup = namedsetup("fake");
  startrenderer(setup);
  const std::vector<std::string> states = r.log({"setstate"});
  // Guards the range below: taking seven entries from a shorter log would run past its end.
  ASSERT_GE(states.size(), 7u);
  const std::vector<std::string> first(states.begin(), states.begin() + 7);
  EXPECT_EQ(first, (std::vector<std::string>{"setstate 103 0", "setstate 4 1", "setstate 7 1", "setstate 12 0",
                                              "setstate 302 0", "setstate 13 1", "setstate 10 2"}));
  // The two colours are checked from the back, since the probes send a varying number of states in
  // between. The cast goes through intptr_t, so with 64-bit pointers 0xFF202020 is written as the
  // positive 4280295456.
  EXPECT_EQ(states[states.size() - 2], "setstate 3 " + std::to_string(intptr_t(0xFF202020u)));
  EXPECT_EQ(states.back(), "setstate 15 " + std::to_string(intptr_t(0xFFB0B0E0u)));
  // The additive blend the last probe turned on stays.
  EXPECT_EQ(r.fake.state().states[state_blend], 1);
  // Gouraud at (99, 99), the two alpha probes and the additive one at (50, 10).
  EXPECT_EQ(r.log({"readrect"}), (std::vector<std::string>{"readrect 99 99 1 1", "readrect 50 10 1 1",
                                                            "readrect 50 10 1 1", "readrect 50 10 1 1"}));
  EXPECT_EQ(renderabout, MORVEL_about());
  EXPECT_STREQ(drivertext(), "FAKE");
  // The start also writes the upper-case name back into the caller's setup.
  EXPECT_STREQ(setup.drivername.data(), "FAKE");
  // Resolution 0 keeps the mode the start-up opened.
  EXPECT_EQ(r.log({"setvideomode"}), std::vector<std::string>{});
}

// Each case sits in its own block, so the first fixture is torn down before the second opens the
// driver again.
TEST(RendererStart, ResolutionsPickTheDriversModeOrKeepIt) {
  {
    renderfixture r;
    enginesetup setup = namedsetup("fake", 1);
    startrenderer(setup);
    EXPECT_EQ(r.log({"setvideomode"}), std::vector<std::string>{"setvideomode " + std::to_string(findvideomode(1)) + " 2 1"});
  }
  {
    renderfixture r;
    // With its 1600 wide modes turned to 32 bits, resolution 4 has no match. findvideomode then
    // gives -1, and the start goes on without setting a mode.
    for (drivermode &m : r.fake.state().modes)
      if (m.width == 1600) m.bitsperpixel = 32;
    enginesetup setup = namedsetup("fake", 4);
    EXPECT_EQ(findvideomode(4), -1);
    startrenderer(setup);
    EXPECT_EQ(r.log({"setvideomode"}), std::vector<std::string>{});
  }
}

// The prefix is compared with case, before the name is made upper case: "Voodoo2" sets no flag
// although its text reads the same as that of "voodoo2". "rag" is one letter short of a match.
TEST(RendererStart, CardFlagsFromTheNamesPrefix) {
  struct row {
    const char *name;
    int32_t voodoo, rage;
    const char *text;
  };
  const row rows[] = {{"voodoo2", 1, 0, "VOODOO2"}, {"Voodoo2", 0, 0, "VOODOO2"}, {"rageproturbo", 0, 1, "RAGEPROTURBO"},
                      {"rag", 0, 0, "RAG"},         {"d3d-5.x", 0, 0, "D3D-5.X"}};
  for (const row &c : rows) {
    renderfixture r;
    enginesetup setup = namedsetup(c.name);
    startrenderer(setup);
    EXPECT_EQ(isvoodoo, c.voodoo) << c.name;
    EXPECT_EQ(israge, c.rage) << c.name;
    EXPECT_STREQ(drivertext(), c.text) << c.name;
  }
}

TEST(RendererStart, TheEnvironmentNameWinsAndIsCutAtTheField) {
  renderfixture r;
  // Set after the fixture is built, because its constructor clears the variable.
  setenv("MORVEL_DRIVERNAME", "voodoo-with-a-very-long-name", 1);
  enginesetup setup = namedsetup("rage");
  startrenderer(setup);
  // The destructor puts back an earlier value but doesn't remove a new one, so the test removes
  // its own.
  unsetenv("MORVEL_DRIVERNAME");
  EXPECT_EQ(isvoodoo, 1);
  EXPECT_EQ(israge, 0);
  // Fifteen characters remain of the longer name.
  EXPECT_STREQ(drivertext(), "VOODOO-WITH-A-V");
}

TEST(RendererStart, ScriptedReadBacksSetTheProbeFlags) {
  struct row {
    int32_t frontformat;
    std::vector<uint16_t> answers;  // gouraud, alpha 1555, alpha 565, additive
    int32_t gouraud, a1555, a565, additive, is565;
  };
  const row rows[] = {
      // Pure blue in 5-6-5 and 5-5-5; the alpha texels gone; the additive texel seen.
      {TEXTURE_RGB_565, {0x0015, 0x8000, 0x0000, 0x0001}, 1, 1, 1, 1, 1},
      {TEXTURE_ARGB_1555, {0x0015, 0x0000, 0x7FFF, 0x8000}, 1, 1, 0, 0, 0},
      // Green 0x1F in 5-6-5 is 124: far beyond the 64 allowed.
      {TEXTURE_RGB_565, {0x03F5, 0x7FFF, 0x8001, 0x0000}, 0, 0, 0, 0, 1},
      // The same pixel read as 5-5-5 has red 0 and green 248.
      {TEXTURE_ARGB_1555, {0x03F5, 0x0000, 0x0000, 0x0000}, 0, 1, 1, 0, 0},
  };
  for (const row &c : rows) {
    renderfixture r(c.frontformat);
    // Each probe's readrect takes the next answer, so the order in a row must be the order in
    // which the probes run.
    r.fake.state().readanswers.assign(c.answers.begin(), c.answers.end());
    enginesetup setup = namedsetup("fake");
    startrenderer(setup);
    EXPECT_EQ(hasgouraud, c.gouraud);
    EXPECT_EQ(alphamod1555, c.a1555);
    EXPECT_EQ(alphamod565, c.a565);
    EXPECT_EQ(hasadditive, c.additive);
    // This flag follows the format of the locked front buffer, not the pixels read.
    EXPECT_EQ(fb565, c.is565);
    // An empty queue shows that all four probes read their pixel.
    EXPECT_TRUE(r.fake.state().readanswers.empty());
  }
}

TEST(RendererStart, AMissingFormatIsNotProbed) {
  renderfixture r;
  r.fake.state().textureformats = {0, 0, 1, 0, 0, -1};
  r.fake.state().about.textureformats = r.fake.state().textureformats.data();
  r.fake.state().about.texturemaxformat = 4;
  // Two answers are enough: gouraud takes the first and the additive probe the second. The alpha
  // probes are skipped without a read and leave their flags at 0.
  r.fake.state().readanswers = {0x0015, 0x0001};
  enginesetup setup = namedsetup("fake");
  startrenderer(setup);
  EXPECT_EQ(alphamod1555, 0);
  EXPECT_EQ(alphamod565, 0);
  EXPECT_EQ(hasadditive, 1);
  EXPECT_EQ(r.log({"readrect"}).size(), 2u);
}

TEST(ProbePixels, GouraudToleranceAtItsEdges) {
  struct row {
    uint16_t pixel;
    int32_t is565, passes;
  };
  // Blue 0xAA - 21 * 8 = 2 off; red 8 * 7 = 56 more is 58; 64 is the limit.
  const row rows[] = {{0x0015, 1, 1}, {0x3815, 1, 1}, {0x4015, 1, 0}, {0x0000, 1, 0},
                      {0x1C15, 0, 1}, {0x2015, 0, 0}, {0x00F5, 0, 1}, {0x0015, 0, 1}};
  // In 5-5-5, 0x1C15 has red 7 and blue 21, so it is 56 + 2 = 58 off and passes. 0x2015 has red 8,
  // which makes 64 + 2 = 66 and fails.
  for (const row &c : rows) EXPECT_EQ(gouraudpixelpasses(c.pixel, c.is565), c.passes) << std::hex << c.pixel;
  // The top bit doesn't count as colour in these two tests: 0x8000 passes as black for alpha and
  // fails for additive, which needs something to show.
  EXPECT_EQ(alphapixelpasses(0x8000), 1);
  EXPECT_EQ(alphapixelpasses(0x0001), 0);
  EXPECT_EQ(additivepixelpasses(0x8000), 0);
  EXPECT_EQ(additivepixelpasses(0x4000), 1);
}

TEST(Resolutions, TableAndAvailability) {
  const int32_t sizes[resolutioncount][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
  for (int32_t n = 0; n < resolutioncount; n++) {
    EXPECT_EQ(modewidth(n), sizes[n][0]);
    EXPECT_EQ(modeheight(n), sizes[n][1]);
  }
  // An index past the table gives 0.
  EXPECT_EQ(modewidth(5), 0);
  {
    renderfixture r;
    // The fake's modes fit three buffers beside a depth buffer: all offered.
    for (int32_t n = 0; n < resolutioncount; n++) EXPECT_EQ(modeavailable(n), 1) << n;
    for (drivermode &m : r.fake.state().modes)
      if (m.width == 1024) m.depthbuffers = 2;
    EXPECT_EQ(modeavailable(2), 0);
    // The Voodoo2 card id lifts the refusal of 1024 x 768 with two depth buffers. It doesn't help
    // 1280 x 1024 with one, checked below while the id is still set.
    r.fake.state().about.cardid = MORVEL_CARD_VOODOO2;
    EXPECT_EQ(modeavailable(2), 1);
    for (drivermode &m : r.fake.state().modes)
      if (m.width == 1280) m.depthbuffers = 1;
    EXPECT_EQ(modeavailable(3), 0);
    // The two cards the settings name refuse everything but the first.
    voodoorushcard = 1;
    EXPECT_EQ(modeavailable(0), 1);
    EXPECT_EQ(modeavailable(1), 0);
    // The fixture doesn't restore the two card settings, so each is cleared here before the next
    // check.
    voodoorushcard = 0;
    permedia2card = 1;
    EXPECT_EQ(modeavailable(4), 0);
    permedia2card = 0;
  }
  // Without a module the larger resolutions are never offered.
  EXPECT_EQ(modeavailable(0), 1);
  for (int32_t n = 2; n < resolutioncount; n++) EXPECT_EQ(modeavailable(n), 0) << n;
}

TEST(ArenaFog, TableValuesAndTheStatesSent) {
  // The argument scales the table: entry 63 is 120 at 100 and 60 at 50, and entry 46 goes from 4
  // to 2.
  const std::array<uint8_t, 64> full = fogtable(100), half = fogtable(50);
  for (int32_t i = 0; i <= 45; i++) EXPECT_EQ(full[size_t(i)], 0) << i;
  EXPECT_EQ(full[46], 4);
  EXPECT_EQ(full[63], 120);
  EXPECT_EQ(half[46], 2);
  EXPECT_EQ(half[63], 60);
  renderfixture r;
  setarenafog(100);
  // Without the voodoo flag the call sends nothing to the driver.
  EXPECT_EQ(r.log({"setstate"}), std::vector<std::string>{});
  isvoodoo = 1;
  setarenafog(100);
  std::vector<std::string> states = r.log({"setstate"});
  ASSERT_EQ(states.size(), 2u);
  // The value sent is the table's address, which differs from run to run, so just the state number
  // is compared.
  EXPECT_EQ(states[0].rfind("setstate 105 ", 0), 0u);
  EXPECT_EQ(states[1], "setstate 21 1");
  // The driver keeps the pointer, not a copy, so the table must outlive the setarenafog call that
  // sent it.
  const auto *table = reinterpret_cast<const uint8_t *>(r.fake.state().states[state_fogtable]);
  EXPECT_EQ(table[63], 120);
  r.fake.state().clearlog();
  setarenafog(0);
  // Strength 0 switches the fog off without sending a table.
  EXPECT_EQ(r.log({"setstate"}), std::vector<std::string>{"setstate 21 0"});
}

TEST(TexturePools, TheCardsTableIsSetAndCleared) {
  renderfixture r;
  enginesetup setup = namedsetup("rage128");
  startrenderer(setup);
  // The pool table is picked by card, so the values below hold just when the name's prefix has set
  // this flag.
  ASSERT_EQ(israge, 1);
  // The Rage table's first row: 256 x 256 at 5-6-5, 7 and 8 textures.
  settexturepools();
  const int32_t type = dtexfindtype(256, dtexchooseformat(TEXTURE_RGB_565), 0);
  ASSERT_GE(type, 0);
  EXPECT_EQ(dtexgettype(type).values[0], 6);
  EXPECT_EQ(dtexgettype(type).values[1], 1);
  // Clearing zeroes the values but keeps the type itself, so the index found above can still be
  // read.
  cleartexturepools();
  EXPECT_EQ(dtexgettype(type).values[0], 0);
  EXPECT_EQ(dtexgettype(type).values[1], 0);
}

TEST(DepthModes, PushAndPopSendTheModeAndGuardTheEnds) {
  renderfixture r;
  // The stack is global, so the test first brings it to a known base: one entry, mode 0.
  depthstackindex = 0;
  depthstack[0] = 0;
  pushdepthmode(1);
  pushdepthmode(0);
  // A pop sends the mode it uncovers: the first returns to 1, the second to the base 0.
  popdepthmode();
  popdepthmode();
  EXPECT_EQ(depthstackindex, 0);
  EXPECT_EQ(r.log({"setstate"}),
            (std::vector<std::string>{"setstate 4 1", "setstate 4 0", "setstate 4 1", "setstate 4 0"}));
  // The base entry can't be popped. The fatal error comes with the index still at 0.
  EXPECT_EQ(expectfatal([] { popdepthmode(); }).message, "Z stack underflow");
  EXPECT_EQ(depthstackindex, 0);
  // Starts at 1 because the base already fills one entry, so depthstacksize - 1 pushes fill the
  // stack exactly.
  for (int32_t i = 1; i < depthstacksize; i++) pushdepthmode(1);
  EXPECT_EQ(depthstackindex, depthstacksize - 1);
  EXPECT_EQ(expectfatal([] { pushdepthmode(1); }).message, "Z stack overflow");
  EXPECT_EQ(depthstackindex, depthstacksize - 1);
}
