// The fireworks' art and the puck file's spray pictures.
#include "fireworkswriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "bytes.h"
#include "shape.h"

namespace {

constexpr uint8_t clear = 255;  // the transparent index of the 8-bit shapes

// 8-bit pixels of a picture from a function of (u, v) in 0..1.
template <typename F>
std::vector<uint8_t> picture(int32_t width, int32_t height, F f) {
  std::vector<uint8_t> p(size_t(width * height));
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++)
      p[size_t(y * width + x)] = f((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height));
  return p;
}

uint32_t argb(float r, float g, float b) {
  auto c = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f)); };
  return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// Entries 0..15 a grey ramp up to white (the streaks), 16..31 the sparks
// from deep orange through yellow to white, 32..47 the bluish white of the
// ice spray.
std::vector<uint32_t> palette() {
  std::vector<uint32_t> pal(48, 0xFF000000u);
  for (int32_t i = 0; i < 16; i++) {
    const float f = float(i + 1) / 16.0f;
    pal[size_t(i)] = argb(255.0f * f, 250.0f * f, 235.0f * f);
    const float s = float(i) / 15.0f;
    pal[size_t(16 + i)] = s < 0.5f ? argb(255.0f, 96.0f + 248.0f * s, 16.0f + 96.0f * s)
                                   : argb(255.0f, 220.0f + 70.0f * (s - 0.5f), 64.0f + 352.0f * (s - 0.5f));
    pal[size_t(32 + i)] = argb(150.0f + 100.0f * f, 170.0f + 80.0f * f, 255.0f);
  }
  return pal;
}

fshshape shape8(const std::string &tag, int32_t width, int32_t height, int32_t x, int32_t y,
                std::vector<uint8_t> pixels) {
  fshshape s;
  s.tag = tag;
  s.width = uint16_t(width);
  s.height = uint16_t(height);
  s.centrex = int16_t(width / 2);
  s.centrey = int16_t(height / 2);
  s.positionx = int16_t(x);
  s.positiony = int16_t(y);
  s.pixels = std::move(pixels);
  const std::vector<uint32_t> pal = palette();
  s.attached.push_back(fshpalette(CLUT_ARGB, uint16_t(pal.size()), fshentries(CLUT_ARGB, pal)));
  return s;
}

// The streak: brightest along the middle of its top edge (the head), fading
// toward the tail at the bottom.
std::vector<uint8_t> streak() {
  return picture(fireworksstreakwidth, fireworksstreakheight, [](float u, float v) {
    const float across = std::exp(-std::pow((u - 0.5f) / 0.3f, 2.0f));
    const float along = std::pow(1.0f - v, 0.7f);
    const float k = across * along;
    return k < 0.06f ? clear : uint8_t(std::min(15, int32_t(k * 16.0f)));
  });
}

// Burst frame k (1..7): a ring of twelve sparks on the ends of rays from a
// flash at the centre; the ring widens and the whole dims frame by frame.
std::vector<uint8_t> burst(int32_t k) {
  const float t = float(k - 1) / 6.0f;
  const float ringradius = 0.12f + 0.30f * t;
  return picture(fireworksburstsize, fireworksburstsize, [=](float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy);
    const float a = std::atan2(dy, dx);
    const float spokes = std::pow(std::max(0.0f, std::cos(12.0f * a)), 6.0f);
    const float ring = std::exp(-std::pow((r - ringradius) / 0.035f, 2.0f)) * (0.35f + 0.65f * spokes);
    const float ray = r < ringradius ? 0.8f * std::pow(std::max(0.0f, std::cos(12.0f * a)), 40.0f) * r / ringradius : 0.0f;
    const float coresize = 0.13f * (1.0f - t) + 0.01f;
    const float core = std::exp(-std::pow(r / coresize, 2.0f));
    const float k2 = std::max({ring, ray, core}) * (1.0f - 0.55f * t);
    return k2 < 0.12f ? clear : uint8_t(16 + std::min(15, int32_t(k2 * 16.0f)));
  });
}

// The splat and puff picture: a soft round blot of ice with a few crystals.
std::vector<uint8_t> splat() {
  return picture(32, 32, [](float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy);
    if (r >= 0.5f) return clear;
    const float grain = std::fabs(std::sin(u * 53.0f + v * 31.0f) * std::sin(v * 47.0f - u * 17.0f));
    const float k = std::pow(1.0f - 2.0f * r, 0.6f) * (0.75f + 0.25f * grain);
    return k < 0.08f ? clear : uint8_t(32 + std::min(15, int32_t(k * 16.0f)));
  });
}

}  // namespace

std::vector<uint8_t> fireworksshapes() {
  fshfile f;
  f.shapes.push_back(shape8("POOF", fireworksstreakwidth, fireworksstreakheight, 0, 0, streak()));
  // Three frames beside the sprite, four in the row below.
  static constexpr int32_t at[7][2] = {{32, 0}, {96, 0}, {160, 0}, {0, 64}, {64, 64}, {128, 64}, {192, 64}};
  for (int32_t k = 1; k <= 7; k++)
    f.shapes.push_back(shape8("BRS" + std::to_string(k), fireworksburstsize, fireworksburstsize, at[k - 1][0],
                              at[k - 1][1], burst(k)));
  return buildfsh(f);
}

std::vector<fshshape> fireworkspuckshapes() {
  return {shape8("SPRA", 32, 32, 0, 32, splat()),
          shape8("POOF", fireworksstreakwidth, fireworksstreakheight, 32, 32, streak())};
}

std::vector<uint8_t> fshappend(const std::vector<uint8_t> &file, const std::vector<fshshape> &shapes) {
  if (file.size() < 16 || shapes.empty()) return file;
  const uint32_t count = get32le(&file[8]);
  const size_t directory = 16 + 8 * size_t(count);
  if (directory > file.size()) return file;
  fshfile extra;
  extra.shapes = shapes;
  const std::vector<uint8_t> more = buildfsh(extra);
  const size_t moredirectory = 16 + 8 * shapes.size();
  const size_t grow = 8 * shapes.size();
  std::vector<uint8_t> out(file.begin(), file.begin() + ptrdiff_t(directory));
  out.resize(directory + grow);
  put32le(&out[8], count + uint32_t(shapes.size()));
  // The old shapes move down by the directory's growth.
  for (uint32_t i = 0; i < count; i++) put32le(&out[16 + 8 * i + 4], get32le(&file[16 + 8 * i + 4]) + uint32_t(grow));
  out.insert(out.end(), file.begin() + ptrdiff_t(directory), file.end());
  const size_t base = out.size();
  for (size_t j = 0; j < shapes.size(); j++) {
    std::memcpy(&out[directory + 8 * j], &more[16 + 8 * j], 4);
    put32le(&out[directory + 8 * j + 4], uint32_t(base + get32le(&more[16 + 8 * j + 4]) - moredirectory));
  }
  out.insert(out.end(), more.begin() + ptrdiff_t(moredirectory), more.end());
  put32le(&out[4], uint32_t(out.size()));
  return out;
}

void arenaaddfireworks(std::vector<vivfile> &entries) {
  for (vivfile &f : entries)
    if (f.name == "puck.fsh") f.data = fshappend(f.data, fireworkspuckshapes());
  entries.push_back({"explo.fsh", fireworksshapes()});
}
