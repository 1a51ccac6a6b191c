// The display manager and the panel layer against their yardsticks, in the
// same run:
// - dmanflush at 640 x 480 with five panels (two translucent) over the main
//   view, 8-bit, against memcpy of the frame's bytes (goal: at most 3 x);
// - the same with the span lists rebuilt every frame (goal: 1 x), and the
//   rebuild alone;
// - the 16-bit flush against memcpy of its bytes (goal: 3 x);
// - GRdrawpanels of one 300 x 150 panel in motion against drawshapescaled of
//   its window to the same rectangle (goal: 2 x).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "createw.h"
#include "frontend/dispman.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "graphics.h"
#include "panelbench.h"
#include "scaled.h"
#include "shape.h"

namespace {

// The yardstick's two buffers in one block, the target half a page off the
// source: where the allocator happens to place two buffers a whole number of
// pages apart, the copy's loads wait on its own stores (a 4 KB alias) and runs
// at a tenth of its speed, which would make the yardstick a matter of luck.
struct copypair {
  explicit copypair(size_t n) : bytes(n), block(2 * n + 3 * 4096, 3) {}
  const uint8_t *from() const { return block.data(); }
  uint8_t *to() { return block.data() + (bytes + 4095) / 4096 * 4096 + 2048; }
  size_t bytes;
  std::vector<uint8_t> block;
};

// Five panels: three opaque, two with a translucent backdrop.
void drawbackdrop(int32_t, int32_t value) {
  GRfillrect(0, 0, 400, 200, value != 0 ? 0x7F404040u : 0xFF203040u);
  GRfillrect(10, 10, 60, 20, value != 0 ? 0x80FF0000u : 0xFFFFFFFFu);
}

void fivepanels() {
  const int32_t places[5][4] = {{10, 10, 144, 69}, {400, 10, 212, 48}, {20, 370, 470, 94},
                                {10, 90, 230, 28}, {150, 200, 340, 50}};
  for (int32_t i = 0; i < 5; i++)
    GRopenpanel(places[i][0], places[i][1], places[i][2], places[i][3], drawbackdrop, nullptr, nullptr, nullptr,
                i >= 3 ? 1 : 0);
}

void BM_Flush8(benchmark::State &state) {
  panelbench b;
  fivepanels();
  dmanflush();
  for (auto _ : state) {
    dmanflush();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_Flush8);

void BM_Flush8Rebuild(benchmark::State &state) {
  panelbench b;
  fivepanels();
  dmanflush();
  for (auto _ : state) {
    dman.dirty = 1;
    dmanflush();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_Flush8Rebuild);

void BM_BuildSpans(benchmark::State &state) {
  panelbench b;
  fivepanels();
  dmanflush();
  for (auto _ : state) {
    dmanbuildspans();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_BuildSpans);

void BM_Memcpy8(benchmark::State &state) {
  copypair c(640 * 480);
  for (auto _ : state) {
    memcpy(c.to(), c.from(), c.bytes);
    benchmark::DoNotOptimize(c.to());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.bytes));
}
BENCHMARK(BM_Memcpy8);

void BM_Flush16(benchmark::State &state) {
  panelbench b(640, 480, 1);
  fivepanels();
  dmanflush();
  for (auto _ : state) {
    dmanflush();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480 * 2);
}
BENCHMARK(BM_Flush16);

void BM_Memcpy16(benchmark::State &state) {
  copypair c(640 * 480 * 2);
  for (auto _ : state) {
    memcpy(c.to(), c.from(), c.bytes);
    benchmark::DoNotOptimize(c.to());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.bytes));
}
BENCHMARK(BM_Memcpy16);

void BM_DrawPanelInMotion(benchmark::State &state) {
  panelbench b;
  GRtransition open = grrest;
  open.motion[grxoffset] = 40.0f;
  open.motion[grangle0 + 1] = 30.0f;
  open.duration = 1000;
  const int32_t p = GRopenpanel(170, 165, 300, 150, drawbackdrop, &open, nullptr, nullptr, 0);
  GRdrawpanels();
  for (auto _ : state) {
    GRdrawpanels();  // no ticks pass: the panel stays in motion
    benchmark::ClobberMemory();
  }
  GRclosepanel(p);
}
BENCHMARK(BM_DrawPanelInMotion);

void BM_ScaledWindow(benchmark::State &state) {
  panelbench b;
  window *w = benchsprite(300, 150, {7});
  setcurrentwindow(b.view);
  for (auto _ : state) {
    drawshapescaled(w->base, 170, 165, 300, 150);
    benchmark::ClobberMemory();
  }
  removewindow(w);
}
BENCHMARK(BM_ScaledWindow);

}  // namespace
