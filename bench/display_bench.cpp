// The display's costs: a surface lock and unlock against entering and leaving
// the display's critical section alone (goal: at most 4 x), and a headless
// 640 x 480 x 16 page flip with its present against a memcpy of the frame
// (goal: at most 2 x), for the flipping display and the one that copies its
// back surface (the game's).  Under SDL's offscreen video driver: a frame
// presented by the display (the primary's unlock, the SDL back end's owner
// converting, drawing and presenting it, waited for) against a plain
// SDL_RenderPresent of the same texture by SDL alone (goal: at most 1.2 x).
// Both are timed as the processor time of the whole process, so that the
// two threads of the first count alike and the machine's load does not.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "../platform/sdl/sdlowner.h"
#include "plat/dd.h"

#include "createw.h"
#include "display.h"
#include "mem.h"
#include "plat/clock.h"
#include "plat/ui.h"
#include "startup.h"
#include "threads.h"

namespace {

bool startdisplay(int32_t flags) {
  static bool memory = false;
  if (!memory) {
    plat::setbackend(plat::backendkind::headless);
    initmem(1 << 24);
    memory = true;
  }
  restoregraphics();
  resetdisplaymodule();
  displayflags.store(flags);
  return initgraphics(640, 480, 16) == 1;
}

void BM_DisplayCriticalSection(benchmark::State &state) {
  critsect *lock = getdisplaylock();
  for (auto _ : state) {
    entercritsect(lock);
    leavecritsect(lock);
  }
}
BENCHMARK(BM_DisplayCriticalSection);

void BM_LockUnlockBackSurface(benchmark::State &state) {
  if (!startdisplay(0x41)) {
    state.SkipWithError("no display");
    return;
  }
  void *back = displayrecord.back;
  for (auto _ : state) {
    locksurface(nullptr, back, nullptr);
    unlocksurface(nullptr);
  }
}
BENCHMARK(BM_LockUnlockBackSurface);

void BM_FrameMemcpy(benchmark::State &state) {
  std::vector<uint8_t> a(640 * 480 * 2, 1), b(640 * 480 * 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_FrameMemcpy);

void pageflips(benchmark::State &state, int32_t flags) {
  if (!startdisplay(flags)) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) pageflip();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480 * 2);
}

void BM_PageFlipFlipping(benchmark::State &state) { pageflips(state, 0x01); }
BENCHMARK(BM_PageFlipFlipping);

void BM_PageFlipCopyingBackSurface(benchmark::State &state) { pageflips(state, 0x45); }
BENCHMARK(BM_PageFlipCopyingBackSurface);

}  // namespace

namespace {
void BM_PartIsMinimised(benchmark::State &state) {
  startdisplay(0x41);
  for (auto _ : state) benchmark::DoNotOptimize(plat::isminimised(getmainhwnd()));
}
BENCHMARK(BM_PartIsMinimised);
void BM_PartMillis(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(plat::millis());
}
BENCHMARK(BM_PartMillis);
void BM_PartDdLock(benchmark::State &state) {
  startdisplay(0x41);
  void *bits;
  int32_t pitch;
  for (auto _ : state) {
    plat::dd::lock(displayrecord.back, &bits, &pitch);
    plat::dd::unlock(displayrecord.back);
  }
}
BENCHMARK(BM_PartDdLock);
}  // namespace

// ---- the SDL back end on the offscreen driver ------------------------------------------

