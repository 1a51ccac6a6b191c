// The demo arena's ice pictures: a white-blue ice with a faint grain, the
// home club's logo in the centre (whole and in its pieces for the software
// paths) and beside the bench side's faceoff dots.
#include "demoarenaart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "arenafixture.h"
#include "demoarena.h"
#include "demodb.h"
#include "orimodel.h"
#include "shape.h"

namespace {

// The ice's tints: index 0 the clean ice, 1 and 2 the grain's scratches.

std::vector<uint32_t> icepalette(int32_t arena) {
  std::vector<uint32_t> pal(40, 0);
  for (uint32_t i = 0; i < 8; i++) {
    // Worn ice is only a little greyer: the software paths blend the clean
    // colour toward these as the period goes on.
    const uint32_t d = 2 * i;
    pal[i] = ((0xE6 - d) << 16) | ((0xEE - d) << 8) | (0xF8 - d / 2);
  }
  // The flat 8-bit ice and the 16-bit ice take entry 7 for the whole
  // floor: it stays the clean ice, the colour the centre logo lies on.
  pal[7] = demoicecolour;
  // 8..39: the logo's colours, from the ice through the club's colours.
  // Entry 8 is the ice's own colour, so that the ground around the logo is
  // the ice the floor's grain shows (the nearest of 8..39 to it).
  const clubcolours k = democlubcolours(arena);
  const uint32_t stops[4] = {pal[0], k.first & 0xFFFFFF, k.second & 0xFFFFFF, 0x101418};
  for (int32_t i = 0; i < 32; i++) {
    const int32_t a = i / 8 == 3 ? 1 : i / 8, b = i / 8 == 3 ? 3 : i / 8 + 1;
    const double t = double(i % 8) / 7.0;
    pal[size_t(8 + i)] = mixargb(0xFF000000u | stops[a], 0xFF000000u | stops[b % 4], t) & 0xFFFFFF;
  }
  return pal;
}

// The club's logo over a canvas of size n: a disc of the first colour in a
// rim of the second, a band across it and the club's initials.
canvas logocanvas(int32_t arena, int32_t n, uint32_t ground) {
  const clubcolours k = democlubcolours(arena);
  canvas c(n, n, ground);
  const double r = n * 0.5;
  c.disc(r, r, r * 0.86, 0xFF000000u | k.second);
  c.disc(r, r, r * 0.74, 0xFF000000u | k.first);
  c.fill([&](double x, double y) { return std::fabs((y - r) - 0.35 * (x - r)) < n * 0.09 && std::hypot(x - r, y - r) < r * 0.74; },
         0xFF000000u | k.second);
  const std::string name = demoteamname(arena);
  std::string initials;
  bool start = true;
  for (char ch : name) {
    if (start && ch != ' ' && initials.size() < 2) initials += ch;
    start = ch == ' ';
  }
  const int32_t size = std::max(6, n * 3 / 8);
  c.text(demoface::bold, size, r, int32_t(r + size * 0.36), initials, 0xFF000000u | k.second, true, 0xFF101418u);
  return c;
}

// The ice's grain: clean ice with a few long light scratches.
canvas graincanvas(int32_t n, const std::vector<uint32_t> &pal) {
  canvas c(n, n, 0xFF000000u | pal[0]);
  for (int32_t y = 0; y < n; y++)
    for (int32_t x = 0; x < n; x++) {
      const double u = (x + 0.5) / n, v = (y + 0.5) / n;
      const double a = std::fabs(std::sin(u * 6.2832 * 3.0 + v * 6.2832 * 1.0)), b = std::fabs(std::sin(v * 6.2832 * 4.0 - u * 6.2832 * 2.0));
      if (a < 0.04) c.blend(x, y, 0xFF000000u | pal[2]);
      else if (b < 0.03) c.blend(x, y, 0xFF000000u | pal[1]);
    }
  return c;
}

// The grain a mip level smaller: each pixel the average of its block of
// the larger grain, so that the scratches fade with distance instead of
// growing into whole texels (solid patches on the far ice).
canvas reducedcanvas(const canvas &large, int32_t factor) {
  const int32_t n = large.width / factor;
  canvas c(n, n);
  for (int32_t y = 0; y < n; y++)
    for (int32_t x = 0; x < n; x++) {
      uint32_t sum[3] = {};
      for (int32_t j = 0; j < factor; j++)
        for (int32_t i = 0; i < factor; i++) {
          const uint32_t p = large.at(x * factor + i, y * factor + j);
          for (int32_t k = 0; k < 3; k++) sum[k] += (p >> (16 - 8 * k)) & 0xFF;
        }
      const uint32_t count = uint32_t(factor * factor);
      uint32_t argb = 0xFF000000u;
      for (int32_t k = 0; k < 3; k++) argb |= ((sum[k] + count / 2) / count) << (16 - 8 * k);
      c.pixels[size_t(y * n + x)] = argb;
    }
  return c;
}

// A canvas's pixels brought to the ice palette, every pixel its nearest
// entry of first .. last.
fshshape iceshape(const canvas &c, const std::string &tag, int32_t x, int32_t y, const std::vector<uint32_t> &pal, int32_t first,
                  int32_t last, int32_t key = -1) {
  std::vector<uint32_t> some(pal.begin() + first, pal.begin() + last + 1);
  fshshape s = arenacanvasshape(c, tag, x, y, some, key >= 0 ? int32_t(some.size()) : -1);
  for (uint8_t &p : s.pixels) p = p == some.size() ? uint8_t(key) : uint8_t(p + first);
  s.attached.clear();
  std::vector<uint32_t> opaque;
  for (uint32_t p : pal) opaque.push_back(0xFF000000u | p);
  s.attached.push_back(fshpalette(CLUT_RGB, uint16_t(opaque.size()), fshentries(CLUT_RGB, opaque)));
  return s;
}

canvas part(const canvas &whole, int32_t x0, int32_t y0, int32_t n) {
  canvas c(n, n);
  for (int32_t y = 0; y < n; y++)
    for (int32_t x = 0; x < n; x++) c.pixels[size_t(y * n + x)] = whole.at(x0 + x, y0 + y);
  return c;
}

}  // namespace

