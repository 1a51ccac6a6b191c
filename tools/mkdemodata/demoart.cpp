// The demo's canvas and the front end's look drawn on it.
#include "demoart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Draws pictures in memory as 32-bit ARGB pixels with straight alpha and packs them into shape
// files. The shape methods give fill an inside test and a bounding box; fill works out how much of
// a pixel is covered and hands that to blend, while text sends glyph coverage to blend directly.
// Later drawing lies over earlier drawing, so the order of calls decides the picture. Once a
// canvas is finished, shape32 or shape16 copies its pixels into a shape, and onefile turns a list
// of shapes into the bytes of one file.
uint32_t channelof(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

// Hue (0-359), saturation and value (0-1) to an opaque colour.
uint32_t hsv(double h, double s, double v) {
  h = std::fmod(h, 360.0);
  // fmod keeps the sign of its input, so a negative hue is moved up a full turn before the sector
  // tests: -30 becomes 330.
  if (h < 0) h += 360.0;
  // c is the spread between the strongest and weakest channel, x the height of the middle one, and
  // m the base added to all three. Hue 90 at full saturation and value gives c = 1, x = 0.5 and m
  // = 0, so the result is 0xFF80FF00.
  const double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2.0) - 1)), m = v - c;
  double r = 0, g = 0, b = 0;
  if (h < 60) r = c, g = x;
  else if (h < 120) r = x, g = c;
  else if (h < 180) g = c, b = x;
  else if (h < 240) g = x, b = c;
  else if (h < 300) r = x, b = c;
  else r = c, b = x;
  auto byte = [&](double v8) { return uint32_t(std::lround(std::clamp(v8 + m, 0.0, 1.0) * 255)); };
  return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

std::string numbered(const char *letters, int32_t n) {
  char name[8];
  // The number wraps at 100 and is padded to two digits, so "ST" with 1 gives "ST01". The buffer
  // has room for seven characters; snprintf cuts anything longer.
  snprintf(name, sizeof name, "%s%02d", letters, n % 100);
  return name;
}

std::vector<uint8_t> onefile(const std::vector<fshshape> &shapes) {
  fshfile f;
  f.shapes = shapes;
  return buildfsh(f);
}

}  // namespace

uint32_t mixargb(uint32_t a, uint32_t b, double t) {
  // The weight runs to 256, not 255, so that the shift by 8 below returns exactly a at t = 0 and
  // exactly b at t = 1. Halfway, channels 200 and 100 mix to 150.
  const int32_t w = int32_t(std::clamp(t, 0.0, 1.0) * 256 + 0.5);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int32_t ca = int32_t(channelof(a, shift)), cb = int32_t(channelof(b, shift));
    out |= uint32_t(ca + (((cb - ca) * w + 128) >> 8)) << shift;
  }
  return out;
}

uint32_t premultiplied(uint32_t argb) {
  const uint32_t a = argb >> 24;
  uint32_t out = a << 24;
  // Adding 127 before the division rounds to nearest: a channel of 200 at alpha 128 becomes 100.
  for (int shift = 0; shift < 24; shift += 8) out |= ((((argb >> shift) & 0xFF) * a + 127) / 255) << shift;
  return out;
}

uint32_t withalpha(uint32_t argb, uint32_t alpha) { return (argb & 0xFFFFFF) | (alpha & 0xFF) << 24; }

// Pixels are stored row by row from the top, an order that the code writing to pixels directly
// also relies on.
canvas::canvas(int32_t w, int32_t h, uint32_t fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

uint32_t canvas::at(int32_t x, int32_t y) const {
  // Outside the canvas the answer is 0, the same as a fully transparent black pixel.
  return x >= 0 && y >= 0 && x < width && y < height ? pixels[size_t(y) * size_t(width) + size_t(x)] : 0;
}

void canvas::blend(int32_t x, int32_t y, uint32_t argb, int32_t cover) {
  // Drawing past the edges is dropped here, so callers such as text need no clipping of their own.
  if (x < 0 || y < 0 || x >= width || y >= height || cover <= 0) return;
  uint32_t &d = pixels[size_t(y) * size_t(width) + size_t(x)];
  // Source over destination in 8-bit fixed point (alphas out of 255).
  const int32_t sa = int32_t(channelof(argb, 24)) * std::min(cover, 255) / 255, da = int32_t(channelof(d, 24));
  // The destination keeps only the share of its alpha that the source lets through. White at cover
  // 127 over opaque black gives sa = 127 and oa = 127 + 128 = 255, and the channels come out at
  // 127.
  const int32_t oa = sa + da * (255 - sa) / 255;
  // Nothing visible is left, and the division by oa below would be by zero.
  if (oa <= 0) {
    d = 0;
    return;
  }
  uint32_t out = uint32_t(oa) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    // Each colour is weighted by its own alpha and divided by the combined one, because the canvas
    // holds unmultiplied colours. Half the divisor is added first to round to nearest.
    const int32_t v = (int32_t(channelof(argb, shift)) * sa * 255 + int32_t(channelof(d, shift)) * da * (255 - sa) +
                       oa * 255 / 2) / (oa * 255);
    out |= uint32_t(std::clamp(v, 0, 255)) << shift;
  }
  d = out;
}

