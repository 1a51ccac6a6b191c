// The Rage module's binding, detection, capability record, modes and frame
// buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "cindrafixture.h"

namespace cindratest {
namespace {

// One record is refilled by repeated calls, so this test changes the board between calls and
// checks which fields follow it and which keep an earlier loss.
TEST_F(Cindra, TheRecordIsRebuiltFromTheBoardOnEveryCall) {
  cif::boardsetup b;
  b.totalmemory = 4194304;
  cif::setboard(b);
  const driverabout *a = MORVEL_about();
  uint8_t id[4];
  // The identifier is compared byte by byte in memory order, so the test fixes how the word is
  // stored and not just its integer value.
  std::memcpy(id, &a->cardid, 4);
  EXPECT_EQ(id[0], 0x45);
  EXPECT_EQ(id[1], 0x47);
  EXPECT_EQ(id[2], 0x41);
  EXPECT_EQ(id[3], 0x52);
  EXPECT_EQ(a->flags, 0x0Eu);
  EXPECT_EQ(a->texminwidth, 1);
  EXPECT_EQ(a->texmaxwidth, 1024);
  EXPECT_EQ(a->texmaxheight, 1024);
  EXPECT_EQ(a->driverflag, 1);
  EXPECT_EQ(a->texturemaxformat, 10);
  // The index here is the texture format number. The list runs one place past texturemaxformat:
  // entry 10 is the last format and entry 11 holds the -1 that ends it.
  const int32_t formats[] = {0, 2, 1, 1, 1, 0, 1, 1, 0, 0, 1, -1};
  for (int32_t i = 0; i < 12; i++) EXPECT_EQ(a->textureformats[i], formats[i]) << i;
  EXPECT_EQ(a->palettemaxformat, 8);
  EXPECT_EQ(a->paletteformats[8], 1);
  EXPECT_EQ(a->modecount, 49);
  EXPECT_STREQ(a->cardname, "ATI Rage");
  EXPECT_EQ(a->cardkind, 3);
  EXPECT_EQ(a->texturememory, 4194304);
  EXPECT_EQ(a->capabilities, 2);
  // Counts come from how many whole frames fit in the 4,194,304 bytes set above. A 640 x 480 frame
  // at 16 bits takes 614,400 bytes, so six fit, yet both counts stop at 3. At 1024 x 768 the same
  // depth needs 1,572,864 bytes, so two fit, which gives 2 buffers and 1 depth buffer. Where a
  // single frame fits, no depth buffer is left.
  const struct {
    int32_t entry, width, bits, buffers, depthbuffers;
  } counts[] = {{1, 640, 16, 3, 3}, {10, 1024, 16, 2, 1}, {48, 1024, 32, 1, 0}, {12, 1280, 16, 1, 0},
                {13, 1600, 16, 1, 0}, {49, 1152, 32, 1, 0}};
  for (const auto &c : counts) {
    EXPECT_EQ(a->modes[c.entry].width, c.width) << c.entry;
    EXPECT_EQ(a->modes[c.entry].bitsperpixel, c.bits) << c.entry;
    EXPECT_EQ(a->modes[c.entry].buffers, c.buffers) << c.entry;
    EXPECT_EQ(a->modes[c.entry].depthbuffers, c.depthbuffers) << c.entry;
  }
  EXPECT_EQ(a->modes[1].format, TEXTURE_ARGB_1555);
  EXPECT_EQ(a->modes[14].format, TEXTURE_INDEX_8);
  EXPECT_EQ(cif::started(), 0);  // started and ended for the query
  // A board without the two index formats and clamping: the words go, and stay gone.
  b.caps1 = 0x2BB & ~0x30u;
  // With these capabilities gone cardkind drops from 3 to 2, while the cleared 0x30 bits take away
  // formats 1 and 2 and palette format 8.
  b.caps2 = 0;
  cif::setboard(b);
  a = MORVEL_about();
  EXPECT_EQ(a->textureformats[1], 0);
  EXPECT_EQ(a->textureformats[2], 0);
  EXPECT_EQ(a->paletteformats[8], 0);
  EXPECT_EQ(a->cardkind, 2);
  cif::setboard(cif::boardsetup{});
  a = MORVEL_about();
  // Format words are only ever cleared here, so the default board does not bring format 1 back.
  // The kind and the mode counts are worked out afresh and do recover.
  EXPECT_EQ(a->textureformats[1], 0);
  EXPECT_EQ(a->cardkind, 3);
  EXPECT_EQ(a->modes[1].buffers, 3);
}

// Two ways of having no usable library are covered: it loads but refuses to start, and it lacks an
// entry the module binds.
TEST_F(Cindra, BeforeAnyQueryTheCountsAreZero) {
  cif::faultswitches().initfails = true;
  const driverabout *a = MORVEL_about();
  EXPECT_EQ(a->modes[1].buffers, 0);
  // The depth count is one less than the frames that fit, so with no memory known it is -1 and not
  // 0. Code that reads it must allow for a negative number.
  EXPECT_EQ(a->modes[1].depthbuffers, -1);
  EXPECT_EQ(a->texturememory, 0);
  EXPECT_EQ(a->cardkind, 2);
  // Without the library nothing is started and no mode opens.
  reset();
  cif::faultswitches().initfails = false;
  // The reset above has to come first, so that the module binds again and meets the missing entry.
  // MORVEL_init still returns 1 in that state; the failure shows only when a mode is set.
  plat::setmissingentry("ATI3DCIF_RenderEnd_lib");
  EXPECT_EQ(MORVEL_about()->texturememory, 0);
  EXPECT_EQ(MORVEL_is(), 0);
  MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(&standalonehost));
  EXPECT_EQ(MORVEL_init(), 1);
  EXPECT_EQ(MORVEL_setvideomode(1, 2, 1), 0);
}

// The setting must reach three places: the mode list, the format given with a lock, and the draw
// format of the context.
TEST_F(Cindra, FiveSixFiveMakesTheSixteenBitModes565) {
  five6five("1");
  const driverabout *a = MORVEL_about();
  for (int32_t i = 1; i <= 13; i++) EXPECT_EQ(a->modes[i].format, TEXTURE_RGB_565) << i;
  // Entry 14 is an 8-bit indexed mode, so the setting must leave it alone.
  EXPECT_EQ(a->modes[14].format, TEXTURE_INDEX_8);
  started(1, 2, 0, 1);
  lockrecord *r = MORVEL_lockwindow();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->format, TEXTURE_RGB_565);
  MORVEL_unlockwindow(r);
  // Draw format 4 goes with 5:6:5; the default 1:5:5:5 mode is expected to give 3 in the switch
  // test below.
  EXPECT_EQ(cif::state(context(), cif::st_drawformat), 4u);
  reset();
  // Only the value 1 has been seen to turn the setting on; 2 is a number other than zero and still
  // leaves 1:5:5:5.
  five6five("2");
  EXPECT_EQ(MORVEL_about()->modes[1].format, TEXTURE_ARGB_1555);
}