std::vector<uint8_t> demoiceshapes(int32_t arena, bool hardware) {
  const std::vector<uint32_t> pal = icepalette(arena);
  // The hardware ice lays its logos over a plain grey floor: there the
  // ground around a logo is the key, left out of the page.
  const uint32_t keyed = 0x00000000u;
  const int32_t key = hardware ? 255 : -1;
  fshfile f;
  f.directorytag = "ICEX";
  {
    canvas one(1, 1, 0xFF000000u | pal[0]);
    f.shapes.push_back(iceshape(one, "!pal", 104, 0, pal, 0, 0));
  }
  // The grain is the software floor's.  The hardware ice's scratch layer
  // takes "ICE0" from the scratch shapes, attached before the ice's own:
  // an "ICE0" here would take its place.
  if (!hardware) {
    const canvas grain = graincanvas(32, pal);
    f.shapes.push_back(iceshape(grain, "ICE0", 0, 0, pal, 0, 7));
    f.shapes.push_back(iceshape(reducedcanvas(grain, 2), "ICE1", 32, 0, pal, 0, 7));
    f.shapes.push_back(iceshape(reducedcanvas(grain, 4), "ICE2", 48, 0, pal, 0, 7));
  }
  // The logo beside the dots lies on the ice's colour in software: the
  // software floor draws a key pixel black.
  f.shapes.push_back(iceshape(logocanvas(arena, 64, hardware ? keyed : 0xFF000000u | pal[0]), "LOGO", 192, 32, pal, 8, 39, key));
  // The centre: the logo over the whole square, then in 2 x 2 and 4 x 4
  // pieces.  A piece's u runs along the quad's first edge (+z), v along its
  // second (-x): row r, column c of the pieces is the picture's part at
  // (r, n - 1 - c).
  constexpr int32_t size = 64;
  const canvas whole = logocanvas(arena, size, hardware ? keyed : 0xFF000000u | pal[0]);
  f.shapes.push_back(iceshape(whole, "C100", 0, 32, pal, 8, 39, key));
  for (int32_t level = 2; level <= 3; level++) {
    const int32_t n = level == 2 ? 2 : 4, piece = size / n;
    for (int32_t r = 0; r < n; r++)
      for (int32_t c = 0; c < n; c++) {
        char name[16];
        std::snprintf(name, sizeof name, "C%d%d%d", level, r, c);
        const canvas p = part(whole, r * piece, (n - 1 - c) * piece, piece);
        f.shapes.push_back(iceshape(p, name, (level == 2 ? 64 : 128) + piece * c, 32 + piece * r, pal, 8, 39, key));
      }
  }
  // The switch shape's two pixels, which no re-indexing may touch.
  fshshape swch;
  swch.tag = "SWCH";
  swch.type = SHAPE_8;
  swch.width = 2;
  swch.height = 1;
  swch.positionx = 100;
  swch.pixels = {3, 4};
  std::vector<uint32_t> opaque;
  for (uint32_t p : pal) opaque.push_back(0xFF000000u | p);
  swch.attached.push_back(fshpalette(CLUT_RGB, uint16_t(opaque.size()), fshentries(CLUT_RGB, opaque)));
  f.shapes.push_back(swch);
  return buildfsh(f);
}

