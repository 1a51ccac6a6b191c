// The built-in Voodoo Graphics driver over the board stand-in: capability
// record and detection, the rating, start-up, the mode switch, the render
// states, textures, drawing, synchronisation and the frame buffer.
#include "voodoo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "abortcatch.h"
#include "morveldll.h"
#include "plat/dd.h"
#include "plat/dl.h"
#include "plat/glide.h"

namespace {

namespace gl = plat::glide;

// Drives the Voodoo driver against a simulated Glide board and checks three things: return values,
// the text log of Glide calls, and the resulting buffers. A test describes a board, starts the
// driver, sets a mode, and then reads the log after each step. Driver, board, injected faults,
// environment and driver slots are all process-wide, so they are put back after every test. The
// driver is reset before the board on the way out, while the board it may still hold is in place.
class Voodoo : public testing::Test {
 protected:
  void SetUp() override {
    gl::reset();
    resetvoodoo();
  }
  void TearDown() override {
    resetvoodoo();
    gl::reset();
    plat::resetdlfaults();
    unsetenv("VOODOO_IS");
    resetdriverslots();
  }
  // Starts from a fresh boardsetup, so whatever an earlier call configured is replaced as a whole
  // and not merged.
  static void board(int32_t type, int32_t mb, int32_t revision = 2, int32_t interleave = 0) {
    gl::boardsetup b;
    b.board.type = type;
    b.board.framebuffermb = mb;
    b.board.revision = revision;
    b.board.interleave = interleave;
    gl::setboard(b);
  }
  // Started, in 640 x 480 with two buffers and depth, the log on and empty.
  static void started() {
    ASSERT_EQ(VOODOO_init(), 1);
    ASSERT_EQ(VOODOO_setvideomode(1, 2, 1), 1);
    // Logging starts only after the mode switch, so the many default-state calls don't show up in
    // a test's first comparison.
    gl::setcalllog(true);
    gl::clearcalllog();
  }
  // Reading also empties the log, so each check sees just the calls made since the previous one.
  // Calling it and dropping the result is how tests discard set-up noise.
  static std::vector<std::string> logged() {
    std::vector<std::string> l = gl::calllog();
    gl::clearcalllog();
    return l;
  }
};

// The parameters are ordered by how often tests vary them, not as in the record: rhw comes last
// here but fourth in screenvertex.
screenvertex sv(float x, float y, float z = 0.5f, uint32_t colour = 0xFFFFFFFF, float u = 0, float v = 0,
                float rhw = 1.0f) {
  return {x, y, z, rhw, colour, 0, u, v};
}

// Hashes each pixel low byte first, then high, so the result doesn't depend on the host's byte
// order. The golden value in the rendering test holds only for this start value, multiplier and
// byte order.
uint64_t fnv(const uint16_t *pixels, size_t count) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < count; i++) {
    h = (h ^ (pixels[i] & 0xFF)) * 1099511628211ull;
    h = (h ^ (pixels[i] >> 8)) * 1099511628211ull;
  }
  return h;
}

TEST_F(Voodoo, TheRecordIsCompleteBeforeStartUpAndGlideIsClosedAgain) {
  // Counted before the query, so that the check below can show the library opened for detection
  // was closed again.
  int modules = plat::openmodules();
  const driverabout *a = VOODOO_about();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->cardid, 0x33444658u);
  EXPECT_EQ(a->size, 128u);
  EXPECT_EQ(a->version, 104u);
  EXPECT_EQ(a->flags, 0x0Eu);
  EXPECT_EQ(a->texminwidth, 1);
  EXPECT_EQ(a->texmaxwidth, 256);
  EXPECT_EQ(a->texwidthstep, 1);
  EXPECT_EQ(a->texmaxheight, 256);
  int32_t word40;
  // The field is read by its byte offset, which pins the record's binary layout; memcpy avoids an
  // aliasing or alignment problem.
  std::memcpy(&word40, reinterpret_cast<const uint8_t *>(a) + 40, 4);
  EXPECT_EQ(word40, 1);
  const int32_t formats[] = {0, 0, 1, 1, 1, 0, 0, 1, 1, 1, -1};
  ASSERT_EQ(a->texturemaxformat, 9);
  // The loop runs one past the highest format, 9, so that the -1 end mark at index 10 is checked
  // too. The palette table works the same way, with its mark at index 5.
  for (int32_t i = 0; i <= 10; i++) EXPECT_EQ(a->textureformats[i], formats[i]) << i;
  const int32_t palettes[] = {0, 0, 0, 0, 5, -1};
  ASSERT_EQ(a->palettemaxformat, 4);
  for (int32_t i = 0; i <= 5; i++) EXPECT_EQ(a->paletteformats[i], palettes[i]) << i;
  EXPECT_EQ(a->modecount, 16);
  EXPECT_STREQ(a->cardname, "3Dfx Voodoo");
  EXPECT_EQ(a->modes[2].width, 800);
  EXPECT_EQ(a->modes[2].bitsperpixel, 16);
  EXPECT_EQ(a->modes[2].format, TEXTURE_RGB_565);
  EXPECT_EQ(a->texturememory, 4 << 20);  // detected
  EXPECT_EQ(a->capabilities, 1);
  EXPECT_FALSE(gl::initialised());
  EXPECT_EQ(plat::openmodules(), modules);

  // Without the library the record is the static one.
  resetvoodoo();
  plat::dlfaults().missinglibrary.store(true);
  a = VOODOO_about();
  ASSERT_NE(a, nullptr);
  // No texture memory is reported because no board could be asked; the mode counts below are the
  // record's built-in ones.
  EXPECT_EQ(a->texturememory, 0);
  EXPECT_EQ(a->modes[1].buffers, 3);
  EXPECT_EQ(a->modes[1].depthbuffers, 2);
  EXPECT_EQ(a->modes[10].buffers, 1);
  EXPECT_EQ(a->modes[10].depthbuffers, 0);
  EXPECT_EQ(a->modes[6].depthbuffers, 3);
}