TEST_F(Cindra, SuitabilityFromTheVariableOrTheCapabilities) {
  cif::setcalllog(true);
  // A value in the variable is returned as it stands, so 150 is not cut to 100, and text that is
  // no number counts as 0.
  const std::pair<const char *, int32_t> variable[] = {{"0", 0}, {"150", 150}, {"abc", 0}};
  for (const auto &[value, is] : variable) {
    setenv("RAGE_IS", value, 1);
    EXPECT_EQ(MORVEL_is(), is) << value;
  }
  // An empty log shows that the variable is looked at before the library, which is not called at
  // all when the variable is set.
  EXPECT_TRUE(cif::calllog().empty());
  unsetenv("RAGE_IS");
  // Losing bit 0x01 of caps1 or bit 0x02 of caps2 costs 5 points, from 100 to 95. With no
  // capabilities the score is 65, and having bit 0x200 alone does not raise it.
  const struct {
    uint32_t caps1, caps2;
    int32_t is;
  } cases[] = {{0x2BB, 0x0A, 100}, {0, 0, 65}, {0x2BB & ~0x01u, 0x0A, 95}, {0x2BB, 0x08, 95}, {0x200, 0, 65}};
  for (const auto &c : cases) {
    cif::setboard({8u << 20, c.caps1, c.caps2});
    EXPECT_EQ(MORVEL_is(), c.is) << c.caps1 << " " << c.caps2;
    EXPECT_EQ(cif::started(), 0);
  }
  cif::faultswitches().infofails = true;
  // A failed query scores 0, well below the 65 of a board that answers but offers nothing.
  EXPECT_EQ(MORVEL_is(), 0);
  EXPECT_EQ(MORVEL_selectdisplay(0), 1);
  EXPECT_EQ(MORVEL_selectdisplay(1), 0);
}

