// The rasteriser's translation tables: palette to 16-bit pixels, the colour
// ramps that blend a fixed colour over the screen, the shade remap of 8-bit
// screens and the colour remap table; and the row writers of 8-bit shape rows
// onto 16-bit screens.
#include "pixtab.h"

#include <cstring>

#include "convshp.h"
#include "graphics.h"

namespace {

// Builds the lookup tables for the display depth in force at that moment and keeps them in shared
// globals, so that the row loops look colours up instead of computing them. The row writers read
// those globals with no lock and no depth check. After a change of depth the pixel table and the
// ramps must therefore be made again before rows are drawn. Both remap tables start as the
// identity.
constexpr std::array<uint8_t, 256> identity() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; i++) t[i] = static_cast<uint8_t>(i);
  return t;
}

}  // namespace

// All zero until setpixeltable runs, so a plain colour texel drawn before that stores pixel 0.
std::array<uint32_t, 256> pixeltable{};
std::array<colourramp, rampslots> colourramps{};
colourramp currentramp{};
std::array<uint8_t, 256> remaptable = identity();
std::array<uint8_t, 256> colourremaptable = identity();

// Fills the caller's 256 entries, not the live table; setpixeltable installs them.
void makepixeltable(const void *shape, uint32_t *out) {
  if (out == nullptr) return;
  uint16_t local[256];
  const uint16_t *clut = getclut16ptr(shape, local);
  // Read once, so that all entries share one format even if the depth changes during the loop.
  bool fifteen = displaydepth.load() == 15;
  for (int t = 0; t < 256; t++) {
    uint32_t p = clut[t];
    // 1:5:5:5 keeps the top five of green's six bits.
    if (fifteen) p = ((p >> 1) & 0x7C00) | ((p >> 1) & 0x03E0) | (p & 0x1F);
    out[t] = p;
  }
}

void setpixeltable(const uint32_t *table) {
  if (table != nullptr) memcpy(pixeltable.data(), table, sizeof pixeltable);
}

// Each entry adds the fixed colour, weighted by alpha, to screen level i, weighted by 255 - alpha,
// and is already shifted to its field. With alpha 128, red 255 and i 31 the sum is 32640 + 31496 =
// 64136, and / 2048 gives 31.
void makecolourramp(uint32_t argb, uint16_t *ramp) {
  if (ramp == nullptr) return;
  int32_t a = static_cast<int32_t>(argb >> 24);
  int32_t r = static_cast<int32_t>((argb >> 16) & 0xFF), g = static_cast<int32_t>((argb >> 8) & 0xFF),
          b = static_cast<int32_t>(argb & 0xFF);
  if (displaydepth.load() == 16) {
    for (int32_t i = 0; i < 32; i++) {
      ramp[i] = static_cast<uint16_t>(((r * a + i * (255 - a) * 8) / 2048) << 11);
      ramp[rampblue + i] = static_cast<uint16_t>((b * a + i * (255 - a) * 8) / 2048);
    }
    // Six-bit green has 64 levels, so a level counts 4 instead of 8 and the divisor halves: alpha
    // 128, green 255 and i 63 give (32640 + 32004) / 1024 = 63.
    for (int32_t i = 0; i < 64; i++) ramp[rampgreen + i] = static_cast<uint16_t>(((g * a + i * (1020 - 4 * a)) / 1024) << 5);
    return;
  }
  for (int32_t i = 0; i < 32; i++) {
    ramp[i] = static_cast<uint16_t>(((r * a + i * (255 - a) * 8) / 2048) << 10);
    ramp[rampgreen + i] = static_cast<uint16_t>(((g * a + i * (255 - a) * 8) / 2048) << 5);
    ramp[rampblue + i] = static_cast<uint16_t>((b * a + i * (255 - a) * 8) / 2048);
  }
}

void setcolourramp(int32_t slot, uint32_t argb) {
  if (slot < 0 || slot >= rampslots) return;
  makecolourramp(argb, colourramps[static_cast<size_t>(slot)].data());
}

void setspantable(const uint16_t *ramp) {
  if (ramp != nullptr) memcpy(currentramp.data(), ramp, sizeof currentramp);
}

void getspantable(uint16_t *out) {
  if (out != nullptr) memcpy(out, currentramp.data(), sizeof currentramp);
}

void setremaptable(const uint8_t *table) {
  if (table != nullptr) memcpy(remaptable.data(), table, remaptable.size());
}

void getremaptable(uint8_t *out) {
  if (out != nullptr) memcpy(out, remaptable.data(), remaptable.size());
}

void setremaprange(int32_t offset, int32_t count, const uint8_t *source) {
  if (source == nullptr || offset < 0 || count <= 0 || offset >= 256) return;
  // Comparing with 256 - offset avoids an overflow of offset + count; offset 250 with count 10
  // copies 6 entries.
  if (count > 256 - offset) count = 256 - offset;
  memcpy(remaptable.data() + offset, source, static_cast<size_t>(count));
}

// ---- row writers ------------------------------------------------------------------

void row16key(const uint8_t *texels, uint16_t *pixels, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint8_t t = texels[i];
    if (t != transparenttexel) pixels[i] = static_cast<uint16_t>(pixeltable[t]);
  }
}

namespace {

// Texels below the first ramp texel are colours; from it on, a shade writer
// ramps only the shade texel, a ramp writer every ramp texel.
template <uint16_t (*apply)(const uint16_t *, uint16_t), bool ramps>
void rowramped(const uint8_t *texels, uint16_t *pixels, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint8_t t = texels[i];
    if (t == transparenttexel) continue;
    // Tested before the ramp range, so this texel takes slot 8 in both kinds of writer.
    if (t == shadetexel)
      pixels[i] = apply(colourramps[8].data(), pixels[i]);
    else if (ramps && t >= rampfirsttexel)
      pixels[i] = apply(colourramps[static_cast<size_t>(t - rampfirsttexel)].data(), pixels[i]);
    else
      pixels[i] = static_cast<uint16_t>(pixeltable[t]);
  }
}

}  // namespace

// The caller picks the writer whose layout matches the depth the tables were made for; nothing
// here checks it.
void row16shade(const uint8_t *texels, uint16_t *pixels, int32_t count) {
  rowramped<applyramp565, false>(texels, pixels, count);
}
void row15shade(const uint8_t *texels, uint16_t *pixels, int32_t count) {
  rowramped<applyramp555, false>(texels, pixels, count);
}
void row16ramp(const uint8_t *texels, uint16_t *pixels, int32_t count) {
  rowramped<applyramp565, true>(texels, pixels, count);
}
void row15ramp(const uint8_t *texels, uint16_t *pixels, int32_t count) {
  rowramped<applyramp555, true>(texels, pixels, count);
}