TEST_F(Voodoo, DetectionFromTheBoard) {
  struct row {
    int32_t type, mb, revision, interleave;
    int32_t kind;
    int32_t useddraw;            // the DirectDraw switch after detection
    int32_t b640, d640, b800, d800, b960, b1024;
  };
  // The buffer counts follow from memory. At 16 bits a 640 x 480 surface takes 614,400 bytes, so 2
  // MB holds three: three buffers without depth, or two plus a depth buffer. More memory doesn't
  // raise the count above three.
  const row rows[] = {
      {0, 2, 2, 0, 0, 1, 3, 2, 2, 1, 0, 1},        // a 2 MB board
      {0, 4, 0x100, 0, 2, 1, 3, 3, 3, 3, 0, 2},     // revision >> 8 = 1: kind 2, 3 with depth stays
      {0, 4, 0x1000, 0, 3, 1, 3, 3, 3, 3, 0, 2},    // revision >> 12 = 1: kind 3
      {0, 6, 0, 0, 3, 0, 3, 3, 3, 3, 0, 3},         // revision 0 with 6 MB: kind 3, no DirectDraw
      {0, 2, 2, 1, 0, 1, 3, 2, 3, 2, 3, 2},         // interleave doubles the memory, allows 960 x 720
      {1, 4, 2, 1, 1, 1, 3, 3, 3, 3, 0, 0},         // a Rush: no interleave, nothing over 800 wide
      {0, 4, 2, 0, 0, 1, 3, 2, 3, 2, 0, 2},         // kind 0: 3 with depth becomes 2
  };
  for (const row &r : rows) {
    // Detection has to start afresh for each board, or a row would be judged on the previous row's
    // record.
    resetvoodoo();
    board(r.type, r.mb, r.revision, r.interleave);
    const driverabout *a = VOODOO_about();
    std::string where = "type " + std::to_string(r.type) + ", " + std::to_string(r.mb) + " MB, revision " +
                        std::to_string(r.revision) + ", interleave " + std::to_string(r.interleave);
    EXPECT_EQ(a->cardkind, r.kind) << where;
    EXPECT_EQ(a->modes[1].buffers, r.b640) << where;
    EXPECT_EQ(a->modes[1].depthbuffers, r.d640) << where;
    EXPECT_EQ(a->modes[2].buffers, r.b800) << where;
    EXPECT_EQ(a->modes[2].depthbuffers, r.d800) << where;
    EXPECT_EQ(a->modes[10].buffers, r.b960) << where;
    EXPECT_EQ(a->modes[13].buffers, r.b1024) << where;
    EXPECT_EQ(a->modes[3].buffers, 0) << where;  // 320 x 200 is not available
    // The DirectDraw switch shows in whether the mode switch makes an object.
    ASSERT_EQ(VOODOO_init(), 1);
    // Only the difference matters, so objects that already exist don't disturb the count. It is
    // taken before VOODOO_restore, while the mode is still set.
    int32_t objects = plat::dd::liveobjects();
    VOODOO_setvideomode(1, 2, 0);
    // A Rush makes no object whatever its row says, so the useddraw column is not consulted for
    // type 1.
    EXPECT_EQ(plat::dd::liveobjects() - objects, r.type == 1 ? 0 : r.useddraw) << where;
    VOODOO_restore();
  }
  // Texture memory: the highest address less twice the lowest, rounded up to 16.
  resetvoodoo();
  gl::boardsetup b;
  b.texminaddress = 0x10;
  b.texmaxaddress = 0x200008;
  gl::setboard(b);
  // 0x200008 - 2 * 0x10 is 0x1FFFE8, and rounding up to a multiple of 16 gives 0x1FFFF0.
  EXPECT_EQ(VOODOO_about()->texturememory, 0x1FFFF0);
}

TEST_F(Voodoo, TheRating) {
  setenv("VOODOO_IS", "42", 1);
  plat::dlfaults().missinglibrary.store(true);
  // The environment variable is answered first: 42 comes back although the library is marked
  // missing. With the variable gone, the same missing library rates 0.
  EXPECT_EQ(VOODOO_is(), 42);  // without touching the library
  unsetenv("VOODOO_IS");
  EXPECT_EQ(VOODOO_is(), 0);
  plat::dlfaults().missinglibrary.store(false);
  struct row {
    const char *version;
    int32_t rating;
  };
  // The rows pin the edges: 2.42 to 2.5 rate 100, 2.51 and later 95, while 2.4 and an empty string
  // rate 0. Text before the number is skipped, as in "Glide 2.46".
  for (row r : {row{"2.46", 100}, row{"Glide 2.46", 100}, row{"2.51", 95}, row{"2.4", 0}, row{"2.42", 100},
                row{"2.5", 100}, row{"3.0", 95}, row{"", 0}}) {
    gl::boardsetup b;
    b.version = r.version;
    gl::setboard(b);
    EXPECT_EQ(VOODOO_is(), r.rating) << r.version;
    // Asking for a rating must leave Glide closed, as the driver may not be the one chosen.
    EXPECT_FALSE(gl::initialised());
  }
  // Replaces the empty version left by the last row, so that the 0 expected below can come only
  // from the board count.
  board(0, 2);
  gl::boardsetup none = gl::board();
  none.count = 0;
  gl::setboard(none);
  EXPECT_EQ(VOODOO_is(), 0);
  EXPECT_EQ(plat::openmodules(), 0);
}

