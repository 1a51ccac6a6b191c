// The ice and puck of the arena archive.
#include "arenafixture.h"

#include <cmath>
#include <cstdio>

#include "fshwriter.h"
#include "shape.h"

namespace {

constexpr float w = arenarinkhalfwidth, l = arenarinkhalflength;
constexpr uint32_t textured = 1u << 20;

oriwface quad(std::vector<int32_t> v, int32_t material, bool tex) {
  oriwface f;
  f.vertices = std::move(v);
  f.material = material;
  f.kind = tex ? 12 : 10;
  if (tex) f.flags = 1u << 7;
  return f;
}

// A quad facing up over x0..x1, z0..z1: (x1, z0), (x1, z1), (x0, z1), (x0, z0).
int32_t addquadpoints(oriwmodel &m, float x0, float x1, float z0, float z1) {
  const int32_t first = int32_t(m.points.size());
  m.points.push_back({x1, 0.0f, z0});
  m.points.push_back({x1, 0.0f, z1});
  m.points.push_back({x0, 0.0f, z1});
  m.points.push_back({x0, 0.0f, z0});
  return first;
}

int32_t material(oriwmodel &m, const std::string &name, const std::string &tag, uint32_t colour, bool tex) {
  m.materials.push_back({name, tag, tex ? textured : 0u, colour, 0});
  return int32_t(m.materials.size() - 1);
}

// Points 0..3 the corners c1, c2, c3, c0 of the rink quad; then the named
// points the nets, the markings and the referee stand on.
void rinkpoints(oriwmodel &m) {
  addquadpoints(m, -w, w, -l, l);
  m.tags.push_back({"c1", 0});
  m.tags.push_back({"c2", 1});
  m.tags.push_back({"c3", 2});
  m.tags.push_back({"c0", 3});
  auto named = [&](const char *name, float x, float z) {
    m.tags.push_back({name, int32_t(m.points.size())});
    m.points.push_back({x, 0.0f, z});
  };
  named("goal0", 0.0f, -3400.0f);
  named("goal1", 0.0f, 3400.0f);
  named("refc", w, 0.0f);
  named("center", 0.0f, 0.0f);
  const float ex = 1100.0f, ez = 2700.0f, nz = 900.0f;
  const float sx[4] = {-ex, ex, -ex, ex}, sz[4] = {-ez, -ez, ez, ez}, nzs[4] = {-nz, -nz, nz, nz};
  for (int32_t i = 0; i < 4; i++) {
    char name[16];
    std::snprintf(name, sizeof name, "faceoff%d", i);
    named(name, sx[i], sz[i]);
  }
  for (int32_t i = 0; i < 4; i++) {
    char name[16];
    std::snprintf(name, sizeof name, "faceoff%d", i + 4);
    named(name, sx[i], nzs[i]);
  }
  // The international rink: the side edges move out.
  oriwmorph olympic;
  olympic.name = "olympic";
  olympic.points = {0, 1, 2, 3, 6};
  olympic.deltas = {{arenaolympicwiden, 0, 0}, {arenaolympicwiden, 0, 0}, {-arenaolympicwiden, 0, 0},
                    {-arenaolympicwiden, 0, 0}, {arenaolympicwiden, 0, 0}};
  m.morphs.push_back(olympic);
}

constexpr float centrehalf = 400.0f;

// 8-bit pixels of a picture from a function of (u, v) in 0..1.
template <typename F>
std::vector<uint8_t> picture(int32_t width, int32_t height, F f) {
  std::vector<uint8_t> p(size_t(width * height));
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++)
      p[size_t(y * width + x)] = f((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height));
  return p;
}

// The ice: clean white (index 0) with thin scratches in the next tints.
uint8_t icepixel(float u, float v) {
  const float a = std::fabs(std::sin(u * 31.0f + v * 11.0f)), b = std::fabs(std::sin(v * 23.0f - u * 7.0f));
  return uint8_t(a < 0.05f ? 2 : b < 0.04f ? 1 : 0);
}

// The centre picture over the whole centre square: a ring and a dot in the
// team colours of indexes 8..39 on ice white.
uint8_t centrepixel(float u, float v) {
  const float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy);
  if (r < 0.12f) return 8;
  if (r > 0.32f && r < 0.42f) return uint8_t(12 + int32_t(std::atan2(dy, dx) * 3.0f + 10.0f) % 8);
  return 9;
}

std::vector<uint32_t> icepalette() {
  std::vector<uint32_t> pal(40, 0xFF000000u);
  // The worn ice: greyer toward the last entries.
  for (uint32_t i = 0; i < 8; i++) {
    const uint32_t g = 236 - 6 * i;
    pal[i] = 0xFF000000u | (g - 4) << 16 | (g - 2) << 8 | g;
  }
  pal[8] = 0xFFC01010u;
  pal[9] = 0xFFD8D8E4u;
  for (uint32_t i = 12; i < 20; i++) pal[i] = 0xFF000000u | (40 + 20 * (i - 12)) << 16 | 0x2060A0u;
  return pal;
}

