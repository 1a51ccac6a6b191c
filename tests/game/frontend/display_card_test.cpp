// The palette as a card of swatches on the display, one frame when nobody
// watches, else until a key: the display path from the library's drawing to
// the presented frame (headless and through SDL's dummy driver).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "createw.h"
#include "data/config.h"
#include "engine/gamemain.h"
#include "display.h"
#include "frontend/frontend.h"
#include "graphics.h"
#include "keyboard.h"
#include "mem.h"
#include "palette.h"
#include "plat/clock.h"
#include "plat/dd.h"
#include "plat/ui.h"
#include "startup.h"
#include "systask.h"
#include "threads.h"

namespace {

uint64_t fnv(const uint8_t *p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

constexpr int32_t swatchwidth = 40, swatchheight = 30;

void drawpalettecard() {
  backwindow();
  fullclip();
  for (int32_t i = 0; i < 256; i++)
    fillrect((i % 16) * swatchwidth, (i / 16) * swatchheight, swatchwidth, swatchheight, getcolour(palette[i]));
  clearcurrentwindow();
  pageflip();
}

// Shows the card until a key or the close box when a person watches the
// screen; one frame otherwise.  0, as a quit.
int32_t showpalettecard() {
  if (displayready.load() == 0) return 0;
  drawpalettecard();
  while (displayshown() != 0 && pollkey() == 0) {
    systemtask(0);
    sleepms(16);
    drawpalettecard();
  }
  return 0;
}

}  // namespace

TEST(PaletteCard, OneFrameOfSixteenBySixteenSwatches) {
  plat::setmanualclock(true);
  initmem(1 << 23);
  initlib();
  ASSERT_EQ(displayready.load(), 1);
  uint64_t before = plat::dd::presentcount();
  EXPECT_EQ(showpalettecard(), 0);
  EXPECT_GT(plat::dd::presentcount(), before);
  plat::dd::frame f = plat::dd::lastframe();
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 480);
  ASSERT_EQ(f.bits, 16);
  // The image the card should be: entry i's colour over its 40 x 30 swatch.
  clearcurrentwindow();  // the display's depth for getcolour
  std::vector<uint8_t> expected(static_cast<size_t>(f.pitch) * 480);
  for (int32_t y = 0; y < 480; y++)
    for (int32_t x = 0; x < 640; x++) {
      uint32_t v = getcolour(palette[static_cast<size_t>((y / 30) * 16 + x / 40)]);
      expected[static_cast<size_t>(y) * f.pitch + 2 * x] = static_cast<uint8_t>(v);
      expected[static_cast<size_t>(y) * f.pitch + 2 * x + 1] = static_cast<uint8_t>(v >> 8);
    }
  EXPECT_EQ(fnv(f.pixels.data(), f.pixels.size()), fnv(expected.data(), expected.size()));
  // Entry 6's swatch (row 0, column 6) holds the default palette's brown.
  const uint8_t *p = f.pixels.data() + 15 * f.pitch + (6 * 40 + 20) * 2;
  EXPECT_EQ(static_cast<uint32_t>(p[0] | p[1] << 8), getcolour(0xFFA85400u));
  restoregraphics();
  resetdisplaymodule();
}

namespace {

// An 8-bit channel as the screen shows a 5:6:5 pixel's.
uint32_t shown565(uint32_t p) {
  uint32_t r = (p >> 8) & 0xF8, g = (p >> 3) & 0xFC, b = (p << 3) & 0xF8;
  return (r | r >> 5) << 16 | (g | g >> 6) << 8 | (b | b >> 5);
}

}  // namespace

TEST(PaletteCard, ShownThroughSdlsDummyDriverUntilAKey) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  plat::setbackend(plat::backendkind::sdl);
  plat::setmanualclock(true);
  initmem(1 << 23);
  initlib();
  ASSERT_EQ(displayready.load(), 1);
  ASSERT_EQ(displayshown(), 1);
  std::vector<uint32_t> shown;
  int32_t w = 0, h = 0;
  std::atomic<bool> sawcard{false};
  std::thread watcher([&] {
    // Once the card is on the screen, a key ends it.
    for (int tries = 0; tries < 5000 && !sawcard.load(); tries++) {
      std::vector<uint32_t> now;
      int32_t nw = 0, nh = 0;
      if (plat::dd::sdlshown(&now, &nw, &nh) && nw > 0 && now[static_cast<size_t>(nh / 2) * nw + nw / 2] != 0) {
        shown = now;
        w = nw;
        h = nh;
        sawcard.store(true);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    plat::synthesisekey(plat::vk_space, 57, false, false);
    plat::synthesisekey(plat::vk_space, 57, false, true);
  });
  EXPECT_EQ(showpalettecard(), 0);
  watcher.join();
  ASSERT_TRUE(sawcard.load());
  // The 640 x 480 card fills the screen keeping its shape: every swatch's
  // centre shows its entry's colour.
  clearcurrentwindow();
  int64_t scale = std::min(static_cast<int64_t>(w) * 480, static_cast<int64_t>(h) * 640);
  int32_t cw = static_cast<int32_t>(scale / 480), ch = static_cast<int32_t>(scale / 640);
  int32_t ox = (w - cw) / 2, oy = (h - ch) / 2;
  for (int32_t i = 0; i < 256; i++) {
    int32_t x = ox + static_cast<int32_t>((static_cast<int64_t>((i % 16) * 40 + 20) * cw) / 640);
    int32_t y = oy + static_cast<int32_t>((static_cast<int64_t>((i / 16) * 30 + 15) * ch) / 480);
    EXPECT_EQ(shown[static_cast<size_t>(y) * w + x], shown565(getcolour(palette[static_cast<size_t>(i)]))) << i;
  }
  restoregraphics();
  resetdisplaymodule();
  plat::setbackend(plat::backendkind::headless);
}

TEST(PaletteCard, AfterAMatchTheScreenWindowsTablesAreTheDisplays) {
  plat::setmanualclock(true);
  initmem(1 << 23);
  initlib();
  ASSERT_EQ(displayready.load(), 1);
  config.hardwareacceleration = 0;
  restorefrontenddisplay();
  for (int32_t n = 0; n < 2; n++) {
    window *w = getscreenwindow(n);
    ASSERT_NE(w, nullptr) << n;
    ASSERT_EQ(w->bpp, 16);
    for (int32_t y = 0; y < w->height; y++) ASSERT_EQ(w->rows[y], y * w->pitch) << n << " row " << y;
    for (int32_t x = 0; x < w->width; x++) ASSERT_EQ(w->columns[x], 2 * x) << n << " column " << x;
  }
  restoregraphics();
  resetdisplaymodule();
}