TEST_F(Voodoo, StartUpAndItsFailures) {
  plat::dlfaults().missinglibrary.store(true);
  EXPECT_EQ(VOODOO_init(), 0);
  plat::dlfaults().missinglibrary.store(false);
  gl::boardsetup b;
  b.count = 0;
  gl::setboard(b);
  EXPECT_EQ(VOODOO_init(), 0);
  EXPECT_FALSE(gl::initialised());  // not left running
  // A failed start also has to let go of the library, not just shut Glide down.
  EXPECT_EQ(plat::openmodules(), 0);
  b.count = 2;
  gl::setboard(b);
  // Start-up answers with the number of boards, so a caller can tell how many displays may be
  // selected. A second call while started gives 0, the same answer as a failure.
  EXPECT_EQ(VOODOO_init(), 2);
  EXPECT_TRUE(gl::initialised());
  EXPECT_EQ(VOODOO_init(), 0);  // already started
  EXPECT_EQ(VOODOO_selectdisplay(1), 1);
  EXPECT_EQ(gl::selectedboard(), 1);
  // Displays are numbered from zero, so with two boards 2 is already out of range.
  EXPECT_EQ(VOODOO_selectdisplay(2), 0);
  EXPECT_EQ(VOODOO_setvideomode(1, 2, 1), 1);
  EXPECT_TRUE(gl::windowopen());
  // Before start-up a rating opens and closes the library itself; here it must leave Glide running
  // and the window open.
  EXPECT_EQ(VOODOO_is(), 100);  // a started driver keeps its binding
  EXPECT_TRUE(gl::initialised());
  EXPECT_EQ(VOODOO_restore(), 1);
  EXPECT_FALSE(gl::windowopen());
  EXPECT_FALSE(gl::initialised());
  EXPECT_EQ(plat::openmodules(), 0);
  // Restoring twice is harmless: the second call finds nothing to close and still reports success.
  EXPECT_EQ(VOODOO_restore(), 1);
}

TEST_F(Voodoo, TheModeSwitchOpensTheWindowWithTheDefaultStates) {
  ASSERT_EQ(VOODOO_init(), 1);
  // Switched on after start-up, so the list below begins with the window being opened.
  gl::setcalllog(true);
  EXPECT_EQ(VOODOO_setvideomode(1, 2, 1), 1);
  // The whole list is compared in order, so adding, dropping or moving a default state in the
  // driver means changing it here too.
  std::vector<std::string> expected = {
      "grSstWinOpen(0,7,0,0,0,2,1)",
      "grTexMinAddress(0)",
      "grTexCombine(0,1,0,1,0,0,0)",
      "grHints(3,1)",
      "grCullMode(1)",                  // 2 = 1 (1 = 0 changes nothing untextured)
      "grTexFilterMode(0,1,1)",         // 7 = 1
      "grColorCombine(1,0,0,2,0)",      // 6 = 1
      "grAlphaCombine(1,0,0,2,0)",
      "grChromakeyMode(0)",             // 10 = 2
      "grAlphaTestFunction(6)",
      "grAlphaTestFunction(6)",         // 36 = 16
      "grAlphaTestReferenceValue(16)",
      "grTexMipMapMode(0,1,0)",         // 11 = 1
      "grChromakeyValue(0)",            // 12 = 0 (3 = 0 sets the clear colour)
      "grDitherMode(2)",                // 5 = 1
      "grFogMode(0)",                   // 14 = 0
      "grFogColorValue(4294967295)",    // 15
      "grAlphaBlendFunction(1,5,4,0)",  // 104 = 0
      "grTexClampMode(0,1,1)",          // 13 = 0
      "grGammaCorrectionValue(1)",      // 101 = 1.0
      "grDepthBiasLevel(0)",            // 24 = 0
      "grTexLodBiasValue(0,0)",         // 8 = 0
      "grDepthBufferMode(2)",           // 4 = 2
      "grDepthBufferFunction(3)",
      "grDepthMask(1)",
      "grSstControl(1)",                // 108 = 0
  };
  std::vector<std::string> log = logged();
  // The screen size queries are not logged.
  EXPECT_EQ(log, expected);
  EXPECT_EQ(gl::screenwidth(), 640);
  EXPECT_EQ(gl::colourbuffers(), 2);

  // Depth is dropped when the buffers exceed the mode's count with depth.
  EXPECT_EQ(VOODOO_setvideomode(1, 3, 1), 1);
  log = logged();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "grSstWinClose()");
  EXPECT_EQ(log[1], "grSstWinOpen(0,7,0,0,0,3,0)");
  EXPECT_FALSE(gl::hasdepthbuffer());

  // Modes 16 and beyond (and none) fail and change nothing.
  for (int32_t mode : {16, 17, 18, -1}) {
    // The mode is checked before the old window is touched, so a refused number leaves the picture
    // as it was.
    EXPECT_EQ(VOODOO_setvideomode(mode, 2, 1), 0) << mode;
    EXPECT_TRUE(logged().empty()) << mode;
    EXPECT_TRUE(gl::windowopen());
  }
  // A failing open: 0, and the window is gone.
  gl::faultswitches().winopenfails = 1;
  EXPECT_EQ(VOODOO_setvideomode(2, 2, 0), 0);
  // The old window is closed before the new one is tried, so a failure leaves none to fall back
  // on.
  EXPECT_FALSE(gl::windowopen());
  // (0, 0, 0) closes without error.
  EXPECT_EQ(VOODOO_setvideomode(1, 2, 0), 1);
  logged();
  EXPECT_EQ(VOODOO_setvideomode(0, 0, 0), 1);
  EXPECT_EQ(logged(), std::vector<std::string>{"grSstWinClose()"});
  EXPECT_FALSE(gl::windowopen());
}

