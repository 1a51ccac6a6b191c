// The front-end tests' fixture.
#include "frontfixture.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "createw.h"
#include "frontend/animreg.h"
#include "frontend/fonts.h"
#include "frontend/texts.h"
#include "frontend/video.h"
#include "mem.h"
#include "pixel.h"
#include "plat/clock.h"
#include "row.h"
#include "text.h"

// With a width of 0 or less no window is made: w stays null and none is selected, but the memory,
// rows and manual clock are still set up.
frontfixture::frontfixture(int32_t width, int32_t height, int32_t bpp, uint32_t background) {
  text = textstate{};
  drawingmemory(8 << 20);
  initrow();
  plat::setmanualclock(true);
  if (width > 0) {
    w = createwindowadr(width, height, bpp, defaultmemtype);
    fillwindowpixels(w, background);
    setcurrentwindow(w);
  }
}

// The video loop closes the list's head until none is left, so it ends only because videoclose
// takes that node out.
frontfixture::~frontfixture() {
  while (videolist() != nullptr) videoclose(videolist());
  videoframehook(nullptr);
  fontexit();
  fontcolourcalls = fontlibrarycolourcalls;
  for (int32_t slot = 0; slot < textslots; slot++) freetexts(slot);
  clearanims();
  removetextdraw();
  text = textstate{};
  // Deselected before it is removed, so that the current window does not go on naming a window
  // that is gone.
  clearcurrentwindow();
  if (w != nullptr) removewindow(w);
  plat::setmanualclock(false);
}

void *memoryblock(const std::vector<uint8_t> &bytes, const char *name) {
  void *p = reservememadr(name, static_cast<int32_t>(bytes.size()), defaultmemtype);
  // An empty vector's data() may be null, so the copy is skipped.
  if (!bytes.empty()) memcpy(p, bytes.data(), bytes.size());
  return p;
}

int32_t poisonfreememory(uint8_t pattern) {
  // Holds 1024 bytes back from the largest free size: 5000 free fills 3976, and 1024 or less fills
  // nothing and returns 0.
  const int32_t largest = getmaxfreemem() - 1024;
  if (largest <= 0) return 0;
  void *block = reservememadr("stale", largest, defaultmemtype);
  if (block == nullptr) return 0;
  memset(block, pattern, size_t(largest));
  purgememadr(block);
  return largest;
}

uint32_t pixel16(const window *w, int32_t x, int32_t y) {
  // Both tables hold byte offsets, so the column is not scaled by the pixel size here.
  return load16(static_cast<const uint8_t *>(w->base) + w->rows[y] + w->columns[x]);
}

int32_t countblocks(const char *name) {
  int32_t count = 0;
  for (size_t i = 0; i < std::size(memclasses); i++) {
    memclass *c = memclasses[i];
    // A class can stand in several slots: count it once.
    if (c == nullptr || std::find(memclasses, memclasses + i, c) != memclasses + i) continue;
    for (memblock *b = memfirst(c); b != nullptr; b = memnext(c, b)) {
      if (b->signature[0] != 'M' || b->signature[1] != 'B' || (b->flags & (MB_FREE | MB_SENTINEL)) != 0) continue;
      const char *n = getmemname(memuser(b));
      if (n != nullptr && strcmp(n, name) == 0) count++;
    }
  }
  return count;
}
