// The 3D board stand-in: the board as set up, the window and its buffers,
// swaps, texture memory, frame-buffer access, the call log and the module
// that exports the calls by name.
#include "plat/glide.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plat/dd.h"
#include "plat/dl.h"
#include "plat/headless.h"

namespace {

using namespace plat::glide;

// Each test drives the board through its calls and then reads the result back from state the whole
// process shares: the colour and depth buffers, the pipeline, the present count, the call log and
// the fault switches. That state outlives a test, so the fixture resets it before and after each
// one and also clears the module faults afterwards. The usual order is setboard, grGlideInit,
// grSstWinOpen, then drawing. buffer(0) is the front buffer and buffer(1) the next to be shown. In
// a window with two colour buffers, buffer(2) holds the depth values.
class Glide : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override {
    reset();
    plat::resetdlfaults();
  }
  // Starts the board and opens a 640 x 480 window, by default with two colour buffers and a depth
  // buffer. A failed ASSERT returns from this helper only, so the calling test still runs on.
  static void open(int32_t resolution = 7, int32_t buffers = 2, int32_t aux = 1) {
    grGlideInit();
    ASSERT_EQ(grSstWinOpen(0, resolution, 0, 0, 0, buffers, aux), 1);
  }
};

// Builds a vertex with the snap bias already added to its position. The colour is packed as alpha,
// red, green, blue from the top byte down and is spread into floats from 0 to 255: 0xFFFF0000
// gives red 255, green 0, blue 0, alpha 255.
vertex at(float x, float y, uint32_t colour = 0xFFFFFFFF) {
  return {x + snapbias, y + snapbias, 0, 1, float((colour >> 16) & 0xFF), float((colour >> 8) & 0xFF),
          float(colour & 0xFF), float(colour >> 24), 0, 0};
}

TEST_F(Glide, TheBoardIsReportedAsSetUp) {
  boardsetup b;
  b.count = 2;
  b.board = {1, 6, 0x1000, 1, 2};
  setboard(b);
  hwconfig config{};
  EXPECT_EQ(grSstQueryBoards(&config), 1);
  EXPECT_EQ(config.boards, 2);
  // Cleared so that the values checked next can come only from grSstQueryHardware, not from the
  // earlier query.
  std::memset(&config, 0, sizeof config);
  EXPECT_EQ(grSstQueryHardware(&config), 1);
  // The setup holds a single board description, and the second of the two boards reports it too.
  EXPECT_EQ(config.board[1].type, 1);
  EXPECT_EQ(config.board[1].framebuffermb, 6);
  EXPECT_EQ(config.board[1].revision, 0x1000);
  EXPECT_EQ(config.board[1].interleave, 1);
  grSstSelect(1);
  EXPECT_EQ(selectedboard(), 1);
  grSstSelect(5);  // no such board
  EXPECT_EQ(selectedboard(), 1);

  b.count = 0;
  setboard(b);
  // With no board the count query still succeeds and answers 0, while the hardware query itself
  // fails.
  EXPECT_EQ(grSstQueryBoards(&config), 1);
  EXPECT_EQ(config.boards, 0);
  EXPECT_EQ(grSstQueryHardware(&config), 0);
  grGlideInit();
  EXPECT_EQ(grSstWinOpen(0, 7, 0, 0, 0, 2, 1), 0);  // no board, no window

  char version[80];
  b.version = "Version 2.51 beta";
  setboard(b);
  grGlideGetVersion(version);
  EXPECT_STREQ(version, "Version 2.51 beta");
}

