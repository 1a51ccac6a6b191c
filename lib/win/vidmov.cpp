// Blits between video windows by the display's blitter: a whole window moved
// into another, a region read into a smaller window, a fill, and a scaled
// copy.  Each gives up the current window first: a locked surface cannot be
// blitted.
#include <algorithm>

#include "createw.h"
#include "display.h"
#include "errors.h"

namespace dd = plat::dd;

namespace {

dd::surface *surfaceof(const window *w) { return w != nullptr ? static_cast<dd::surface *>(w->surface) : nullptr; }

bool needsurfaces(const window *a, const window *b, const char *function, int32_t line, const char *text) {
  if (surfaceof(a) != nullptr && (b == nullptr ? true : surfaceof(b) != nullptr)) return true;
  seterrorcontext("win\\vidmov", function, line);
  abortmessage("%s", text);
  return false;
}

uint32_t keyflag(int32_t keyed) { return keyed != 0 ? uint32_t{bltkeysrc} : 0u; }

// Rounds a 16.16 product to the nearest whole number.
int32_t scaled(int32_t size, int32_t scale) {
  return static_cast<int32_t>((static_cast<int64_t>(size) * scale + 0x8000) >> 16);
}

}  // namespace

void movevideowindow(const window *s, const window *d, int32_t x, int32_t y, int32_t keyed) {
  if (surfaceof(s) == nullptr || surfaceof(d) == nullptr) {
    needsurfaces(nullptr, nullptr, "movevideowindow", __LINE__, "movevideowindow - MUST BE CALLED WITH TWO VIDEO WINDOWS");
    return;
  }
  clearcurrentwindow();
  int32_t sx = 0, sy = 0, w = s->width, h = s->height;
  if (x < d->minx) {
    sx += d->minx - x;
    w -= d->minx - x;
    x = d->minx;
  }
  if (y < d->miny) {
    sy += d->miny - y;
    h -= d->miny - y;
    y = d->miny;
  }
  if (x + w > d->maxx) w = d->maxx - x;
  if (y + h > d->maxy) h = d->maxy - y;
  if (w <= 0 || h <= 0) return;
  bltsurface(surfaceof(s), sx, sy, w, h, surfaceof(d), x, y, w, h, keyflag(keyed));
}

void readvideowindow(const window *s, const window *d, int32_t x, int32_t y) {
  clearcurrentwindow();
  if (surfaceof(s) == nullptr || surfaceof(d) == nullptr) {
    needsurfaces(nullptr, nullptr, "readvideowindow", __LINE__, "readvideowindow - MUST BE CALLED WITH TWO VIDEO WINDOWS");
    return;
  }
  int32_t dx = 0, dy = 0, w = d->width, h = d->height;
  if (x < 0) {
    dx = -x;
    w += x;
    x = 0;
  }
  if (y < 0) {
    dy = -y;
    h += y;
    y = 0;
  }
  if (x + w > s->width) w = s->width - x;
  if (y + h > s->height) h = s->height - y;
  if (w <= 0 || h <= 0) return;
  bltsurface(surfaceof(s), x, y, w, h, surfaceof(d), dx, dy, w, h, 0);
}

void fillvideowindow(const window *v, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  clearcurrentwindow();
  if (surfaceof(v) == nullptr) {
    needsurfaces(nullptr, nullptr, "fillvideowindow", __LINE__, "fillvideowindow - MUST BE CALLED WITH VIDEO WINDOW");
    return;
  }
  const int32_t x1 = int32_t(std::min<int64_t>(int64_t(x) + w, v->maxx));
  const int32_t y1 = int32_t(std::min<int64_t>(int64_t(y) + h, v->maxy));
  if (x < v->minx) x = v->minx;
  if (y < v->miny) y = v->miny;
  if (x1 <= x || y1 <= y) return;
  // Fills land in the surface's own coordinates, as blits onto it do.
  int32_t fx = x, fy = y;
  offsetprimarypoint(surfaceof(v), &fx, &fy);
  fillsurfacerect(surfaceof(v), fx, fy, x1 - x, y1 - y, colour);
}

void copyvideowindow(const window *s, int32_t sx, int32_t sy, int32_t sw, int32_t sh, const window *d, int32_t dx,
                     int32_t dy, int32_t scale, int32_t keyed) {
  int32_t dw = scaled(sw, scale), dh = scaled(sh, scale);
  if (surfaceof(s) == nullptr || surfaceof(d) == nullptr) {
    needsurfaces(nullptr, nullptr, "copyvideowindow", __LINE__, "copyvideowindow - MUST BE CALLED WITH TWO VIDEO WINDOWS");
    return;
  }
  clearcurrentwindow();
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // Both rectangles are kept inside their windows; the source is cut in
  // proportion to what the destination loses.
  auto cut = [](int32_t &from, int32_t &size, int32_t &to, int32_t &tosize, int32_t limitfrom, int32_t limitto) {
    // Leading edge of the destination.
    if (to < 0) {
      int32_t lost = -to;
      int32_t srclost = static_cast<int32_t>(static_cast<int64_t>(lost) * size / tosize);
      from += srclost;
      size -= srclost;
      tosize -= lost;
      to = 0;
    }
    if (to + tosize > limitto && tosize > 0) {
      int32_t lost = to + tosize - limitto;
      int32_t srclost = static_cast<int32_t>(static_cast<int64_t>(lost) * size / tosize);
      size -= srclost;
      tosize -= lost;
    }
    // Then the source's own edges, the destination in proportion.
    if (from < 0 && size > 0) {
      int32_t lost = -from;
      int32_t dstlost = static_cast<int32_t>(static_cast<int64_t>(lost) * tosize / size);
      to += dstlost;
      tosize -= dstlost;
      size -= lost;
      from = 0;
    }
    if (from + size > limitfrom && size > 0) {
      int32_t lost = from + size - limitfrom;
      int32_t dstlost = static_cast<int32_t>(static_cast<int64_t>(lost) * tosize / size);
      tosize -= dstlost;
      size -= lost;
    }
  };
  cut(sx, sw, dx, dw, s->width, d->width);
  cut(sy, sh, dy, dh, s->height, d->height);
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  bltsurface(surfaceof(s), sx, sy, sw, sh, surfaceof(d), dx, dy, dw, dh, keyflag(keyed));
}
