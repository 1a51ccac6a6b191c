// The SDL back end as a person at a screen meets it, on SDL's offscreen video
// driver: the pointer lands on the frame's pixel drawn under it at any window
// size, a covered window shows its frame again, the frames keep to the
// screen's refresh, and only a window that leaves the screen deactivates the
// program.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "../../platform/backend.h"
#include "../../platform/sdl/sdlconvert.h"
#include "../../platform/sdl/sdlowner.h"
#include "../../platform/uiinternal.h"
#include "plat/dd.h"
#include "plat/ui.h"

namespace {

// What a window's procedure was sent: the activation of the program.
std::vector<uintptr_t> activations;

intptr_t recordingproc(plat::window *w, uint32_t id, uintptr_t wp, intptr_t lp) {
  if (id == plat::msg_activateapp) activations.push_back(wp);
  return plat::defaultwindowproc(w, id, wp, lp);
}

// A frame of 16-bit 5:6:5 pixels whose every pixel says where it is: red
// is x modulo 32, green y modulo 64.
plat::dd::frame numberedframe(int width, int height) {
  plat::dd::frame f;
  f.width = width;
  f.height = height;
  f.bits = 16;
  f.pitch = width * 2;
  f.fullscreen = true;
  f.format = plat::dd::format565();
  f.pixels.resize(static_cast<size_t>(f.pitch) * static_cast<size_t>(height));
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      uint16_t v = static_cast<uint16_t>((x % 32) << 11 | (y % 64) << 5 | 0x1F);
      f.pixels[static_cast<size_t>(y) * f.pitch + 2 * x] = static_cast<uint8_t>(v);
      f.pixels[static_cast<size_t>(y) * f.pitch + 2 * x + 1] = static_cast<uint8_t>(v >> 8);
    }
  return f;
}

// The shown colour of a numbered frame's pixel.
uint32_t numberedcolour(int x, int y) {
  uint32_t r = static_cast<uint32_t>(x % 32) << 3, g = static_cast<uint32_t>(y % 64) << 2, b = 0xF8;
  return (r | r >> 5) << 16 | (g | g >> 6) << 8 | (b | b >> 5);
}

class SdlView : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    plat::setbackend(plat::backendkind::sdl);
    ASSERT_TRUE(plat::sdl::start() && plat::sdl::hasvideo()) << plat::sdl::novideoreason();
    plat::sdl::setrefresh(0);  // frames go to the screen at once
    plat::windowclass c{"sdlview", recordingproc, 0, 0, plat::cursor_arrow, plat::brush_black, nullptr};
    plat::registerclass(c);
    activations.clear();
  }
  void TearDown() override {
    if (w != nullptr) plat::destroywindow(w);
    plat::unregisterclass("sdlview");
    plat::sdl::setrefresh(-1);
    plat::setbackend(plat::backendkind::headless);
  }

  // A plain window of the client size asked for, the program's window.
  void open(int width, int height) {
    w = plat::createwindow("sdlview", "view", plat::ws_visible, 0, 0, 0, width, height);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->backendid, 0u);
  }

  void show(plat::dd::frame f) {
    plat::dd::sdlpresent(f);
    plat::sdl::waitshown();
  }

  void push(const SDL_Event &e) {
    SDL_Event copy = e;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    plat::sdl::drain();
  }

  void pushwindow(uint8_t event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = w->backendid;
    e.window.event = event;
    push(e);
  }

  // The window point's mouse message as the window's queue gets it.
  bool pointerat(int x, int y, int *fx, int *fy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = w->backendid;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
    plat::message m;
    bool got = false;
    while (plat::peekmessage(&m))
      if (m.id == plat::msg_mousemove && m.w == w) {
        *fx = static_cast<int16_t>(m.longvalue & 0xFFFF);
        *fy = static_cast<int16_t>((m.longvalue >> 16) & 0xFFFF);
        got = true;
      }
    return got;
  }

  uint32_t shownat(int x, int y) {
    std::vector<uint32_t> pixels;
    int sw = 0, sh = 0;
    if (!plat::sdl::readshown(&pixels, &sw, &sh) || x < 0 || y < 0 || x >= sw || y >= sh) return 0xFFFFFFFF;
    return pixels[static_cast<size_t>(y) * sw + x];
  }

  plat::window *w = nullptr;
};

}  // namespace

