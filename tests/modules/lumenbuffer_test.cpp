// The Direct3D module's frame buffer: the draw surface, locks and their
// formats, clearing, the page flip, rectangle copies and lost surfaces.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lumenfixture.h"
#include "plat/ui.h"

namespace lumentest {
namespace {

TEST_F(Lumen, BufferZeroHasNoSurfaceAndNoLock) {
  started();
  EXPECT_EQ(MORVEL_window(0), 0);
  EXPECT_EQ(MORVEL_lockwindow(), nullptr);
  EXPECT_EQ(host().lockdepth, 0);  // the display lock was left again
  for (int32_t b : {4, 7, -1, 99}) EXPECT_EQ(MORVEL_window(b), 0) << b;
  EXPECT_EQ(MORVEL_window(1), 1);
  EXPECT_EQ(MORVEL_window(2), 1);
  EXPECT_EQ(MORVEL_window(3), 1);
}

TEST_F(Lumen, TheLockFormatOfEachDisplay) {
  auto mode = [](dd::pixelformat f) {
    dd::modedesc m{};
    m.width = 640, m.height = 480, m.format = f;
    return m;
  };
  struct row {
    const char *name;
    dd::pixelformat format;
    int32_t mode;  // the table entry it lands in
    int32_t lockformat, pitch;
  } rows[] = {{"555", dd::format555(), 1, 11, 1280}, {"565", dd::format565(), 1, 4, 1280},
              {"32-bit", dd::format32(), 3, 5, 2560}};
  for (const row &r : rows) {
    dd::hardware h = card3d();
    h.modes = {mode(r.format)};
    dd::sethardware(h);
    connect();
    ASSERT_EQ(MORVEL_setvideomode(r.mode, 2, 1), 1) << r.name;
    MORVEL_window(2);
    lockrecord *l = MORVEL_lockwindow();
    ASSERT_NE(l, nullptr) << r.name;
    EXPECT_EQ(l->format, r.lockformat) << r.name;
    EXPECT_EQ(l->pitch, r.pitch) << r.name;
    EXPECT_EQ(l->width, 640);
    EXPECT_EQ(l->height, 480);
    EXPECT_EQ(host().lockdepth, 1) << r.name;  // the display lock is held meanwhile
    EXPECT_EQ(MORVEL_unlockwindow(l), 1);
    EXPECT_EQ(host().lockdepth, 0) << r.name;
    reset();
  }
  // The depth buffer reports its depth.
  dd::sethardware(card3d());
  started();
  MORVEL_window(3);
  lockrecord *l = MORVEL_lockwindow();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->format, 16);
  MORVEL_unlockwindow(l);
}

TEST_F(Lumen, UnlockAndSync) {
  started();
  EXPECT_EQ(MORVEL_unlockwindow(nullptr), 1);
  EXPECT_EQ(host().lockdepth, 0);
  for (int32_t what : {0, 1, 2, 3, -5}) EXPECT_EQ(MORVEL_sync(what), 0) << what;
  EXPECT_TRUE(host().prints.empty());
}

TEST_F(Lumen, LockOrFlipWhileLockedIsFatal) {
  struct row {
    const char *name;
    void (*call)();
    const char *text;
  } rows[] = {{"lock", [] { MORVEL_lockwindow(); }, "D3D lock called while locked\n"},
              {"flip", [] { MORVEL_pageflip(); }, "D3D pageflip called in while locked\n"}};
  for (const row &r : rows) {
    started();
    ASSERT_NE(MORVEL_lockwindow(), nullptr);
    testing::internal::CaptureStdout();
    r.call();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(host().prints.size(), 1u) << r.name;
    EXPECT_EQ(host().prints[0], r.text);
    // The restore ended the lock and gave the display lock back.
    EXPECT_EQ(host().lockdepth, 0) << r.name;
    host().prints.clear();
    reset();
  }
}

TEST_F(Lumen, ClearingTheClipRectangleOrTheMode) {
  started();
  clearto(0x000000);
  MORVEL_setstate(state_clearcolour, 0x00FF0000);
  MORVEL_clip(10, 20, 100, 200);
  ASSERT_EQ(MORVEL_clearwindow(), 1);
  std::vector<uint16_t> frame(640 * 480);
  ASSERT_EQ(MORVEL_readrect(0, 0, 640, 480, frame.data()), 1);
  for (int32_t y = 0; y < 480; y++)
    for (int32_t x = 0; x < 640; x++) {
      bool inside = x >= 10 && x < 100 && y >= 20 && y < 200;
      ASSERT_EQ(frame[static_cast<size_t>(y * 640 + x)], inside ? 0xF800 : 0) << x << "," << y;
    }
  MORVEL_clip(10, 20, 0, 200);  // x1 0: the whole mode
  MORVEL_setstate(state_clearcolour, 0x000000FF);
  ASSERT_EQ(MORVEL_clearwindow(), 1);
  EXPECT_EQ(pixel(0, 0), 0x001F);
  EXPECT_EQ(pixel(639, 479), 0x001F);
}

TEST_F(Lumen, RectangleCopiesAreClippedToTheBuffer) {
  started();
  clearto(0x000000);
  std::vector<uint16_t> block(4 * 3);
  for (size_t i = 0; i < block.size(); i++) block[i] = static_cast<uint16_t>(0x100 + i);
  // Half of it lies off the right edge: the caller's rows stay 4 apart.
  ASSERT_EQ(MORVEL_writerect(638, 10, 4, 3, block.data()), 1);
  EXPECT_EQ(pixel(638, 10), 0x100);
  EXPECT_EQ(pixel(639, 10), 0x101);
  EXPECT_EQ(pixel(638, 12), 0x108);
  std::vector<uint16_t> back(4 * 3, 0xAAAA);
  ASSERT_EQ(MORVEL_readrect(638, 10, 4, 3, back.data()), 1);
  EXPECT_EQ(back[0], 0x100);
  EXPECT_EQ(back[5], 0x105);
  EXPECT_EQ(back[2], 0xAAAA);  // off the buffer: left alone
  // Wholly outside, or negative sizes: nothing, still 1.
  EXPECT_EQ(MORVEL_readrect(-100, -100, 10, 10, back.data()), 1);
  EXPECT_EQ(MORVEL_writerect(700, 0, -3, 2, block.data()), 1);
  // No surface: 0.
  MORVEL_window(0);
  EXPECT_EQ(MORVEL_readrect(0, 0, 1, 1, back.data()), 0);
}

TEST_F(Lumen, APageFlipShowsTheBackBuffer) {
  started();
  clearto(0x0000FF00);
  uint64_t before = dd::presentcount();
  EXPECT_EQ(MORVEL_pageflip(), 1);
  EXPECT_GT(dd::presentcount(), before);
  dd::frame f = dd::lastframe();
  ASSERT_EQ(f.width, 640);
  uint16_t shown;
  std::memcpy(&shown, f.pixels.data(), 2);
  EXPECT_EQ(shown, 0x07E0);
}

TEST_F(LumenModesFixture, ALostSurfaceFlipsQuietlyUntilRestored) {
  ASSERT_NE(connectthread(), nullptr);
  ASSERT_EQ(MORVEL_setvideomode(1, 2, 1), 1);
  dd::loseall(displayrecord.ddobject.load());
  EXPECT_EQ(MORVEL_pageflip(), 0);
  EXPECT_TRUE(host().prints.empty());
  EXPECT_EQ(MORVEL_setstate(state_restoresurfaces, 0), 1);
  EXPECT_EQ(MORVEL_pageflip(), 1);
  // Another flip failure is fatal, with its code.
  dd::faultswitches().flip = true;
  testing::internal::CaptureStdout();
  EXPECT_EQ(MORVEL_pageflip(), 0);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(host().prints.size(), 1u);
  EXPECT_EQ(host().prints[0], "D3D Flipping complex display surface failed err        1 \n");
}

TEST_F(Lumen, AWindowShowsTheBackBufferByABlit) {
  started(1);
  clearto(0x00FFFFFF);
  EXPECT_EQ(MORVEL_pageflip(), 1);
  MORVEL_window(1);
  lockrecord *l = MORVEL_lockwindow();
  ASSERT_NE(l, nullptr);
  uint8_t *p = static_cast<uint8_t *>(l->pixels);
  // The desktop is 32-bit: the back buffer is made in its format.
  EXPECT_EQ(l->format, 5);
  EXPECT_EQ(p[0], 0xFF);
  MORVEL_unlockwindow(l);
}

TEST_F(LumenModesFixture, AWindowsFrontBufferLockStartsAtItsClientArea) {
  ASSERT_NE(connectthread(&threadhost, 1), nullptr);
  ASSERT_EQ(MORVEL_setvideomode(1, 2, 1), 1);
  // The client area's corner on the screen.
  int x = 0, y = 0;
  ASSERT_TRUE(plat::clienttoscreen(getmainhwnd(), &x, &y));
  ASSERT_EQ(MORVEL_window(1), 1);
  lockrecord *l = MORVEL_lockwindow();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->format, 5);  // the 32-bit desktop
  static_cast<uint32_t *>(l->pixels)[0] = 0x00ABCDEF;
  MORVEL_unlockwindow(l);
  // The unlock showed the desktop: the pixel lies at the client area's corner.
  dd::frame f = dd::lastframe();
  ASSERT_GT(f.width, x);
  uint32_t shown;
  std::memcpy(&shown, f.pixels.data() + static_cast<size_t>(y) * f.pitch + static_cast<size_t>(x) * 4, 4);
  EXPECT_EQ(shown, 0x00ABCDEFu);
  // A flip blits the back buffer onto the same place.
  ASSERT_EQ(MORVEL_window(2), 1);
  clearto(0x00123456);
  ASSERT_EQ(MORVEL_pageflip(), 1);
  f = dd::lastframe();
  std::memcpy(&shown, f.pixels.data() + static_cast<size_t>(y + 10) * f.pitch + static_cast<size_t>(x + 10) * 4, 4);
  EXPECT_EQ(shown & 0xFFFFFF, 0x123456u);
  std::memcpy(&shown, f.pixels.data() + static_cast<size_t>(y - 1) * f.pitch + static_cast<size_t>(x) * 4, 4);
  EXPECT_NE(shown & 0xFFFFFF, 0x123456u);  // not above the client area
}

}  // namespace
}  // namespace lumentest
