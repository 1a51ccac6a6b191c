// Printed lines and their contrast.
#include "textcontrast.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "createw.h"
#include "graphics.h"
#include "text.h"

namespace {

// Null while nothing is recorded. The list belongs to the caller and must live until recording is
// stopped.
std::vector<printedline> *recording = nullptr;

void recordline(const char *string, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t foreground) {
  if (recording == nullptr || string == nullptr) return;
  // The window's size is taken at print time, since measureline later checks it against the
  // frame's.
  recording->push_back({string, left, top, right, bottom, foreground, currentwindow.width, currentwindow.height});
}

uint32_t channelof(uint32_t pixel, uint32_t mask) {
  // Counting the trailing zeros of 0 is undefined, so an absent channel ends here.
  if (mask == 0) return 0;
  const uint32_t v = (pixel & mask) >> __builtin_ctz(mask), bits = uint32_t(__builtin_popcount(mask));
  // Brings a channel to 8 bits: wide ones keep their top 8, narrow ones are scaled with rounding.
  // A 5-bit 16 gives (4080 + 15) / 31 = 132.
  return bits >= 8 ? v >> (bits - 8) : (v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
}

uint32_t rgbof(const plat::dd::frame &f, uint32_t pixel) {
  return channelof(pixel, f.format.rmask) << 16 | channelof(pixel, f.format.gmask) << 8 |
         channelof(pixel, f.format.bmask);
}

uint32_t pixelat(const plat::dd::frame &f, int32_t x, int32_t y) {
  const size_t bytes = size_t(f.bits + 7) / 8, at = size_t(y) * size_t(f.pitch) + size_t(x) * bytes;
  uint32_t v = 0;
  // Bytes are joined low first; those past the buffer's end count as 0.
  for (size_t i = 0; i < bytes && at + i < f.pixels.size(); i++) v |= uint32_t(f.pixels[at + i]) << (8 * i);
  return v;
}

// Undoes the sRGB curve, as luminance has to be summed from linear light.
double linear(uint32_t c8) {
  const double c = c8 / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

void recordprintedlines(std::vector<printedline> *lines) {
  recording = lines;
  textprinttrace = lines != nullptr ? recordline : nullptr;
}

std::vector<printedline> withoutshadows(const std::vector<printedline> &lines) {
  std::vector<printedline> out;
  for (size_t i = 0; i < lines.size(); i++) {
    const printedline &l = lines[i];
    if (i + 1 < lines.size()) {
      const printedline &n = lines[i + 1];
      // Only the directly following line is compared: a text at (11, 21) is dropped when the same
      // text comes next at (10, 20).
      if (n.text == l.text && n.left + 1 == l.left && n.top + 1 == l.top) continue;
    }
    out.push_back(l);
  }
  return out;
}

bool unworded(const std::string &text) {
  if (text.find("???") != std::string::npos) return true;
  const size_t open = text.find('[');
  if (open == std::string::npos) return false;
  size_t i = open + 1;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') i++;
  // At least one digit is required: "[12]" matches, "[]" does not. Only the first bracket of the
  // text is looked at.
  return i > open + 1 && i < text.size() && text[i] == ']';
}

double relativeluminance(uint32_t rgb) {
  return 0.2126 * linear((rgb >> 16) & 255) + 0.7152 * linear((rgb >> 8) & 255) + 0.0722 * linear(rgb & 255);
}

double contrastratio(uint32_t a, uint32_t b) {
  const double la = relativeluminance(a), lb = relativeluminance(b);
  // The order of the colours doesn't matter. Equal colours give 1, black on white 1.05 / 0.05 =
  // 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

linecontrast measureline(const printedline &line, const plat::dd::frame &f) {
  linecontrast r;
  if (f.bits < 15 || line.windowwidth != f.width || line.windowheight != f.height) return r;
  // Cut to the frame's depth so that it can equal a stored pixel; 32 bits are handled apart
  // because shifting by 32 is undefined.
  const uint32_t glyphpixel = line.foreground & (f.bits >= 32 ? 0xFFFFFFFFu : (1u << f.bits) - 1);
  std::vector<std::pair<double, uint32_t>> others;
  for (int32_t y = std::max(0, line.top); y < std::min(f.height, line.bottom); y++)
    for (int32_t x = std::max(0, line.left); x < std::min(f.width, line.right); x++) {
      const uint32_t p = pixelat(f, x, y);
      if (p == glyphpixel) {
        r.shown = true;
      } else {
        const uint32_t rgb = rgbof(f, p);
        others.push_back({relativeluminance(rgb), rgb});
      }
    }
  r.glyphs = rgbof(f, glyphpixel);
  // The ratio stays 0 when no glyph pixel is left or nothing surrounds the glyphs.
  if (!r.shown || others.empty()) return r;
  // Sorts only as far as the median needs. An even count takes the upper middle: index 2 of 4.
  std::nth_element(others.begin(), others.begin() + long(others.size() / 2), others.end());
  r.background = others[others.size() / 2].second;
  r.ratio = contrastratio(r.glyphs, r.background);
  return r;
}
