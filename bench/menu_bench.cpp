// The menu screens' refresh costs: one pass of menupresent with nothing
// marked but a moving pointer, against one 32 x 32 alpha blit of the pointer
// picture; and a full repaint of a screen of 16 controls over a full-screen
// background at 640 x 480 x 16, against one copy of a full-screen picture.
// Without a display the copy to the screen is left out of both.
#include <benchmark/benchmark.h>

#include <cstring>

#include "blit.h"
#include "createw.h"
#include "frontend/controls.h"
#include "frontend/guielem.h"
#include "frontend/menu.h"
#include "frontend/pointer.h"
#include "graphics.h"
#include "mem.h"
#include "mouse.h"
#include "row.h"
#include "shape.h"

namespace {

window *background = nullptr;

// The screen's background, as the front end's look paints it into each
// redraw rectangle.
void paintbackground() { drawshape(background->base, 0, 0); }

struct scene {
  window *picture = nullptr;  // a full-screen picture to copy
  window *target = nullptr;
  void *arrow = nullptr;  // a 32 x 32 32-bit pointer picture
  FEcontrol *controls = nullptr;
  scene() {
    initmem(64 << 20);
    initrow();
    displaywidth.store(640);
    displayheight.store(480);
    displaydepth.store(16);
    picture = createwindowadr(640, 480, 16, defaultmemtype);
    target = createwindowadr(640, 480, 16, defaultmemtype);
    setcurrentwindow(picture);
    fillwindow(getcolour(0xff203040u));
    clearcurrentwindow();
    const int32_t bytes = shapeheadersize + 32 * 32 * 4;
    arrow = reservememadr("arrow", bytes, defaultmemtype);
    memset(arrow, 0, static_cast<size_t>(bytes));
    setshapetype(arrow, static_cast<uint8_t>(bpptotype(32)));
    setshapesize(arrow, 32, 32);
    for (int32_t i = 0; i < 32 * 32; i++) {
      const uint32_t argb = (i % 32 < 32 - i / 32) ? 0xffffffffu : 0;  // a triangle
      memcpy(shapepixels(arrow) + 4 * i, &argb, 4);
    }
    // A screen of 16 controls, four rows of four 120 x 40 boxes.
    controls = allocwidgets(16, defaultmemtype);
    for (int32_t i = 0; i < 16; i++) {
      initcontrol(&controls[i], 40 + (i % 4) * 150, 60 + (i / 4) * 90, 2, nullptr);
      initrect(&controls[i].elements[0], 7, 1, 0, 0, 0, 120, 40, 0xff4060a0u, 0);
      initrect(&controls[i].elements[1], 7, 0, 0, 4, 4, 112, 32, 0xffc0c0c0u, 2);
    }
    resetmenuframework();
    tilesinit(640, 480);
    menushowcontrols(controls, 16);
    background = picture;
    addpainthandler(paintbackground);
    menubackbuffer = target;
    initmouse();
    setmouselimits(0, 0, 639, 479);
    pointer.shape = arrow;
    pointer.kind = 3;  // a still picture
    pointer.shown = 1;
    tilesfill(1);
    menupresent();
  }
};

scene &world() {
  static scene s;
  return s;
}

void BM_MenuPresentMovingPointer(benchmark::State &state) {
  world();
  int32_t x = 100;
  for (auto _ : state) {
    x = x >= 500 ? 100 : x + 3;
    setmousexy(x, 200);
    menupresent();
  }
}
BENCHMARK(BM_MenuPresentMovingPointer);

void BM_PointerBlit32(benchmark::State &state) {
  scene &s = world();
  setcurrentwindow(s.target);
  fullclip();
  int32_t x = 100;
  for (auto _ : state) {
    x = x >= 500 ? 100 : x + 3;
    drawshapealpha(s.arrow, x, 200);
    benchmark::ClobberMemory();
  }
  clearcurrentwindow();
}
BENCHMARK(BM_PointerBlit32);

void BM_MenuRepaintSixteenControls(benchmark::State &state) {
  scene &s = world();
  for (auto _ : state) {
    tilesfill(1);
    menurepaint(s.target);
    tilesfill(0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MenuRepaintSixteenControls);

void BM_FullScreenShapeCopy(benchmark::State &state) {
  scene &s = world();
  setcurrentwindow(s.target);
  fullclip();
  for (auto _ : state) {
    drawshape(s.picture->base, 0, 0);
    benchmark::ClobberMemory();
  }
  clearcurrentwindow();
}
BENCHMARK(BM_FullScreenShapeCopy);

}  // namespace
