// Windows over memory: one named block holding the record, a shape header and
// the pixel rows, reached through shared row and column tables; the current
// window and its clip box.
#include "createw.h"

#include "display.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "errors.h"
#include "mem.h"
#include "row.h"
#include "validwin.h"

window currentwindow{};
window displaywindowrecord{};
window backwindowrecord{};
window *scratchwindow = nullptr;

namespace {

struct depthtype {
  int32_t bpp;
  uint8_t type;
};
constexpr depthtype depthtypes[] = {
    {1, 0x79},   // 1 bit
    {4, 0x7A},   // 4 bits, two pixels a byte
    {8, 0x7B},   // 8 bits, palette
    {15, 0x7E},  // 15 bits in 16
    {16, 0x78},  // 16 bits
    {24, 0x7F},  // 24 bits
    {32, 0x7D},  // 32 bits
};

void windowreport(int32_t report, const char *format, ...) __attribute__((format(printf, 2, 3)));
void windowreport(int32_t report, const char *format, ...) {
  if (report == 0) return;
  char text[abortmessagesize];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  seterrorcontext("cmn\\createw", "createwindowadra", __LINE__);
  abortmessage("%s", text);
}

void putle16(uint8_t *p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

uint8_t bpptotype(int32_t bpp) {
  for (const depthtype &d : depthtypes)
    if (d.bpp == bpp) return d.type;
  return 0;
}

int32_t windowpitch(int32_t width, int32_t bpp) {
  int32_t bits = windowbits(bpp);
  if (bits <= 0) return 0;
  return ((width * bits + 7) & ~7) / bits * bits / 8;
}

window *createwindowadra(int32_t width, int32_t height, int32_t bpp, int32_t memclass, int32_t report) {
  if (bpp == 0) bpp = displaydepth.load();
  if (bpp == 0) bpp = 8;
  int32_t bits = windowbits(bpp);
  if (width < 0 || width > windowmaxwidth || height < 0 || height > windowmaxheight) {
    windowreport(report, "createwindow - INVALID WINDOW DIMENSIONS\nrequested: %dx%dx%d maximum: %dx%d\n", width,
                 height, bpp, windowmaxwidth, windowmaxheight);
    return nullptr;
  }
  uint8_t type = bpptotype(bpp);
  if (type == 0) {
    windowreport(report, "createwindow - INVALID DEPTH\nrequested: %dx%dx%d BPP MUST BE 1,4,8,15,16,24,OR 32\n", width,
                 height, bpp);
    return nullptr;
  }
  int32_t pitch = windowpitch(width, bpp);
  int32_t bytes = static_cast<int32_t>(sizeof(window)) + shapeheadersize + pitch * height;
  char name[40];
  snprintf(name, sizeof name, "%dx%dx%d", width, height, bpp);
  // The memory manager's own report is kept quiet: this one names the window.
  void *block = quietly([&] { return reservememadr(name, bytes, static_cast<uint32_t>(memclass)); });
  if (block == nullptr) {
    memoryshortages.fetch_add(1);
    windowreport(report, "createwindowadr - OUT OF MEMORY\nrequested: %dx%dx%d bytes: %d available: %d\n", width,
                 height, bpp, bytes, getmaxfreemem());
    return nullptr;
  }
  window *w = static_cast<window *>(block);
  uint8_t *header = static_cast<uint8_t *>(block) + sizeof(window);
  memset(w, 0, sizeof(window));
  memset(header, 0, shapeheadersize);
  header[0] = type;
  putle16(header + 4, static_cast<uint32_t>(width));
  putle16(header + 6, static_cast<uint32_t>(height));
  w->id = windowid;
  w->width = width;
  w->height = height;
  w->minx = 0;
  w->miny = 0;
  w->maxx = width;
  w->maxy = height;
  w->bpp = static_cast<uint8_t>(bpp);
  w->type = type;
  w->kind = memorywindow;
  w->base = header;
  w->pitch = pitch;
  w->surface = nullptr;
  if (rowtables.words == nullptr) {
    purgememadr(block);
    windowreport(report,
                 "createwindow - ROW TABLE MANAGER NOT INITIALIZED\ncall initrow or initgraphics first.  "
                 "requested: %dx%dx%d.\n",
                 width, height, bpp);
    return nullptr;
  }
  w->rows = addrow(shapeheadersize, pitch, 0, height);
  w->columns = addrow(0, bits, 3, width);
  if (w->rows == nullptr || w->columns == nullptr) {
    if (w->rows != nullptr) removerow(w->rows);
    if (w->columns != nullptr) removerow(w->columns);
    purgememadr(block);
    windowreport(report, "createwindowblock - OUT OF ROW SPACE\nrequested: %dx%d\n", width, height);
    return nullptr;
  }
  return w;
}

window *createwindowadr(int32_t width, int32_t height, int32_t bpp, int32_t memclass) {
  return createwindowadra(width, height, bpp, memclass, reporterrors.load());
}

window *trycreatewindowadr(int32_t width, int32_t height, int32_t bpp, int32_t memclass) {
  return createwindowadra(width, height, bpp, memclass, 0);
}

window *createwindowdefadr(int32_t width, int32_t height, int32_t memclass) {
  return createwindowadr(width, height, displaydepth.load(), memclass);
}

void removewindow(window *w) {
  if (w == nullptr) return;
  // The current window is a copy: it would go on drawing into freed memory.
  if (currentwindow.id == windowid && currentwindow.base == w->base && currentwindow.rows == w->rows) clearcurrentwindow();
  if (w->surface != nullptr) releasesurface(&displayrecord, w->surface);
  w->surface = nullptr;
  removerow(w->rows);
  removerow(w->columns);
  w->rows = nullptr;
  w->columns = nullptr;
  w->bpp = 0;
  w->type = 0;
  w->id = removedwindowid;
  if (w == scratchwindow) scratchwindow = nullptr;
  purgememadr(w);
}

// ---- the current window --------------------------------------------------------

int32_t setcurrentwindow(const window *w) {
  if (w != nullptr && checkwindow(w) == 0) return 0;
  // The 3D layer selects windows over its own locked buffers.
  if (grfhooks.selectwindow != nullptr) return grfhooks.selectwindow(w);
  // The copy is taken before the lock: w may be currentwindow itself.
  window chosen{};
  if (w != nullptr) chosen = *w;
  int32_t result = 1;
  if (w != nullptr) {
    result = locksurface(&displayrecord, chosen.surface, &chosen);
  } else {
    unlocksurface(&displayrecord);
  }
  if (w == nullptr) {
    currentwindow = window{};
    currentwindow.bpp = displaywindowrecord.bpp;
    currentwindow.type = displaywindowrecord.type;
    currentwindow.kind = displaywindowrecord.kind;
    currentwindow.columns = displaywindowrecord.columns;
    return result;
  }
  if (result != 0) {
    currentwindow = chosen;
    return result;
  }
  if (scratchwindow == nullptr) scratchwindow = createwindowadr(8, 8, displaydepth.load(), defaultmemtype);
  // Without a scratch window nothing may draw: an empty clip box.
  currentwindow = scratchwindow != nullptr ? *scratchwindow : window{};
  return result;
}

void clearcurrentwindow() { setcurrentwindow(nullptr); }

// Before the display start-up has filled the display or back window record
// there is no page to draw on: nothing is selected rather than a fatal check.
void displaywindow() {
  if (displaywindowrecord.id != windowid) {
    setcurrentwindow(nullptr);
    return;
  }
  int32_t modex = isdisplaymodex();
  if (modex != 0) {
    seterrorcontext("cmn\\createw", "displaywindow", __LINE__);
    abortmessage("displaywindow - DOES NOT WORK IN THIS DISPLAY MODE (isdisplaymodex()=%d)\n", modex);
    return;
  }
  setcurrentwindow(&displaywindowrecord);
}

void backwindow() {
  if (backwindowrecord.id != windowid) {
    setcurrentwindow(nullptr);
    return;
  }
  setcurrentwindow(&backwindowrecord);
}

window *getdisplaywindow() { return &displaywindowrecord; }
window *getbackwindow() { return &backwindowrecord; }

void setclip(int32_t minx, int32_t miny, int32_t maxx, int32_t maxy) {
  auto clamp = [](int32_t v, int32_t high) { return v < 0 ? 0 : v > high ? high : v; };
  currentwindow.minx = clamp(minx, currentwindow.width);
  currentwindow.miny = clamp(miny, currentwindow.height);
  currentwindow.maxx = clamp(maxx, currentwindow.width);
  currentwindow.maxy = clamp(maxy, currentwindow.height);
}

void fullclip() { setclip(0, 0, currentwindow.width, currentwindow.height); }

// The save buffer holds the current window, then the display window record.
namespace {
constexpr size_t savedisplaybytes = sizeof(window);
static_assert(windowsavesize >= static_cast<int>(2 * sizeof(window)), "the save buffer holds both records");
}  // namespace

void savewindows(void *buffer) {
  if (buffer == nullptr) return;
  uint8_t *p = static_cast<uint8_t *>(buffer);
  memcpy(p, &currentwindow, sizeof(window));
  memcpy(p + sizeof(window), &displaywindowrecord, savedisplaybytes);
}

void restorewindows(const void *buffer) {
  if (buffer == nullptr) return;
  const uint8_t *p = static_cast<const uint8_t *>(buffer);
  window first;
  memcpy(&first, p, sizeof(window));
  int32_t saved = reporterrors.exchange(0);
  setcurrentwindow(&first);
  reporterrors.store(saved);
  memcpy(static_cast<void *>(&displaywindowrecord), p + sizeof(window), savedisplaybytes);
}