fshshape shape8(const std::string &tag, int32_t width, int32_t height, int32_t x, int32_t y, std::vector<uint8_t> pixels,
                const std::vector<uint32_t> *palette, uint8_t code = CLUT_RGB) {
  fshshape s;
  s.tag = tag;
  s.width = uint16_t(width);
  s.height = uint16_t(height);
  s.positionx = int16_t(x);
  s.positiony = int16_t(y);
  s.pixels = std::move(pixels);
  if (palette != nullptr) s.attached.push_back(fshpalette(code, uint16_t(palette->size()), fshentries(code, *palette)));
  return s;
}

}  // namespace

oriwmodel arenaicemodel(int32_t path) {
  oriwmodel m;
  rinkpoints(m);
  const int32_t newice = material(m, "newice", "", arenacleanice, false);
  const int32_t crease = material(m, "crease", "", 0x1CA6E7, false);
  (void)crease;
  const int32_t logo = material(m, "logo", "LOGO", 0xFFFFFF, true);
  const int32_t lp = addquadpoints(m, -1700.0f, -1300.0f, -200.0f, 200.0f);
  if (path == 0) {
    const int32_t ice0 = material(m, "ICE0", "ICE0", 0xFFFFFF, true);
    m.faces.push_back(quad({0, 1, 2, 3}, newice, false));
    m.faces.push_back(quad({lp, lp + 1, lp + 2, lp + 3}, logo, true));
    m.faces.push_back(quad({0, 1, 2, 3}, ice0, true));
    // The hardware list draws range parts only.
    m.parts.push_back({"flatice", 0x40, 0, 1, {}, 0});
    m.parts.push_back({"logos", 0x40, 1, 1, {}, 0});
    m.parts.push_back({"icepolys", 0x40, 2, 1, {}, 0});
    return m;
  }
  // Software: the mip-mapped ice, the centre picture whole, in 4 and in 16.
  const int32_t mip = material(m, "0ice", "ICE0", 0xFFFFFF, true);
  m.faces.push_back(quad({0, 1, 2, 3}, mip, true));
  m.faces.push_back(quad({lp, lp + 1, lp + 2, lp + 3}, logo, true));
  m.parts.push_back({"icepolys", 0, 0, 0, {0}, 0});
  m.parts.push_back({"logos", 0, 0, 0, {1}, 0});
  const int32_t c100 = material(m, "C100", "C100", 0xFFFFFF, true);
  const int32_t cp = addquadpoints(m, -centrehalf, centrehalf, -centrehalf, centrehalf);
  m.faces.push_back(quad({cp, cp + 1, cp + 2, cp + 3}, c100, true));
  m.parts.push_back({"center1", 0, 0, 0, {int32_t(m.faces.size() - 1)}, 0});
  for (int32_t level = 2; level <= 3; level++) {
    const int32_t n = level == 2 ? 2 : 4;
    oriwpart part{level == 2 ? "center4" : "center16", 0, 0, 0, {}, 0};
    const float step = 2.0f * centrehalf / float(n);
    for (int32_t r = 0; r < n; r++)
      for (int32_t c = 0; c < n; c++) {
        char name[8];
        std::snprintf(name, sizeof name, "C%d%d%d", level, r, c);
        const int32_t mt = material(m, name, name, 0xFFFFFF, true);
        const float x0 = -centrehalf + step * float(c), z0 = -centrehalf + step * float(r);
        const int32_t p = addquadpoints(m, x0, x0 + step, z0, z0 + step);
        m.faces.push_back(quad({p, p + 1, p + 2, p + 3}, mt, true));
        part.faces.push_back(int32_t(m.faces.size() - 1));
      }
    m.parts.push_back(part);
  }
  return m;
}

oriwmodel arenamarkingmodel(const std::string &name) {
  oriwmodel m;
  const bool blue = name == "ctrcirc";
  const int32_t mt = material(m, blue ? "blue" : "red", "", blue ? 0x2040C0u : 0xC02020u, false);
  const int32_t p = addquadpoints(m, -60.0f, 60.0f, -60.0f, 60.0f);
  m.faces.push_back(quad({p, p + 1, p + 2, p + 3}, mt, false));
  if (name == "crease") material(m, "blue", "", 0x1CA6E7, false);
  return m;
}