TEST_F(Glide, WindowsNeedTheirBuffersInFrameBufferMemory) {
  struct row {
    int32_t mb, interleave, resolution, buffers, aux;
    int32_t opens;
  };
  // A pixel takes 2 bytes in every buffer. At 640 x 480 a buffer is 614,400 bytes: three make
  // 1,843,200 and fit 2 MB (2,097,152), but a depth buffer brings them to 2,457,600. At 800 x 600
  // two buffers take 1,920,000 and a third is too many. At 960 x 720 two take 2,764,800.
  const row rows[] = {
      {2, 0, 7, 3, 0, 1},  // 640 x 480: three buffers fit 2 MB
      {2, 0, 7, 3, 1, 0},  // not with a depth buffer
      {2, 0, 7, 2, 1, 1},
      {2, 0, 8, 2, 1, 0},  // 800 x 600
      {2, 0, 8, 2, 0, 1},
      {2, 0, 9, 2, 0, 0},  // 960 x 720 wants more than 2 MB...
      {2, 1, 9, 2, 0, 1},  // ...which interleave gives
      {4, 0, 16, 2, 0, 0},  // no such resolution
      {4, 0, 7, 1, 0, 0},   // one buffer is not a window
      {4, 0, 7, 4, 0, 0},
  };
  for (const row &r : rows) {
    // SetUp runs once for the whole table, so each row has to drop the window and setup left by
    // the row before.
    reset();
    boardsetup b;
    b.board.framebuffermb = r.mb;
    b.board.interleave = r.interleave;
    setboard(b);
    grGlideInit();
    EXPECT_EQ(grSstWinOpen(0, r.resolution, 0, 0, 0, r.buffers, r.aux), r.opens)
        << r.mb << " MB, resolution " << r.resolution << ", " << r.buffers << "+" << r.aux;
    EXPECT_EQ(windowopen(), r.opens == 1);
    if (r.opens == 1) {
      EXPECT_EQ(colourbuffers(), r.buffers);
      EXPECT_EQ(hasdepthbuffer(), r.aux == 1);
    }
  }
  int32_t w, h;
  ASSERT_TRUE(resolutionsize(10, &w, &h));
  EXPECT_EQ(w, 856);
  EXPECT_EQ(h, 480);
  // This depends on the table ending with a row that fails to open; a row that opens must go
  // further up.
  EXPECT_EQ(grSstScreenWidth(), 0u);  // the last open failed: no window
}

TEST_F(Glide, OpeningNeedsStartUpAndTheFaultSwitchRefusesIt) {
  EXPECT_EQ(grSstWinOpen(0, 7, 0, 0, 0, 2, 1), 0);  // not started
  grGlideInit();
  // The switch is a count of openings to refuse: the first attempt uses it up and the second
  // succeeds without the switch being touched.
  faultswitches().winopenfails = 1;
  EXPECT_EQ(grSstWinOpen(0, 7, 0, 0, 0, 2, 1), 0);
  EXPECT_EQ(grSstWinOpen(0, 7, 0, 0, 0, 2, 1), 1);
  EXPECT_EQ(grSstScreenWidth(), 640u);
  EXPECT_EQ(grSstScreenHeight(), 480u);
  // The window's own size needs a window.
  EXPECT_EQ(grSstWinOpen(0, 0xFF, 0, 0, 0, 2, 1), 0);
  EXPECT_TRUE(windowopen());  // a failed open leaves the open window alone
  grSstWinClose();
  EXPECT_FALSE(windowopen());
  grGlideShutdown();
  EXPECT_FALSE(initialised());
}

TEST_F(Glide, SwapsShowTheBackBufferAndCountAsPending) {
  // Three colour buffers make the order of rotation visible, since with two the old front buffer
  // would be the new back one.
  open(7, 3, 1);
  uint64_t presents = plat::dd::presentcount();
  grRenderBuffer(1);
  grBufferClear(0x00FF0000, 0, 0xFFFF);
  // setboard replaces the whole setup, so the current one is copied and only the latency changed.
  // The window stays open across the call.
  boardsetup b = board();
  b.swaplatency = 2;
  setboard(b);
  grBufferSwap(1);
  EXPECT_EQ(bufferswaps(), 1u);
  EXPECT_EQ(buffer(0)[0], 0xF800);  // the cleared buffer is in front
  EXPECT_EQ(buffer(1)[0], 0);       // the third buffer is now the back
  EXPECT_EQ(plat::dd::presentcount(), presents + 1);
  plat::dd::frame f = plat::dd::lastframe();
  EXPECT_EQ(f.width, 640);
  EXPECT_EQ(f.bits, 16);
  uint16_t first;
  std::memcpy(&first, f.pixels.data(), 2);
  EXPECT_EQ(first, 0xF800);
  // Each poll counts the latency down by one, giving 2, 1, 0. The stuck switch then holds the
  // answer at 1, and that poll is counted as well, which makes four.
  EXPECT_EQ(grBufferNumPending(), 2);
  EXPECT_EQ(grBufferNumPending(), 1);
  EXPECT_EQ(grBufferNumPending(), 0);
  faultswitches().pendingstuck = true;
  EXPECT_EQ(grBufferNumPending(), 1);
  EXPECT_EQ(pendingpolls(), 4u);
  grBufferSwap(1);
  grBufferSwap(1);
  EXPECT_EQ(buffer(0)[0], 0);
  grBufferSwap(1);
  EXPECT_EQ(buffer(0)[0], 0xF800);  // three swaps bring it round again
}

