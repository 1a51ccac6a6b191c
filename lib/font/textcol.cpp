// Text colours: the plain ramp from a foreground and background pixel value,
// and the two blended ramps from ARGB colours.
#include <algorithm>
#include <cmath>

#include "createw.h"
#include "errors.h"
#include "palette.h"
#include "pixel.h"
#include "text.h"

namespace {

constexpr const char *textcolmodule = "font\\textcol";

}  // namespace

uint32_t blendargb(uint32_t from, uint32_t to, double factor) {
  uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    double f = (from >> shift) & 0xFF, t = (to >> shift) & 0xFF;
    double c = std::clamp(t * factor + f * (1.0 - factor), 0.0, 255.0);
    result |= static_cast<uint32_t>(std::floor(c + 0.5)) << shift;
  }
  return result;
}

void textcolour(uint32_t foreground, uint32_t background) {
  if (currentwindow.bpp == 8 && foreground > 255) {
    seterrorcontext(textcolmodule, "textcolour", __LINE__);
    abortmessage("textcolour - INVALID COLOUR INDEX.\nCURRENT WINDOW BPP %d. REQUESTED TEXTCOLOUR(0x%x,0x%x).\n",
                 currentwindow.bpp, foreground, background);
    return;
  }
  if (foreground == text.foreground && background == text.background && text.rampkind == 0) return;
  text.foreground = foreground;
  text.background = background;
  text.rampgiven = 0;
  text.rampkind = 0;
  uint32_t f = getargb(foreground), b = getargb(background);
  // On palette windows with an inverse table each entry is its look-up, as
  // getcolour finds it, without a call for each of the sixteen.
  const uint8_t *inverse = currentwindow.bpp <= 8 ? inversetable : nullptr;
  for (uint32_t i = 0; i < 16; i++) {
    uint32_t argb = (16 * i) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
      uint32_t fc = (f >> shift) & 0xFF, bc = (b >> shift) & 0xFF;
      argb |= (((15 - i) * bc + i * fc) >> 4) << shift;
    }
    text.ramp[i] = inverse != nullptr ? inverse[inverseindex((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF)]
                                      : getcolour(argb);
  }
  updatetextramp();
}

std::array<uint32_t, 16> aaramp(uint32_t foreground, uint32_t background) {
  const uint32_t f = foreground, b = background;
  return {0,
          b,
          blendargb(b, 0, 0.25),
          blendargb(b, 0, 0.5),
          blendargb(b, 0, 0.75),
          blendargb(0, f, 0.2),
          blendargb(0, f, 0.4),
          blendargb(0, f, 0.6),
          blendargb(0, f, 0.8),
          f,
          blendargb(f, b, 0.2),
          blendargb(f, b, 0.4),
          blendargb(f, b, 0.6),
          blendargb(f, b, 0.8),
          0,
          0};
}

void aatextcolour(uint32_t foreground, uint32_t background) {
  if (foreground == text.foreground && background == text.background && text.rampkind == 1) return;
  const std::array<uint32_t, 16> ramp = aaramp(foreground, background);
  text.foreground = foreground;
  text.background = background;
  settextramp(ramp.data());
  text.rampkind = 1;
}

void aatextcolour16(uint32_t foreground, uint32_t background) {
  if (foreground == text.foreground && background == text.background && text.rampkind == 2) return;
  uint32_t ramp[16];
  for (int i = 0; i < 8; i++) ramp[i] = blendargb(0, background, i * 0.125);
  for (int i = 8; i < 16; i++) ramp[i] = blendargb(background, foreground, (i - 8) / 7.0);
  text.foreground = foreground;
  text.background = background;
  settextramp(ramp);
  text.rampkind = 2;
}