TEST_F(Voodoo, AWindowedRushAsksForTheWindowsSizeThenTheModes) {
  board(1, 4);
  ASSERT_EQ(VOODOO_init(), 1);
  // Has to be set before the mode switch, which picks its first resolution code by it.
  VOODOO_setstate(state_windowed, 1);
  gl::setcalllog(true);
  // No main window: the window's own size cannot be had, the mode's can.
  EXPECT_EQ(VOODOO_setvideomode(2, 2, 1), 1);
  std::vector<std::string> log = logged();
  ASSERT_GE(log.size(), 2u);
  // 255 asks for the window's own size; after that fails, the second open uses 8, the code of the
  // mode itself.
  EXPECT_EQ(log[0], "grSstWinOpen(0,255,0,0,0,2,1)");
  EXPECT_EQ(log[1], "grSstWinOpen(0,8,0,0,0,2,1)");
  EXPECT_EQ(log.back(), "grDepthMask(1)");  // 108 on a Rush makes no call
  EXPECT_EQ(VOODOO_setstate(state_passthrough, 1), 0);
}

TEST_F(Voodoo, TheSwitchMessageRunsOnlyWhileASwitchWaits) {
  ASSERT_EQ(VOODOO_init(), 1);
  gl::setcalllog(true);
  // Registered handlers are kept; a main window that takes no messages fails
  // the switch without waiting.
  static morvelmessagehandler registered = nullptr;
  registered = nullptr;
  auto registerhandler = [](uint32_t message, morvelmessagehandler handler) -> int32_t {
    if (message == MORVEL_MSG_SETMODE) registered = handler;
    return 1;
  };
  // The unary plus turns the lambda into a function pointer, so its address can travel as an
  // integer state value.
  VOODOO_setstate(state_hostmessages, reinterpret_cast<intptr_t>(+registerhandler));
  // Its address serves as a window handle that no real window has.
  static int32_t notawindow = 0;
  VOODOO_setstate(state_mainwindow, reinterpret_cast<intptr_t>(&notawindow));
  EXPECT_EQ(VOODOO_setvideomode(1, 2, 1), 0);
  // The handler was registered although the switch failed, and it stays usable for the call below.
  ASSERT_NE(registered, nullptr);
  EXPECT_FALSE(gl::windowopen());
  // A stray message switches nothing and is reported handled.
  intptr_t result = 7;
  EXPECT_EQ(registered(nullptr, nullptr, MORVEL_MSG_SETMODE, 1, 2 + 256, &result), 1);
  EXPECT_EQ(result, 7);
  EXPECT_FALSE(gl::windowopen());
}

TEST_F(Voodoo, EachStateMakesItsCalls) {
  started();
  float half = 0.5f;
  intptr_t halfbits = 0;
  // Float states are passed as their bit pattern, not converted. The integer is zeroed first
  // because the copy fills only four bytes of what may be eight.
  std::memcpy(&halfbits, &half, 4);
  static const uint8_t table[64] = {};
  struct row {
    int32_t id;
    intptr_t value;
    int32_t answer;
    std::vector<std::string> calls;
  };
  // The rows run in order on one started driver, so some depend on those before them: mipmap state
  // 11 set to 3 twice logs the combine only the first time. Values are narrowed on the way:
  // 0x12345 becomes 0x2345 = 9029, 0xFFFF becomes -1 as a signed 16-bit bias, and 0x180 leaves a
  // reference of 0x80 = 128. An answer of 0 doesn't always mean nothing happened, since state 14
  // set to 4 still loads a fog table.
  const std::vector<row> rows = {
      {2, 2, 1, {"grCullMode(2)"}},
      {3, 0x123456, 1, {}},
      {4, 0, 1, {"grDepthBufferFunction(7)", "grDepthMask(0)"}},
      {4, 1, 1, {"grDepthBufferMode(1)", "grDepthBufferFunction(3)", "grDepthMask(1)"}},
      {4, 3, 0, {}},
      {5, 0, 1, {"grDitherMode(0)"}},
      {6, 0, 1, {"grColorCombine(1,0,1,2,0)", "grAlphaCombine(1,0,1,2,0)"}},
      {7, 0, 1, {"grTexFilterMode(0,0,0)"}},
      {8, halfbits, 1, {"grTexLodBiasValue(0,0.5)"}},
      {10, 0, 1, {"grChromakeyMode(0)", "grAlphaTestFunction(7)"}},
      {10, 1, 1, {"grChromakeyMode(1)", "grAlphaTestFunction(6)"}},
      {10, 3, 0, {}},
      {12, 0xFF00FF, 1, {"grChromakeyValue(16711935)"}},
      {13, 1, 1, {"grTexClampMode(0,0,0)"}},
      {14, 0, 1, {"grFogMode(0)"}},
      {14, 4, 0, {"grFogMode(2)", "grFogTable(*)"}},
      {15, 0x808080, 1, {"grFogColorValue(8421504)"}},
      {21, 0, 1, {"grFogMode(0)"}},
      {21, 8, 1, {"grFogMode(2)"}},
      {21, 3, 0, {}},
      {24, 0x12345, 1, {"grDepthBiasLevel(9029)"}},
      {102, 0xFFFF, 1, {"grDepthBiasLevel(-1)"}},
      {36, 0x180, 1, {"grAlphaTestFunction(6)", "grAlphaTestReferenceValue(128)"}},
      {36, 0, 1, {"grAlphaTestFunction(7)"}},
      {101, halfbits, 1, {"grGammaCorrectionValue(0.5)"}},
      {103, 2, 1, {}},
      {104, 0, 1, {"grAlphaBlendFunction(1,5,4,0)"}},
      {104, 1, 1, {"grAlphaBlendFunction(1,4,4,0)"}},
      {104, 2, 1, {"grAlphaBlendFunction(0,5,4,0)"}},
      {104, 3, 1, {"grAlphaBlendFunction(2,0,4,0)"}},
      {104, 4, 0, {}},
      {105, reinterpret_cast<intptr_t>(table), 1, {"grFogMode(2)", "grFogTable(*)"}},
      {105, 0, 1, {"grFogMode(0)"}},
      {106, 0, 1, {"grDepthMask(0)"}},
      {108, 1, 1, {"grSstControl(2)"}},
      {108, 0, 1, {"grSstControl(1)"}},
      {11, 3, 1, {"grAlphaBlendFunction(1,5,4,0)", "grTexCombine(0,1,0,1,0,0,0)", "grTexMipMapMode(0,1,1)"}},
      {11, 3, 1, {"grTexMipMapMode(0,1,1)"}},  // no change of trilinear
      {11, 2, 1, {"grAlphaBlendFunction(1,5,4,0)", "grTexCombine(0,1,0,1,0,0,0)", "grTexMipMapMode(0,2,0)"}},
      {9, 1, 1, {}},
      {0, 0, 0, {}},
      {17, 0, 0, {}},
      {999, 5, 0, {}},
  };
  for (const row &r : rows) {
    EXPECT_EQ(VOODOO_setstate(r.id, r.value), r.answer) << r.id << " = " << r.value;
    // Draining the log in each row keeps one row's calls out of the next comparison.
    EXPECT_EQ(logged(), r.calls) << r.id << " = " << r.value;
  }
}