TEST_F(Glide, ClearsKeepToTheClipWindowAndTheDepthMask) {
  open(7, 2, 1);
  // The right and bottom edges are exclusive: the clear covers x 10 to 29 and y 20 to 39. A pixel
  // is found at y * 640 + x, so the first one cleared is at 12,810.
  grClipWindow(10, 20, 30, 40);
  grBufferClear(0x0000FF00, 0, 0x1234);
  const uint16_t *back = buffer(1);
  EXPECT_EQ(back[20 * 640 + 10], 0x07E0);
  EXPECT_EQ(back[39 * 640 + 29], 0x07E0);
  EXPECT_EQ(back[40 * 640 + 29], 0);
  EXPECT_EQ(back[20 * 640 + 30], 0);
  EXPECT_EQ(buffer(2)[20 * 640 + 10], 0xFFFF);  // the mask is off
  grDepthMask(1);
  grBufferClear(0, 0, 0x1234);
  EXPECT_EQ(buffer(2)[20 * 640 + 10], 0x1234);
}

TEST_F(Glide, TextureMemoryHoldsLevelsAtTheirAddresses) {
  struct row {
    int32_t small, large, aspect, format;
    uint32_t bytes;
  };
  // Level 0 is 256 texels on its long side and each later level halves that, down to 1 at level 8.
  // Format 0xA takes 2 bytes a texel and 0x5 takes one. In the full chain the 2 x 2 level is
  // exactly 8 bytes, while the 1 x 1 level's 2 bytes are rounded up to 8, for 174,768 in all.
  const row rows[] = {
      {0, 0, 3, 0xA, 256 * 256 * 2},
      {8, 0, 3, 0xA, (256 * 256 + 128 * 128 + 64 * 64 + 32 * 32 + 16 * 16 + 8 * 8 + 4 * 4) * 2 + 8 + 8},
      {2, 2, 0, 0x5, 64 * 8},   // 8:1
      {2, 2, 6, 0x4, 8 * 64},   // 1:8
      {8, 8, 3, 0x5, 8},        // one texel takes 8 bytes
      {2, 2, 3, 0x1, 0},        // a format the board lacks
      {1, 2, 3, 0xA, 0},        // levels the wrong way round
  };
  for (const row &r : rows)
    EXPECT_EQ(grTexCalcMemRequired(r.small, r.large, r.aspect, r.format), r.bytes)
        << r.small << " " << r.large << " " << r.aspect << " " << r.format;

  open();
  // A 2 x 2 texture of RGB 565 with its 1 x 1 level, drawn point-sampled.
  uint16_t texels[5] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x1234};
  // Levels 8 to 7 are the 1 x 1 and 2 x 2 sizes. The data runs from the largest level down, so the
  // first four texels are the 2 x 2 level and the fifth is the 1 x 1.
  texinfo info{8, 7, 3, 0xA, texels};
  grTexDownloadMipMap(0, 4096, 3, &info);
  grTexSource(0, 4096, 3, &info);
  ASSERT_NE(pipeline().source, nullptr);
  EXPECT_EQ(pipeline().source->levelcount, 2);
  EXPECT_EQ(plat::raster::fetchtexel(*pipeline().source, 0, 1, 1), 0xFFFFFFFFu);
  // 0x1234 splits into red 2, green 0x11 and blue 0x14, each widened to 8 bits. The mask leaves
  // alpha out of the comparison.
  EXPECT_EQ(plat::raster::fetchtexel(*pipeline().source, 1, 0, 0) & 0xFFFFFF,
            (plat::raster::expand5(2) << 16) | (plat::raster::expand6(0x11) << 8) | plat::raster::expand5(0x14));
  // Past the end of texture memory: nothing is written, nothing is bound.
  grTexSource(0, board().texmaxaddress - 8, 3, &info);
  // The two levels need 8 + 8 bytes, but only 8 remain below the top address. The refused call
  // also drops the earlier binding instead of keeping it.
  EXPECT_EQ(pipeline().source, nullptr);
  grTexDownloadMipMap(0, board().texmaxaddress - 8, 3, &info);  // refused, not written
}