void canvas::fill(const std::function<bool(double, double)> &inside,
                  const std::function<uint32_t(int32_t, int32_t)> &colour, double x0, double y0, double x1, double y1) {
  // The bounds are clamped while still doubles, so very large ones cannot overflow the integer
  // casts. They must enclose the whole shape, as anything beyond them is never tested.
  const int32_t left = int32_t(std::clamp(std::floor(x0), 0.0, double(width))),
                top = int32_t(std::clamp(std::floor(y0), 0.0, double(height))),
                right = int32_t(std::clamp(std::ceil(x1) + 1, 0.0, double(width))),
                bottom = int32_t(std::clamp(std::ceil(y1) + 1, 0.0, double(height)));
  // A pixel whose corners and centre agree is taken as wholly in or out;
  // only the others are sampled 4 x 4.
  for (int32_t y = top; y < bottom; y++)
    for (int32_t x = left; x < right; x++) {
      const bool c0 = inside(x, y), c1 = inside(x + 1, y), c2 = inside(x, y + 1), c3 = inside(x + 1, y + 1),
                 c4 = inside(x + 0.5, y + 0.5);
      int32_t n = 0;
      if (c0 == c1 && c1 == c2 && c2 == c3 && c3 == c4) {
        n = c0 ? 16 : 0;
      } else {
        for (int32_t sy = 0; sy < 4; sy++)
          for (int32_t sx = 0; sx < 4; sx++) n += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
      }
      // The count of 0 to 16 samples becomes a cover of 0 to 255: 16 gives 255 and 8 gives 127.
      if (n > 0) blend(x, y, colour(x, y), n * 255 / 16);
    }
}

void canvas::fill(const std::function<bool(double, double)> &inside, uint32_t colour, double x0, double y0,
                  double x1, double y1) {
  fill(inside, [colour](int32_t, int32_t) { return colour; }, x0, y0, x1, y1);
}

namespace {
bool inroundrect(double px, double py, double x, double y, double w, double h, double r) {
  if (px < x || py < y || px > x + w || py > y + h) return false;
  // The nearest point of the inner rectangle, shrunk by r on each side, is the corner's centre
  // near a corner. The radius must not exceed half the width or height, since clamp needs its
  // lower limit no greater than its upper.
  const double cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
  return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}
}  // namespace

void canvas::roundrect(double x, double y, double w, double h, double r, uint32_t colour) {
  fill([=](double px, double py) { return inroundrect(px, py, x, y, w, h, r); }, colour, x, y, x + w, y + h);
}

void canvas::disc(double cx, double cy, double r, uint32_t colour) {
  fill([=](double px, double py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r; }, colour, cx - r,
       cy - r, cx + r, cy + r);
}

void canvas::ring(double cx, double cy, double r, double thickness, uint32_t colour) {
  fill(
      [=](double px, double py) {
        const double d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
        // The thickness is measured inwards from r, so radius 20 with thickness 2.5 covers
        // distances 17.5 to 20.
        return d <= r && d >= r - thickness;
      },
      colour, cx - r, cy - r, cx + r, cy + r);
}

void canvas::polygon(const std::vector<double> &p, uint32_t colour) {
  std::vector<double> xs, ys;
  for (size_t i = 0; i + 1 < p.size(); i += 2) {
    xs.push_back(p[i]);
    ys.push_back(p[i + 1]);
  }
  if (xs.empty()) return;
  fill(
      [&p](double px, double py) {
        bool in = false;
        const size_t n = p.size() / 2;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
          const double xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
          // Each edge crossed by a ray going right from the point flips the result. The first test
          // holds only when the ends lie on different sides of py, so horizontal edges are skipped
          // and yj - yi is never zero.
          if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
      },
      colour, *std::min_element(xs.begin(), xs.end()), *std::min_element(ys.begin(), ys.end()),
      *std::max_element(xs.begin(), xs.end()), *std::max_element(ys.begin(), ys.end()));
}

