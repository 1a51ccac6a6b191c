// The program's palette: setters and getters, the upload to the display, and
// the converters between the palette formats of files and memory.
#include "palette.h"

#include <cstring>

#include "convshp.h"
#include "createw.h"
#include "errors.h"
#include "pending.h"

namespace {

// Indices 0 to 253 start out usable; 254 and 255 keep the 0 that value-initialisation gave them.
constexpr std::array<uint8_t, 256> initialusable() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 254; i++) t[i] = 1;
  return t;
}

// The entries a request may touch: first + count is clamped at 256.
bool paletterange(int32_t &first, int32_t &count) {
  // A negative start drops the entries below 0 from the count: first -3 with count 10 becomes
  // first 0 with count 7.
  if (first < 0) {
    count += first;
    first = 0;
  }
  // Nothing is left to touch, so callers must stop here; first and count may already have been
  // changed.
  if (first >= 256 || count <= 0) return false;
  // Subtracting from 256 avoids the overflow that first + count could have. First 250 with count
  // 20 leaves 6 entries.
  if (count > 256 - first) count = 256 - first;
  return true;
}

// Scales 0..63 onto 0..255, with the 32 rounding to nearest: 32 gives 8192 / 63 = 130 and 63 gives
// 255. Inputs above 63 would wrap in the cast to a byte.
uint8_t vgato8(uint8_t x) { return static_cast<uint8_t>((x * 255 + 32) / 63); }
// The inverse scaling, also rounded, so a level survives the round trip: 130 gives 8318 / 255 = 32
// again.
uint8_t to6(uint32_t x) { return static_cast<uint8_t>((x * 63 + 128) / 255); }

}  // namespace

// Each entry is one word with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top
// byte is alpha. This is the master copy, and pushpalette derives the display's entries from it.
std::array<uint32_t, 256> palette{};
std::array<uint8_t, 256> paletteusable = initialusable();

// The master palette is updated first and then pushed. pushpalette may decline the upload, for
// instance above 8 bits of depth, but the new colours still stay readable through the getters.
void setrgbpalette(int32_t first, int32_t count, const uint8_t *rgb) {
  if (rgb == nullptr || !paletterange(first, count)) return;
  rgbtoargb(rgb, palette.data() + first, count);
  pushpalette(nullptr, first, count);
}

void setargbpalette(int32_t first, int32_t count, const uint32_t *argb) {
  if (argb == nullptr || !paletterange(first, count)) return;
  memcpy(palette.data() + first, argb, static_cast<size_t>(count) * 4);
  pushpalette(nullptr, first, count);
}

void vgapalette(int32_t first, int32_t count, const uint8_t *vga) {
  if (vga == nullptr || !paletterange(first, count)) return;
  for (int32_t i = 0; i < count; i++, vga += 3) {
    // Widens 6 bits to 8 by repeating the top two bits at the bottom, so 63 becomes 255 and not
    // 252, and 32 becomes 130. The inner cast drops whatever is shifted past 8 bits.
    auto widen = [](uint8_t x) { return static_cast<uint32_t>(static_cast<uint8_t>((x << 2) | (x >> 4))); };
    palette[static_cast<size_t>(first + i)] = 0xFF000000u | widen(vga[0]) << 16 | widen(vga[1]) << 8 | widen(vga[2]);
  }
  pushpalette(nullptr, first, count);
}

void getrgbpalette(int32_t first, int32_t count, uint8_t *rgb) {
  if (rgb == nullptr || !paletterange(first, count)) return;
  argbpaltorgb(count, palette.data() + first, rgb);
}

void getargbpalette(int32_t first, int32_t count, uint32_t *argb) {
  if (argb == nullptr || !paletterange(first, count)) return;
  memcpy(argb, palette.data() + first, static_cast<size_t>(count) * 4);
}

void getvgapalette() {
  seterrorcontext("win\\palette", "getvgapalette", __LINE__);
  abortmessage("getvgapalette - STOP USING VGA PALETTES, THEY`VE BEEN OBSOLETE FOR 5 YEARS!\n");
}

