// The front end's drawing through the renderer driver: the texture-coordinate
// test and the hardware cross-fade, on the fake driver (the calls it sees) and
// on the built-in Voodoo Graphics driver over the board stand-in (the pixels).
#include "frontend/fehardware.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "createw.h"
#include "data/activate.h"
#include "data/config.h"
#include "fakedriverhost.h"
#include "frontend/felook.h"
#include "frontfixture.h"
#include "golden.h"
#include "graphics.h"
#include "mem.h"
#include "morveldll.h"
#include "plat/clock.h"
#include "plat/glide.h"
#include "systask.h"
#include "voodoo.h"

namespace {

// The fake driver bound, hardware acceleration configured, two 640 x 480
// pictures, and every global touched put back afterwards.
struct hardwarefixture {
  // Members are built in this order and destroyed in reverse after the destructor's body, so the
  // front end is up before the fake driver is held and before the copies below are taken.
  frontfixture front{0, 0, 16};
  fakedriverhold fake;
  // The copies are taken by member initialisers, before the constructor's body changes the
  // configuration, the test result and the rest.
  configrecord keptconfig = config;
  int32_t keptresult = FEuvtestresult;
  window keptdisplay = displaywindowrecord;
  window *newpicture = nullptr, *oldpicture = nullptr;
  // The driver's buffer record points straight at this vector's data, so it must not be resized
  // once the constructor has handed it over.
  std::vector<uint16_t> back;  // the driver's buffer 2

  explicit hardwarefixture(int32_t bpp = 16) {
    EXPECT_EQ(MORVEL_opendll("fakedrv"), 1);
    config.hardwareacceleration = 1;
    appinactive.store(0);
    // -1 is neither of the results checked below, so a row passes only if FEuvtest has stored 0 or
    // 1 itself.
    FEuvtestresult = -1;
    newpicture = createwindowadr(640, 480, bpp, defaultmemtype);
    oldpicture = createwindowadr(640, 480, bpp, defaultmemtype);
    fillwindowpixels(newpicture, 0xF800);
    fillwindowpixels(oldpicture, 0x001F);
    back.assign(640 * 480, 0);
    // The pitch is in bytes: 640 pixels of 2 bytes make 1280.
    fake.state().buffers[2] = fakebuffer{back.data(), 1280, TEXTURE_RGB_565, 640, 480};
    // Calls made while the driver was being bound are dropped, so the counts in the tests start at
    // zero.
    fake.state().clearlog();
  }
  ~hardwarefixture() {
    for (window *w : {newpicture, oldpicture}) removewindow(w);
    displaywindowrecord = keptdisplay;
    FEuvtestresult = keptresult;
    config = keptconfig;
    appinactive.store(0);
  }
  // Copies the calls of one name out under the lock, so the result stays valid after the log is
  // cleared.
  std::vector<fakecall> calls(const std::string &name) {
    std::lock_guard<std::mutex> g(fake.state().lock);
    std::vector<fakecall> out;
    for (const fakecall &c : fake.state().calls)
      if (c.name == name) out.push_back(c);
    return out;
  }
  // Joins the last n log entries, each followed by a semicolon, or the whole log when it holds
  // fewer than n.
  std::string lastcalls(size_t n) {
    std::vector<std::string> all = fake.log();
    std::string out;
    for (size_t i = all.size() > n ? all.size() - n : 0; i < all.size(); i++) out += all[i] + ";";
    return out;
  }
};

uint32_t alphaof(const screenvertex &v) { return v.colour >> 24; }

}  // namespace

// ---- the texture-coordinate test ----------------------------------------------------