// Every pixel of the frame has a window point that reads back as that pixel,
// and every window point reads as the pixel drawn under it.
TEST(SdlFit, EveryFramePixelHasTheWindowPointThatShowsIt) {
  struct row {
    int ww, wh;
    plat::sdl::fitbox box;
  };
  const row rows[] = {
      {640, 480, {0, 0, 640, 480}},
      {800, 600, {0, 0, 800, 600}},
      {1920, 1080, {240, 0, 1440, 1080}},  // bands left and right
      {1280, 1024, {0, 32, 1280, 960}},    // bands above and below
      {320, 240, {0, 0, 320, 240}},        // smaller than the frame
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.ww << " x " << r.wh);
    const plat::sdl::fitbox b = plat::sdl::fitframe(640, 480, r.ww, r.wh);
    EXPECT_EQ(b.x, r.box.x);
    EXPECT_EQ(b.y, r.box.y);
    EXPECT_EQ(b.w, r.box.w);
    EXPECT_EQ(b.h, r.box.h);
    const bool upscaled = b.w >= 640;
    for (int p = 0; p < 640; p++) {
      int wx = 0, wy = 0, fx = -1, fy = -1;
      plat::sdl::frametowindow(b, 640, 480, p, p * 3 / 4, &wx, &wy);
      EXPECT_TRUE(plat::sdl::windowtoframe(b, 640, 480, wx, wy, &fx, &fy));
      if (upscaled) {
        ASSERT_EQ(fx, p);
        ASSERT_EQ(fy, p * 3 / 4);
      }
    }
    // Points in the bands and beyond the window read as the nearest edge.
    int fx = 0, fy = 0;
    EXPECT_FALSE(plat::sdl::windowtoframe(b, 640, 480, b.x - 1, b.y - 1, &fx, &fy));
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(fy, 0);
    EXPECT_FALSE(plat::sdl::windowtoframe(b, 640, 480, b.x + b.w, b.y + b.h + 40, &fx, &fy));
    EXPECT_EQ(fx, 639);
    EXPECT_EQ(fy, 479);
  }
}

// The control drawn at (128, 273) is reached by the pointer over it, at every
// window size; warps land where the motion reads back the same pixel.
TEST_F(SdlView, PointerLandsOnTheFramePixelDrawnUnderItAtEveryWindowSize) {
  struct row {
    int ww, wh;
    int x, y;    // the window point over frame pixel (128, 273)
  };
  const row rows[] = {
      {640, 480, 128, 273},
      {800, 600, 160, 341},
      {1920, 1080, 240 + 288, 614},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.ww << " x " << r.wh);
    open(r.ww, r.wh);
    show(numberedframe(640, 480));
    // The window shows the frame's pixel (128, 273) there, and every point
    // of the window reads as the pixel it shows.
    EXPECT_EQ(shownat(r.x, r.y), numberedcolour(128, 273));
    std::vector<uint32_t> shown;
    int sw = 0, sh = 0;
    ASSERT_TRUE(plat::sdl::readshown(&shown, &sw, &sh));
    ASSERT_EQ(sw, r.ww);
    ASSERT_EQ(sh, r.wh);
    const plat::sdl::fitbox b = plat::sdl::fitframe(640, 480, r.ww, r.wh);
    for (int y = b.y; y < b.y + b.h; y += 5)
      for (int x = b.x; x < b.x + b.w; x += 3) {
        int px = 0, py = 0;
        plat::sdl::windowtoframe(b, 640, 480, x, y, &px, &py);
        ASSERT_EQ(shown[static_cast<size_t>(y) * sw + x], numberedcolour(px, py)) << x << ", " << y;
      }
    int fx = -1, fy = -1;
    ASSERT_TRUE(pointerat(r.x, r.y, &fx, &fy));
    EXPECT_EQ(fx, 128);
    EXPECT_EQ(fy, 273);
    // The far corner of the window reads as the frame's last pixel.
    ASSERT_TRUE(pointerat(r.ww - 1, r.wh - 1, &fx, &fy));
    EXPECT_EQ(fx, 639);
    EXPECT_EQ(fy, 479);
    ASSERT_TRUE(pointerat(0, 0, &fx, &fy));
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(fy, 0);
    plat::destroywindow(w);
    w = nullptr;
  }
}

TEST_F(SdlView, ACoveredWindowShowsItsFrameAgain) {
  open(800, 600);
  show(numberedframe(640, 480));
  ASSERT_EQ(shownat(400, 300), numberedcolour(320, 240));
  // Another window laid over it took the picture; the expose brings it back.
  const struct {
    uint8_t event;
    const char *name;
  } rows[] = {{SDL_WINDOWEVENT_EXPOSED, "exposed"},
              {SDL_WINDOWEVENT_SIZE_CHANGED, "resized"},
              {SDL_WINDOWEVENT_MOVED, "moved"}};
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    plat::sdl::blankwindow();
    ASSERT_EQ(shownat(400, 300), 0u);
    pushwindow(r.event);
    EXPECT_EQ(shownat(400, 300), numberedcolour(320, 240));
    EXPECT_EQ(shownat(10, 590), numberedcolour(8, 472));
  }
  // Restored from the task bar it shows the frame too.
  pushwindow(SDL_WINDOWEVENT_MINIMIZED);
  plat::sdl::blankwindow();
  pushwindow(SDL_WINDOWEVENT_RESTORED);
  EXPECT_EQ(shownat(400, 300), numberedcolour(320, 240));
}

