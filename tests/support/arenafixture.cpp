// The ice and puck of the arena archive.
#include "arenafixture.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "arenalightwriter.h"
#include "fireworkswriter.h"
#include "fshwriter.h"
#include "markerfixture.h"
#include "matchfontwriter.h"
#include "shape.h"
#include "standswriter.h"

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
  // Net 0 stands on the goal line at +z, net 1 at -z.
  named("goal0", 0.0f, 3400.0f);
  named("goal1", 0.0f, -3400.0f);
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
  arenaicelines(m, path);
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
  arenanetentries(entries);
  entries.push_back({"scratch.fsh", arenascratchshapes()});
  entries.push_back({"puck.fsh", arenapuckshapes()});
  for (vivfile &f : markerentries()) entries.push_back(std::move(f));
  for (int32_t a = 0; a < count; a++) {
    char name[32];
    const std::vector<uint8_t> ice = arenaiceshapes(a);
    std::snprintf(name, sizeof name, "icex_%02d.fsh", a);
    entries.push_back({name, ice});
    std::snprintf(name, sizeof name, "ice_%02d.fsh", a);
    entries.push_back({name, ice});
  }
  arenaaddboards(entries, count);
  arenaaddstands(entries, count);
  arenaaddlighting(entries);
  arenaaddmatchfonts(entries);
  arenaaddfireworks(entries);
  return entries;
}

std::vector<uint8_t> arenaviv(int32_t count) { return buildviv(arenaentries(count)); }

// ---- the markings and the nets ---------------------------------------------------

