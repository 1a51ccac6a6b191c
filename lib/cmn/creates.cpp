// Empty shapes, and windows whose pixels are a shape's.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "createw.h"
#include "errors.h"
#include "mem.h"
#include "shape.h"

namespace {

void shapereport(const char *format, ...) __attribute__((format(printf, 1, 2)));
void shapereport(const char *format, ...) {
  if (reporterrors.load() == 0) return;
  char text[abortmessagesize];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  seterrorcontext("cmn\\creates", "createshapeadr", __LINE__);
  abortmessage("%s", text);
}

}  // namespace

void *createshapeadr(int32_t width, int32_t height, int32_t bpp, uint32_t memclass) {
  if (bpp == 0) bpp = displaydepth.load();
  if (bpp == 0) bpp = 8;
  if (width < 0 || width > windowmaxwidth || height < 0 || height > windowmaxheight) {
    shapereport("createshape - INVALID SHAPE DIMENSIONS\nrequested: %dx%dx%d maximum: %dx%d\n", width, height, bpp,
                windowmaxwidth, windowmaxheight);
    return nullptr;
  }
  uint8_t type = bpptotype(bpp);
  if (type == 0) {
    shapereport("createshape - INVALID DEPTH\nrequested: %dx%dx%d BPP MUST BE 1,4,8,15,16,24,OR 32\n", width, height,
                bpp);
    return nullptr;
  }
  int32_t bytes = shapeheadersize + height * windowpitch(width, bpp);
  char name[40];
  snprintf(name, sizeof name, "SHP%dx%dx%d", width, height, bpp);
  void *shape = quietly([&] { return reservememadr(name, bytes, memclass); });
  if (shape == nullptr) {
    memoryshortages.fetch_add(1);
    shapereport("createshapeadr - OUT OF MEMORY\nrequested: %dx%dx%d bytes: %d available: %d\n", width, height, bpp,
                bytes, getmaxfreemem());
    return nullptr;
  }
  memset(shape, 0, shapeheadersize);
  setshapetype(shape, type);
  setshapesize(shape, width, height);
  return shape;
}

window *createshapewindow(void *shape, uint32_t memclass) {
  if (shape == nullptr) return nullptr;
  window *w = createwindowadr(shapewidth(shape), shapeheight(shape), shapetypebits(shapetypebyte(shape)),
                              static_cast<int32_t>(memclass));
  if (w == nullptr) return nullptr;
  w->base = shape;
  // The block keeps the record alone: the pixels are the shape's.
  window *kept = static_cast<window *>(resizememadr(w, static_cast<int32_t>(sizeof(window))));
  return kept != nullptr ? kept : w;
}