int32_t canvas::textwidth(demoface face, int32_t size, const std::string &latin1) const {
  int32_t w = 0;
  // The loop variable is unsigned so that Latin-1 codes above 127 are passed as 128 to 255, not as
  // negative values.
  for (unsigned char c : latin1) w += demoglyph(face, size, c).advance;
  return w;
}

void canvas::text(demoface face, int32_t size, double x, int32_t y, const std::string &latin1, uint32_t colour,
                  bool centred, uint32_t outline) {
  int32_t pen = int32_t(std::lround(centred ? x - textwidth(face, size, latin1) / 2.0 : x));
  for (unsigned char c : latin1) {
    const demoglyphbitmap g = demoglyph(face, size, c);
    // Pass 0 lays the outline and pass 1 the letter over it; an outline without alpha skips
    // straight to pass 1.
    for (int pass = (outline >> 24) != 0 ? 0 : 1; pass < 2; pass++)
      for (int32_t gy = 0; gy < g.height; gy++)
        for (int32_t gx = 0; gx < g.width; gx++) {
          const int32_t cover = g.coverage[size_t(gy) * size_t(g.width) + size_t(gx)];
          const int32_t px = pen + g.left + gx, py = y - g.top + gy;
          if (pass == 0) {
            // Stamping the glyph on a 3 x 3 block of offsets widens it by one pixel on every side.
            for (int32_t dy = -1; dy <= 1; dy++)
              for (int32_t dx = -1; dx <= 1; dx++) blend(px + dx, py + dy, outline, cover);
          } else {
            blend(px, py, colour, cover);
          }
        }
    pen += g.advance;
  }
}

fshshape canvas::shape32(const std::string &tag, int16_t centrex, int16_t centrey) const {
  fshshape s;
  s.tag = tag;
  s.type = 0x7D;
  s.width = uint16_t(width);
  s.height = uint16_t(height);
  s.centrex = centrex;
  s.centrey = centrey;
  // The program's alpha draws take premultiplied colours.
  s.pixels.resize(size_t(4) * pixels.size());
  for (size_t i = 0; i < pixels.size(); i++) {
    const uint32_t p = premultiplied(pixels[i]);
    // The lowest byte goes first, so the order in the shape is blue, green, red, alpha.
    for (int k = 0; k < 4; k++) s.pixels[4 * i + size_t(k)] = uint8_t(p >> (8 * k));
  }
  return s;
}

fshshape canvas::shape16(const std::string &tag) const {
  fshshape s;
  s.tag = tag;
  s.type = 0x78;
  s.width = uint16_t(width);
  s.height = uint16_t(height);
  s.pixels.resize(size_t(2) * pixels.size());
  for (size_t i = 0; i < pixels.size(); i++) {
    const uint32_t c = pixels[i];
    // The top 5, 6 and 5 bits of red, green and blue are kept: 0xFFB8B8B0 becomes 0xBDD6, stored
    // as D6 then BD.
    const uint16_t v = uint16_t(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x1F));
    s.pixels[2 * i] = uint8_t(v);
    s.pixels[2 * i + 1] = uint8_t(v >> 8);
  }
  return s;
}

// ---- backgrounds and corners -------------------------------------------------------

namespace {
canvas backgroundcanvas(int32_t hue) {
  canvas c(640, 480);
  const uint32_t top = hsv(hue, 0.55, 0.16), bottom = hsv(hue + 12, 0.65, 0.34);
  // Dividing by 479 makes the last row exactly the bottom colour. These pixels are assigned, not
  // blended, so this must come before the other layers.
  for (int32_t y = 0; y < 480; y++)
    for (int32_t x = 0; x < 640; x++) c.pixels[size_t(y) * 640 + size_t(x)] = mixargb(top, bottom, y / 479.0);
  // Faint diagonal light from the top left.
  c.fill([](double x, double y) { return x + y * 1.4 < 420 && x + y * 1.4 > 300; }, 0x10FFFFFFu);
  // The boards: a dark band with a rail; below them the ice, dim enough
  // that the help line and the lists printed over it stay readable.
  const int32_t boards = 376, ice = 392;
  c.fill([=](double, double y) { return y >= boards && y < ice; }, hsv(hue, 0.3, 0.10));
  c.fill([=](double, double y) { return y >= boards && y < boards + 2; }, 0xFFB8B8B0u);
  c.fill([=](double, double y) { return y >= ice; },
         [=](int32_t, int32_t y) { return mixargb(hsv(hue, 0.35, 0.22), hsv(hue, 0.30, 0.30), (y - ice) / 88.0); });
  c.fill([](double, double y) { return y >= 418 && y < 421; }, 0x70C02828u);
  c.fill([](double, double y) { return y >= 448 && y < 450; }, 0x602848B0u);
  c.ring(320, 470, 44, 2, 0x602848B0u);
  // Vignette: darker towards the edges.
  for (int32_t y = 0; y < 480; y++)
    for (int32_t x = 0; x < 640; x++) {
      const double dx = (x - 320) / 360.0, dy = (y - 240) / 300.0, d = dx * dx + dy * dy;
      // The middle stays untouched up to d = 0.45. At the corner (0, 0) d is about 1.43, giving
      // black a cover of 176. Running last, it darkens the boards and ice too.
      if (d > 0.45) c.blend(x, y, 0xFF000000u, int32_t(std::min(1.0, (d - 0.45) * 0.9) * 200));
    }
  return c;
}
}  // namespace