TEST_F(Cindra, ASwitchBuildsTheChainTheContextAndTheDepthBuffer) {
  MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(&standalonehost));
  ASSERT_EQ(MORVEL_init(), 1);
  cif::setcalllog(true);
  ASSERT_EQ(MORVEL_setvideomode(1, 3, 1), 1);
  std::vector<std::string> states;
  // The prefix "ContextSetState(" is 16 characters long, so the text from there to the comma is
  // the state's number.
  for (const std::string &l : logged())
    if (l.rfind("ContextSetState(", 0) == 0) states.push_back(l.substr(16, l.find(',') - 16));
  // Order and repeats both count in this comparison: states 19 and 20 are written once among the
  // first values and again near the end.
  const std::vector<std::string> expected = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8", "9", "10", "11",
                                             "12", "17", "18", "19", "20", "30", "15", "21", "22", "20", "19", "13", "14"};
  EXPECT_EQ(states, expected);
  cif::handle c = context();
  ASSERT_NE(c, 0u);
  EXPECT_EQ(cif::state(c, cif::st_drawformat), 3u);
  EXPECT_EQ(cif::state(c, cif::st_depthmode), 2u);
  EXPECT_EQ(cif::state(c, cif::st_depthcompare), 2u);
  // Pitches are given to the context in pixels, not bytes: 640 for the depth buffer here, and half
  // the byte pitch of a 16-bit lock further down.
  EXPECT_EQ(cif::state(c, cif::st_depthpitch), 640u);
  EXPECT_TRUE(cif::rendering());
  // The depth buffer filled with the farthest depth.
  ASSERT_EQ(MORVEL_window(3), 1);
  // Reads follow the buffer chosen last, so after window 3 this looks at depth values and not at
  // colours.
  EXPECT_EQ(pixel(5, 5), 0xFFFF);
  // Two back buffers, both slots the first: the draw address follows the flip.
  ASSERT_EQ(MORVEL_window(2), 1);
  uintptr_t before = cif::statepointer(c, cif::st_drawaddress);
  lockrecord *r = MORVEL_lockwindow();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(r->pixels), before);
  EXPECT_EQ(cif::state(c, cif::st_drawpitch), static_cast<uint32_t>(r->pitch / 2));
  EXPECT_EQ(lockdepth(), 1);
  // Rendering has to end before the host may touch the pixels, and the unlock starts it again
  // along with giving back the host's lock.
  EXPECT_FALSE(cif::rendering());
  EXPECT_EQ(MORVEL_unlockwindow(r), 1);
  EXPECT_EQ(lockdepth(), 0);
  EXPECT_TRUE(cif::rendering());
  MORVEL_pageflip();
  EXPECT_EQ(cif::statepointer(c, cif::st_drawaddress), before);  // kept until the buffer is chosen again
  ASSERT_EQ(MORVEL_window(2), 1);
  EXPECT_NE(cif::statepointer(c, cif::st_drawaddress), before);
  EXPECT_EQ(MORVEL_window(4), 0);
  EXPECT_EQ(MORVEL_window(0), 0);
  // The two refused buffer numbers must not leave rendering stopped, or later draws would be lost.
  EXPECT_TRUE(cif::rendering());
  // Restore lets everything go.
  EXPECT_EQ(MORVEL_restore(), 1);
  EXPECT_EQ(cif::livecontexts(), 0);
  EXPECT_EQ(cif::started(), 0);
  EXPECT_EQ(dd::liveobjects(), 0);
}