std::vector<uint8_t> arenaiceshapes(int32_t arena) {
  const std::vector<uint32_t> pal = icepalette();
  fshfile f;
  f.directorytag = "ICEX";
  f.shapes.push_back(shape8("!pal", 1, 1, 104, 0, {0}, &pal));
  f.shapes.push_back(shape8("ICE0", 32, 32, 0, 0, picture(32, 32, icepixel), &pal));
  f.shapes.push_back(shape8("ICE1", 16, 16, 32, 0, picture(16, 16, icepixel), &pal));
  f.shapes.push_back(shape8("ICE2", 8, 8, 48, 0, picture(8, 8, icepixel), &pal));
  // The arena's logo: its number in the stripe count.
  f.shapes.push_back(shape8("LOGO", 16, 16, 64, 0, picture(16, 16, [arena](float u, float v) {
                               return uint8_t(int32_t(u * float(2 + arena % 5)) % 2 == 0 && v > 0.2f && v < 0.8f ? 8 : 255);
                             }), &pal));
  f.shapes.push_back(shape8("C100", 32, 32, 0, 32, picture(32, 32, centrepixel), &pal));
  for (int32_t level = 2; level <= 3; level++) {
    const int32_t n = level == 2 ? 2 : 4, size = 32 / n;
    for (int32_t r = 0; r < n; r++)
      for (int32_t c = 0; c < n; c++) {
        char name[8];
        std::snprintf(name, sizeof name, "C%d%d%d", level, r, c);
        // A picture's u runs along the quad's first edge (+z), v along its
        // second (-x): the piece's place in the whole picture.
        const float u0 = float(r) / float(n), v0 = float(n - 1 - c) / float(n);
        const int32_t x = (level == 2 ? 32 : 64) + size * c, y = 32 + size * r;
        f.shapes.push_back(shape8(name, size, size, x, y, picture(size, size, [=](float u, float v) {
                                     return centrepixel(u0 + u / float(n), v0 + v / float(n));
                                   }), &pal));
      }
  }
  // A switch shape whose pixels no re-indexing may touch.
  f.shapes.push_back(shape8("SWCH", 2, 1, 100, 0, {3, 4}, &pal));
  return buildfsh(f);
}

std::vector<uint8_t> arenascratchshapes() {
  std::vector<uint32_t> pal(3, 0xFF000000u);
  pal[1] = 0xFFB0B0B8u;
  pal[2] = 0xFFFFFFFFu;
  fshfile f;
  f.shapes.push_back(shape8("ICE0", 64, 64, 0, 0, picture(64, 64, [](float u, float v) {
                               return uint8_t(std::fabs(std::sin(u * 40.0f + v * 9.0f)) < 0.08f ? 1 : 255);
                             }), &pal, CLUT_ARGB));
  // Page 2: the sparkle.
  f.shapes.push_back(shape8("SPRK", 32, 32, 256, 0, picture(32, 32, [](float u, float v) {
                               return uint8_t((int32_t(u * 32.0f) * 7 + int32_t(v * 32.0f) * 13) % 29 == 0 ? 2 : 255);
                             }), &pal, CLUT_ARGB));
  return buildfsh(f);
}

std::vector<uint8_t> arenapuckshapes() {
  std::vector<uint32_t> pal(2, 0xFF000000u);
  pal[1] = 0xFF303030u;
  fshfile f;
  for (int32_t i = 0; i < 18; i++) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "%04d", i);
    // The disc seen from edge-on (0, 8) to face-on (4), its axis along the
    // picture's x (the draw turns x toward the axis on the screen); the
    // second nine the other face, drawn with a lighter rim.
    const float squash = std::fabs(std::sin(3.14159265f * (float(i % 9) + 0.5f) / 9.0f));
    const uint8_t rim = i < 9 ? 0 : 1;
    f.shapes.push_back(shape8(tag, 16, 16, 16 * (i % 16), 16 * (i / 16), picture(16, 16, [=](float u, float v) {
                                 const float dx = (u - 0.5f) / (0.5f * (0.15f + 0.85f * squash)), dy = (v - 0.5f) / 0.5f;
                                 const float r = dx * dx + dy * dy;
                                 return uint8_t(r <= 0.6f ? 0 : r <= 1.0f ? rim : 255);
                               }), &pal, CLUT_ARGB));
  }
  return buildfsh(f);
}

std::vector<vivfile> arenaentries(int32_t count) {
  std::vector<vivfile> entries;
  entries.push_back({"icex.ori", buildori(arenaicemodel(0))});
  entries.push_back({"16ice.ori", buildori(arenaicemodel(1))});
  entries.push_back({"ice.ori", buildori(arenaicemodel(2))});
  for (const char *name : {"focircle", "ctrcirc", "crease"})
    entries.push_back({std::string(name) + ".ori", buildori(arenamarkingmodel(name))});
  entries.push_back({"scratch.fsh", arenascratchshapes()});
  entries.push_back({"puck.fsh", arenapuckshapes()});
  for (int32_t a = 0; a < count; a++) {
    char name[32];
    const std::vector<uint8_t> ice = arenaiceshapes(a);
    std::snprintf(name, sizeof name, "icex_%02d.fsh", a);
    entries.push_back({name, ice});
    std::snprintf(name, sizeof name, "ice_%02d.fsh", a);
    entries.push_back({name, ice});
  }
  arenaaddboards(entries, count);
  return entries;
}

std::vector<uint8_t> arenaviv(int32_t count) { return buildviv(arenaentries(count)); }
