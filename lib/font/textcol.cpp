// Text colours: the plain ramp from a foreground and background pixel value,
// and the two blended ramps from ARGB colours.
#include <algorithm>
#include <array>
#include <cmath>

#include "createw.h"
#include "errors.h"
#include "palette.h"
#include "pixel.h"
#include "text.h"

namespace {

constexpr const char *textcolmodule = "font\\textcol";

// The inverse-table indexes of the sixteen blends of the last two colours of a
// plain ramp.  The blends follow from the two ARGB colours alone, so a ramp of
// the same two colours looks its entries up again without blending them anew.
struct rampindexes {
  bool made = false;
  uint32_t foreground = 0, background = 0;  // ARGB
  std::array<int32_t, 16> index{};
};
rampindexes lastindexes;

// The ARGB colour of entry i of the plain ramp from background b to foreground f.
uint32_t plainblend(uint32_t f, uint32_t b, uint32_t i) {
  uint32_t argb = (16 * i) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t fc = (f >> shift) & 0xFF, bc = (b >> shift) & 0xFF;
    argb |= (((15 - i) * bc + i * fc) >> 4) << shift;
  }
  return argb;
}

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
  if (inverse != nullptr) {
    rampindexes &k = lastindexes;
    if (!k.made || k.foreground != f || k.background != b) {
      for (uint32_t i = 0; i < 16; i++) {
        const uint32_t argb = plainblend(f, b, i);
        k.index[i] = inverseindex((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
      }
      k.made = true;
      k.foreground = f;
      k.background = b;
    }
    for (uint32_t i = 0; i < 16; i++) text.ramp[i] = inverse[k.index[i]];
  } else {
    for (uint32_t i = 0; i < 16; i++) text.ramp[i] = getcolour(plainblend(f, b, i));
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