const std::vector<demoscreen> &demoscreens() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<demoscreen> screens = {
      {"EXBASE.FSH", 215}, {"MODE.FSH", 200}, {"DEMO.FSH", 250}, {"CONSET.FSH", 190},
      {"CTRL.FSH", 230},   {"OPTION.FSH", 170}, {"RULES.FSH", 235},
  };
  return screens;
}

// The whole background is redrawn for each call, which is costly when many pixels are wanted.
uint32_t demobackgroundpixel(int32_t hue, int32_t x, int32_t y) { return backgroundcanvas(hue).at(x, y); }

std::vector<uint8_t> demobackground(int32_t hue) {
  const canvas c = backgroundcanvas(hue);
  std::vector<fshshape> strips;
  for (int32_t s = 0; s < 3; s++) {
    canvas strip(640, 160);
    // With rows stored one after another, a strip is one unbroken run of 160 * 640 pixels.
    std::copy(c.pixels.begin() + s * 160 * 640, c.pixels.begin() + (s + 1) * 160 * 640, strip.pixels.begin());
    strips.push_back(strip.shape16(numbered("ST", s)));
  }
  return onefile(strips);
}

// The corners: a slanted panel holding the button, opaque at its top-left
// pixel so the frame shows it there.
canvas democornercanvas(int32_t corner) {
  canvas c(139, 91);
  const bool back = corner == 0;
  const std::vector<double> panel =
      back ? std::vector<double>{0, 0, 110, 0, 139, 91, 0, 91} : std::vector<double>{0, 0, 139, 0, 139, 91, 29, 91};
  c.polygon(panel, 0xFF101820u);
  c.fill(
      [&](double x, double y) {
        return back ? x < 110 + 29 * y / 91 - 3 && y > 3 : x > 3 + 29 * (1 - y / 91) && y > 3;
      },
      [](int32_t, int32_t y) { return mixargb(0xFF23405Cu, 0xFF0E1A28u, y / 90.0); });
  // Assigned rather than blended, so the pixel is fully opaque even where the panel's slanted edge
  // covers only part of it. democornerpixel reads this same pixel.
  c.pixels[0] = 0xFF101820u;
  return c;
}

std::vector<uint8_t> democorner(int32_t corner) {
  return onefile({democornercanvas(corner).shape32(corner == 0 ? "BACK" : "FRWD")});
}

uint32_t democornerpixel(int32_t corner) { return democornercanvas(corner).pixels[0]; }

std::vector<uint8_t> democornerlogos() {
  std::vector<fshshape> logos;
  for (int32_t i = 0; i < 4; i++) {
    canvas c(64, 48);
    // The hues are 200, 240, 280 and 320; only this ring colour and the tag differ between the
    // four.
    const uint32_t tint = hsv(200 + 40 * i, 0.6, 0.9);
    c.disc(32, 26, 20, 0xFF101010u);
    c.ring(32, 26, 20, 2.5, tint);
    c.polygon({6, 40, 44, 8, 48, 12, 12, 44}, 0xFFE8E0D0u);
    c.text(demoface::bold, 11, 32, 30, "DEMO", 0xFFFFFFFFu, true, 0xFF000000u);
    logos.push_back(c.shape32(numbered("LG", i)));
  }
  return onefile(logos);
}

std::vector<uint8_t> demosparkles() {
  std::vector<fshshape> sparkles;
  for (int32_t i = 0; i < 2; i++) {
    canvas c(9, 9);
    // The arms span 3.5 to 5.5, so the centre row and column are fully covered and their
    // neighbours half covered, which softens the cross.
    c.fill([](double x, double y) { return std::fabs(x - 4.5) < 1 || std::fabs(y - 4.5) < 1; }, 0xC0FFFFFFu);
    c.disc(4.5, 4.5, 2, i == 0 ? 0xFFFFFFFFu : 0xFFFFE08Au);
    sparkles.push_back(c.shape32(numbered("SP", i)));
  }
  return onefile(sparkles);
}