TEST_F(SdlView, OnlyLeavingTheScreenDeactivatesTheProgram) {
  open(640, 480);
  ASSERT_TRUE(plat::setforeground(w));
  plat::message m;
  while (plat::peekmessage(&m)) plat::dispatchmessage(&m);
  activations.clear();
  // Another window takes the keyboard: the program stays active.
  pushwindow(SDL_WINDOWEVENT_FOCUS_LOST);
  while (plat::peekmessage(&m)) plat::dispatchmessage(&m);
  EXPECT_EQ(plat::activewindow(), w);
  EXPECT_TRUE(activations.empty());
  // Minimised or hidden it loses the activation; back on the screen it has it again.
  for (uint8_t leave : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
    SCOPED_TRACE(leave);
    activations.clear();
    pushwindow(leave);
    while (plat::peekmessage(&m)) plat::dispatchmessage(&m);
    EXPECT_EQ(plat::activewindow(), nullptr);
    EXPECT_TRUE(plat::isminimised(w));
    pushwindow(leave == SDL_WINDOWEVENT_MINIMIZED ? SDL_WINDOWEVENT_RESTORED : SDL_WINDOWEVENT_SHOWN);
    while (plat::peekmessage(&m)) plat::dispatchmessage(&m);
    EXPECT_EQ(plat::activewindow(), w);
    EXPECT_EQ(activations, (std::vector<uintptr_t>{0, 1}));
  }
}

// A frame that arrives while the one before still waits for its refresh
// waits until that one was taken for the screen.
TEST_F(SdlView, FramesKeepToTheRefresh) {
  open(640, 480);
  plat::sdl::setrefresh(25);
  EXPECT_EQ(plat::sdl::refreshrate(), 25);
  show(numberedframe(640, 480));  // the refresh of this one has passed
  uint64_t posted0 = 0, taken0 = 0;
  plat::sdl::framecounts(&posted0, &taken0);
  plat::dd::frame a = numberedframe(640, 480), b = numberedframe(640, 480);
  plat::dd::sdlpresent(a);  // waits in the box for the next refresh
  plat::dd::sdlpresent(b);  // waits until the owner took a
  uint64_t posted = 0, taken = 0;
  plat::sdl::framecounts(&posted, &taken);
  EXPECT_EQ(posted, posted0 + 2);
  EXPECT_GE(taken, taken0 + 1);
  // The stores came back for the next frames.
  EXPECT_FALSE(a.pixels.empty() && b.pixels.empty());
  plat::sdl::waitshown();
  plat::sdl::framecounts(&posted, &taken);
  EXPECT_EQ(taken, posted);
}

// Every 16-bit value of both display formats, in rows whose length is no
// multiple of the vector step: the vector steps give the plain steps' bits,
// and those are the channels widened with their top bits repeated below.
TEST(SdlConvert, SixteenBitFramesGiveTheSameBitsOnEveryPath) {
  for (const plat::dd::pixelformat &format : {plat::dd::format565(), plat::dd::format555()}) {
    SCOPED_TRACE(format.gmask);
    plat::dd::frame f;
    f.width = 1029;
    f.height = 64;
    f.bits = 16;
    f.pitch = 2 * 1029 + 2;
    f.format = format;
    f.pixels.resize(static_cast<size_t>(f.pitch) * 64);
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 1029; x++) {
        const uint32_t v = static_cast<uint32_t>(y * 1029 + x) & 0xFFFF;
        f.pixels[static_cast<size_t>(y) * f.pitch + 2 * x] = static_cast<uint8_t>(v);
        f.pixels[static_cast<size_t>(y) * f.pitch + 2 * x + 1] = static_cast<uint8_t>(v >> 8);
      }
    // A window of the frame that starts at an odd pixel.
    std::vector<uint32_t> wide(1000 * 64), plain(1000 * 64);
    plat::sdl::converter c;
    c.convert(f, 3, 0, 1000, 64, reinterpret_cast<uint8_t *>(wide.data()), 4000);
    c.usewide = false;
    c.convert(f, 3, 0, 1000, 64, reinterpret_cast<uint8_t *>(plain.data()), 4000);
    ASSERT_EQ(wide, plain);
    const bool six = format.gmask == 0x07E0;
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 1000; x++) {
        const uint32_t v = static_cast<uint32_t>(y * 1029 + x + 3) & 0xFFFF;
        uint32_t r = (v >> (six ? 11 : 10)) & 31, g = (v >> 5) & (six ? 63 : 31), b = v & 31;
        r = r << 3 | r >> 2;
        g = six ? (g << 2 | g >> 4) : (g << 3 | g >> 2);
        b = b << 3 | b >> 2;
        ASSERT_EQ(plain[static_cast<size_t>(y) * 1000 + x], r << 16 | g << 8 | b) << v;
      }
  }
}