TEST_F(Voodoo, TheFogTable) {
  struct row {
    int32_t index;
    float w;
  };
  // Four entries share each power of two. Index 7 gives 2^(3 + 1) / (8 - 3) = 16 / 5 = 3.2, and
  // the last one, 63, gives 2^18 / 5.
  for (row r : {row{0, 1.0f}, row{1, 8.0f / 7.0f}, row{3, 1.6f}, row{4, 2.0f}, row{7, 3.2f}, row{63, 262144.0f / 5.0f}})
    EXPECT_FLOAT_EQ(plat::raster::fogindextow(r.index), r.w) << r.index;
  started();
  // Density 1/4: entry i is 255 x (1 - e^(-w(i) / 4)) scaled so that entry 63 is 255.
  ASSERT_EQ(VOODOO_setstate(state_fogdensity, 4), 0);
  const std::array<uint8_t, 64> &t = gl::pipeline().fogtable;
  for (int32_t i = 0; i < 64; i++) {
    double w = std::pow(2.0, 3 + (i >> 2)) / (8 - (i & 3));
    // The scaling is left out because it changes nothing here: at entry 63 w is about 52,429, so
    // the exponential vanishes and the factor is 1.
    double expected = 255.0 * (1.0 - std::exp(-w / 4.0));
    // A tolerance of one step allows for either rounding or cutting down to a byte.
    EXPECT_NEAR(t[size_t(i)], expected, 1.0) << i;
  }
  EXPECT_EQ(t[63], 255);
  EXPECT_EQ(gl::pipeline().fogmode, 2);
}