TEST(FrontEndHardware, TheUVTestCountsTheLitPixelsOfTheTopRow) {
  struct row {
    const char *name;
    int32_t lit;        // pixels lit on the top row: every second one from 0 when 64
    bool pixels;        // the driver has a buffer to read
    int32_t result;
  };
  const row rows[] = {
      {"texel centres on pixel centres", 64, true, 0},
      {"every pixel between two texels", 128, true, 1},
      {"one more", 65, true, 1},
      {"nothing drawn", 0, true, 1},
      {"nothing read back", 64, false, 1},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    // A new fixture for each row gives a black buffer and a result of -1 again.
    hardwarefixture f;
    // Pixels 0, 2, up to 126 are set, which makes 64.
    if (r.lit == 64 || r.lit == 65)
      for (int32_t x = 0; x < 128; x += 2) f.back[size_t(x)] = 0xFFFF;
    // A nearly black pixel brings the count to 65: a pixel is lit when it is not black, however
    // dim.
    if (r.lit == 65) f.back[1] = 0x0841;
    if (r.lit == 128) std::fill(f.back.begin(), f.back.begin() + 128, uint16_t{0x8410});
    f.back[128] = 0xFFFF;  // beyond the 128 read
    // The pixels stay in the vector but the driver no longer has them, so the result must be 1
    // although 64 are set.
    if (!r.pixels) f.fake.state().buffers[2] = fakebuffer{};
    FEuvtest();
    EXPECT_EQ(FEuvtestresult, r.result);
  }
}

TEST(FrontEndHardware, TheUVTestDrawsItsTextureOneToOneAndReleasesIt) {
  hardwarefixture f;
  EXPECT_EQ(FEhardwareuvtest(), 1);  // the buffer is black
  EXPECT_EQ(f.fake.log({"talloc", "tupdate", "window", "readrect"}),
            (std::vector<std::string>{"talloc 128 128 4 0 0", "tupdate 1 1 0", "window 2", "readrect 0 0 128 1"}));
  const std::vector<fakecall> quads = f.calls("drawquad");
  ASSERT_EQ(quads.size(), 1u);
  const std::vector<screenvertex> &v = quads[0].vertices;
  // Each corner is x, y, u, v, clockwise from the top left. 128 pixels span the whole 128-texel
  // texture, so one texel falls on one pixel.
  const float want[4][4] = {{0, 0, 0, 0}, {128, 0, 1, 0}, {128, 128, 1, 1}, {0, 128, 0, 1}};
  for (size_t i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(v[i].x, want[i][0]);
    EXPECT_EQ(v[i].y, want[i][1]);
    EXPECT_EQ(v[i].u, want[i][2]);
    EXPECT_EQ(v[i].v, want[i][3]);
    EXPECT_EQ(v[i].colour, 0xFFFFFFFFu);
    EXPECT_EQ(v[i].rhw, 1.0f);
  }
  // The texture is deselected before the textures are released.
  EXPECT_EQ(f.lastcalls(2), "settexture 0;treset;");
  // A driver without the texture format cannot run the test.
  f.fake.state().textureformats[TEXTURE_RGB_565] = 0;
  // Without this the quad of the first run would still be in the log and the last check would
  // fail.
  f.fake.state().clearlog();
  EXPECT_EQ(FEhardwareuvtest(), 1);
  EXPECT_TRUE(f.calls("drawquad").empty());
}

// ---- the hardware cross-fade ----------------------------------------------------------