TEST_F(Cindra, FailedSwitchesReportZero) {
  MORVEL_setstate(state_hostservices, reinterpret_cast<intptr_t>(&standalonehost));
  ASSERT_EQ(MORVEL_init(), 1);
  // Mode entries run from 1 to 49, so 0 and 50 are the nearest numbers on either side that must be
  // refused.
  EXPECT_EQ(MORVEL_setvideomode(0, 2, 1), 0);
  EXPECT_EQ(MORVEL_setvideomode(50, 2, 1), 0);
  cif::faultswitches().contextfails = true;
  EXPECT_EQ(MORVEL_setvideomode(1, 2, 1), 0);
  cif::faultswitches().contextfails = false;
  // Without the depth capability no depth buffer is made.
  cif::setboard({8u << 20, 0x2BB & ~0x08u, 0x0A});
  ASSERT_EQ(MORVEL_setvideomode(1, 2, 1), 1);
  // Choosing the depth buffer succeeds even though there is none; it is the lock that then returns
  // null, so callers must check the lock and not this result.
  EXPECT_EQ(MORVEL_window(3), 1);
  EXPECT_EQ(MORVEL_lockwindow(), nullptr);
  EXPECT_EQ(MORVEL_setstate(state_depthbuffer, 1), 0);
  // One live context after a failed and a good switch shows that the failed one left none behind.
  EXPECT_EQ(cif::livecontexts(), 1);
}

TEST_F(Cindra, ClearsClipsCopiesAndDrawsOnlyWhileRendering) {
  started();
  MORVEL_window(2);
  MORVEL_setstate(state_clearcolour, 0xFF808080);
  ASSERT_EQ(MORVEL_clearwindow(), 1);
  // In 1:5:5:5 the grey 0x80 becomes 16 in each channel: 16 x 1024 + 16 x 32 + 16 = 0x4210. The
  // top bit stays 0 although the colour's alpha is 0xFF, which is also why white reads as 0x7FFF.
  EXPECT_EQ(pixel(0, 0), 0x4210);
  EXPECT_EQ(pixel(639, 479), 0x4210);
  ASSERT_EQ(MORVEL_clip(10, 10, 20, 20), 1);
  MORVEL_setstate(state_clearcolour, 0xFFFFFFFF);
  MORVEL_clearwindow();
  EXPECT_EQ(pixel(15, 15), 0x7FFF);
  // The last two clip arguments are a corner and not a size: with a width of 20 the rectangle
  // would reach x = 30 and this pixel would be white.
  EXPECT_EQ(pixel(25, 15), 0x4210);
  // Copies: written and read back, clipped to the surface; empty ones do nothing.
  uint16_t in[4] = {1, 2, 3, 4}, out[4] = {};
  EXPECT_EQ(MORVEL_writerect(100, 100, 2, 2, in), 1);
  EXPECT_EQ(MORVEL_readrect(100, 100, 2, 2, out), 1);
  EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);
  EXPECT_EQ(MORVEL_readrect(639, 479, 2, 2, out), 1);
  // Just one pixel of this 2 x 2 read lies on the surface. It still has the first clear's grey,
  // because the clip kept the white one away from it.
  EXPECT_EQ(out[0], 0x4210);
  EXPECT_EQ(MORVEL_readrect(0, 0, 0, 5, out), 1);
  // While the host holds the lock nothing is drawn.
  lockrecord *r = MORVEL_lockwindow();
  ASSERT_NE(r, nullptr);
  screenvertex a = sv(0, 0), b = sv(100, 0), c = sv(100, 100);
  logged();
  MORVEL_drawtri(&a, &b, &c);
  std::vector<std::string> log = logged();
  // The draw routine does not hold the call back itself: it reaches the library, which logs it as
  // made outside rendering.
  EXPECT_NE(std::find(log.begin(), log.end(), "notrendering(RenderPrimList)"), log.end());
  MORVEL_unlockwindow(r);
  // A board without the scissor keeps clearing the whole mode.
  reset();
  cif::setboard({8u << 20, 0x2BB & ~0x200u, 0x0A});
  started();
  EXPECT_EQ(MORVEL_clip(10, 10, 20, 20), 0);
  MORVEL_setstate(state_clearcolour, 0xFFFFFFFF);
  MORVEL_clearwindow();
  // This pixel lies far outside the rectangle asked for, so white here proves that the refused
  // clip left no limit behind.
  EXPECT_EQ(pixel(300, 300), 0x7FFF);
  EXPECT_EQ(MORVEL_sync(0), 0);
  EXPECT_EQ(MORVEL_sync(2), 0);
  EXPECT_TRUE(cif::rendering());
}

}  // namespace
}  // namespace cindratest