// Copies a range of the master palette into the display's own entries and has it uploaded. A null
// display means displayrecord. The call does nothing unless graphicsstate is 7 and the depth is at
// most 8, so setters may call it at any time.
void pushpalette(windisplay *display, int32_t first, int32_t count) {
  if (display == nullptr) display = &displayrecord;
  if (graphicsstate.load() != 7 || displaydepth.load() > 8) return;
  if (!paletterange(first, count)) return;
  for (int32_t i = first; i < first + count; i++) {
    uint32_t c = palette[static_cast<size_t>(i)];
    display->paletteentries[static_cast<size_t>(i)] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                                       static_cast<uint8_t>(c), 0};
  }
  // The pending range only grows here, to the union of requests: a pending 10..20 joined by first
  // 30, count 5 becomes 10..34.
  if (first < display->palettefirst) display->palettefirst = first;
  if (first + count - 1 > display->palettelast) display->palettelast = first + count - 1;
  // The display's palette may not change while a surface is locked: the
  // current window lets go of it around the upload.
  bool locked = issurfacelocked() != 0;
  // Raw storage for the saved window state, aligned for a window. It is filled and read back only
  // when a surface was locked on entry.
  alignas(window) uint8_t saved[windowsavesize];
  if (locked) {
    savewindows(saved);
    clearcurrentwindow();
  }
  setwinpalette(display);
  if (display->fullscreen.load() == 0) {
    // The system may have kept colours of its own in a windowed display.
    for (int32_t i = first; i < first + count; i++) {
      // Copies what the display really holds back into the master palette, so the getters report
      // the shown colours. The alpha byte is kept because a display entry carries none.
      const paletteentry &e = display->paletteentries[static_cast<size_t>(i)];
      uint32_t &c = palette[static_cast<size_t>(i)];
      c = (c & 0xFF000000u) | uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
    }
  }
  // Must come after the upload and the read-back, and only pairs with the savewindows call above.
  if (locked) restorewindows(saved);
}

// ---- converters ------------------------------------------------------------------

void vgapaltoargb(int32_t count, const uint8_t *vga, uint32_t *argb) {
  // Entry 255 gets alpha 0 and the others 0xFF, while its colour bytes are still converted. The
  // test uses the position in this array, so the array has to start at palette entry 0.
  for (int32_t i = 0; i < count; i++, vga += 3)
    argb[i] = (i == 255 ? 0u : 0xFF000000u) | uint32_t(vgato8(vga[0])) << 16 | uint32_t(vgato8(vga[1])) << 8 |
              vgato8(vga[2]);
}

void rgbpaltoargb(int32_t count, const uint8_t *rgb, uint32_t *argb) {
  for (int32_t i = 0; i < count; i++, rgb += 3)
    argb[i] = (i == 255 ? 0u : 0xFF000000u) | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
}

// Works on single channels, 3 for each entry, so the channel order passes through unchanged.
void vgapaltorgb(int32_t count, const uint8_t *vga, uint8_t *rgb) {
  for (int32_t i = 0; i < 3 * count; i++) rgb[i] = vgato8(vga[i]);
}

void rgbpaltovga(int32_t count, const uint8_t *rgb, uint8_t *vga) {
  for (int32_t i = 0; i < 3 * count; i++) vga[i] = to6(rgb[i]);
}

void argbpaltovga(int32_t count, const uint32_t *argb, uint8_t *vga) {
  for (int32_t i = 0; i < count; i++, vga += 3) {
    vga[0] = to6((argb[i] >> 16) & 0xFF);
    vga[1] = to6((argb[i] >> 8) & 0xFF);
    vga[2] = to6(argb[i] & 0xFF);
  }
}

// Writes red, green, blue in that order and drops the alpha, so the transparency of entry 255 is
// lost.
void argbpaltorgb(int32_t count, const uint32_t *argb, uint8_t *rgb) {
  for (int32_t i = 0; i < count; i++, rgb += 3) {
    rgb[0] = static_cast<uint8_t>(argb[i] >> 16);
    rgb[1] = static_cast<uint8_t>(argb[i] >> 8);
    rgb[2] = static_cast<uint8_t>(argb[i]);
  }
}

void packstudiopairs(int32_t count, const uint8_t *groups, uint32_t *words) {
  // Drops the top bit and maps 0..127 onto 16..239: 0 gives 16, and 127 gives 16 + 892 / 4 = 239.
  auto level = [](uint8_t v) { return static_cast<uint32_t>(16 + ((v & 0x7F) * 7 + 3) / 4); };
  // Two groups a step: an odd count converts one group more.
  for (int32_t g = 0; g < count; g += 2)
    for (int32_t k = g; k < g + 2; k++) {
      // Each 4-byte group becomes one word, with the two middle bytes exchanged. With count 3 the
      // loops handle groups 0 to 3, so both buffers need room for an even number of groups.
      const uint8_t *q = groups + 4 * k;
      words[k] = level(q[0]) << 24 | level(q[2]) << 16 | level(q[1]) << 8 | level(q[3]);
    }
}
