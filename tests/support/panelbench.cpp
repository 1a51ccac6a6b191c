// A match picture for tests and benchmarks of the panel layer and the display
// manager.
#include "panelbench.h"

#include <algorithm>
#include <cstdio>

#include "createw.h"
#include "display.h"
#include "frontend/dispman.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "graphics.h"
#include "palette.h"
#include "pixtab.h"
#include "present/params.h"
#include "present/scene.h"
#include "row.h"
#include "text.h"
#include "timer.h"

std::vector<drawcall> drawcalls;
std::vector<int32_t> closecalls;
std::function<void(int32_t mode, int32_t value)> panelpaint;

void recorddraw(int32_t mode, int32_t value) {
  // The call goes into the list before panelpaint runs, so a body that itself calls recorddraw is
  // listed after the call that led to it.
  drawcalls.push_back({grlayer.current, mode, value});
  if (panelpaint) panelpaint(mode, value);
}

void recordclose(int32_t closed) { closecalls.push_back(closed); }

uint32_t benchcolour(int32_t i) {
  if (i < 216) {
    // The index is read as three base-6 digits, red highest, each times 51 to span 0..255. Index
    // 47 is 1, 1, 5 and gives 0xFF3333FF.
    const uint32_t r = uint32_t(i / 36) * 51, g = uint32_t(i / 6 % 6) * 51, b = uint32_t(i % 6) * 51;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
  }
  if (i < 246) {
    // Thirty greys in whole steps from black to white: 216 gives 0, 217 gives 255 / 29 = 8, 245
    // gives 255.
    const uint32_t v = uint32_t(i - 216) * 255 / 29;
    return 0xFF000000u | (v << 16) | (v << 8) | v;
  }
  return 0xFFFF00FFu;
}

// The remainder keeps the pattern inside the colour cube, and neighbours differ across and down,
// so a picture shifted by one pixel compares unequal. Pixel (10, 20) is (70 + 260) % 216 = 114.
uint8_t viewpixel(int32_t x, int32_t y) { return uint8_t((x * 7 + y * 13) % 216); }

namespace {

int32_t fakemode(int32_t, int32_t, int32_t) { return 1; }

}  // namespace

panelbench::panelbench(int32_t width, int32_t height, int32_t sixteen)
    : savedrenderer(renderabout), savedopen(grfhooks.opengraphics), savedsoft16(sceneparams.soft16) {
  // The text state's draw buffer lives in the pool: a pool made anew leaves it stale.
  text = textstate{};
  drawingmemory(48 << 20);
  // The row tables outlast a bench, so a later one in the same program finds them made and skips
  // this.
  if (rowtables.words == nullptr) initrow();
  for (int32_t i = 0; i < 256; i++) {
    palette[size_t(i)] = benchcolour(i);
    paletteusable[size_t(i)] = i < 246 ? 1 : 0;
  }
  // Comes after the loop because the table is made for the palette and usable marks set there.
  makeinversetable();
  // The shade pixels over the view start with the identity remap table (a
  // match frame leaves the arena's shadow table current).
  for (int32_t i = 0; i < 256; i++) remaptable[size_t(i)] = uint8_t(i);
  renderabout = nullptr;
  sceneparams.soft16 = sixteen;
  if (sixteen != 0) displaydepth.store(16);
  scenewidth = width;
  sceneheight = height;
  // The hook is replaced before the panel layer and display manager start, so a mode they open
  // gets fakemode's 1 and no real display.
  grfhooks.opengraphics = fakemode;
  drawcalls.clear();
  closecalls.clear();
  panelpaint = nullptr;
  // A fixed start keeps runs repeatable: the first default frame is drawn at tick 1001.
  timerticks.store(1000);
  GRinit();
  dmaninit(4, 0, 1, sixteen);
  dmansetmode(width, height);
  main = dmannewitem(width, height);
  dmansetpos(main, 0, 0);
  // Without a main item the view stays null, and paintview then does nothing.
  view = main != nullptr ? main->win : nullptr;
  paintview();
}

// Whatever recordclose notes during GRexit is dropped by the clears after it, so closecalls must
// be read while the bench lives. The scene size returns to 640 x 480, not to a saved value.
panelbench::~panelbench() {
  GRexit();
  dmanexit();
  drawcalls.clear();
  closecalls.clear();
  panelpaint = nullptr;
  grfhooks.opengraphics = savedopen;
  renderabout = savedrenderer;
  sceneparams.soft16 = savedsoft16;
  scenewidth = 640;
  sceneheight = 480;
  text = textstate{};
}

void panelbench::paintview() {
  if (view == nullptr) return;
  const int32_t bytes = windowbits(view->bpp) / 8;
  for (int32_t y = 0; y < view->height; y++)
    for (int32_t x = 0; x < view->width; x++) {
      uint8_t *p = static_cast<uint8_t *>(view->base) + view->rows[y] + x * bytes;
      if (bytes == 1)
        *p = viewpixel(x, y);
      else
        for (int32_t k = 0; k < bytes; k++) p[k] = uint8_t(viewpixel(x, y) + k);
    }
}

void panelbench::frame(int32_t ticks) {
  // The clock moves first so that the panels are drawn for the new tick, and the flush comes last
  // so that it composes what they just drew.
  timerticks.fetch_add(ticks);
  GRdrawpanels();
  dmanflush();
}

window *panelbench::screen() const { return dmantarget(); }

uint8_t panelbench::pixel(int32_t x, int32_t y) const {
  const window *w = screen();
  return static_cast<const uint8_t *>(w->base)[w->rows[y] + x];
}

std::string panelbench::spans(int32_t y) const {
  std::string out;
  // Row y owns the spans from rowstart[y] up to but not including rowstart[y + 1], so the table
  // needs one entry past the last row. A row outside it gives an empty string.
  if (y < 0 || y + 1 >= int32_t(dman.rowstart.size())) return out;
  for (int32_t k = dman.rowstart[size_t(y)]; k < dman.rowstart[size_t(y) + 1]; k++) {
    const dmanspan &s = dman.spans[size_t(k)];
    char text[48];
    snprintf(text, sizeof text, "%s%d:%d+%d", out.empty() ? "" : " ", int(s.layer), int(s.x), int(s.width));
    out += text;
    // A composed span shows its kind even when zero, as in "2:10+30c00"; a plain one adds "k" and
    // the kind only when it is not zero.
    if (s.composed != 0) {
      snprintf(text, sizeof text, "c%02x", unsigned(s.kind));
      out += text;
    } else if (s.kind != 0) {
      snprintf(text, sizeof text, "k%02x", unsigned(s.kind));
      out += text;
    }
  }
  return out;
}

window *benchsprite(int32_t width, int32_t height, const std::vector<uint8_t> &pixels) {
  window *w = createwindowadr(width, height, 8, 1);
  if (w == nullptr) return nullptr;
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++) {
      const size_t i = size_t(y * width + x);
      // The empty test comes first because size() - 1 would wrap on an empty list; such a list
      // gives a window of zeros.
      windowpixel(w, x, y) = pixels.empty() ? 0 : pixels[std::min(i, pixels.size() - 1)];
    }
  return w;
}

uint8_t &windowpixel(window *w, int32_t x, int32_t y) { return static_cast<uint8_t *>(w->base)[w->rows[y] + x]; }