namespace {

double processcpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct sdlscreen {
  plat::window *window = nullptr;
  plat::dd::object *display = nullptr;
  plat::dd::surface *primary = nullptr;
};

intptr_t benchproc(plat::window *w, uint32_t id, uintptr_t wp, intptr_t lp) {
  return plat::defaultwindowproc(w, id, wp, lp);
}

// A 640 x 480 window of the SDL back end and a full-screen 640 x 480 x 16
// display whose primary's unlock presents into it, frames shown at once.
sdlscreen *startsdl() {
  static sdlscreen screen;
  static bool tried = false;
  if (tried) return screen.primary != nullptr ? &screen : nullptr;
  tried = true;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  plat::setbackend(plat::backendkind::sdl);
  if (!plat::sdl::start() || !plat::sdl::hasvideo()) return nullptr;
  plat::sdl::setrefresh(0);
  plat::windowclass c{"sdlbench", benchproc, 0, 0, plat::cursor_arrow, plat::brush_black, nullptr};
  plat::registerclass(c);
  screen.window = plat::createwindow("sdlbench", "bench", plat::ws_visible, 0, 0, 0, 640, 480);
  plat::dd::result why;
  screen.display = plat::dd::create(plat::dd::driverdefault, &why);
  if (screen.window == nullptr || screen.display == nullptr) return nullptr;
  plat::dd::setcooperative(screen.display, 0, plat::dd::coop_exclusive | plat::dd::coop_fullscreen);
  if (plat::dd::setmode(screen.display, 640, 480, 16, 0) != plat::dd::ok) return nullptr;
  plat::dd::surfacedesc d{};
  d.caps = plat::dd::sc_primary;
  if (plat::dd::createsurface(screen.display, d, &screen.primary) != plat::dd::ok) screen.primary = nullptr;
  plat::setbackend(plat::backendkind::headless);
  return screen.primary != nullptr ? &screen : nullptr;
}

// A picture with some of everything, drawn into the primary once.
void drawpicture(plat::dd::surface *primary) {
  void *bits = nullptr;
  int32_t pitch = 0;
  if (plat::dd::lock(primary, &bits, &pitch) != plat::dd::ok) return;
  for (int y = 0; y < 480; y++) {
    uint16_t *row = reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(bits) + static_cast<size_t>(y) * pitch);
    for (int x = 0; x < 640; x++) row[x] = static_cast<uint16_t>(x * 97 + y * 31);
  }
  plat::dd::unlock(primary);
}

void BM_SdlPresentedFrame(benchmark::State &state) {
  sdlscreen *screen = startsdl();
  if (screen == nullptr) {
    state.SkipWithError("no SDL offscreen display");
    return;
  }
  plat::setbackend(plat::backendkind::sdl);
  drawpicture(screen->primary);
  plat::sdl::waitshown();
  void *bits = nullptr;
  int32_t pitch = 0;
  for (auto _ : state) {
    const double start = processcpu();
    plat::dd::lock(screen->primary, &bits, &pitch);
    plat::dd::unlock(screen->primary);  // presents
    plat::sdl::waitshown();
    state.SetIterationTime(processcpu() - start);
  }
  plat::setbackend(plat::backendkind::headless);
}
BENCHMARK(BM_SdlPresentedFrame)->UseManualTime();

// SDL alone on the owner thread: the same frame as 32-bit pixels into a
// streaming texture of the window's renderer, copied and presented.
void BM_SdlPlainRenderPresent(benchmark::State &state) {
  if (startsdl() == nullptr) {
    state.SkipWithError("no SDL offscreen display");
    return;
  }
  std::vector<uint32_t> pixels(640 * 480);
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++) {
      uint32_t v = static_cast<uint16_t>(x * 97 + y * 31);
      pixels[static_cast<size_t>(y) * 640 + x] = (v >> 11 & 31) << 19 | (v >> 5 & 63) << 10 | (v & 31) << 3;
    }
  SDL_Window *window = nullptr;
  SDL_Renderer *renderer = nullptr;
  SDL_Texture *texture = nullptr;
  plat::sdl::call([&] {
    window = SDL_CreateWindow("plain", 0, 0, 640, 480, SDL_WINDOW_SHOWN);
    if (window != nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer != nullptr)
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
  });
  if (texture == nullptr) {
    state.SkipWithError("no SDL renderer");
    return;
  }
  for (auto _ : state) {
    const double start = processcpu();
    plat::sdl::call([&] {
      SDL_UpdateTexture(texture, nullptr, pixels.data(), 640 * 4);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    });
    state.SetIterationTime(processcpu() - start);
  }
  plat::sdl::call([&] {
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
  });
}
BENCHMARK(BM_SdlPlainRenderPresent)->UseManualTime();

}  // namespace