namespace {

// A flat quad on the ice over x0..x1, z0..z1, facing up like the rink's
// own: (x1, z0), (x1, z1), (x0, z1), (x0, z0).
int32_t icequad(oriwmodel &m, float x0, float x1, float z0, float z1, int32_t material, bool textured) {
  const int32_t first = int32_t(m.points.size());
  m.points.push_back({x1, 0.0f, z0});
  m.points.push_back({x1, 0.0f, z1});
  m.points.push_back({x0, 0.0f, z1});
  m.points.push_back({x0, 0.0f, z0});
  oriwface f;
  f.vertices = {first, first + 1, first + 2, first + 3};
  f.material = material;
  f.kind = textured ? 12 : 10;
  f.flags = fd_twosided | (textured ? 1u << 7 : 0u);
  m.faces.push_back(f);
  return first;
}

int32_t findmaterial(oriwmodel &m, const std::string &name, const std::string &tag, uint32_t colour, bool textured) {
  for (size_t i = 0; i < m.materials.size(); i++)
    if (m.materials[i].name == name) return int32_t(i);
  m.materials.push_back({name, tag, textured ? 1u << 20 : 0u, colour, 0});
  return int32_t(m.materials.size() - 1);
}

}  // namespace

void demoicemarks3d(oriwmodel &m) {
  // The hardware list draws range parts only: the faces of "logos" must
  // follow one another, between "flatice" and "icepolys".
  auto part = [&](const char *name) -> oriwpart & {
    for (oriwpart &p : m.parts)
      if (p.name == name) return p;
    m.parts.push_back({name, 0x40, 0, 0, {}, 0});
    return m.parts.back();
  };
  oriwpart &logos = part("logos");
  const int32_t end = logos.first + logos.count;
  std::vector<oriwface> after(m.faces.begin() + end, m.faces.end());
  m.faces.resize(size_t(end));
  const float w = arenarinkhalfwidth;
  // The centre logo first, the lines over it, as the software floor lays
  // its centre picture and then its logos and bands.
  const int32_t centre = findmaterial(m, "C100", "C100", 0xFFFFFF, true);
  icequad(m, -400.0f, 400.0f, -400.0f, 400.0f, centre, true);
  struct line {
    const char *material;
    uint32_t colour;
    float z, width;
  };
  const line lines[] = {{"fat_red_lines", arenaredline, 0.0f, 40.0f},
                        {"fat_blue_lines", arenablueline, demoblueline, 40.0f},
                        {"fat_blue_lines", arenablueline, -demoblueline, 40.0f},
                        {"thin_red_lines", arenaredline, demogoalline, 16.0f},
                        {"thin_red_lines", arenaredline, -demogoalline, 16.0f}};
  oriwmorph *olympic = nullptr;
  for (oriwmorph &o : m.morphs)
    if (o.name == "olympic") olympic = &o;
  for (const line &l : lines) {
    const int32_t p = icequad(m, -w, w, l.z - 0.5f * l.width, l.z + 0.5f * l.width, findmaterial(m, l.material, "", l.colour, false), false);
    // On the international rink the lines reach the wider boards, and the
    // goal lines stand nearer the middle.
    if (olympic == nullptr) continue;
    const float dz = std::fabs(l.z) == demogoalline ? (l.z > 0 ? -1.0f : 1.0f) * (demogoalline - demowidegoalline) : 0.0f;
    for (int32_t k = 0; k < 4; k++) {
      olympic->points.push_back(p + k);
      olympic->deltas.push_back({k < 2 ? arenaolympicwiden : -arenaolympicwiden, 0.0f, dz});
    }
  }
  oriwpart &grown = part("logos");
  grown.count = int16_t(int32_t(m.faces.size()) - grown.first);
  const int32_t added = int32_t(m.faces.size()) - end;
  for (oriwface &f : after) m.faces.push_back(f);
  for (oriwpart &p : m.parts)
    if ((p.flags & 0x40) != 0 && p.first >= end && p.name != "logos") p.first = int16_t(p.first + added);
}

