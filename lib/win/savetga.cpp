// Screen capture: what the current window shows inside its clip box, as an
// uncompressed TGA image (colour-mapped for palette windows), written with
// no surface locked.
#include <cstring>

#include "bytes.h"
#include "convshp.h"
#include "createw.h"
#include "display.h"
#include "mem.h"
#include "palette.h"
#include "pixel.h"
#include "savefile.h"

namespace {

// Fixed length of a TGA header; the colour map is 256 entries of 3 bytes and follows it directly.
constexpr int32_t tgaheadersize = 18;
constexpr int32_t tgamapsize = 768;

// The window's depth rounded up to whole bytes.
int32_t tgadepth(int32_t bpp) {
  // A 4-bit window is therefore saved with one byte a pixel, and a 15-bit one with two.
  if (bpp <= 8) return 8;
  if (bpp <= 16) return 16;
  if (bpp <= 24) return 24;
  return 32;
}

// An empty or inverted clip box counts as 0, so sizes never go negative.
int32_t clipwidth() { return currentwindow.maxx > currentwindow.minx ? currentwindow.maxx - currentwindow.minx : 0; }
int32_t clipheight() { return currentwindow.maxy > currentwindow.miny ? currentwindow.maxy - currentwindow.miny : 0; }

}  // namespace

int32_t tgasize() {
  int32_t d = tgadepth(currentwindow.bpp);
  // Multiplied in 64 bits before narrowing. A 640 by 480 clip at 8 bits gives 307200 + 786 =
  // 307986 bytes.
  int64_t pixels = static_cast<int64_t>(clipwidth()) * clipheight() * (d / 8);
  return static_cast<int32_t>(pixels + (d == 8 ? tgaheadersize + tgamapsize : tgaheadersize));
}

// Packs the pixels without row padding, lowest byte first. Positions outside the clip box come out
// as 0, as readpixel returns them. The return value is the x just past the row, not a byte count.
int32_t readwindowrows(int32_t x, int32_t y, int32_t width, int32_t rows, void *buffer) {
  int32_t n = tgadepth(currentwindow.bpp) / 8;
  auto *out = static_cast<uint8_t *>(buffer);
  for (int32_t r = 0; r < rows; r++)
    for (int32_t c = 0; c < width; c++) {
      uint32_t v = readpixel(x + c, y + r);
      for (int32_t b = 0; b < n; b++) *out++ = static_cast<uint8_t>(v >> (8 * b));
    }
  return x + width;
}

// The buffer must hold tgasize() bytes, computed with the same current window and clip box.
void maketga(void *buffer) {
  auto *p = static_cast<uint8_t *>(buffer);
  int32_t d = tgadepth(currentwindow.bpp);
  int32_t w = clipwidth(), h = clipheight();
  bool mapped = d == 8;
  memset(p, 0, tgaheadersize);
  put8(p + 0, 0);
  // Colour-mapped files have map flag 1 and image type 1; true-colour files have 0 and 2.
  put8(p + 1, mapped ? 1 : 0);
  put8(p + 2, mapped ? 1 : 2);
  put16le(p + 3, 0);
  put16le(p + 5, mapped ? 256 : 0);
  put8(p + 7, mapped ? 24 : 0);
  put16le(p + 8, static_cast<uint16_t>(currentwindow.minx));
  // The vertical origin counts from the window's bottom edge: height 480 with maxy 400 gives 80.
  put16le(p + 10, static_cast<uint16_t>(currentwindow.height - currentwindow.maxy));
  put16le(p + 12, static_cast<uint16_t>(w));
  put16le(p + 14, static_cast<uint16_t>(h));
  put8(p + 16, static_cast<uint8_t>(d));
  put8(p + 17, 0x20);  // the top row first
  uint8_t *pixels = p + tgaheadersize;
  if (mapped) {
    for (int i = 0; i < 256; i++) {
      uint32_t c = palette[static_cast<size_t>(i)];
      // Map entries are stored blue, green, red, without alpha.
      pixels[3 * i] = static_cast<uint8_t>(c);
      pixels[3 * i + 1] = static_cast<uint8_t>(c >> 8);
      pixels[3 * i + 2] = static_cast<uint8_t>(c >> 16);
    }
    pixels += tgamapsize;
  }
  // An empty clip box still yields a header, and a map if there is one, which matches what tgasize
  // counted.
  if (w <= 0 || h <= 0) return;
  readwindowrows(currentwindow.minx, currentwindow.miny, w, h, pixels);
  // The file's 16-bit pixels are always 5-5-5.
  if (currentwindow.bpp == 16) row565to555(pixels, pixels, w * h);
}

// The image is built before the window is cleared, because tgasize and maketga read the current
// window. The window is restored whatever the write returned, and a failed allocation returns 0
// before anything is saved.
int32_t savewindowtga(const char *name) {
  int32_t size = tgasize();
  void *block = reservememstd(size);
  if (block == nullptr) return 0;
  maketga(block);
  // The file layer refuses to run under a surface lock.
  alignas(window) uint8_t saved[windowsavesize];
  savewindows(saved);
  clearcurrentwindow();
  int32_t result = savefileadr(name, block, size);
  restorewindows(saved);
  purgememadr(block);
  return result;
}
