/*
 * Gives display tests modes, hardware, captured traces and pixel values. Both hardware setters
 * start from the default hardware, so the later call wins whole: setting a desktop after a mode
 * list brings the default modes back.
 */
#include "displayfixture.h"

#include <gtest/gtest.h>

#include "debug.h"
#include "display.h"

namespace dd = plat::dd;

dd::modedesc displaymodedesc(int32_t width, int32_t height, dd::pixelformat format, int32_t refresh) {
  dd::modedesc m{};
  m.has = dd::md_refresh;
  m.width = width;
  m.height = height;
  m.refresh = refresh;
  m.format = format;
  return m;
}

void sethardwaremodes(const std::vector<dd::modedesc> &modes) {
  dd::hardware h = dd::defaulthardware();
  h.modes = modes;
  dd::sethardware(h);
}

void sethardwaredesktop(dd::modedesc desktop) {
  dd::hardware h = dd::defaulthardware();
  h.desktop = desktop;
  dd::sethardware(h);
}

std::string capturedisplaytrace(const std::function<void()> &call) {
  // The three levels are global, so they are kept here and put back after the call.
  int32_t keepoutput = debugoutput, keepinit = initdebuglevel, keepddraw = ddrawdebuglevel;
  debugoutput = 2;
  initdebuglevel = 1;
  ddrawdebuglevel = 1;
  testing::internal::CaptureStdout();
  call();
  std::string out = testing::internal::GetCapturedStdout();
  debugoutput = keepoutput;
  initdebuglevel = keepinit;
  ddrawdebuglevel = keepddraw;
  return out;
}

namespace {
// Joins the bytes low byte first: 0x34, 0x12 give 0x1234.
uint32_t pixelat(const uint8_t *p, int32_t bytes) {
  uint32_t v = 0;
  for (int32_t b = 0; b < bytes; b++) v |= uint32_t{p[b]} << (8 * b);
  return v;
}
}  // namespace

uint32_t framepixel(const dd::frame &f, int32_t x, int32_t y) {
  // Rounds up to whole bytes, so 15 bits take 2.
  int32_t bytes = (f.bits + 7) / 8;
  return pixelat(f.pixels.data() + static_cast<size_t>(y) * f.pitch + x * bytes, bytes);
}

uint32_t surfacepixel(dd::surface *s, int32_t x, int32_t y) {
  dd::surfacedesc d{};
  // A failed description gives 0, which a test cannot tell from a pixel of value 0.
  if (dd::describe(s, &d) != dd::ok) return 0;
  int32_t bytes = static_cast<int32_t>((d.format.bits + 7) / 8);
  return pixelat(static_cast<const uint8_t *>(d.bits) + static_cast<size_t>(y) * d.pitch + x * bytes, bytes);
}

void enddisplaytest() {
  restoregraphics();
  resetdisplaymodule();
}
