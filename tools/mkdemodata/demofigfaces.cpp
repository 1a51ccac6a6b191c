// The demo figures' faces of our own: a few skin tones, neutral features
// (eyes, brows, nose and mouth drawn simply), each face with its own shape
// of the face models in the pairs of its "FAC1" blocks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "demofig.h"
#include "fshwriter.h"
#include "shape.h"

namespace {

constexpr std::array<uint32_t, 6> tones = {0xFFF0C8A8u, 0xFFE0B090u, 0xFFC89870u, 0xFFA87850u, 0xFF805838u, 0xFF603E28u};
constexpr std::array<uint32_t, 5> hairs = {0xFF2A1E16u, 0xFF5A3A20u, 0xFF9A7040u, 0xFFC8A060u, 0xFF181818u};
constexpr std::array<uint32_t, 3> irises = {0xFF3A6AA0u, 0xFF5A3A1Eu, 0xFF4A7A4Au};
constexpr uint32_t eyewhite = 0xFFF0F0EAu, pupil = 0xFF101010u;

uint32_t scaled(uint32_t argb, double s) {
  const auto c = [&](int32_t shift) { return uint32_t(std::clamp(std::lround(((argb >> shift) & 0xFF) * s), 0L, 255L)); };
  return 0xFF000000u | c(16) << 16 | c(8) << 8 | c(0);
}
uint32_t mix(uint32_t a, uint32_t b, double t) {
  const auto c = [&](int32_t shift) {
    return uint32_t(std::lround(((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t));
  };
  return 0xFF000000u | c(16) << 16 | c(8) << 8 | c(0);
}

uint32_t lipof(uint32_t tone) { return mix(scaled(tone, 0.78), 0xFFA04040u, 0.3); }

const std::vector<uint32_t> &palette() {
  static const std::vector<uint32_t> p = [] {
    std::vector<uint32_t> c;
    auto add = [&](uint32_t k) {
      if (std::find(c.begin(), c.end(), k) == c.end()) c.push_back(k);
    };
    for (uint32_t t : tones) {
      for (double s : {1.0, 0.92, 0.84, 0.74}) add(scaled(t, s));
      add(lipof(t));
      add(scaled(lipof(t), 1.12));
      add(mix(t, 0xFF505050u, 0.35));
    }
    for (uint32_t h : hairs) {
      add(h);
      add(scaled(h, 0.7));
    }
    for (uint32_t i : irises) add(i);
    add(eyewhite);
    add(pupil);
    c.resize(256, 0xFF000000u);
    return c;
  }();
  return p;
}

uint8_t nearest(uint32_t argb) {
  const std::vector<uint32_t> &p = palette();
  int64_t best = -1;
  size_t at = 0;
  for (size_t i = 0; i < p.size(); i++) {
    const int64_t dr = int64_t((argb >> 16) & 0xFF) - int64_t((p[i] >> 16) & 0xFF);
    const int64_t dg = int64_t((argb >> 8) & 0xFF) - int64_t((p[i] >> 8) & 0xFF);
    const int64_t db = int64_t(argb & 0xFF) - int64_t(p[i] & 0xFF);
    const int64_t d = dr * dr + dg * dg + db * db;
    if (best < 0 || d < best) best = d, at = i;
  }
  return uint8_t(at);
}

fshshape shape8(const std::string &tag, int32_t w, int32_t h, int32_t x, int32_t y, std::vector<uint8_t> px, bool withpalette) {
  fshshape s;
  s.tag = tag;
  s.width = uint16_t(w);
  s.height = uint16_t(h);
  s.positionx = int16_t(x);
  s.positiony = int16_t(y);
  s.pixels = std::move(px);
  if (withpalette) s.attached.push_back(fshpalette(CLUT_RGB, 256, fshentries(CLUT_RGB, palette())));
  return s;
}

// How face number face looks: its tone, hair, eyes, and its face's width
// and chin.
struct facelook {
  uint32_t tone, hair, iris;
  bool stubble;
  int32_t mouth;  // half width of the mouth
  double width, chin;
};
facelook lookof(int32_t face) {
  const uint32_t n = uint32_t(face < 0 ? 0 : face) * 2654435761u;
  facelook k;
  k.tone = tones[(n >> 8) % tones.size()];
  k.hair = hairs[(n >> 12) % hairs.size()];
  k.iris = irises[(n >> 16) % irises.size()];
  k.stubble = ((n >> 20) & 3) == 0;
  k.mouth = 4 + int32_t((n >> 22) % 3);
  k.width = 0.94 + 0.04 * double((n >> 24) % 4);
  k.chin = -0.6 + 0.4 * double((n >> 26) % 4);
  return k;
}

}  // namespace

std::vector<uint32_t> figfacecolours() { return palette(); }

std::vector<uint8_t> figfacepixels(int32_t face) {
  const facelook k = lookof(face);
  constexpr int32_t n = figfacesize;
  std::vector<uint8_t> px(size_t(n * n));
  for (int32_t y = 0; y < n; y++)
    for (int32_t x = 0; x < n; x++) {
      // The face is symmetric: m is the distance from the middle.
      const double m = std::fabs(x - 15.5);
      uint32_t c = k.tone;
      if (m > 12.5) c = scaled(k.tone, 0.84);            // the sides turn away
      if (y >= 28) c = scaled(k.tone, 0.92);             // under the chin
      if (y == 8 && m > 3 && m < 11) c = scaled(k.tone, 0.92);  // the brow's shadow
      // The nose: a light ridge with a shadow on one side and below.
      if (y >= 11 && y <= 17 && x == 16) c = scaled(k.tone, 0.84);
      if (y == 18 && m < 2.5) c = scaled(k.tone, 0.84);
      if (k.stubble && y >= 20 && (m < 11 - (y - 20) * 0.3) && (x + y) % 2 == 0) c = mix(k.tone, 0xFF505050u, 0.35);
      // Brows.
      if ((y == 6 || (y == 7 && m > 5)) && m > 2.5 && m < 11) c = k.hair;
      // Eyes: the white, the iris and pupil at the middle of each.
      if (y >= 9 && y <= 11 && m > 3.5 && m < 10) {
        const double e = std::fabs(m - 6.75);
        c = e < 1.0 && y >= 9 ? (e < 0.6 && y == 10 ? pupil : k.iris) : eyewhite;
        if (y == 9 && e > 2.2) c = scaled(k.tone, 0.84);
      }
      // The mouth: upper lip darker, lower lip lighter.
      if (y == 22 && m < k.mouth) c = lipof(k.tone);
      if (y == 23 && m < k.mouth - 1) c = scaled(lipof(k.tone), 1.12);
      px[size_t(y * n + x)] = nearest(c);
    }
  return px;
}

std::vector<std::pair<float, float>> figfacepairs(int32_t face, int32_t block) {
  const bool nearface = block >= 3;
  const std::vector<figfacepoint> points = figfacepoints(nearface);
  const int32_t columns = nearface ? fignearfacecolumns : figfarfacecolumns;
  const int32_t rows = nearface ? fignearfacerows : figfarfacerows;
  const facelook k = lookof(face);
  std::vector<std::pair<float, float>> pairs;
  for (size_t i = 0; i < points.size(); i++) {
    const figfacepoint &p = points[i];
    if (block == 1 || block == 3) {
      pairs.push_back({p.u, p.v});
      continue;
    }
    // Each face its own width and chin: the points' x spread, the lowest
    // row lower or higher.
    const int32_t row = int32_t(i) / columns;
    const float y = p.y + (row == rows - 1 ? float(k.chin) : 0.0f);
    pairs.push_back({float(p.x * k.width), y});
  }
  return pairs;
}

std::vector<uint8_t> figfacefile(int32_t face) {
  fshfile f;
  f.directorytag = "FACE";
  fshshape fac1 = shape8("FAC1", figfacesize, figfacesize, 0, 0, figfacepixels(face), false);
  for (int32_t b = 1; b <= 4; b++) {
    fshblock block;
    block.type = uint8_t(0x60 + b);
    const std::vector<std::pair<float, float>> pairs = figfacepairs(face, b);
    const uint32_t count = uint32_t(pairs.size());
    for (int32_t i = 0; i < 4; i++) block.body.push_back(uint8_t(count >> (8 * i)));
    for (const auto &[a, c] : pairs)
      for (float v : {a, c}) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int32_t i = 0; i < 4; i++) block.body.push_back(uint8_t(bits >> (8 * i)));
      }
    fac1.attached.push_back(block);
  }
  f.shapes.push_back(fac1);
  // Its palette, and the 8-bit path's picture in the shared face palette
  // (the same colours), each its own place on the face group's page.
  f.shapes.push_back(shape8("!PAL", 1, 1, 64, 0, {0}, true));
  f.shapes.push_back(shape8("FAC8", figfacesize, figfacesize, 32, 0, figfacepixels(face), false));
  return buildfsh(f);
}
