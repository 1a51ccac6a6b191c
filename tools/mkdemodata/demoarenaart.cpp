// Helpers the demo arena's pieces share.
#include "demoarenaart.h"

#include <cctype>

#include "shape.h"

// Turns drawn canvases into 8-bit shapes and swaps archive entries by name. Each pixel takes the
// index of the palette colour nearest to it, and the palette is attached with opaque alpha.
// Indices are stored as bytes, so the palette may hold at most 256 colours.
fshshape arenacanvasshape(const canvas &c, const std::string &tag, int32_t x, int32_t y, const std::vector<uint32_t> &palette,
                          int32_t key, bool flip) {
  fshshape s;
  s.tag = tag;
  s.type = SHAPE_8;
  s.width = uint16_t(c.width);
  s.height = uint16_t(c.height);
  s.positionx = int16_t(x);
  s.positiony = int16_t(y);
  s.pixels.resize(size_t(c.width) * size_t(c.height));
  for (int32_t py = 0; py < c.height; py++)
    for (int32_t px = 0; px < c.width; px++) {
      const uint32_t argb = c.at(px, flip ? c.height - 1 - py : py);
      uint8_t best = 0;
      if (key >= 0 && (argb >> 24) < 128) {
        best = uint8_t(key);
      } else {
        int64_t bestd = -1;
        for (size_t i = 0; i < palette.size(); i++) {
          // An opaque pixel must not land on the key's index, or it would be keyed out with the
          // ground. A key past the palette's end, such as 255, skips nothing here.
          if (int32_t(i) == key) continue;
          const int64_t dr = int64_t((argb >> 16) & 0xFF) - int64_t((palette[i] >> 16) & 0xFF);
          const int64_t dg = int64_t((argb >> 8) & 0xFF) - int64_t((palette[i] >> 8) & 0xFF);
          const int64_t db = int64_t(argb & 0xFF) - int64_t(palette[i] & 0xFF);
          // A difference of 10 costs 300 in red, 400 in green and 200 in blue. On a tie the lower
          // index stays.
          const int64_t d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
          if (bestd < 0 || d < bestd) {
            bestd = d;
            best = uint8_t(i);
          }
        }
      }
      s.pixels[size_t(py) * size_t(c.width) + size_t(px)] = best;
    }
  std::vector<uint32_t> opaque;
  for (uint32_t p : palette) opaque.push_back(0xFF000000u | p);
  s.attached.push_back(fshpalette(CLUT_RGB, uint16_t(opaque.size()), fshentries(CLUT_RGB, opaque)));
  return s;
}

void arenareplaceentry(std::vector<vivfile> &entries, vivfile entry) {
  auto same = [](const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
      if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
    return true;
  };
  for (vivfile &e : entries)
    if (same(e.name, entry.name)) {
      // The old entry keeps its position and its name's spelling.
      e.data = std::move(entry.data);
      return;
    }
  entries.push_back(std::move(entry));
}