TEST_F(Voodoo, TexturesTakeTheirCodesAndAddresses) {
  started();
  struct row {
    int32_t width, height, format, mips;
    const char *calc;  // small, large, aspect, format
  };
  // The large code is 8 less the log2 of the longer side: 256 gives 0, 64 gives 2, 1 gives 8. The
  // small code adds the mip count and stops at 8, so 16 x 16 with 9 mips gives 4 + 9, held to 8.
  // The aspect code runs from 0 for 8:1 through 3 for square to 6 for 1:8.
  const row rows[] = {
      {256, 256, TEXTURE_RGB_565, 8, "grTexCalcMemRequired(8,0,3,10)"},
      {256, 256, TEXTURE_RGB_565, 0, "grTexCalcMemRequired(0,0,3,10)"},
      {1, 1, TEXTURE_RGB_565, 0, "grTexCalcMemRequired(8,8,3,10)"},
      {64, 8, TEXTURE_INDEX_8, 0, "grTexCalcMemRequired(2,2,0,5)"},
      {8, 64, TEXTURE_ARGB_1555, 0, "grTexCalcMemRequired(2,2,6,11)"},
      {32, 16, TEXTURE_ARGB_4444, 2, "grTexCalcMemRequired(5,3,2,12)"},
      {16, 16, TEXTURE_ALPHAINTENSITY_44, 9, "grTexCalcMemRequired(8,4,3,4)"},
      {16, 16, TEXTURE_ALPHAINDEX_88, 0, "grTexCalcMemRequired(4,4,3,14)"},
      {16, 16, TEXTURE_ARGB_8888, 0, "grTexCalcMemRequired(4,4,3,0)"},
  };
  for (const row &r : rows) {
    EXPECT_NE(VOODOO_talloc(r.width, r.height, r.format, 0, r.mips), 0) << r.calc;
    std::vector<std::string> log = logged();
    // Searched for anywhere in the log, because an allocation may make other calls as well.
    EXPECT_NE(std::find(log.begin(), log.end(), r.calc), log.end()) << r.calc;
  }
  // Sides the board cannot take.
  EXPECT_EQ(VOODOO_talloc(512, 512, TEXTURE_RGB_565, 0, 0), 0);
  EXPECT_EQ(VOODOO_talloc(48, 48, TEXTURE_RGB_565, 0, 0), 0);
  EXPECT_EQ(VOODOO_talloc(256, 16, TEXTURE_RGB_565, 0, 0), 0);

  // 256 x 256 textures of 128 K lie one after the other (sixteen fill 2 MB
  // exactly, so none is moved).
  VOODOO_treset();
  logged();
  // 262,144 bytes, more than the 174,776 that a 256 x 256 texture takes with its full mip chain.
  std::vector<uint8_t> texels(256 * 256 * 2 * 2);  // room for every mip level
  uint32_t last = 0;
  for (int32_t i = 0; i < 20; i++) {
    intptr_t t = VOODOO_talloc(256, 256, TEXTURE_RGB_565, 0, 0);  // 131,072 bytes
    ASSERT_NE(t, 0);
    // The handle doesn't reveal the address, so each texture is uploaded and its start read from
    // the logged download call.
    VOODOO_tupdate(t, texels.data(), nullptr);
    std::vector<std::string> log = logged();
    unsigned start = 0;
    ASSERT_EQ(std::sscanf(log.back().c_str(), "grTexDownloadMipMap(0,%u,3,*)", &start), 1) << log.back();
    last = start;
    if (i == 0) {
      EXPECT_EQ(start, 0u);
    }
  }
  // The twenty textures run past the 2 MB line, with no gap left there.
  EXPECT_EQ(last, 19u * 131072u);
  VOODOO_treset();
  intptr_t small = VOODOO_talloc(8, 8, TEXTURE_INDEX_8, 0, 0);  // 64 bytes
  ASSERT_NE(small, 0);
  intptr_t big = VOODOO_talloc(256, 256, TEXTURE_RGB_565, 0, 8);  // 174,776 bytes
  // Twelve big textures in all, and only the last handle is kept. The twelfth would run from
  // 1,922,600 to 2,097,376, across the line at 2,097,152, so it is moved up to start on it.
  for (int32_t i = 0; i < 11; i++) big = VOODOO_talloc(256, 256, TEXTURE_RGB_565, 0, 8);
  ASSERT_NE(big, 0);
  logged();
  VOODOO_tupdate(big, texels.data(), nullptr);
  unsigned start = 0;
  ASSERT_EQ(std::sscanf(logged().back().c_str(), "grTexDownloadMipMap(0,%u,3,*)", &start), 1);
  EXPECT_EQ(start, 2u << 20);  // 64 + 11 x 174,776 passes 2 MB: the twelfth starts on the line
  // Exhausted: the 4 MB of texture memory hold no more.
  int32_t made = 0;
  while (VOODOO_talloc(256, 256, TEXTURE_RGB_565, 0, 8) != 0 && made < 100) made++;
  EXPECT_LT(made, 100);
  EXPECT_EQ(VOODOO_talloc(256, 256, TEXTURE_RGB_565, 0, 8), 0);
}

TEST_F(Voodoo, SelectingATextureSwitchesTheCombineOnce) {
  started();
  intptr_t t = VOODOO_talloc(8, 8, TEXTURE_RGB_565, 0, 0);
  logged();
  // The first selection sets the source and also switches the colour and alpha combines from
  // untextured to textured. Repeating it sends only the source.
  EXPECT_EQ(VOODOO_settexture(t), 1);
  EXPECT_EQ(logged(), (std::vector<std::string>{"grTexSource(0,0,3,*)", "grColorCombine(3,1,0,1,0)",
                                                "grAlphaCombine(3,1,0,1,0)"}));
  VOODOO_settexture(t);
  EXPECT_EQ(logged(), std::vector<std::string>{"grTexSource(0,0,3,*)"});
  // The state and VOODOO_settexture share one selection: clearing it here makes the later
  // settexture(0) a call with nothing to do.
  VOODOO_setstate(state_texture, 0);
  EXPECT_EQ(logged(), (std::vector<std::string>{"grColorCombine(1,0,0,2,0)", "grAlphaCombine(1,0,0,2,0)"}));
  VOODOO_settexture(0);
  EXPECT_TRUE(logged().empty());
  uint32_t palette[256] = {};
  // With no texels given, only the palette is sent.
  VOODOO_tupdate(t, nullptr, palette);
  EXPECT_EQ(logged(), std::vector<std::string>{"grTexDownloadTable(0,2,*)"});
}