TEST(FrontEndHardware, TheFadeDrawsBothPicturesInTilesWithTheNewAlphaRising) {
  struct row {
    int32_t bpp, format;
  };
  for (const row r : {row{16, TEXTURE_RGB_565}, row{15, TEXTURE_ARGB_1555}}) {
    SCOPED_TRACE(r.bpp);
    hardwarefixture f(r.bpp);
    FEfade(f.newpicture, f.oldpicture, 0);
    // Six tiles of 256 x 256 a picture, the old one's first.
    const std::string tile = "talloc 256 256 " + std::to_string(r.format) + " 0 0";
    // 640 needs three tiles of 256 and 480 needs two, so a picture takes six and the pair twelve,
    // the edge tiles at full size too.
    EXPECT_EQ(f.fake.log({"talloc"}), std::vector<std::string>(12, tile));
    // Twelve uploads for 33 steps: the pictures are sent once and only the vertex colours change
    // between steps.
    EXPECT_EQ(f.calls("tupdate").size(), 12u);
    EXPECT_EQ(f.calls("pageflip").size(), 33u);
    const std::vector<fakecall> quads = f.calls("drawquad");
    // Asserted, because the loops below index the quads by step and tile.
    ASSERT_EQ(quads.size(), 33u * 12u);
    for (int32_t b = 0; b <= 32; b++) {
      SCOPED_TRACE(b);
      for (size_t t = 0; t < 12; t++) {
        const std::vector<screenvertex> &v = quads[size_t(b) * 12 + t].vertices;
        // The old picture stays opaque underneath while the new one's alpha is b * 255 / 32 in
        // whole numbers: 0 at step 0, 7 at step 1, 255 at step 32.
        const uint32_t want = t < 6 ? 255u : uint32_t(b * 255 / 32);
        for (const screenvertex &p : v) EXPECT_EQ(alphaof(p), want);
      }
    }
    // Quad 198 is the new picture's first tile at step 16, where 16 * 255 / 32 is 127.5, cut to
    // 127.
    EXPECT_EQ(alphaof(quads[12 * 16 + 6].vertices[0]), 127u);
    EXPECT_EQ(alphaof(quads.back().vertices[0]), 255u);  // the last step shows the new picture
    // The tiles cover the screen; the right and bottom ones hold 128 and 224.
    struct cover {
      float x0, y0, x1, y1, u1, v1;
    };
    // An edge tile maps only the part it fills: 128 / 256 is 0.5 across and 224 / 256 is 0.875
    // down.
    const cover covers[6] = {{0, 0, 256, 256, 1, 1},     {256, 0, 512, 256, 1, 1},     {512, 0, 640, 256, 0.5f, 1},
                             {0, 256, 256, 480, 1, 0.875f}, {256, 256, 512, 480, 1, 0.875f}, {512, 256, 640, 480, 0.5f, 0.875f}};
    for (size_t t = 0; t < 6; t++) {
      SCOPED_TRACE(t);
      // Quads t and t + 6 are the same tile of the old and the new picture in step 0, and must
      // cover the same place for the blend to line up.
      for (size_t picture : {t, t + 6}) {
        const std::vector<screenvertex> &v = quads[picture].vertices;
        EXPECT_EQ(v[0].x, covers[t].x0);
        EXPECT_EQ(v[0].y, covers[t].y0);
        EXPECT_EQ(v[2].x, covers[t].x1);
        EXPECT_EQ(v[2].y, covers[t].y1);
        EXPECT_EQ(v[0].u, 0.0f);
        EXPECT_EQ(v[0].v, 0.0f);
        EXPECT_EQ(v[2].u, covers[t].u1);
        EXPECT_EQ(v[2].v, covers[t].v1);
      }
    }
    // Textures and work window given back.
    EXPECT_EQ(f.lastcalls(2), "settexture 0;treset;");
  }
}

TEST(FrontEndHardware, TheFadeFollowsTheUVTestAndTheClock) {
  hardwarefixture f;
  // Set by hand, so the fade takes the path for a driver whose texels fall between pixels.
  FEuvtestresult = 1;
  clockstephook.store([] { plat::advanceclock(1); });
  const uint32_t start = plat::millis();
  FEfade(f.newpicture, f.oldpicture, 640);
  // Removed before the elapsed time is read, so that the checks themselves do not move the clock.
  clockstephook.store(nullptr);
  // 33 steps, the last once 32 x 20 ms have passed.
  EXPECT_GE(plat::millis() - start, 640u);
  EXPECT_LE(plat::millis() - start, 660u);
  const std::vector<fakecall> quads = f.calls("drawquad");
  ASSERT_FALSE(quads.empty());
  // Half a texel added to every coordinate.
  EXPECT_EQ(quads[0].vertices[0].u, 0.5f / 256);
  EXPECT_EQ(quads[0].vertices[0].v, 0.5f / 256);
  // The third tile is the 128-pixel one at the right edge, so its far corner is (128 + 0.5) / 256.
  EXPECT_EQ(quads[2].vertices[2].u, 128.5f / 256);
}

