// The Direct3D module's frame buffer: the draw surface, the clip rectangle,
// clearing, the page flip (or the blit of a window), locks and rectangle
// copies, the restoring of lost surfaces, and the module's fatal error.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "d3dinternal.h"
#include "plat/kernel.h"
#include "plat/ui.h"

namespace {

// Format id of a locked buffer that is 16-bit but not 5:6:5.
constexpr int32_t lockformat555 = 11;

bool windowedfront(const dd::surface *s) { return lumen.desktopmode != 0 && s != nullptr && s == lumen.surfaces[1]; }

// The main window's client area on the screen (the window service gives it
// in screen coordinates); false when it is unknown.
bool clientarea(plat::rect *r) {
  auto *w = static_cast<plat::window *>(lumen.window);
  return w != nullptr && plat::iswindow(w) && plat::getclientrect(w, r);
}

int32_t hostlock(int32_t flag) { return lumen.host.hostlock != nullptr ? lumen.host.hostlock(flag) : flag; }

// The rectangle copy of readrect and writerect, clipped to the locked buffer.
int32_t copyrect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t *buffer, bool read) {
  lockrecord *l = D3D_lockwindow();
  if (l == nullptr) return 0;
  int32_t bytes = l->format == TEXTURE_RGB_888 ? 4 : 2;
  int32_t right = l->width, bottom = l->height;
  dd::surfacedesc d{};
  if (dd::describe(lumen.lockedsurface, &d) == dd::ok && !windowedfront(lumen.lockedsurface)) {
    right = std::min(right, d.width);
    bottom = std::min(bottom, d.height);
  }
  int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  int64_t x1 = std::min<int64_t>(int64_t{x} + w, right), y1 = std::min<int64_t>(int64_t{y} + h, bottom);
  if (buffer != nullptr && w > 0 && x1 > x0) {
    size_t row = static_cast<size_t>(x1 - x0) * static_cast<size_t>(bytes);
    for (int32_t r = y0; r < y1; r++) {
      uint8_t *frame = static_cast<uint8_t *>(l->pixels) + static_cast<ptrdiff_t>(r) * l->pitch +
                       static_cast<ptrdiff_t>(x0) * bytes;
      uint8_t *mine = buffer + (static_cast<size_t>(r - y) * static_cast<size_t>(w) + static_cast<size_t>(x0 - x)) *
                                   static_cast<size_t>(bytes);
      if (read)
        std::memcpy(mine, frame, row);
      else
        std::memcpy(frame, mine, row);
    }
  }
  D3D_unlockwindow(l);
  return 1;
}

}  // namespace

int32_t D3D_window(int32_t buffer) {
  dd::surface *s = nullptr;
  if (buffer == 1 || buffer == 2) s = lumen.surfaces[static_cast<size_t>(buffer)];
  if (buffer == 3) s = lumen.zsurface;
  lumen.current = s;
  return s != nullptr ? 1 : 0;
}

int32_t D3D_clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  lumen.clip = {x0, y0, x1, y1};
  return 1;
}

int32_t D3D_clearclipregion() {
  lumen.clip.fill(0);
  return 1;
}

int32_t D3D_clearwindow() {
  if (lumen.viewport == nullptr) return 0;
  d3d::clearrect r{lumen.clip[0], lumen.clip[1], lumen.clip[2], lumen.clip[3]};
  if (lumen.clip[2] == 0) r = d3d::clearrect{0, 0, lumen.width, lumen.height};
  uint32_t flags = d3d::clear_target | (lumen.info.depthpresent != 0 ? d3d::clear_zbuffer : 0u);
  return d3d::clear(lumen.viewport, 1, &r, flags) == d3d::ok ? 1 : 0;
}

int32_t D3D_flushwindow() { return D3D_endrender(); }