void demoicerink(oriwmodel &m) {
  // The tests' ice ends at 4000 with its goal lines at 3400 and blue lines
  // at 1050.  Each point moves with the feature it belongs to (the ice's
  // ends, a goal line, a blue line); the middle (centre line, centre
  // picture, logos) stays, so that no band or picture changes its size.
  constexpr float testgoalline = 3400.0f, testblueline = 1050.0f;
  auto moved = [&](float z) {
    const float a = std::fabs(z), s = z < 0.0f ? -1.0f : 1.0f;
    if (a >= 0.5f * (testgoalline + arenarinkhalflength)) return s * (a - arenarinkhalflength + demorinkhalflength);
    if (a >= 0.5f * (testblueline + testgoalline)) return s * (a - testgoalline + demogoalline);
    if (a >= 0.5f * testblueline) return s * (a - testblueline + demoblueline);
    return z;
  };
  std::vector<bool> goalline(m.points.size(), false);
  for (size_t p = 0; p < m.points.size(); p++) {
    vector3 &v = m.points[p];
    const float a = std::fabs(v.z);
    goalline[p] = a >= 0.5f * (testblueline + testgoalline) && a < 0.5f * (testgoalline + arenarinkhalflength);
    v.z = moved(v.z);
  }
  // The named faceoff spots are the ones the match puts its faceoffs on:
  // "faceoff0".."faceoff3" in the end zones, "faceoff4".."faceoff7" in the
  // neutral zone, odd ones on +x, the first two of each four on -z.
  for (const oriwtag &t : m.tags) {
    if (t.name.size() != 8 || t.name.rfind("faceoff", 0) != 0 || t.point < 0 || size_t(t.point) >= m.points.size()) continue;
    const int32_t i = t.name[7] - '0';
    if (i < 0 || i > 7) continue;
    vector3 &v = m.points[size_t(t.point)];
    v.x = (i % 2 == 1 ? 1.0f : -1.0f) * demofaceoffx;
    v.z = (i % 4 < 2 ? -1.0f : 1.0f) * (i < 4 ? demoendzonedotz : demoneutraldotz);
    goalline[size_t(t.point)] = false;
  }
  // The international rink's goal lines stand nearer the middle: the
  // "olympic" morph moves the goal line's points (and the nets' named
  // points on it) in, and the lines' ends at the side boards out with the
  // sides.
  for (oriwmorph &o : m.morphs) {
    if (o.name != "olympic") continue;
    std::vector<bool> moving(m.points.size(), false);
    for (int32_t p : o.points)
      if (p >= 0 && size_t(p) < moving.size()) moving[size_t(p)] = true;
    for (size_t p = 0; p < m.points.size(); p++) {
      const vector3 &v = m.points[p];
      const float dx = !moving[p] && std::fabs(std::fabs(v.x) - arenarinkhalfwidth) < 0.5f ? (v.x > 0.0f ? 1.0f : -1.0f) * arenaolympicwiden : 0.0f;
      const float dz = goalline[p] ? (v.z > 0.0f ? -1.0f : 1.0f) * (demogoalline - demowidegoalline) : 0.0f;
      if (dx == 0.0f && dz == 0.0f) continue;
      bool found = false;
      for (size_t k = 0; k < o.points.size() && k < o.deltas.size(); k++)
        if (o.points[k] == int32_t(p)) o.deltas[k].z += dz, found = true;
      if (!found) {
        o.points.push_back(int32_t(p));
        o.deltas.push_back({dx, 0.0f, dz});
      }
    }
  }
}