TEST_F(Glide, TrianglesDrawTexturedIntoTheRenderBuffer) {
  open(7, 2, 1);
  uint32_t palette[256] = {};
  palette[1] = 0xFF00FF00;
  uint8_t texels[4] = {1, 1, 1, 1};
  texinfo info{7, 7, 3, 0x5, texels};  // 2 x 2 palettised
  grTexDownloadTable(0, 2, palette);
  grTexDownloadMipMap(0, 0, 3, &info);
  grTexSource(0, 0, 3, &info);
  grColorCombine(3, 1, 0, 1, 0);  // texture times the iterated colour
  // The corners are white, so multiplying by the iterated colour leaves the palette's green
  // unchanged, 0x07E0 in 5:6:5.
  vertex a = at(0, 0), b = at(8, 0), c = at(0, 8);
  grDrawTriangle(&a, &b, &c);
  EXPECT_EQ(buffer(1)[0], 0x07E0);
  EXPECT_EQ(buffer(0)[0], 0);
  grRenderBuffer(0);
  grColorCombine(1, 0, 0, 2, 0);  // the iterated colour alone
  vertex d = at(100, 100, 0xFFFF0000), e = at(101, 100, 0xFFFF0000);
  grDrawPoint(&d);
  grDrawLine(&d, &e);
  EXPECT_EQ(buffer(0)[100 * 640 + 100], 0xF800);
  // The point has already coloured x 100, so only this pixel shows that the line was drawn, its
  // end point included.
  EXPECT_EQ(buffer(0)[100 * 640 + 101], 0xF800);
}

TEST_F(Glide, FrameBufferLocksAndRegions) {
  open(7, 2, 1);
  // The first field is the structure's size as the caller states it. The lock checks it, and the 8
  // given further down is refused.
  lfbinfo info{20, nullptr, 0, 0, 0};
  ASSERT_EQ(grLfbLock(1, 1, 0xFF, 0, 0, &info), 1);
  EXPECT_EQ(info.pointer, buffer(1));
  EXPECT_EQ(info.stride, 1280);
  static_cast<uint16_t *>(info.pointer)[5] = 0xABCD;
  EXPECT_EQ(grLfbUnlock(1, 1), 1);
  EXPECT_EQ(grLfbUnlock(1, 1), 0);  // not locked now
  faultswitches().lockfails = true;
  EXPECT_EQ(grLfbLock(0, 1, 0xFF, 0, 0, &info), 0);
  // Switched off again so that the next refusal is due to the size field alone.
  faultswitches().lockfails = false;
  lfbinfo small{8, nullptr, 0, 0, 0};
  EXPECT_EQ(grLfbLock(0, 1, 0xFF, 0, 0, &small), 0);

  uint16_t block[6] = {1, 2, 3, 4, 5, 6};
  uint64_t presents = plat::dd::presentcount();
  // The stride is in bytes: 6 bytes step over 3 pixels, so the rows written are 1, 2 and 4, 5,
  // while 3 and 6 are skipped. The block ends exactly at the screen's last pixel, 639, 479.
  EXPECT_EQ(grLfbWriteRegion(0, 638, 478, 0, 2, 2, 6, block), 1);  // stride of 3 pixels
  EXPECT_EQ(plat::dd::presentcount(), presents + 1);              // the front buffer shows it
  EXPECT_EQ(buffer(0)[478 * 640 + 638], 1);
  EXPECT_EQ(buffer(0)[479 * 640 + 639], 5);
  uint16_t back[4] = {};
  EXPECT_EQ(grLfbReadRegion(0, 638, 478, 2, 2, 4, back), 1);
  EXPECT_EQ(back[3], 5);
  // Six pixels need 12 bytes a row and the stride gives 10.
  EXPECT_EQ(grLfbReadRegion(1, 0, 0, 6, 1, 10, back), 0);  // stride too small for the width
  EXPECT_EQ(grLfbWriteRegion(0, 639, 478, 0, 2, 2, 4, block), 0);  // past the right edge
  EXPECT_EQ(grLfbWriteRegion(0, 0, 0, 1, 2, 2, 4, block), 0);    // a source format other than 5:6:5
  // Reads back the pixel written through the locked pointer above.
  EXPECT_EQ(grLfbReadRegion(1, 5, 0, 1, 1, 2, back), 1);
  EXPECT_EQ(back[0], 0xABCD);
}

