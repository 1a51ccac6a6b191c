/*
 * Gives a test a memory window to rasterise into and ways to read the result back. The constructor
 * makes the memory, row tables and window and makes that window current, after saving the
 * projection and near plane, which the destructor restores. Pixel access, filling and the text
 * grid share one address calculation, so they work alike at every depth. Textures are written out
 * as a shape file in memory and looked up in it by tag.
 */
#include "rasterfixture.h"

#include <cstring>

#include "clippoly.h"
#include "createw.h"
#include "fillpoly.h"
#include "fixmath.h"
#include "fshwriter.h"
#include "mem.h"
#include "row.h"
#include "vecmath.h"

namespace {

// These belong to the file, not to a window, so a second live rasterwindow would overwrite the
// first one's values.
projectionvalues savedprojection;
int32_t savednearzint;

// Both tables hold byte offsets, so x needs no scaling by depth.
uint8_t *at(const window *w, int32_t x, int32_t y) {
  return static_cast<uint8_t *>(w->base) + w->rows[y] + w->columns[x];
}

// Dividing 15 by 8 would give 1, but such pixels take two bytes.
int32_t bytesof(int32_t bpp) { return bpp == 15 ? 2 : bpp / 8; }

}  // namespace

rasterwindow::rasterwindow(int32_t width, int32_t height, int32_t bpp, uint32_t bg) : background(bg) {
  initmem(8 << 20);
  if (rowtables.words == nullptr) initrow();
  savedprojection = viewprojection;
  savednearzint = nearzint;
  w = createwindowadr(width, height, bpp, defaultmemtype);
  fill(bg);
  setcurrentwindow(w);
}

rasterwindow::~rasterwindow() {
  // The window stops being current before it is removed, so the rasteriser is not left with a
  // freed one.
  clearcurrentwindow();
  removewindow(w);
  viewprojection = savedprojection;
  nearzint = savednearzint;
  setfacetables(nullptr, nullptr, nullptr);
}

uint32_t rasterwindow::pixel(int32_t x, int32_t y) const {
  uint32_t v = 0;
  // Only the pixel's own bytes are copied; the rest of v stays zero, so narrow values compare
  // directly.
  memcpy(&v, at(w, x, y), size_t(bytesof(w->bpp)));
  return v;
}

void rasterwindow::setpixel(int32_t x, int32_t y, uint32_t value) {
  memcpy(at(w, x, y), &value, size_t(bytesof(w->bpp)));
}

void rasterwindow::fill(uint32_t value) {
  for (int32_t y = 0; y < w->height; y++)
    for (int32_t x = 0; x < w->width; x++) setpixel(x, y, value);
}

std::vector<std::string> rasterwindow::grid() const {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < w->height; y++) {
    std::string row;
    for (int32_t x = 0; x < w->width; x++) {
      uint32_t p = pixel(x, y);
      // The background is tested first, so a background of 5 shows as '.' and not '5'.
      row += p == background ? '.' : p < 16 ? "0123456789ABCDEF"[p] : '#';
    }
    rows.push_back(row);
  }
  return rows;
}

uint64_t rasterwindow::hash() const {
  uint64_t h = 0xCBF29CE484222325ull;
  for (int32_t y = 0; y < w->height; y++) {
    const uint8_t *p = at(w, 0, y);
    // Stops at the visible width, so padding at a row's end does not change the hash.
    for (int32_t i = 0; i < w->width * bytesof(w->bpp); i++) {
      h ^= p[i];
      h *= 0x100000001B3ull;
    }
  }
  return h;
}

std::string gridtext(const std::vector<std::string> &grid) {
  std::string s;
  for (const std::string &r : grid) s += r + "\n";
  return s;
}

rastertexture::rastertexture(int32_t w, int32_t h, int32_t b) : width(w), height(h), bpp(b) {
  pixels.assign(size_t(w * h * bytesof(b)), 0);
}

void rastertexture::set(int32_t x, int32_t y, uint32_t value) {
  memcpy(pixels.data() + (y * width + x) * bytesof(bpp), &value, size_t(bytesof(bpp)));
}

const void *rastertexture::shape() const {
  fshshape s;
  s.tag = "texr";
  s.type = bpptotype(bpp);
  s.width = uint16_t(width);
  s.height = uint16_t(height);
  s.pixels = pixels;
  fshfile f;
  f.shapes = {s};
  // Each call replaces the buffer, so a shape pointer from an earlier call must not be used after
  // it.
  file = buildfsh(f);
  return locateshape(file.data(), "texr");
}
