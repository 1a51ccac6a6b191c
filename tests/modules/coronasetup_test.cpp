// The Voodoo2 module's binding, detection, capability record, modes and
// frame buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "coronafixture.h"

namespace coronatest {
namespace {

// The record is filled on the first MORVEL_about and then kept, so both halves of the board have
// to be shaped before that call.
TEST_F(Corona, TheRecordIsFilledOnceFromTheBoard) {
  g2::boardsetup b = g2::board();
  b.texminaddress = 4;
  // 4u << 20 is 4194304, the texture memory expected below. Maximum less minimum would give
  // 4194300 and fail the check.
  b.texmaxaddress = 4u << 20;
  g2::setboard(b);
  gl::boardsetup s;
  // Three entries share resolution 7, so mode 1 has to be put together from several lines of the
  // list, while 8 and 12 have one line each and land in modes 2 and 13.
  s.resolutions = {{7, 0, 3, 0}, {7, 0, 2, 1}, {7, 1, 2, 0}, {8, 0, 2, 0}, {12, 0, 2, 0}};
  gl::setboard(s);
  const driverabout *a = MORVEL_about();
  uint8_t id[4];
  // Copying to bytes fixes the order of the identifier in memory, not just its value as an
  // integer.
  std::memcpy(id, &a->cardid, 4);
  EXPECT_EQ(id[0], 0x32);
  EXPECT_EQ(id[1], 0x46);
  EXPECT_EQ(id[2], 0x44);
  EXPECT_EQ(id[3], 0x33);
  EXPECT_EQ(a->size, 128u);
  EXPECT_EQ(a->version, 104u);
  EXPECT_EQ(a->flags, 0x0Eu);
  EXPECT_EQ(a->texminwidth, 1);
  EXPECT_EQ(a->texmaxwidth, 256);
  EXPECT_EQ(a->texminheight, 1);
  EXPECT_EQ(a->texmaxheight, 256);
  EXPECT_EQ(a->driverflag, 1);
  EXPECT_EQ(a->texturemaxformat, 9);
  // The -1 at index 10 closes the list one past texturemaxformat, which is 9. The palette list
  // below is closed the same way at index 5.
  const int32_t formats[] = {0, 0, 1, 1, 1, 0, 0, 1, 1, 1, -1};
  for (int32_t i = 0; i < 11; i++) EXPECT_EQ(a->textureformats[i], formats[i]) << i;
  const int32_t palettes[] = {0, 0, 0, 0, 5, -1};
  for (int32_t i = 0; i < 6; i++) EXPECT_EQ(a->paletteformats[i], palettes[i]) << i;
  EXPECT_EQ(a->modecount, 16);
  EXPECT_STREQ(a->cardname, "3Dfx Voodoo 2");
  EXPECT_EQ(a->cardkind, 2);
  EXPECT_EQ(a->texturememory, 4194304);
  EXPECT_EQ(a->capabilities, 1);
  // Counts from the list: the most colour buffers without and with an
  // auxiliary buffer; available entries the board does not list get 0.
  EXPECT_EQ(a->modes[1].buffers, 3);
  // The 3 above comes from {7, 0, 3, 0} and this 2 from {7, 0, 2, 1}. The entry {7, 1, 2, 0} also
  // lacks an auxiliary buffer, but its 2 must not lower the 3.
  EXPECT_EQ(a->modes[1].depthbuffers, 2);
  EXPECT_EQ(a->modes[2].buffers, 2);
  EXPECT_EQ(a->modes[2].depthbuffers, 0);
  EXPECT_EQ(a->modes[13].buffers, 2);
  EXPECT_EQ(a->modes[6].buffers, 0);
  EXPECT_EQ(a->modes[3].buffers, 0);
  // The pixel format is filled in for all 16 modes, including those whose buffer count is 0.
  for (int32_t i = 0; i < 16; i++) {
    EXPECT_EQ(a->modes[i].bitsperpixel, 16) << i;
    EXPECT_EQ(a->modes[i].format, TEXTURE_RGB_565) << i;
  }
  // The probe left the board as it found it.
  EXPECT_FALSE(g2::initialised());
  // The one open module is the driver that SetUp loaded, so the probe has closed the board's
  // library again.
  EXPECT_EQ(plat::openmodules(), 1);
  // Filled once: a changed board is not seen again.
  s.hardware = "Voodoo Rush";
  gl::setboard(s);
  // A fresh fill would answer 1 for this hardware string, so the 2 can only come from the kept
  // record.
  EXPECT_EQ(MORVEL_about()->cardkind, 2);
}

TEST_F(Corona, TheKindComesFromTheHardwareString) {
  const struct {
    const char *hardware;
    int32_t kind;
  } cases[] = {{"Voodoo Graphics", 0}, {"Voodoo Rush", 1}, {"Voodoo2", 2}, {"Voodoo Banshee", 3}, {"Other", 0}};
  for (const auto &c : cases) {
    // Without the reset each later case would read the record filled for the first one and see
    // kind 0. The unknown string "Other" falls back to 0, the same kind as "Voodoo Graphics".
    reset();
    gl::boardsetup s;
    s.hardware = c.hardware;
    gl::setboard(s);
    EXPECT_EQ(MORVEL_about()->cardkind, c.kind) << c.hardware;
  }
}

// The variable takes precedence and its number is returned as it stands; the version and the board
// count matter only once it is unset.
TEST_F(Corona, SuitabilityFromTheVariableOrTheVersion) {
  g2::setcalllog(true);
  setenv("VOODOO2_IS", "0", 1);
  EXPECT_EQ(MORVEL_is(), 0);
  setenv("VOODOO2_IS", "50", 1);
  EXPECT_EQ(MORVEL_is(), 50);
  EXPECT_TRUE(logged().empty());  // the board untouched
  unsetenv("VOODOO2_IS");
  const struct {
    const char *version;
    int32_t boards;
    int32_t is;
  } cases[] = {{"3.00", 1, 100}, {" 3.00", 1, 100}, {"3.01", 1, 95}, {"2.60", 1, 0}, {"3.00", 0, 0}};
  // There is no reset between the cases, yet the answers differ, so unlike the record the
  // suitability is worked out again from the current board. A leading blank in the version is
  // skipped, 3.01 drops to 95, and a matching version counts for nothing when there are no boards.
  for (const auto &c : cases) {
    gl::boardsetup s;
    s.version = c.version;
    gl::setboard(s);
    g2::boardsetup b = g2::board();
    b.count = c.boards;
    g2::setboard(b);
    EXPECT_EQ(MORVEL_is(), c.is) << c.version << " " << c.boards;
    // Asking must not leave the library initialised, whatever the answer was.
    EXPECT_FALSE(g2::initialised());
  }
}

TEST_F(Corona, InitCountsTheBoardsOnceAndRestoreShutsDown) {
  g2::boardsetup b = g2::board();
  b.count = 2;
  g2::setboard(b);
  EXPECT_EQ(connect(), 2);
  EXPECT_TRUE(g2::initialised());
  // A second init while the first still holds answers 0, not the board count.
  EXPECT_EQ(MORVEL_init(), 0);
  // Boards are numbered from 0, so with two of them 1 is the last that can be selected.
  EXPECT_EQ(MORVEL_selectdisplay(1), 1);
  EXPECT_EQ(g2::selectedboard(), 1);
  // A board at or above the count is not selected and not reported as done.
  EXPECT_EQ(MORVEL_selectdisplay(2), 0);
  EXPECT_EQ(g2::selectedboard(), 1);
  // The empty entry scripts a failed query. Display 0 would be valid, but without a readable count
  // it is refused.
  gl::scriptget(gl::GR_NUM_BOARDS, {{}});
  EXPECT_EQ(MORVEL_selectdisplay(0), 0);
  EXPECT_EQ(MORVEL_restore(), 1);
  EXPECT_FALSE(g2::initialised());
  // Restoring twice is allowed: the second call finds nothing to shut down and still answers 1.
  EXPECT_EQ(MORVEL_restore(), 1);
  EXPECT_EQ(plat::openmodules(), 1);  // the module itself; the library was let go
}

TEST_F(Corona, AMissingCallRefusesTheBinding) {
  plat::setmissingentry("grFogTable");
  // The reset comes after the fault is set, so that the next binding starts afresh and meets the
  // missing entry.
  reset();
  const driverabout *a = MORVEL_about();
  // The caller still gets a record that names the card; the memory size left at 0 shows that no
  // board was read.
  EXPECT_EQ(a->cardid, MORVEL_CARD_VOODOO2);
  EXPECT_EQ(a->texturememory, 0);
  EXPECT_EQ(MORVEL_is(), 0);
  // connect hands over the host services before init, so the 0 is due to the refused binding and
  // not to an absent host.
  EXPECT_EQ(connect(), 0);
  EXPECT_FALSE(g2::initialised());
  // Nothing reaches the board without it.
  EXPECT_EQ(MORVEL_setvideomode(1, 2, 1), 0);
  EXPECT_EQ(MORVEL_setstate(state_culling, 1), 0);
  EXPECT_EQ(MORVEL_lockwindow(), nullptr);
}

TEST_F(Corona, AModeOpensTheWindowWithTheLayoutAndTheDefaults) {
  gl::boardsetup s;
  // Depth is offered only with two colour buffers, so a request for three with depth cannot be met
  // in full. The module keeps the three buffers and gives up depth.
  s.resolutions = {{7, 0, 3, 0}, {7, 0, 2, 1}};
  gl::setboard(s);
  ASSERT_EQ(connect(), 1);
  g2::setcalllog(true);
  // Three buffers with depth on an entry whose depth word is 2: no depth buffer.
  ASSERT_EQ(MORVEL_setvideomode(1, 3, 1), 1);
  EXPECT_TRUE(g2::windowopen());
  EXPECT_EQ(g2::colourbuffers(), 3);
  EXPECT_FALSE(g2::hasdepthbuffer());
  // The offsets follow screenvertex: x and y at 0, z at 8, rhw at 12, colour at 16, u and v at 24.
  // The word at 20, which sv sets to 0, is not in the list.
  const std::pair<uint32_t, int32_t> fields[] = {{gl::GR_PARAM_XY, 0}, {gl::GR_PARAM_Z, 8}, {gl::GR_PARAM_Q, 12},
                                                 {gl::GR_PARAM_PARGB, 16}, {gl::GR_PARAM_ST0, 24}};
  for (const auto &[parameter, offset] : fields) {
    EXPECT_TRUE(gl::layout(parameter).enabled) << parameter;
    EXPECT_EQ(gl::layout(parameter).offset, offset) << parameter;
  }
  EXPECT_EQ(gl::coordinatespace(), gl::GR_WINDOW_COORDS);
  EXPECT_TRUE(gl::enabled(gl::GR_ALLOW_MIPMAP_DITHER));
  std::vector<std::string> log = logged();
  // The texture coordinates at offset 24 are the last field laid out, so what follows this line in
  // the log is the default states.
  auto first = std::find(log.begin(), log.end(), "grVertexLayout(64,24,1)");
  ASSERT_NE(first, log.end());
  // The whole sequence is compared, so order and repeats count. The trailing numbers are the state
  // ids. State 4 ends up off because this window has no depth buffer.
  const std::vector<std::string> defaults = {
      "grColorCombine(1,0,0,2,0)", "grAlphaCombine(1,0,0,2,0)",  // 1: no texture
      "grCullMode(1)",                                             // 2
      "grTexFilterMode(0,1,1)",                                    // 7
      "grColorCombine(1,0,0,2,0)", "grAlphaCombine(1,0,0,2,0)",  // 6: iterated
      "grChromakeyMode(0)",        "grAlphaTestFunction(4)",     // 10
      "grTexMipMapMode(0,1,0)",                                    // 11: not trilinear
      "grChromakeyValue(0)",                                       // 12
      "grDitherMode(2)",                                           // 5
      "grFogMode(0)",                                              // 14
      "grFogColorValue(4294967295)",                               // 15
      "grAlphaBlendFunction(1,5,4,0)",                             // 104
      "grTexClampMode(0,1,1)",                                     // 13
      "guGammaCorrectionRGB(1,1,1)",                               // 101
      "grDepthBiasLevel(0)",                                       // 24
      "grTexLodBiasValue(0,0)",                                    // 8
      "grDepthBufferFunction(7)",  "grDepthMask(0)",             // 4: off
  };
  std::vector<std::string> after(first + 1, log.end());
  // The texture memory queries are mixed in with the state calls and set nothing, so they are
  // dropped before the comparison.
  std::erase_if(after, [](const std::string &l) { return l.rfind("grTexMinAddress", 0) == 0; });
  EXPECT_EQ(after, defaults);
  // No colour buffers close the window.
  EXPECT_EQ(MORVEL_setvideomode(1, 0, 0), 0);
  EXPECT_FALSE(g2::windowopen());
}

TEST_F(Corona, ModesWithoutAResolutionOrAWindowFail) {
  ASSERT_EQ(connect(), 1);
  // Mode 0 has no resolution, and 17 lies past the record's 16 entries.
  EXPECT_EQ(MORVEL_setvideomode(0, 2, 0), 0);
  EXPECT_EQ(MORVEL_setvideomode(17, 2, 0), 0);
  EXPECT_FALSE(g2::windowopen());
  // The fault is never cleared, yet mode 2 opens below, so it covers a single open. Mode 1 is
  // therefore not tried a second time on this board.
  g2::faultswitches().winopenfails = 1;
  EXPECT_EQ(MORVEL_setvideomode(1, 2, 1), 0);
  EXPECT_FALSE(g2::windowopen());
  ASSERT_EQ(MORVEL_setvideomode(2, 2, 1), 1);
  EXPECT_EQ(g2::screenwidth(), 800);
  EXPECT_TRUE(g2::hasdepthbuffer());
}

TEST_F(Corona, ARushBoardWindowedRetriesWithTheEntrysResolution) {
  gl::boardsetup s;
  s.hardware = "Voodoo Rush";
  gl::setboard(s);
  MORVEL_setstate(state_windowed, 1);
  ASSERT_EQ(connect(), 1);
  g2::setcalllog(true);
  // No window to take the size from: the own-size open fails, the entry's works.
  ASSERT_EQ(MORVEL_setvideomode(1, 2, 0), 1);
  // The second argument is the resolution: 255 asks for the window's own size, 7 is the entry of
  // mode 1. Everything else is the same in both attempts.
  EXPECT_EQ(calls("grSstWinOpen"), (std::vector<std::string>{"grSstWinOpen(0,255,0,0,0,2,0)",
                                                             "grSstWinOpen(0,7,0,0,0,2,0)"}));
  EXPECT_EQ(MORVEL_setstate(state_glideddraw, 1), 0);
  EXPECT_EQ(MORVEL_setstate(state_passthrough, 1), 0);
}

TEST_F(Corona, WindowNumbersSelectTheBoardsBuffers) {
  started();
  const std::pair<int32_t, const char *> cases[] = {
      {0, "grRenderBuffer(0)"}, {1, "grRenderBuffer(0)"}, {2, "grRenderBuffer(1)"}, {3, "grRenderBuffer(2)"}};
  // Windows 0 and 1 both mean the front buffer; from 2 on the board's number is one less. logged()
  // empties the log, so each comparison sees one call.
  for (const auto &[window, call] : cases) {
    EXPECT_EQ(MORVEL_window(window), 1);
    EXPECT_EQ(logged(), std::vector<std::string>{call}) << window;
  }
}

TEST_F(Corona, TheFlipWaitsForPendingSwapsWithinItsBudget) {
  started();
  g2::setcalllog(false);
  g2::faultswitches().pendingstuck = true;
  MORVEL_pageflip();
  // With the swaps stuck, the wait gives up after 4000000 queries and the flip still goes ahead,
  // as the swap count of 1 shows.
  EXPECT_EQ(gl::getcalls(gl::GR_PENDING_BUFFERSWAPS), 4000000u);
  EXPECT_EQ(g2::bufferswaps(), 1u);
  g2::faultswitches().pendingstuck = false;
  gl::scriptget(gl::GR_PENDING_BUFFERSWAPS, {{2}, {1}, {0}});
  MORVEL_setstate(state_swapinterval, 2);
  g2::setcalllog(true);
  MORVEL_pageflip();
  // The counter runs on through the test: the answers 2, 1 and 0 take three queries, which makes
  // 4000003.
  EXPECT_EQ(gl::getcalls(gl::GR_PENDING_BUFFERSWAPS), 4000003u);
  EXPECT_EQ(calls("grBufferSwap"), std::vector<std::string>{"grBufferSwap(2)"});
  // A failed query ends the wait.
  gl::scriptget(gl::GR_PENDING_BUFFERSWAPS, {{}, {1}});
  MORVEL_pageflip();
  // One query more: the failed one ends the wait and the scripted 1 is never read.
  EXPECT_EQ(gl::getcalls(gl::GR_PENDING_BUFFERSWAPS), 4000004u);
}

TEST_F(Corona, SyncAnswersByWhatIsAsked) {
  started();
  EXPECT_EQ(MORVEL_sync(0), 0);
  EXPECT_EQ(calls("grFinish"), std::vector<std::string>{"grFinish()"});
  EXPECT_EQ(MORVEL_sync(1), 0);
  g2::faultswitches().busy = true;
  EXPECT_EQ(MORVEL_sync(1), 1);
  gl::scriptget(gl::GR_IS_BUSY, {{}});
  // The board is still set busy here, so a failed query counts as idle.
  EXPECT_EQ(MORVEL_sync(1), 0);
  gl::scriptget(gl::GR_FIFO_FULLNESS, {{5, 100}, {}});
  // The second word is the one used: 65535 - 100 = 65435. The next query fails and gives 0.
  EXPECT_EQ(MORVEL_sync(3), 65435);
  EXPECT_EQ(MORVEL_sync(3), 0);
  EXPECT_EQ(MORVEL_sync(7), 0);
  // The retrace: out of the picture's lines, then back into them.
  gl::scriptget(gl::GR_VIDEO_POSITION, {{3}, {1}, {0}, {0}, {0}, {9}, {4}});
  EXPECT_EQ(MORVEL_sync(2), 0);
  // The answers 3 and 1 are inside the picture, and the first 0 is outside. Two more zeros follow,
  // then 9 ends the wait after six queries, leaving the 4 unread.
  EXPECT_EQ(gl::getcalls(gl::GR_VIDEO_POSITION), 6u);
  gl::scriptget(gl::GR_VIDEO_POSITION, {{3}, {}});
  EXPECT_EQ(MORVEL_sync(2), 0);
  // Two more queries make 8: the failure ends the wait at once, so a dead query cannot hang the
  // caller.
  EXPECT_EQ(gl::getcalls(gl::GR_VIDEO_POSITION), 8u);
}

TEST_F(Corona, ALockHoldsTheDisplayLockUntilItsRecordIsGiven) {
  started();
  lockrecord *r = MORVEL_lockwindow();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(lockdepth(), 1);
  EXPECT_EQ(r->pixels, g2::buffer(1));
  EXPECT_EQ(r->pitch, 1280);
  EXPECT_EQ(r->format, 4);
  EXPECT_EQ(r->width, 640);
  EXPECT_EQ(r->height, 480);
  EXPECT_EQ(r->buffer, 1);
  // One lock of the window takes two locks on the board, first for writing, then for reading, and
  // the unlock has to release both.
  EXPECT_EQ(calls("grLfb"), (std::vector<std::string>{"grLfbLock(1,1,255,0,0,*)", "grLfbLock(0,1,255,0,0,*)"}));
  // Index 641 is 640 + 1, the pixel at (1, 1) in a buffer 640 wide; it is read back near the end
  // of the test.
  static_cast<uint16_t *>(r->pixels)[641] = 0x1234;
  EXPECT_EQ(MORVEL_unlockwindow(r), 1);
  EXPECT_EQ(lockdepth(), 0);
  EXPECT_EQ(calls("grLfb"), (std::vector<std::string>{"grLfbUnlock(1,1)", "grLfbUnlock(0,1)"}));
  // A null record is accepted but must not lower the lock count, which would otherwise go to -1.
  EXPECT_EQ(MORVEL_unlockwindow(nullptr), 1);
  EXPECT_EQ(lockdepth(), 0);
  // A failed lock leaves the display lock again.
  g2::faultswitches().lockfails = true;
  EXPECT_EQ(MORVEL_lockwindow(), nullptr);
  EXPECT_EQ(lockdepth(), 0);
  // Rectangles inside the lock.
  uint16_t in[6] = {1, 2, 3, 4, 5, 6}, out[6] = {};
  EXPECT_EQ(MORVEL_writerect(10, 20, 3, 2, in), 1);
  EXPECT_EQ(MORVEL_readrect(10, 20, 3, 2, out), 1);
  EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);
  EXPECT_EQ(pixel(1, 1), 0x1234);
  // This module refuses a rectangle with a negative corner or size, where the Direct3D module
  // clips it and answers 1.
  EXPECT_EQ(MORVEL_readrect(-1, 0, 3, 2, out), 0);
  EXPECT_EQ(MORVEL_readrect(0, 0, -3, 2, out), 0);
  EXPECT_EQ(lockdepth(), 0);
}

}  // namespace
}  // namespace coronatest