void demoicegrid(oriwmodel &m, const std::string &material) {
  // The floors map their grain (the software "0ice", the hardware's
  // translucent scratches "ICE0") once over each face: over the whole rink
  // in one face, a texel of the grain lies on the ice as a patch hundreds
  // of units long (solid squares at 16 bits, where the worn tints show
  // from the start; grey blots on the board).  The rink is laid in tiles
  // instead, each a few hundred units, the edge points following the
  // international rink's wider boards.
  int32_t face = -1;
  for (size_t f = 0; f < m.faces.size(); f++)
    if (m.faces[f].material >= 0 && m.materials[size_t(m.faces[f].material)].name == material) face = int32_t(f);
  if (face < 0) return;
  // A range part holds its faces one after another: the face must be the
  // last of the model, and the tiles follow it.
  oriwpart *range = nullptr;
  for (oriwpart &p : m.parts)
    if ((p.flags & 0x40) != 0 && p.first <= face && face < p.first + p.count) range = &p;
  if (range != nullptr && (face != int32_t(m.faces.size()) - 1 || range->first + range->count != face + 1)) return;
  const oriwface ice = m.faces[size_t(face)];
  float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
  for (int32_t v : ice.vertices) {
    const vector3 &p = m.points[size_t(v)];
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
  }
  // Every tile has corners of its own: the hardware list keeps one vertex
  // a point, with the texture coordinates of the last face through it.
  constexpr int32_t across = 8, along = 16;
  oriwmorph *olympic = nullptr;
  for (oriwmorph &o : m.morphs)
    if (o.name == "olympic") olympic = &o;
  std::vector<int32_t> tiles;
  for (int32_t j = 0; j < along; j++)
    for (int32_t i = 0; i < across; i++) {
      const float tx0 = x0 + (x1 - x0) * float(i) / float(across), tx1 = x0 + (x1 - x0) * float(i + 1) / float(across);
      const float tz0 = z0 + (z1 - z0) * float(j) / float(along), tz1 = z0 + (z1 - z0) * float(j + 1) / float(along);
      const int32_t first = int32_t(m.points.size());
      // The corners in the whole face's order: (x1, z0), (x1, z1), (x0, z1), (x0, z0).
      m.points.push_back({tx1, 0.0f, tz0});
      m.points.push_back({tx1, 0.0f, tz1});
      m.points.push_back({tx0, 0.0f, tz1});
      m.points.push_back({tx0, 0.0f, tz0});
      if (olympic != nullptr)
        for (int32_t k = 0; k < 4; k++) {
          const bool right = k < 2;
          if (right ? i != across - 1 : i != 0) continue;
          olympic->points.push_back(first + k);
          olympic->deltas.push_back({right ? arenaolympicwiden : -arenaolympicwiden, 0.0f, 0.0f});
        }
      oriwface t = ice;
      t.vertices = {first, first + 1, first + 2, first + 3};
      if (tiles.empty()) {
        m.faces[size_t(face)] = t;
        tiles.push_back(face);
      } else {
        m.faces.push_back(t);
        tiles.push_back(int32_t(m.faces.size() - 1));
      }
    }
  if (range != nullptr) range->count = int16_t(tiles.size());
  for (oriwpart &p : m.parts)
    if ((p.flags & 0x40) == 0 && std::find(p.faces.begin(), p.faces.end(), face) != p.faces.end()) {
      p.faces.erase(std::find(p.faces.begin(), p.faces.end(), face));
      p.faces.insert(p.faces.end(), tiles.begin(), tiles.end());
    }
}

void demoicedots16(oriwmodel &m) {
  // The 16-bit floor draws no dots of its own: they lie in the "logos" part
  // as flat faces in the lines' materials, the faceoff dots red and the
  // centre dot blue, each an octagon of three quads 40 units round.
  int32_t logos = -1;
  for (size_t i = 0; i < m.parts.size(); i++)
    if (m.parts[i].name == "logos") logos = int32_t(i);
  if (logos < 0) return;
  const int32_t red = findmaterial(m, "fat_red_lines", "", arenaredline, false);
  const int32_t blue = findmaterial(m, "fat_blue_lines", "", arenablueline, false);
  std::vector<std::pair<vector3, int32_t>> dots;
  for (const oriwtag &t : m.tags) {
    if (t.point < 0 || size_t(t.point) >= m.points.size()) continue;
    if (t.name == "center") dots.push_back({m.points[size_t(t.point)], blue});
    else if (t.name.rfind("faceoff", 0) == 0) dots.push_back({m.points[size_t(t.point)], red});
  }
  for (const auto &[centre, material] : dots) {
    const int32_t first = int32_t(m.points.size());
    for (int32_t k = 0; k < 8; k++) {
      const float a = float(k) * 3.14159265f / 4.0f;
      m.points.push_back({centre.x + 40.0f * std::sin(a), 0.0f, centre.z + 40.0f * std::cos(a)});
    }
    for (const std::array<int32_t, 4> q : {std::array<int32_t, 4>{0, 1, 2, 3}, {0, 3, 4, 7}, {4, 5, 6, 7}}) {
      oriwface f;
      f.vertices = {first + q[0], first + q[1], first + q[2], first + q[3]};
      f.material = material;
      f.kind = 10;
      f.flags = fd_twosided;
      m.faces.push_back(f);
      m.parts[size_t(logos)].faces.push_back(int32_t(m.faces.size() - 1));
    }
  }
}