namespace {

constexpr uint32_t twosided = 1u << 8;

vector3 minus(const vector3 &a, const vector3 &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// A quad of four new points, wound so that it is drawn from the side its
// outward normal points to (the winding's right-hand normal points away).
oriwface facingquad(oriwmodel &m, std::array<vector3, 4> p, const vector3 &outward, int32_t mt, bool tex) {
  const vector3 u = minus(p[1], p[0]), v = minus(p[2], p[1]);
  const vector3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  if (n.x * outward.x + n.y * outward.y + n.z * outward.z > 0.0f) std::swap(p[1], p[3]);
  const int32_t first = int32_t(m.points.size());
  for (const vector3 &q : p) m.points.push_back(q);
  return quad({first, first + 1, first + 2, first + 3}, mt, tex);
}

// A flat band on the ice from a to b, width wide, seen from both sides.
// The ends are taken by value: they may be points of the model, which the
// band's own points move.
oriwface iceband(oriwmodel &m, const vector3 a, const vector3 b, float width, int32_t mt) {
  const float dx = b.x - a.x, dz = b.z - a.z, l = std::sqrt(dx * dx + dz * dz), h = 0.5f * width / l;
  const float ox = -dz * h, oz = dx * h;
  const int32_t first = int32_t(m.points.size());
  m.points.push_back({a.x + ox, 0.0f, a.z + oz});
  m.points.push_back({b.x + ox, 0.0f, b.z + oz});
  m.points.push_back({b.x - ox, 0.0f, b.z - oz});
  m.points.push_back({a.x - ox, 0.0f, a.z - oz});
  oriwface f = quad({first, first + 1, first + 2, first + 3}, mt, false);
  f.flags |= twosided;
  return f;
}

// The ice's lines: the blue lines, the centre line and the goal lines,
// from board to board.
struct iceline {
  const char *material;
  float z, width;
  bool centre;
};
constexpr iceline icelines[] = {{"fat_blue_lines", 1050.0f, 40.0f, false},
                                {"fat_blue_lines", -1050.0f, 40.0f, false},
                                {"fat_red_lines", 0.0f, 40.0f, true},
                                {"thin_red_lines", 3400.0f, 16.0f, false},
                                {"thin_red_lines", -3400.0f, 16.0f, false}};

int32_t findpart(oriwmodel &m, const std::string &name) {
  for (size_t i = 0; i < m.parts.size(); i++)
    if (m.parts[i].name == name) return int32_t(i);
  return -1;
}

// The ring of the faceoff circle: 32 outer, then 32 inner points.
void circlering(oriwmodel &m, int32_t mt) {
  const int32_t first = int32_t(m.points.size());
  for (int32_t ring = 0; ring < 2; ring++)
    for (int32_t k = 0; k < 32; k++) {
      const float a = float(k) * 3.14159265f / 16.0f, r = ring == 0 ? 728.0f : 712.0f;
      m.points.push_back({r * std::sin(a), 0.0f, r * std::cos(a)});
    }
  for (int32_t k = 0; k < 32; k++) {
    const int32_t j = (k + 1) % 32;
    oriwface f = quad({first + k, first + j, first + 32 + j, first + 32 + k}, mt, false);
    f.flags |= twosided;
    m.faces.push_back(f);
  }
}

// The goal crease of the 3D and 16-bit paths, opening toward +z from its
// goal line: the area, then its outline.
void creasemodel(oriwmodel &m, int32_t area, int32_t outline) {
  static const float outer[10][2] = {{213.5f, 0.0f},    {213.5f, 213.5f},  {144.0f, 248.6f},  {90.7f, 273.3f},
                                     {31.3f, 286.3f},   {-31.3f, 286.3f},  {-90.7f, 273.3f},  {-144.0f, 248.6f},
                                     {-213.5f, 213.5f}, {-213.5f, 0.0f}};
  const int32_t first = int32_t(m.points.size());
  for (const auto &p : outer) m.points.push_back({p[0], 0.0f, p[1]});
  for (int32_t k = 1; k + 1 < 10; k++) {
    oriwface f;
    f.kind = 3;
    f.material = area;
    f.flags = twosided;
    f.vertices = {first, first + k, first + k + 1};
    m.faces.push_back(f);
  }
  for (int32_t k = 0; k + 1 < 10; k++)
    m.faces.push_back(iceband(m, m.points[size_t(first + k)], m.points[size_t(first + k + 1)], 16.0f, outline));
}

// A box of four upright sides around a bar from a to b (x0 .. x1 wide).
void postbox(oriwmodel &m, float x0, float x1, float y0, float y1, float z0, float z1, int32_t mt, float mirror = 1.0f) {
  auto v = [&](float x, float y, float z) { return vector3{x, mirror * y, z}; };
  m.faces.push_back(facingquad(m, {v(x0, y0, z0), v(x0, y1, z0), v(x0, y1, z1), v(x0, y0, z1)}, {-1, 0, 0}, mt, true));
  m.faces.push_back(facingquad(m, {v(x1, y0, z0), v(x1, y1, z0), v(x1, y1, z1), v(x1, y0, z1)}, {1, 0, 0}, mt, true));
  m.faces.push_back(facingquad(m, {v(x0, y0, z0), v(x1, y0, z0), v(x1, y1, z0), v(x0, y1, z0)}, {0, 0, -1}, mt, true));
  m.faces.push_back(facingquad(m, {v(x0, y0, z1), v(x1, y0, z1), v(x1, y1, z1), v(x0, y1, z1)}, {0, 0, 1}, mt, true));
}

// A range part over the faces added since first.
void rangepart(oriwmodel &m, const char *name, int32_t first) {
  m.parts.push_back({name, 0x40, int16_t(first), int16_t(int32_t(m.faces.size()) - first), {}, 0});
}

}  // namespace

void arenaicelines(oriwmodel &m, int32_t path) {
  if (path == 0) return;
  std::array<int32_t, 3> mt{};
  const char *const names[3] = {"fat_red_lines", "fat_blue_lines", "thin_red_lines"};
  const uint32_t colours[3] = {0xC02020u, 0x2040C0u, 0xC02020u};
  for (int32_t i = 0; i < 3; i++) mt[size_t(i)] = material(m, names[i], "", colours[i], false);
  auto materialof = [&](const char *name) {
    for (int32_t i = 0; i < 3; i++)
      if (std::string(name) == names[i]) return mt[size_t(i)];
    return 0;
  };
  if (path == 1) {
    // 16 bits: flat bands drawn with the logos, over the ice and the centre.
    const int32_t logos = findpart(m, "logos");
    for (const iceline &l : icelines) {
      m.faces.push_back(iceband(m, {-w, 0.0f, l.z}, {w, 0.0f, l.z}, l.width, materialof(l.material)));
      if (logos >= 0) m.parts[size_t(logos)].faces.push_back(int32_t(m.faces.size() - 1));
    }
    return;
  }
  // 8 bits: two-point line faces in the parts "ice_line" and "ctr_line".
  oriwpart lines{"ice_line", 0, 0, 0, {}, 0}, centre{"ctr_line", 0, 0, 0, {}, 0};
  for (const iceline &l : icelines) {
    oriwface f;
    f.kind = 1;
    f.material = materialof(l.material);
    const int32_t first = int32_t(m.points.size());
    m.points.push_back({-w, 0.0f, l.z});
    m.points.push_back({w, 0.0f, l.z});
    f.vertices = {first, first + 1};
    m.faces.push_back(f);
    (l.centre ? centre : lines).faces.push_back(int32_t(m.faces.size() - 1));
  }
  m.parts.push_back(lines);
  m.parts.push_back(centre);
}

oriwmodel arenamarkingmodel(const std::string &name) {
  oriwmodel m;
  if (name == "crease") {
    const int32_t blue = material(m, "blue", "", 0x1CA6E7, false), red = material(m, "red", "", 0xC02020u, false);
    creasemodel(m, blue, red);
    return m;
  }
  // The centre circle's points are the first points of the faceoff circle.
  const bool centre = name == "ctrcirc";
  const int32_t mt = material(m, centre ? "blue" : "red", "", centre ? 0x2040C0u : 0xC02020u, false);
  circlering(m, mt);
  if (centre) return m;
  for (const float sx : {1.0f, -1.0f})
    for (const float sz : {1.0f, -1.0f})
      m.faces.push_back(iceband(m, {sx * 712.0f, 0.0f, sz * 72.0f}, {sx * 808.0f, 0.0f, sz * 72.0f}, 16.0f, mt));
  return m;
}

oriwmodel arenanetmodel(int32_t level, bool centrepost) {
  oriwmodel m;
  const int32_t mesh = material(m, "MSH2", "MSH2", 0xFFFFFF, true);
  const int32_t post = material(m, "PST1", "PST1", 0xFFFFFF, true);
  const int32_t back = level == 1 ? material(m, "PST2", "PST2", 0xFFFFFF, true) : post;
  const int32_t shadow = material(m, "shadow", "", 0x303030, false);
  // The mouth on z = 0 between the posts at x -/+144, 192 high; the net runs
  // back to +z, 176 deep at the ice and 64 under the crossbar.
  const float px = 144.0f, t = 4.0f, height = 192.0f, deep = 176.0f, shallow = 64.0f;
  int32_t first = 0;
  postbox(m, -px - t, -px + t, 0.0f, height, -t, t, post);
  rangepart(m, "LPOST", first);
  first = int32_t(m.faces.size());
  postbox(m, px - t, px + t, 0.0f, height, -t, t, post);
  rangepart(m, "RPOST", first);
  first = int32_t(m.faces.size());
  postbox(m, -px, px, height - t, height + t, -t, t, post);
  rangepart(m, "XPOST", first);
  if (centrepost) {
    first = int32_t(m.faces.size());
    postbox(m, -t, t, 0.0f, 2.0f * t, t, deep, back);
    rangepart(m, "CNTRPOST", first);
  }
  first = int32_t(m.faces.size());
  const vector3 lb{-px, 0.0f, deep}, rb{px, 0.0f, deep}, lt{-px, height, shallow}, rt{px, height, shallow};
  m.faces.push_back(facingquad(m, {vector3{-px, 0.0f, 0.0f}, vector3{-px, height, 0.0f}, lt, lb}, {-1, 0, 0}, mesh, true));
  m.faces.push_back(facingquad(m, {vector3{px, 0.0f, 0.0f}, vector3{px, height, 0.0f}, rt, rb}, {1, 0, 0}, mesh, true));
  m.faces.push_back(facingquad(m, {lb, rb, rt, lt}, {0, 0.5f, 1}, mesh, true));
  rangepart(m, "MESH", first);
  first = int32_t(m.faces.size());
  m.faces.push_back(facingquad(m, {vector3{-px, height, 0.0f}, vector3{px, height, 0.0f}, rt, lt}, {0, 1, 0}, mesh, true));
  rangepart(m, "TOP", first);
  m.parts.push_back({"norefl", 0x40, 0, int16_t(m.faces.size()), {}, 0});
  first = int32_t(m.faces.size());
  m.faces.push_back(facingquad(m, {vector3{-px - 24.0f, 0.0f, -12.0f}, vector3{px + 24.0f, 0.0f, -12.0f},
                                   vector3{px + 24.0f, 0.0f, deep + 24.0f}, vector3{-px - 24.0f, 0.0f, deep + 24.0f}},
                               {0, 1, 0}, shadow, false));
  rangepart(m, "shadow", first);
  // The reflection: the posts mirrored under the ice.
  first = int32_t(m.faces.size());
  postbox(m, -px - t, -px + t, 0.0f, height, -t, t, post, -1.0f);
  postbox(m, px - t, px + t, 0.0f, height, -t, t, post, -1.0f);
  rangepart(m, "reflect", first);
  m.tags.push_back({"LPOST", int32_t(m.points.size())});
  m.points.push_back({-px, 0.0f, 0.0f});
  m.tags.push_back({"RPOST", int32_t(m.points.size())});
  m.points.push_back({px, 0.0f, 0.0f});
  return m;
}

std::vector<fshshape> arenanetshapes() {
  // Index 1 the mesh's white cords, 2 the posts' red, 3 the back bar's
  // darker red; 255 the key colour the mesh shows through.
  std::vector<uint32_t> pal(4, 0xFF000000u);
  pal[1] = 0xFFF0F0F0u;
  pal[2] = 0xFFD02020u;
  pal[3] = 0xFF902020u;
  std::vector<fshshape> shapes;
  shapes.push_back(shape8("MSH2", 32, 32, 0, 0, picture(32, 32, [](float u, float v) {
                            const int32_t x = int32_t(u * 32.0f), y = int32_t(v * 32.0f);
                            return uint8_t(x % 8 == 0 || y % 8 == 0 ? 1 : 255);
                          }), &pal));
  shapes.push_back(shape8("PST1", 8, 8, 32, 0, std::vector<uint8_t>(64, 2), &pal));
  shapes.push_back(shape8("PST2", 8, 8, 40, 0, std::vector<uint8_t>(64, 3), &pal));
  return shapes;
}

std::vector<uint8_t> arenanetshapefile() {
  fshfile f;
  f.directorytag = "NETS";
  f.shapes = arenanetshapes();
  return buildfsh(f);
}

void arenanetentries(std::vector<vivfile> &entries) {
  entries.push_back({"lonet.ori", buildori(arenanetmodel(0))});
  entries.push_back({"hinet.ori", buildori(arenanetmodel(1))});
}