TEST_F(Voodoo, DrawingConvertsVerticesAndSplitsQuads) {
  started();
  // The corners go round the quad in order, with coordinates that differ enough for the log to
  // show which vertex went where.
  screenvertex v[4] = {sv(10.03f, 20), sv(30, 20), sv(30, 40), sv(10, 40)};
  VOODOO_drawtri(&v[0], &v[1], &v[2]);
  EXPECT_EQ(logged(), std::vector<std::string>{"grDrawTriangle(10,20,30,20,30,40)"});  // 10.03 lands on 10
  // Split as 0, 1, 2 and 2, 3, 0, so the shared diagonal is the closing edge of both halves. The
  // anti-aliasing check below relies on that.
  VOODOO_drawquad(&v[0], &v[1], &v[2], &v[3]);
  EXPECT_EQ(logged(), (std::vector<std::string>{"grDrawTriangle(10,20,30,20,30,40)",
                                                "grDrawTriangle(30,40,10,40,10,20)"}));
  const uint32_t quadindices[] = {3, 2, 1, 0};
  VOODOO_drawquadmesh(1, v, quadindices);
  EXPECT_EQ(logged(), (std::vector<std::string>{"grDrawTriangle(10,40,30,40,30,20)",
                                                "grDrawTriangle(30,20,10,20,10,40)"}));
  const uint32_t triindices[] = {0, 1, 2, 2, 3, 0};
  VOODOO_drawtrimesh(2, v, triindices);
  EXPECT_EQ(logged().size(), 2u);
  VOODOO_drawtrifan(4, v);
  EXPECT_EQ(logged(), (std::vector<std::string>{"grDrawTriangle(10,20,30,20,30,40)",
                                                "grDrawTriangle(10,20,30,40,10,40)"}));
  VOODOO_drawtristrip(4, v);
  // The second strip triangle is sent as 2, 1, 3, which keeps its winding the same as the first,
  // so culling treats both alike.
  EXPECT_EQ(logged(), (std::vector<std::string>{"grDrawTriangle(10,20,30,20,30,40)",
                                                "grDrawTriangle(30,40,30,20,10,40)"}));
  VOODOO_drawlinestrip(3, v);
  EXPECT_EQ(logged(), (std::vector<std::string>{"grDrawLine(10,20,30,20)", "grDrawLine(30,20,30,40)"}));
  const uint32_t pair[] = {3, 1};
  VOODOO_drawlinemesh(1, v, pair);
  EXPECT_EQ(logged(), std::vector<std::string>{"grDrawLine(10,40,30,20)"});
  VOODOO_drawpointstrip(2, v);
  // A count of 1 uses only the first index, 3, hence the point at (10,40).
  VOODOO_drawpointmesh(1, v, pair);
  VOODOO_drawpoint(&v[2]);
  EXPECT_EQ(logged(), (std::vector<std::string>{"grDrawPoint(10,20)", "grDrawPoint(30,20)", "grDrawPoint(10,40)",
                                                "grDrawPoint(30,40)"}));

  // Anti-aliased: the quad's inner edge stays sharp.
  VOODOO_setstate(state_antialias, 1);
  // The last three log arguments say which edges to smooth. Both halves pass 0 for the third, the
  // diagonal, where smoothing would show a seam; the single triangle smooths all three.
  VOODOO_drawquad(&v[0], &v[1], &v[2], &v[3]);
  VOODOO_drawtri(&v[0], &v[1], &v[2]);
  VOODOO_drawline(&v[0], &v[1]);
  EXPECT_EQ(logged(), (std::vector<std::string>{"grAADrawTriangle(10,20,30,20,30,40,1,1,0)",
                                                "grAADrawTriangle(30,40,10,40,10,20,1,1,0)",
                                                "grAADrawTriangle(10,20,30,20,30,40,1,1,1)",
                                                "grAADrawLine(10,20,30,20)"}));
  // Trilinear: two passes and no lines.
  VOODOO_setstate(state_antialias, 0);
  VOODOO_setstate(state_mipmap, 3);
  // Throws away the calls made by the state changes themselves.
  logged();
  // The first pass overwrites with blend factors one and zero, the second adds to it with one and
  // one. The line after it leaves no trace in the log.
  VOODOO_drawtri(&v[0], &v[1], &v[2]);
  VOODOO_drawline(&v[0], &v[1]);
  EXPECT_EQ(logged(), (std::vector<std::string>{
                          "grAlphaBlendFunction(4,0,0,0)", "grTexCombine(0,9,5,9,5,0,0)",
                          "grDrawTriangle(10,20,30,20,30,40)", "grAlphaBlendFunction(4,4,0,0)",
                          "grTexCombine(0,9,13,9,13,0,0)", "grDrawTriangle(10,20,30,20,30,40)"}));
}

TEST_F(Voodoo, PageFlipsAndSynchronisation) {
  started();
  // Pretends the pending swaps never finish, to show that the wait is bounded and the flip still
  // goes ahead.
  gl::faultswitches().pendingstuck = true;
  EXPECT_EQ(VOODOO_pageflip(), 1);
  EXPECT_EQ(gl::pendingpolls(), 4000000u);  // polled at most 4,000,000 times, then swapped
  EXPECT_EQ(gl::bufferswaps(), 1u);
  gl::faultswitches().pendingstuck = false;
  VOODOO_setstate(state_swapinterval, 2);
  logged();
  VOODOO_pageflip();
  EXPECT_EQ(logged(), std::vector<std::string>{"grBufferSwap(2)"});

  gl::boardsetup b = gl::board();
  b.status = 0x0ABCD03Fu;  // 0xABCD free entries in bits 12..27
  gl::setboard(b);
  // Answers with the entries in use, not those free: 65,535 - 43,981 = 21,554.
  EXPECT_EQ(VOODOO_sync(3), 0xFFFF - 0xABCD);
  EXPECT_EQ(VOODOO_sync(0), 0);
  EXPECT_EQ(VOODOO_sync(1), 0);
  gl::faultswitches().busy = true;
  EXPECT_EQ(VOODOO_sync(1), 1);
  // A request it doesn't know gives 0 even while the board is busy.
  EXPECT_EQ(VOODOO_sync(9), 0);
  uint32_t before = gl::retracepolls();
  // Waits for the retrace by polling, so the poll count has to rise. With the retrace stuck, the
  // same bound as for page flips ends the wait.
  EXPECT_EQ(VOODOO_sync(2), 0);
  EXPECT_GT(gl::retracepolls(), before);
  gl::faultswitches().retracestuck = true;
  before = gl::retracepolls();
  EXPECT_EQ(VOODOO_sync(2), 0);
  EXPECT_EQ(gl::retracepolls() - before, 4000000u);
}

// Holds the locks taken less those released, so 0 means balanced. It is global because the driver
// gets only a plain function address, with no way to pass a context along.
int32_t lockdepth = 0;
int32_t countlock(int32_t flag) {
  lockdepth += flag != 0 ? 1 : -1;
  return 1;
}