TEST_F(Glide, TheCallLogListsCallsInOrder) {
  setcalllog(true);
  grGlideInit();
  grCullMode(2);
  grTexLodBiasValue(0, 0.5f);
  grFogTable(nullptr);
  // Opened directly, because the fixture's open() would put a second grGlideInit in the log.
  ASSERT_EQ(grSstWinOpen(0, 7, 0, 0, 0, 2, 1), 1);
  vertex a = at(10.03f, 2), b = at(20, 2), c = at(10, 12.5f);
  grDrawTriangle(&a, &b, &c);
  std::vector<std::string> expected = {"grGlideInit()",        "grCullMode(2)",
                                       "grTexLodBiasValue(0,0.5)", "grFogTable(0)",
                                       "grSstWinOpen(0,7,0,0,0,2,1)", "grDrawTriangle(10,2,20,2,10,12.5)"};
  EXPECT_EQ(calllog(), expected);  // the snap bias puts x 10.03 on 10
  clearcalllog();
  setcalllog(false);
  grCullMode(0);
  EXPECT_TRUE(calllog().empty());
}

TEST_F(Glide, TheModuleExportsEveryCallByName) {
  static const char *const decorated[] = {
      "_grGlideInit@0",        "_grSstQueryHardware@4",  "_grSstQueryBoards@4",   "_grGlideShutdown@0",
      "_grSstSelect@4",        "_grSstWinClose@0",       "_grSstWinOpen@28",      "_grChromakeyValue@4",
      "_grAlphaTestReferenceValue@4", "_grTexDownloadTable@12", "_grRenderBuffer@4", "_grBufferClear@12",
      "_grBufferSwap@4",       "_grSstStatus@0",         "_grSstVRetraceOn@0",    "_grSstIdle@0",
      "_grSstIsBusy@0",        "_grClipWindow@16",       "_grColorCombine@20",    "_grAlphaCombine@20",
      "_grAlphaBlendFunction@16", "_grCullMode@4",       "_grTexFilterMode@12",   "_grDitherMode@4",
      "_grChromakeyMode@4",    "_grAlphaTestFunction@4", "_grDepthBufferMode@4",  "_grDepthBufferFunction@4",
      "_grDepthMask@4",        "_grFogColorValue@4",     "_grFogMode@4",          "_grFogTable@4",
      "_grLfbLock@24",         "_grLfbUnlock@8",         "_grLfbWriteRegion@32",  "_grLfbReadRegion@28",
      "_grDrawTriangle@12",    "_grDrawLine@8",          "_grDrawPoint@4",        "_grGammaCorrectionValue@4",
      "_grDepthBiasLevel@4",   "_grTexMipMapMode@12",    "_grTexCombine@28",      "_grTexCalcMemRequired@16",
      "_grTexDownloadMipMap@16", "_grTexMinAddress@4",   "_grTexMaxAddress@4",    "_grTexSource@16",
      "_grTexClampMode@12",    "_grGlideGetVersion@4",   "_grAADrawTriangle@24",  "_grAADrawLine@8",
      "_grHints@8",            "_grTexLodBiasValue@8",   "_grSstScreenWidth@0",   "_grSstScreenHeight@0",
      "_grBufferNumPending@0", "_grSstControl@4"};
  // Adjacent string literals join when a comma is missing, which would silently merge two names;
  // the count stops the build instead.
  static_assert(sizeof decorated / sizeof decorated[0] == 58);
  plat::module *m = plat::openmodule("glide2x");
  ASSERT_NE(m, nullptr);
  for (const char *name : decorated) EXPECT_NE(plat::findentry(m, name), nullptr) << name;
  // The module's calls reach the one board of the process.
  auto init = reinterpret_cast<void (*)()>(plat::findentry(m, "_grGlideInit@0"));
  // The fixture has reset the board, so only this call through the exported pointer can have
  // started it.
  init();
  EXPECT_TRUE(initialised());
  // The entry is named without its decoration, yet the lookup of the decorated name fails.
  plat::setmissingentry("grSstWinOpen");
  EXPECT_EQ(plat::findentry(m, "_grSstWinOpen@28"), nullptr);
  plat::closemodule(m);
  plat::dlfaults().missinglibrary.store(true);
  EXPECT_EQ(plat::openmodule("glide2x"), nullptr);
}

}  // namespace
