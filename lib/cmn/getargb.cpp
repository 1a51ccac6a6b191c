// Colours and pixel values of the current window's depth, both ways, and the
// nearest usable palette entry of a colour.
#include "createw.h"
#include "errors.h"
#include "palette.h"
#include "pixel.h"

// Translates between RGB colours and pixel values, choosing the packing by currentwindow.bpp. Up
// to 8 bits a pixel, getcolour answers a palette index, from inversetable if there is one and
// otherwise from the search in nearestcolour, and getargb reads that palette back. Bits dropped in
// packing return as zeros, so a round trip can darken a colour.
uint32_t getcolour(uint32_t colour) {
  uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  int32_t bpp = currentwindow.bpp;
  if (bpp <= 8) {
    if (inversetable != nullptr) return inversetable[inverseindex(r, g, b)];
    return static_cast<uint32_t>(nearestcolour(palette.data(), colour));
  }
  // Bit 15 marks an opaque pixel: 0xFF000000 gives 0x8000, which getargb turns back into opaque
  // black, while 0 stays 0.
  if (bpp == 15) return colour == 0 ? 0 : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3) | 0x8000;
  if (bpp == 16) return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
  if (bpp < 24) return 0;
  return colour;
}

int32_t nearestcolour(const uint32_t *, uint32_t colour) {
  int32_t r = static_cast<int32_t>((colour >> 16) & 0xFF), g = static_cast<int32_t>((colour >> 8) & 0xFF),
          b = static_cast<int32_t>(colour & 0xFF);
  int32_t best = 99999, found = 0;
  for (int32_t i = 0; i < 256; i++) {
    if (paletteusable[static_cast<size_t>(i)] == 0) continue;
    uint32_t c = palette[static_cast<size_t>(i)];
    int32_t dr = static_cast<int32_t>((c >> 16) & 0xFF) - r, dg = static_cast<int32_t>((c >> 8) & 0xFF) - g,
            db = static_cast<int32_t>(c & 0xFF) - b;
    int32_t d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index among equally near entries.
    if (d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}

uint32_t getargb(uint32_t v) {
  int32_t bpp = currentwindow.bpp;
  auto report = [&](const char *format) {
    seterrorcontext("cmn\\getargb", "getargb", __LINE__);
    abortmessage(format, bpp, static_cast<int32_t>(v), v);
  };
  if (bpp == 15) {
    if (v >= 0x10000) {
      report("getargb - INVALID 15 BIT COLOUR.\nCURRENT WINDOW BPP %d. REQUESTED ARGB FOR COLOUR %d ($%x).\n");
      return 0;
    }
    return ((v & 0x8000) ? 0xFF000000u : 0u) | (((v >> 10) & 31) << 3) << 16 | (((v >> 5) & 31) << 3) << 8 |
           ((v & 31) << 3);
  }
  if (bpp == 16) {
    if (v >= 0x10000) {
      report("getargb - INVALID 16 BIT COLOUR.\nCURRENT WINDOW BPP %d. REQUESTED ARGB FOR COLOUR %d ($%x).\n");
      return 0;
    }
    // No bit is left for opacity at this depth, so only the value 0 comes back with zero alpha.
    return (v != 0 ? 0xFF000000u : 0u) | ((v >> 11) << 3) << 16 | (((v >> 5) & 63) << 2) << 8 | ((v & 31) << 3);
  }
  if (bpp == 24 || bpp == 32) return v;
  if (v > 255) {
    report(
        "getargb - INVALID COLOUR INDEX.\nCURRENT WINDOW BPP %d. REQUESTED ARGB FOR COLOUR INDEX %d ($%x).\n");
    return 0;
  }
  return palette[v];
}