TEST_F(Voodoo, TheFrameBufferUnderTheDisplayLock) {
  started();
  lockdepth = 0;
  VOODOO_setstate(state_hostlock, reinterpret_cast<intptr_t>(&countlock));
  VOODOO_window(2);  // the back buffer
  lockrecord *r = VOODOO_lockwindow();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(lockdepth, 1);
  // Window 2 is the back buffer, which the board numbers 1.
  EXPECT_EQ(r->pixels, gl::buffer(1));
  // 640 pixels of two bytes each.
  EXPECT_EQ(r->pitch, 1280);
  EXPECT_EQ(r->format, 4);
  EXPECT_EQ(r->width, 640);
  EXPECT_EQ(r->height, 480);
  EXPECT_EQ(r->buffer, 1);
  static_cast<uint16_t *>(r->pixels)[3] = 0x1234;
  EXPECT_EQ(VOODOO_unlockwindow(r), 1);
  EXPECT_EQ(lockdepth, 0);
  // Null is accepted, so the result of a failed lock can be handed straight back.
  EXPECT_EQ(VOODOO_unlockwindow(nullptr), 1);
  gl::faultswitches().lockfails = true;
  EXPECT_EQ(VOODOO_lockwindow(), nullptr);
  EXPECT_EQ(lockdepth, 0);  // released on failure
  gl::faultswitches().lockfails = false;

  uint16_t pixels[4] = {0};
  // Reads two pixels from x = 2 on row 0, so the one written at x = 3 through the lock comes back
  // at index 1.
  EXPECT_EQ(VOODOO_readrect(2, 0, 2, 1, pixels), 1);
  EXPECT_EQ(pixels[1], 0x1234);
  const uint16_t block[4] = {1, 2, 3, 4};
  logged();
  EXPECT_EQ(VOODOO_writerect(100, 50, 2, 2, block), 1);
  EXPECT_EQ(logged(), std::vector<std::string>{"grLfbWriteRegion(1,100,50,0,2,2,4,*)"});
  // The last value of the 2 x 2 block belongs at (101, 51), which checks both the row step and the
  // origin.
  EXPECT_EQ(gl::buffer(1)[51 * 640 + 101], 4);
  // Reading and writing rectangles must leave the host's lock balanced as well.
  EXPECT_EQ(lockdepth, 0);
  VOODOO_window(0);
  EXPECT_EQ(logged(), std::vector<std::string>{"grRenderBuffer(0)"});
}

TEST_F(Voodoo, GoldenTexturedDepthTestedTriangles) {
  // Through the live table, as the program reaches the driver.
  selectdriverslot(1);
  ASSERT_EQ(MORVEL_init(), 1);
  ASSERT_EQ(MORVEL_setvideomode(6, 2, 1), 1);  // 512 x 384
  std::vector<uint16_t> texels(32 * 32);
  for (int32_t y = 0; y < 32; y++)
    for (int32_t x = 0; x < 32; x++)
      texels[size_t(y) * 32 + x] = ((x / 4 + y / 4) & 1) != 0 ? 0xFFE0 : 0x801F;
  intptr_t t = MORVEL_talloc(32, 32, TEXTURE_RGB_565, 0, 0);
  ASSERT_NE(t, 0);
  MORVEL_tupdate(t, texels.data(), nullptr);
  MORVEL_setstate(state_texture, t);
  MORVEL_setstate(state_textureaddress, 1);
  // Culling is off so that both triangles are drawn whichever way they wind.
  MORVEL_setstate(state_culling, 0);
  MORVEL_setstate(state_clearcolour, 0x00203040);
  MORVEL_window(2);
  MORVEL_clearwindow();
  // The first triangle varies in depth and rhw, the second is flat at 0.4, so the depth test has
  // to decide pixel by pixel where they overlap and texturing has to allow for perspective.
  screenvertex v[6] = {
      sv(20, 30, 0.7f, 0xFFFFFFFF, 0, 0, 1.0f),      sv(480, 60, 0.2f, 0xFFFF8080, 3, 0, 0.25f),
      sv(100, 360, 0.5f, 0xFF80FF80, 0, 2, 0.5f),    sv(250.5f, 10.25f, 0.4f, 0xFFFFFFFF, 0, 0, 0.8f),
      sv(500, 370, 0.4f, 0xFF8080FF, 1, 1, 0.8f),    sv(10, 300, 0.4f, 0xFFFFFF00, 0, 1, 0.8f)};
  const uint32_t indices[] = {0, 1, 2, 3, 4, 5};
  MORVEL_drawtrimesh(2, v, indices);
  // The flip brings the drawn picture to buffer 0, which is read next.
  MORVEL_pageflip();
  const uint16_t *front = gl::buffer(0);
  ASSERT_NE(front, nullptr);
  // Covers every pixel, so the slightest change in rasterising, filtering, dithering or depth
  // alters it, without telling where.
  EXPECT_EQ(fnv(front, 512 * 384), 14412432985209400482ull);
  plat::dd::frame f = plat::dd::lastframe();
  EXPECT_EQ(f.width, 512);
  EXPECT_EQ(f.height, 384);
  MORVEL_restore();
}

TEST_F(Voodoo, AFatalMessageEndsInTheLibrarysReport) {
  // The driver's own print service (installed by start-up when the host gave
  // none) prints other kinds and ends a fatal one in the library's report,
  // the text taken as data.
  ASSERT_EQ(VOODOO_init(), 1);
  fatalerror e = expectfatal([] { VOODOO_message(2, "just text\n"); });
  // An empty message means that no fatal error was raised: kind 2 prints and returns.
  EXPECT_TRUE(e.message.empty());
  e = expectfatal([] { VOODOO_message(0, "board %d lost %s"); });
  // The placeholders must come through unchanged; used as a format string, the text would make the
  // print code read arguments that were never passed.
  EXPECT_NE(e.message.find("board %d lost %s"), std::string::npos) << e.message;
  EXPECT_EQ(e.file, "hal\\voodoo");
}

}  // namespace
