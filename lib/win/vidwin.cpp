// Off-screen surfaces of the library, the hardware blits between surfaces,
// and video windows: window records whose pixels are a surface's memory,
// their base address refreshed on every lock.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "createw.h"
#include "debug.h"
#include "display.h"
#include "errors.h"
#include "mem.h"
#include "row.h"
#include "threads.h"

namespace dd = plat::dd;

namespace {

// Formats the message into a fixed buffer, where vsnprintf cuts off whatever does not fit, then
// records the error context before aborting with the text. The attribute lets the compiler check
// the arguments from the fifth on against the format, which is the fourth.
void fatal(const char *module, const char *function, int32_t line, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
void fatal(const char *module, const char *function, int32_t line, const char *format, ...) {
  char text[abortmessagesize];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  seterrorcontext(module, function, line);
  // The finished text goes through "%s" so that a percent sign in it is not read as another
  // conversion.
  abortmessage("%s", text);
}

// Tells the two static window records from allocated ones by address; removevideowindow must not
// free a static record.
bool isrecord(const window *w) { return w == &displaywindowrecord || w == &backwindowrecord; }

// The low bound is tested first, so it wins if the bounds are ever reversed.
int32_t clampto(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

}  // namespace

// ---- surfaces --------------------------------------------------------------------

dd::surface *makesurface(windisplay *display, int32_t width, int32_t height, int32_t, int32_t backbuffers,
                         int32_t format, uint32_t caps, dd::palette *palette) {
  // A null display stands for displayrecord. The unnamed depth parameter is ignored: the pixel
  // format is settled by format, where 0 takes the display's own, a positive value is refused and
  // a negative one leaves the descriptor's format zeroed.
  windisplay *d = display != nullptr ? display : &displayrecord;
  dd::object *o = d->ddobject.load();
  dd::surfacedesc desc{};
  desc.caps = caps;
  if (backbuffers > 0) {
    desc.backbuffers = backbuffers;
    desc.caps |= dd::sc_complex | dd::sc_flip;
  }
  // Size and format are filled in only for surfaces other than the primary.
  if ((caps & dd::sc_primary) == 0) {
    desc.width = width;
    desc.height = height;
    if (format == 0) {
      // The primary's pixel format; before there is one, the mode's.
      dd::surfacedesc p{};
      if (d->primary != nullptr && dd::describe(d->primary, &p) == dd::ok) {
        desc.format = p.format;
      } else {
        dd::modedesc m{};
        if (o != nullptr && dd::getmode(o, &m) == dd::ok) desc.format = m.format;
      }
    } else if (format > 0) {
      fatal("win\\vidwin", "makesurface", __LINE__, "makesurface - ALTERNATIVE TEXTURE FORMATS NOT YET SUPPORTED.\n");
      return nullptr;
    }
  }
  dd::surface *s = nullptr;
  // Without a display object the creation is not tried, and the call ends through the same error
  // path as a failed one.
  dd::result r = o != nullptr ? dd::createsurface(o, desc, &s) : dd::err_invalidobject;
  if (r != dd::ok) {
    debugprintf(&ddrawdebuglevel, 1, "[DDRAW] CreateSurface err=%x\n", static_cast<unsigned>(r));
    return nullptr;
  }
  // A trial lock under the display lock shows whether the new surface's memory can be reached. A
  // surface that fails it is released and null returned, unless the display has modexdisplay set,
  // where the failure is tolerated.
  critsect *lock = getdisplaylock();
  entercritsect(lock);
  lockdesc test;
  int32_t tested = lockrestore(nullptr, s, &test);
  if (tested == 0) dd::unlock(s);
  leavecritsect(lock);
  if (tested != 0 && d->modexdisplay == 0) {
    dd::releasesurface(s);
    return nullptr;
  }
  dd::surfacedesc got{};
  // The format is read back from the surface itself, since the request may have left it open.
  dd::describe(s, &got);
  // The colour key is 255 for surfaces of up to 8 bits and 0 for deeper ones. A palette is
  // attached only in the first case and is otherwise ignored.
  if (got.format.bits <= 8) {
    dd::setcolourkey(s, true, 255);
    if (palette != nullptr) dd::setpalette(s, palette);
  } else {
    dd::setcolourkey(s, true, 0);
  }
  return s;
}

void releasesurface(windisplay *display, void *surface) {
  windisplay *d = display != nullptr ? display : &displayrecord;
  if (surface == nullptr) return;
  // The lock must go first: unlocking after the release would work on a surface that may no longer
  // exist.
  if (surface == d->lockedsurface) unlocksurface(d);
  dd::releasesurface(static_cast<dd::surface *>(surface));
}

// Each output pointer may be null. On failure the other outputs are set to zero, not left as they
// were, and the result is 0.
int32_t getsurfaceinfo(dd::surface *s, int32_t *width, int32_t *height, int32_t *colourbits, int32_t *pitch,
                       void **address) {
  dd::surfacedesc desc{};
  bool ok = s != nullptr && dd::describe(s, &desc) == dd::ok;
  if (!ok) desc = dd::surfacedesc{};
  int32_t bits = static_cast<int32_t>(desc.format.bits);
  // A 16-bit pixel may use only 15 of its bits, so the mask bits are counted: 5-5-5 masks give 15
  // and 5-6-5 masks give 16.
  if (bits == 16) bits = countbits(desc.format.rmask | desc.format.gmask | desc.format.bmask);
  if (width != nullptr) *width = desc.width;
  if (height != nullptr) *height = desc.height;
  if (colourbits != nullptr) *colourbits = bits;
  if (pitch != nullptr) *pitch = desc.pitch;
  if (address != nullptr) *address = desc.bits;
  return ok ? 1 : 0;
}

// Takes surface coordinates and adds no primary offset, unlike bltsurface. A caller with window
// coordinates must run offsetprimarypoint first, as fillvideowindow does.
int32_t fillsurfacerect(dd::surface *s, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  if (s == nullptr) return 0;
  // The right and bottom edges are exclusive: x 10 with width 5 covers 10 to 14.
  dd::rect r{x, y, x + width, y + height};
  return dd::blit(s, &r, nullptr, nullptr, dd::blt_colourfill, colour) == dd::ok ? 1 : 0;
}

// Callers pass plain window coordinates, because the primary's offset is added here to whichever
// rectangle needs it; adding it beforehand would shift the blit twice. Rectangles of different
// sizes give a scaled copy.
int32_t bltsurface(dd::surface *source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, dd::surface *destination,
                   int32_t dx, int32_t dy, int32_t dw, int32_t dh, uint32_t flags) {
  if (source == nullptr || destination == nullptr) return 0;
  dd::rect from{sx, sy, sx + sw, sy + sh};
  dd::rect to{dx, dy, dx + dw, dy + dh};
  offsetprimaryrect(source, &from);
  offsetprimaryrect(destination, &to);
  uint32_t f = 0;
  // The low two bits hold a single choice of rotation, while the mirror and key flags are tested
  // one by one and can be combined with it.
  switch (flags & 3) {
    case bltrotate90: f |= dd::blt_rotate90; break;
    case bltrotate180: f |= dd::blt_rotate180; break;
    case bltrotate270: f |= dd::blt_rotate270; break;
    default: break;
  }
  if (flags & bltmirrorleftright) f |= dd::blt_mirrorleftright;
  if (flags & bltmirrorupdown) f |= dd::blt_mirrorupdown;
  if (flags & bltkeysrc) f |= dd::blt_keysrc;
  return dd::blit(destination, &to, source, &from, f, 0) == dd::ok ? 1 : 0;
}

int32_t flipsurface(windisplay *display, int32_t) {
  windisplay *d = display != nullptr ? display : &displayrecord;
  // The lock is given up before the flip, as a locked surface cannot be flipped.
  unlocksurface(d);
  return d->primary != nullptr && dd::flip(d->primary) == dd::ok ? 1 : 0;
}

int32_t issurfacelost(dd::surface *s) { return s != nullptr && dd::islost(s) == dd::err_surfacelost ? 1 : 0; }

dd::surface *getbackbuffer(dd::surface *s) {
  dd::surface *b = nullptr;
  if (s == nullptr || dd::getattached(s, dd::sc_backbuffer, &b) != dd::ok) return nullptr;
  // The chain holds the back buffer; the reference the query took is not kept.
  dd::releasesurface(b);
  // The pointer is borrowed: the caller must not release it, and it is good only as long as the
  // chain that holds it.
  return b;
}

// The display service attaches no alpha or z-buffer surfaces.
dd::surface *getattachedalpha(dd::surface *) { return nullptr; }
dd::surface *getattachedzbuffer(dd::surface *) { return nullptr; }

// Blits finish before they return.
int32_t isbltdone(dd::surface *s) { return s != nullptr ? 1 : 0; }

// Surfaces live in process memory: there are no pages to pin.
int32_t pagelocksurface(dd::surface *s) { return s != nullptr ? 1 : 0; }
int32_t pageunlocksurface(dd::surface *s) { return s != nullptr ? 1 : 0; }

// Changes the point in place, and only for the primary of displayrecord. With the record's x and y
// at 100 and 50, the point 10,20 becomes 110,70.
void offsetprimarypoint(dd::surface *s, int32_t *x, int32_t *y) {
  if (s == nullptr || s != displayrecord.primary) return;
  if (x != nullptr) *x += displayrecord.x.load();
  if (y != nullptr) *y += displayrecord.y.load();
}

// Both edges of each axis move by the same amount, so the rectangle keeps its size.
void offsetprimaryrect(dd::surface *s, dd::rect *r) {
  if (s == nullptr || r == nullptr || s != displayrecord.primary) return;
  int32_t x = displayrecord.x.load(), y = displayrecord.y.load();
  r->left += x;
  r->right += x;
  r->top += y;
  r->bottom += y;
}

// ---- video windows ------------------------------------------------------------------

void initvideowindow(window *w, int32_t width, int32_t height, int32_t pitch, int32_t colourbits, void *address,
                     dd::surface *s) {
  // A depth of 0 means that of the display, or 8 while the display has none either.
  if (colourbits == 0) colourbits = displaydepth.load();
  if (colourbits == 0) colourbits = 8;
  // Clears the whole record, including any row pointers, without giving the rows back; a window
  // still in use must go through removevideowindow first.
  memset(static_cast<void *>(w), 0, sizeof(window));
  w->id = windowid;
  w->kind = videowindow;
  w->width = width;
  w->height = height;
  w->minx = 0;
  w->miny = 0;
  w->maxx = width;
  w->maxy = height;
  w->pitch = pitch;
  w->bpp = static_cast<uint8_t>(colourbits);
  w->type = bpptotype(colourbits);
  w->base = address;
  w->surface = s;
  // Columns step by the bits of a pixel rounded up to an even number.
  int32_t step = (colourbits + 1) & ~1;
  // The two tables hold byte offsets, so a pixel lies at base + rows[y] + columns[x].
  w->rows = addrow(0, pitch, 0, height);
  // The shift of 3 turns bits into bytes. A depth of 15 steps by 16 bits and gives 0, 2, 4; a
  // depth of 4 gives 0, 0, 1, 1, two pixels to a byte.
  w->columns = addrow(0, step, 3, width);
  if (w->rows == nullptr || w->columns == nullptr) {
    fatal("win\\vidwin", "initvideowindow", __LINE__, "makevideowindow - OUT OF ROW SPACE\nrequested: %dx%d\n", width,
          height);
  }
}

// The value of where picks the record: -1 and -2 select the static display and back records, and
// other values are the memory class for a new one. Zero dimensions are accepted.
window *makevideowindow(int32_t width, int32_t height, int32_t pitch, int32_t colourbits, int32_t where,
                        void *address, dd::surface *s) {
  if (width < 0 || width > videowindowmaxwidth || height < 0 || height > videowindowmaxheight) {
    fatal("win\\vidwin", "makevideowindow", __LINE__,
          "makevideowindow - INVALID WINDOW DIMENSIONS\nrequested: %dx%d maximum: %dx%d\n", width, height,
          videowindowmaxwidth, videowindowmaxheight);
    return nullptr;
  }
  window *w = nullptr;
  if (where == -1) {
    w = &displaywindowrecord;
  } else if (where == -2) {
    w = &backwindowrecord;
  } else {
    w = static_cast<window *>(quietly(
        [&] { return reservememadr("VIDWIND", static_cast<int32_t>(sizeof(window)), static_cast<uint32_t>(where)); }));
    if (w == nullptr) {
      fatal("win\\vidwin", "makevideowindow", __LINE__, "makevideowindow - OUT OF MEMORY\nrequested: %dx%d available: %d\n",
            width, height, getmaxfreemem());
      return nullptr;
    }
  }
  initvideowindow(w, width, height, pitch, colourbits, address, s);
  return w;
}

// Moves a window to the address and pitch of a new lock; null means the current window. The
// columns stay, as they depend on the pixel size alone, and the rows are rebuilt only when the
// pitch differs.
void updatevideowindow(window *w, int32_t pitch, void *address) {
  if (w == nullptr) w = &currentwindow;
  w->base = address;
  if (pitch != w->pitch) {
    removerow(w->rows);
    w->rows = addrow(0, pitch, 0, w->height);
    w->pitch = pitch;
    if (w->rows == nullptr) {
      fatal("win\\vidwin", "updatevideowindow", __LINE__, "updatevideowindow - OUT OF ROW SPACE\nrequested: %dx%d\n",
            w->width, w->height);
      return;
    }
  }
  // The lower edges are settled first because they bound the upper ones. At width 320, a clip of
  // 400 to 640 becomes 320 to 320, which is empty.
  if (w->minx > w->width) w->minx = w->width;
  if (w->miny > w->height) w->miny = w->height;
  w->maxx = clampto(w->maxx, w->minx, w->width);
  w->maxy = clampto(w->maxy, w->miny, w->height);
}

// Gives back the rows and the record but not the surface, which its owner must release separately.
void removevideowindow(window *w) {
  if (w == nullptr) return;
  // The current window is a copy that would go on drawing into the surface.
  if (currentwindow.id == windowid && currentwindow.surface == w->surface && currentwindow.rows == w->rows)
    clearcurrentwindow();
  removerow(w->rows);
  removerow(w->columns);
  w->rows = nullptr;
  w->columns = nullptr;
  if (isrecord(w)) {
    *w = window{};
  } else {
    // The id is changed while the record is still held, since nothing may be written to it after
    // the purge.
    w->id = removedwindowid;
    purgememadr(w);
  }
}

window *videowindowdefadr(int32_t width, int32_t height, int32_t depth, int32_t memclass, uint32_t caps) {
  if (depth != 0 && depth != displaydepth.load()) {
    fatal("win\\vidwin", "videowindowdefadr", __LINE__,
          "videowindowdefadr - DEPTHS DIFFERENT THAN THAT OF THE DISPLAY NOT YET SUPPORTED.\n");
    return nullptr;
  }
  dd::surface *s = makesurface(&displayrecord, width, height, displaydepth.load(), 0, 0, caps, nullptr);
  if (s == nullptr) return nullptr;
  int32_t w = 0, h = 0, bits = 0, pitch = 0;
  void *address = nullptr;
  // The window takes the surface's real pitch, address and bit count, but keeps the requested
  // width and height.
  getsurfaceinfo(s, &w, &h, &bits, &pitch, &address);
  window *v = makevideowindow(width, height, pitch, bits, memclass, address, s);
  // No window took over the surface, so it is released here.
  if (v == nullptr) dd::releasesurface(s);
  return v;
}

void fullwindowclip(window *w) {
  if (w == nullptr) return;
  w->minx = 0;
  w->miny = 0;
  w->maxx = w->width;
  w->maxy = w->height;
}

// Each edge is clamped on its own: at width 640, -5 to 700 becomes 0 to 640. Reversed edges are
// not swapped and leave a clip that holds no pixel.
void setwindowclip(window *w, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (w == nullptr) return;
  w->minx = clampto(x0, 0, w->width);
  w->miny = clampto(y0, 0, w->height);
  w->maxx = clampto(x1, 0, w->width);
  w->maxy = clampto(y1, 0, w->height);
}

int32_t pagelockvideowindow(window *w) {
  return w != nullptr && w->surface != nullptr ? pagelocksurface(static_cast<dd::surface *>(w->surface)) : 0;
}

int32_t pageunlockvideowindow(window *w) {
  return w != nullptr && w->surface != nullptr ? pageunlocksurface(static_cast<dd::surface *>(w->surface)) : 0;
}
