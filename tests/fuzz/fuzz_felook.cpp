// Fuzz target: the front-end look's art.  The input is a shape file; one the
// loader's check passes stands for every file of the look (both bitmap fonts,
// the corner logos, the corners and the sparkles), and a screen is loaded
// with titles of every glyph and of unknown characters, animated long enough
// for the logo to change many times and the sparkles to rise, and painted.
#include <climits>
#include <cstring>
#include <string>

#include "createw.h"
#include "data/config.h"
#include "fshwriter.h"
#include "frontend/felook.h"
#include "frontend/menu.h"
#include "fuzzmain.h"
#include "mem.h"
#include "row.h"
#include "shape.h"
#include "timer.h"

void fuzzsetup() {
  initmem(64 << 20);
  initrow();
  displaydepth.store(16);
  tilesinit(640, 480);
  config.currentmode = 0;
}

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<fuzzbytes> seeds;
  fshfile f;
  for (int32_t i = 0; i < 6; i++) {
    fshshape s;
    s.tag = "sh0" + std::to_string(i);
    s.type = i % 2 == 0 ? 0x7D : 0x78;
    s.width = static_cast<uint16_t>(4 + 3 * i);
    s.height = static_cast<uint16_t>(5 + i);
    s.centrey = static_cast<int16_t>(i - 2);
    s.pixels.assign(static_cast<size_t>(fshrowbytes(s.type, s.width)) * s.height, static_cast<uint8_t>(0x40 * i + 1));
    f.shapes.push_back(s);
  }
  seeds.push_back(buildfsh(f));
  // Two entries sharing one picture.
  fshfile g;
  fshshape one;
  one.tag = "same";
  one.type = 0x7D;
  one.width = one.height = 2;
  one.pixels.assign(16, 0xFF);
  g.shapes = {one, one};
  seeds.push_back(buildfsh(g));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 16 || size > (1 << 16)) return 0;
  if (shapefilefault(data, static_cast<int32_t>(size)) != nullptr) return 0;
  void *file = reservememadr("fuzz.fsh", static_cast<int32_t>(size), defaultmemtype);
  if (file == nullptr) return 0;
  memcpy(file, data, size);
  // Every input starts from the same tick count, so that a finding replays
  // alone; the frames below run the counter across its wrap.
  timerticks.store(INT32_MAX - 20000);
  // The look as FEgfxinit leaves it, with the input for every file.
  FElook = FElookstate{};
  FElook.loaded = 1;
  FElook.modefont = FElook.titlefont = FElook.logos = file;
  FElook.backcorner = FElook.forwardcorner = FElook.effects = file;
  FEcompositionwindow = createwindowadr(640, 480, 16, defaultmemtype);
  std::string all;
  for (int32_t c = 1; c < 256; c++) all += static_cast<char>(c);
  FEloadscreen(nullptr, all.c_str(), 3);
  FEloadscreen(nullptr, "Ab c\x01 z", size % 4);
  FEsparklearea(static_cast<int32_t>(size % 640), static_cast<int32_t>(size % 480), 100, 60);
  for (int32_t frame = 0; frame < 600; frame++) {
    // The counter wraps as the timer's does: the step is taken unsigned.
    timerticks.store(static_cast<int32_t>(static_cast<uint32_t>(timerticks.load()) + 97u));
    FEanimate();
  }
  window *screen = createwindowadr(640, 480, 16, defaultmemtype);
  setcurrentwindow(screen);
  fullclip();
  FEpaint();
  clearcurrentwindow();
  removewindow(screen);
  removewindow(FEcompositionwindow);
  FEcompositionwindow = nullptr;
  FElook = FElookstate{};
  tilesclear();
  purgememadr(file);
  return 0;
}