int32_t D3D_pageflip() {
  if (lumen.inscene != 0) D3D_endrender();
  if (lumen.locked != 0) {
    D3D_abortmessage("D3D pageflip called in while locked\n");
    return 0;
  }
  if (lumen.primary == nullptr) return 0;
  if (lumen.desktopmode == 0) {
    dd::result r = dd::flip(lumen.primary);
    if (r == dd::ok) return 1;
    if (r == dd::err_surfacelost) return 0;
    D3D_abortmessage("D3D Flipping complex display surface failed err %8x \n", static_cast<unsigned>(r));
    return 0;
  }
  // Windowed: the back buffer onto the window's client area of the screen,
  // as much of it as lies on the screen.
  plat::rect client{0, 0, lumen.width, lumen.height};
  if (!clientarea(&client)) client = plat::rect{0, 0, lumen.width, lumen.height};
  dd::surfacedesc screen{};
  dd::describe(lumen.primary, &screen);
  dd::rect dst{client.left, client.top, client.left + lumen.width, client.top + lumen.height};
  dd::rect src{0, 0, lumen.width, lumen.height};
  if (dst.left < 0) src.left -= dst.left, dst.left = 0;
  if (dst.top < 0) src.top -= dst.top, dst.top = 0;
  if (dst.right > screen.width) src.right -= dst.right - screen.width, dst.right = screen.width;
  if (dst.bottom > screen.height) src.bottom -= dst.bottom - screen.height, dst.bottom = screen.height;
  if (dst.left >= dst.right || dst.top >= dst.bottom) return 1;
  dd::result r = dd::blit(lumen.primary, &dst, lumen.back, &src, 0, 0);
  if (r == dd::ok) return 1;
  if (r == dd::err_surfacelost) return 0;
  D3D_abortmessage("D3D showbackbuffer - error %8x \n", static_cast<unsigned>(r));
  return 0;
}

int32_t D3D_sync(int32_t) { return 0; }

int32_t D3D_idle() { return 1; }

lockrecord *D3D_lockwindow() {
  if (lumen.locked != 0) {
    D3D_abortmessage("D3D lock called while locked\n");
    return nullptr;
  }
  if (lumen.inscene != 0) D3D_endrender();
  hostlock(1);
  void *bits = nullptr;
  int32_t pitch = 0;
  dd::result r = lumen.current != nullptr ? dd::lock(lumen.current, &bits, &pitch) : dd::err_invalidparams;
  if (r != dd::ok) {
    lumen.status = r;
    hostlock(0);
    return nullptr;
  }
  dd::surfacedesc d{};
  dd::describe(lumen.current, &d);
  lockrecord &l = lumen.lockinfo;
  l.pixels = bits;
  // A window's front buffer is the desktop's: the record starts at the
  // window's client area (its left edge in the desktop's own pixel size).
  plat::rect client{};
  if (windowedfront(lumen.current) && clientarea(&client)) {
    int32_t bytes = d.format.bits == 32 ? 4 : (d.format.bits == 24 ? 3 : 2);
    l.pixels = static_cast<uint8_t *>(bits) + static_cast<ptrdiff_t>(client.top) * pitch + client.left * bytes;
  }
  l.pitch = pitch;
  if ((d.caps & dd::sc_zbuffer) != 0)
    l.format = static_cast<int32_t>(d.format.bits);
  else if (d.format.bits == 16)
    l.format = d.format.gmask == 0x07E0 ? TEXTURE_RGB_565 : lockformat555;
  else if (d.format.bits == 32)
    l.format = TEXTURE_RGB_888;
  l.width = lumen.width;
  l.height = lumen.height;
  lumen.locked = 1;
  lumen.lockedsurface = lumen.current;
  return &l;
}

int32_t D3D_unlockwindow(lockrecord *) {
  if (lumen.locked != 0 && lumen.lockedsurface != nullptr) {
    dd::unlock(lumen.lockedsurface);
    lumen.locked = 0;
    lumen.lockedsurface = nullptr;
    hostlock(0);
  }
  return 1;
}

int32_t D3D_readrect(int32_t x, int32_t y, int32_t w, int32_t h, void *buffer) {
  return copyrect(x, y, w, h, static_cast<uint8_t *>(buffer), true);
}

int32_t D3D_writerect(int32_t x, int32_t y, int32_t w, int32_t h, const void *buffer) {
  return copyrect(x, y, w, h, static_cast<uint8_t *>(const_cast<void *>(buffer)), false);
}

int32_t D3D_restoresurfaces() {
  if (lumen.surfaces[1] != nullptr) dd::restore(lumen.surfaces[1]);
  if (lumen.zsurface != nullptr) dd::restore(lumen.zsurface);
  D3D_restoretextures();
  return 1;
}

int32_t D3D_abortmessage(const char *format, ...) {
  if (lumen.aborting != 0) return 1;
  lumen.aborting = 1;
  char text[512] = {};
  if (format != nullptr) {
    va_list a;
    va_start(a, format);
    vsnprintf(text, sizeof text, format, a);
    va_end(a);
  }
  plat::debugstring(text);
  printf("%s\n", text);
  fflush(stdout);
  D3D_restore();
  // The host's fatal report ends the program; without it the failing entry
  // returns 0 to its caller.
  if (lumen.host.hostprint != nullptr) lumen.host.hostprint(0, text);
  lumen.aborting = 0;
  return 0;
}
