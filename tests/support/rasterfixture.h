// Memory windows for the software rasteriser's tests: a window of a size and
// depth filled with a background value and made current, its pixels as a text
// grid or a 64-bit FNV-1a hash of its rows, and the rasteriser's globals put
// back when the test ends.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "graphics.h"
#include "vecmath.h"

inline bool operator==(const screenpointint &a, const screenpointint &b) { return a.x == b.x && a.y == b.y; }
inline std::ostream &operator<<(std::ostream &o, const screenpointint &p) { return o << "(" << p.x << ", " << p.y << ")"; }

struct rasterwindow {
  window *w = nullptr;
  rasterwindow(int32_t width, int32_t height, int32_t bpp, uint32_t background);
  ~rasterwindow();
  rasterwindow(const rasterwindow &) = delete;
  rasterwindow &operator=(const rasterwindow &) = delete;

  uint32_t background;
  uint32_t pixel(int32_t x, int32_t y) const;
  void setpixel(int32_t x, int32_t y, uint32_t value);
  void fill(uint32_t value);
  // One string a row: '.' for the background, a hex digit for values 0-15,
  // '#' for anything else.
  std::vector<std::string> grid() const;
  // FNV-1a over the visible bytes of every row.
  uint64_t hash() const;
};

// Joins a grid into one text with a newline after each row, for messages.
std::string gridtext(const std::vector<std::string> &grid);

// An 8-bit or 16-bit texture: its pixels, and the shape of a shape file made
// of them by the shape file writer (made again by each call of shape, so the
// pixels set before it are in it).
struct rastertexture {
  rastertexture(int32_t width, int32_t height, int32_t bpp);
  const void *shape() const;
  void set(int32_t x, int32_t y, uint32_t value);
  int32_t width, height, bpp;

 private:
  std::vector<uint8_t> pixels;
  mutable std::vector<uint8_t> file;
};