TEST(FrontEndHardware, WithoutRoomInTheDriverTheFadeIsDoneInSoftware) {
  hardwarefixture f;
  window *display = createwindowadr(640, 480, 16, defaultmemtype);
  fillwindowpixels(display, 0x1234);
  // The record is a copy that shares the window's pixels, so what the fade writes to the display
  // can be read back through the local window.
  displaywindowrecord = *display;
  f.fake.state().textureformats[TEXTURE_RGB_565] = 0;
  FEfade(f.newpicture, f.oldpicture, 0);
  EXPECT_TRUE(f.calls("drawquad").empty());
  EXPECT_EQ(f.lastcalls(2), "settexture 0;treset;");  // the tiles made are given back
  // Red is the new picture; 0x1234 would mean nothing was drawn and 0x001F that the fade stopped
  // at the old one.
  EXPECT_EQ(pixel16(display, 600, 470), 0xF800u);
  // Done before the removal, so that the current window cannot go on naming a display that is
  // gone.
  clearcurrentwindow();
  removewindow(display);
}

// ---- on the built-in driver over the board stand-in ---------------------------------

namespace {

struct boardfixture {
  frontfixture front{0, 0, 16};
  configrecord keptconfig = config;
  int32_t keptresult = FEuvtestresult;
  boardfixture() {
    plat::glide::reset();
    resetvoodoo();
    selectdriverslot(1);
    EXPECT_EQ(MORVEL_init(), 1);
    EXPECT_EQ(MORVEL_setvideomode(1, 2, 1), 1);
    config.hardwareacceleration = 1;
    appinactive.store(0);
    FEuvtestresult = -1;
  }
  ~boardfixture() {
    MORVEL_restore();
    resetvoodoo();
    plat::glide::reset();
    resetdriverslots();
    FEuvtestresult = keptresult;
    config = keptconfig;
  }
};

}  // namespace

TEST(FrontEndHardware, OnTheBoardTheUVTestFindsSixtyFourLitPixels) {
  boardfixture b;
  FEuvtest();
  EXPECT_EQ(FEuvtestresult, 0);
}

TEST(FrontEndHardware, OnTheBoardTheFadeEndsOnTheNewPicture) {
  boardfixture b;
  // The fade uses this result to place its texture coordinates, so it is found on the board first.
  FEuvtest();
  window *newpicture = createwindowadr(640, 480, 16, defaultmemtype);
  window *oldpicture = createwindowadr(640, 480, 16, defaultmemtype);
  fillwindowpixels(oldpicture, 0x001F);
  // A picture with an edge in every tile, to show the tiles meet exactly.
  for (int32_t y = 0; y < 480; y++)
    for (int32_t x = 0; x < 640; x++) {
      // Rows and columns are both byte offsets from the base, hence the byte pointer and the
      // two-byte copy.
      auto *p = static_cast<uint8_t *>(newpicture->base) + newpicture->rows[y] + newpicture->columns[x];
      // Squares of 40 pixels: (40, 0) gives 1 and is red, (40, 40) gives 2 and is green. As 40
      // does not divide 256, the tile seams at 256 and 512 fall inside squares.
      const uint16_t colour = ((x / 40 + y / 40) & 1) != 0 ? 0xF800 : 0x07E0;
      memcpy(p, &colour, 2);
    }
  FEfade(newpicture, oldpicture, 0);
  const uint16_t *front = plat::glide::buffer(0);
  ASSERT_NE(front, nullptr);
  // Counted, so that a bad fade gives one failure with a total instead of up to 307,200 messages.
  int32_t wrong = 0;
  for (int32_t y = 0; y < 480; y++)
    for (int32_t x = 0; x < 640; x++)
      if (front[size_t(y) * 640 + x] != pixel16(newpicture, x, y)) wrong++;
  EXPECT_EQ(wrong, 0);
  for (window *w : {newpicture, oldpicture}) removewindow(w);
}
