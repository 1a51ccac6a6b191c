// The boards, glass, timekeeper, roof, banners, lights and flags of the
// arena archive.
#include "arenafixture.h"

#include <cmath>
#include <cstdio>

#include "fshwriter.h"
#include "orimodel.h"
#include "shape.h"

namespace {

constexpr float bx = arenaboardx, bz = arenaboardz;

struct builder {
  oriwmodel m;
  int32_t material(const std::string &name, uint32_t colour, bool tex = false) {
    for (size_t i = 0; i < m.materials.size(); i++)
      if (m.materials[i].name == name) return int32_t(i);
    m.materials.push_back({name, tex ? name.substr(0, 4) : "", tex ? (1u << 20) : 0u, colour, 0});
    return int32_t(m.materials.size() - 1);
  }
  int32_t point(float x, float y, float z) {
    m.points.push_back({x, y, z});
    return int32_t(m.points.size() - 1);
  }
  void tag(const std::string &name, float x, float y, float z) { m.tags.push_back({name, point(x, y, z)}); }
  // An upright quad from (x0, z0) to (x1, z1) between heights y0 and y1,
  // wound so that its normal (v2 - v1) x (v1 - v0) is up x the run.
  int32_t wall(float x0, float z0, float x1, float z1, float y0, float y1, int32_t mat) {
    const int32_t p0 = point(x0, y0, z0), p1 = point(x1, y0, z1), p2 = point(x1, y1, z1), p3 = point(x0, y1, z0);
    oriwface f;
    f.vertices = {p0, p1, p2, p3};
    f.material = mat;
    f.kind = 10;
    m.faces.push_back(f);
    return int32_t(m.faces.size() - 1);
  }
  int32_t normal(float x, float y, float z) {
    m.normals.push_back({x, y, z});
    return int32_t(m.normals.size() - 1);
  }
};

// One stretch of boards with glass above it: board face, board top, panes of
// glass and the glass line along the top.  Answers the faces in order.  The
// board top, the glass and its line are seen from both sides (the 3D path's
// cards cull one-sided faces seen from behind).
std::vector<int32_t> stretch(builder &b, float x0, float z0, float x1, float z1, int32_t panes, float glasstop) {
  std::vector<int32_t> faces;
  auto twosided = [&](int32_t face) {
    b.m.faces[size_t(face)].flags |= fd_twosided;
    faces.push_back(face);
  };
  faces.push_back(b.wall(x0, z0, x1, z1, 0.0f, arenaboardtop, b.material("board", 0xE8E8E0)));
  twosided(b.wall(x0, z0, x1, z1, arenaboardtop - 6.0f, arenaboardtop, b.material("bordtop", 0x2040C0)));
  for (int32_t i = 0; i < panes; i++) {
    const float t0 = float(i) / float(panes), t1 = float(i + 1) / float(panes);
    twosided(b.wall(x0 + (x1 - x0) * t0, z0 + (z1 - z0) * t0, x0 + (x1 - x0) * t1, z0 + (z1 - z0) * t1,
                    arenaboardtop, glasstop, b.material("glass", 0xC0D0E0)));
  }
  twosided(b.wall(x0, z0, x1, z1, glasstop - 3.0f, glasstop, b.material("glassline", 0x101010)));
  return faces;
}

void rangepart(builder &b, const std::string &name, const std::vector<int32_t> &faces) {
  b.m.parts.push_back({name, 0x40, int16_t(faces.front()), int16_t(faces.size()), {}, 0});
}

void listpart(builder &b, const std::string &name, const std::vector<int32_t> &faces) {
  b.m.parts.push_back({name, 0, 0, 0, faces, 0});
}

int32_t partindex(const builder &b, const std::string &name) {
  for (size_t i = 0; i < b.m.parts.size(); i++)
    if (b.m.parts[i].name == name) return int32_t(i);
  return -1;
}

// A small box of faces (a back wall, a bench, a door) at x0..x1, z0..z1.
std::vector<int32_t> block(builder &b, float x0, float x1, float z0, float z1, const std::string &mat, uint32_t colour) {
  const int32_t m = b.material(mat, colour);
  return {b.wall(x0, z0, x0, z1, 0.0f, 120.0f, m), b.wall(x1, z1, x1, z0, 0.0f, 120.0f, m),
          b.wall(x1, z0, x0, z0, 0.0f, 120.0f, m), b.wall(x0, z1, x1, z1, 0.0f, 120.0f, m)};
}

}  // namespace

oriwmodel arenaboardsmodel(bool main) {
  builder b;
  // Materials first so that the numbers do not depend on the faces.
  for (const char *name : {"board", "bordtop", "glass", "glassline", "Bbck", "Bck2", "BDor", "SHDW"})
    b.material(name, name[0] == 'B' ? 0x403830u : 0x808080u);
  const float cr = 624.0f, cx = bx - cr, cz = bz - cr;  // the rounded corners
  // Records 0..3: the bench side (min x), the min-z end, the box side (max
  // x), the max-z end; the bench and box sides have glass beyond the benches
  // and boxes only.
  // (A range part's faces follow each other.)
  std::vector<int32_t> side0, side1, side2, side3;
  for (auto f : stretch(b, -bx, -cz, -bx, -1440.0f, 2, arenasideglasstop)) side0.push_back(f);
  for (auto f : stretch(b, -bx, 1440.0f, -bx, cz, 2, arenasideglasstop)) side0.push_back(f);
  side0.push_back(b.wall(-bx - 200.0f, -1440.0f, -bx - 200.0f, 1440.0f, 0.0f, 140.0f, b.material("Bbck", 0)));
  for (auto f : stretch(b, cx, -bz, -cx, -bz, 3, arenaendglasstop)) side1.push_back(f);
  for (auto f : stretch(b, bx, cz, bx, 551.0f, 2, arenasideglasstop)) side2.push_back(f);
  for (auto f : stretch(b, bx, -551.0f, bx, -cz, 2, arenasideglasstop)) side2.push_back(f);
  side2.push_back(b.wall(bx + 200.0f, 551.0f, bx + 200.0f, -551.0f, 0.0f, 140.0f, b.material("Bck2", 0)));
  for (auto f : stretch(b, -cx, bz, cx, bz, 3, arenaendglasstop)) side3.push_back(f);
  rangepart(b, "side0", side0);
  rangepart(b, "side1", side1);
  rangepart(b, "side2", side2);
  rangepart(b, "side3", side3);
  // Records 4..27: the four rounded corners, six pieces each (4..9 at
  // (-x, -z), 10..15 at (+x, -z), 16..21 at (+x, +z), 22..27 at (-x, +z)),
  // each walked so that its glass faces the rink.
  const float pi = 3.14159265f;
  const float centres[4][2] = {{-cx, -cz}, {cx, -cz}, {cx, cz}, {-cx, cz}};
  const float starts[4] = {pi, 1.5f * pi, 0.0f, 0.5f * pi};
  for (int32_t c = 0; c < 4; c++)
    for (int32_t k = 0; k < 6; k++) {
      const float a0 = starts[c] + 0.5f * pi * float(k) / 6.0f, a1 = starts[c] + 0.5f * pi * float(k + 1) / 6.0f;
      const float x0 = centres[c][0] + cr * std::cos(a0), z0 = centres[c][1] + cr * std::sin(a0);
      const float x1 = centres[c][0] + cr * std::cos(a1), z1 = centres[c][1] + cr * std::sin(a1);
      // Counter-clockwise in x-z walks with the rink on the left: reversed.
      const float top = c < 2 ? arenaendglasstop : arenaendglasstop;
      listpart(b, "side" + std::to_string(4 + c * 6 + k), stretch(b, x1, z1, x0, z0, 1, top));
    }
  // Closed doors 0..7: two penalty-box doors (x max), four bench doors (x
  // min), two gates (z max).
  const float doorz[8] = {300.0f, -300.0f, 1000.0f, -1000.0f, 400.0f, -400.0f, 0.0f, 0.0f};
  for (int32_t d = 0; d < 8; d++) {
    std::vector<int32_t> f;
    if (d < 2) f = {b.wall(bx, doorz[d] + 60.0f, bx, doorz[d] - 60.0f, 0.0f, arenaboardtop, b.material("BDor", 0))};
    else if (d < 6) f = {b.wall(-bx, doorz[d] - 60.0f, -bx, doorz[d] + 60.0f, 0.0f, arenaboardtop, b.material("BDor", 0))};
    else {
      const float x = d == 6 ? -300.0f : 300.0f;
      f = {b.wall(x - 150.0f, bz, x + 150.0f, bz, 0.0f, arenaboardtop, b.material("board", 0))};
    }
    rangepart(b, "cdoor" + std::to_string(d), f);
  }
  // Open doors: turned into the box or bench.
  for (int32_t d = 0; d < 8; d++) {
    const float side = d < 2 ? bx : -bx;
    const float z = doorz[d];
    listpart(b, "odoor" + std::to_string(d),
             {b.wall(side, z, side + (d < 2 ? 120.0f : -120.0f), z, 0.0f, arenaboardtop, b.material("BDor", 0))});
    if (main)
      listpart(b, "tdoor" + std::to_string(d),
               {b.wall(side, z + 5.0f, side + (d < 2 ? 120.0f : -120.0f), z + 5.0f, 0.0f, arenaboardtop,
                       b.material("BDor", 0))});
  }
  // The goal lamps above the end glass, the reflection and the shadow.
  listpart(b, "glamp0", block(b, -30.0f, 30.0f, -bz - 60.0f, -bz, "lamp", 0xC02020));
  listpart(b, "glamp1", block(b, -30.0f, 30.0f, bz, bz + 60.0f, "lamp", 0xC02020));
  listpart(b, "reflect", {b.wall(-bx, -bz, bx, -bz, -100.0f, 0.0f, b.material("refl", 0x404040))});
  listpart(b, "SHDW", {b.wall(-bx, 0.0f, -bx + 60.0f, 0.0f, 0.0f, 1.0f, b.material("SHDW", 0x000000))});
  // The benches, the gap, the boxes, the timekeeper's box and their walls,
  // which the partition nodes draw.
  listpart(b, "bncwall", block(b, -bx - 205.0f, -bx - 200.0f, -1440.0f, 1440.0f, "Bbck", 0x403830));
  listpart(b, "boxwall", block(b, bx + 200.0f, bx + 205.0f, -551.0f, 551.0f, "Bck2", 0x403830));
  listpart(b, "bench0", block(b, -bx - 150.0f, -bx - 60.0f, 120.0f, 1440.0f, "bench", 0x705030));
  listpart(b, "bench1", block(b, -bx - 150.0f, -bx - 60.0f, -1440.0f, -120.0f, "bench", 0x705030));
  listpart(b, "bgap", block(b, -bx - 150.0f, -bx - 60.0f, -96.0f, 96.0f, "bench", 0x705030));
  listpart(b, "pbox0", block(b, bx + 60.0f, bx + 150.0f, 144.0f, 551.0f, "bench", 0x705030));
  listpart(b, "pbox1", block(b, bx + 60.0f, bx + 150.0f, -551.0f, -144.0f, "bench", 0x705030));
  listpart(b, "tkbox", block(b, bx + 60.0f, bx + 150.0f, -120.0f, 120.0f, "bench", 0x705030));
  for (const char *name : {"boxnorth", "boxsouth", "bncnorth", "bncsouth"}) {
    const float x = name[1] == 'o' ? bx + 180.0f : -bx - 180.0f, z = name[3] == 'n' ? 600.0f : -600.0f;
    listpart(b, std::string("w") + name, block(b, x - 5.0f, x + 5.0f, z - 5.0f, z + 5.0f, "Bbck", 0x403830));
  }
  // Partition nodes: "lid" over the rink with the two ends under it, the
  // box and bench backs with their dividers.
  auto node = [&](const std::string &name, float px, float pz, float nx, float nz, std::array<int16_t, 3> children,
                  uint32_t partbits) {
    oriwpartition p;
    p.name = name;
    p.flags = partbits;
    p.point = int16_t(b.point(px, 0.0f, pz));
    p.normal = int16_t(b.normal(nx, 0.0f, nz));
    p.children = children;
    b.m.partitions.push_back(p);
  };
  auto part = [&](const char *name) { return int16_t(partindex(b, name)); };
  const size_t firstnodepoint = b.m.points.size();
  node("lid", 0.0f, 0.0f, 0.0f, 1.0f, {1, part("side0"), 2}, pn_bpart);
  node("nwdiv", 0.0f, bz, 0.0f, -1.0f, {-1, part("side3"), -1}, pn_bpart);
  node("sediv", 0.0f, -bz, 0.0f, 1.0f, {-1, part("side1"), -1}, pn_bpart);
  node("boxback", bx + 200.0f, 0.0f, -1.0f, 0.0f, {5, part("boxwall"), 6}, pn_bpart);
  node("bncback", -bx - 200.0f, 0.0f, 1.0f, 0.0f, {7, part("bncwall"), 8}, pn_bpart);
  node("boxndiv", bx + 100.0f, 130.0f, 0.0f, 1.0f, {part("pbox0"), -1, 9}, pn_apart);
  node("boxsdiv", bx + 100.0f, -130.0f, 0.0f, -1.0f, {part("pbox1"), -1, part("tkbox")}, pn_apart | pn_cpart);
  node("bncndiv", -bx - 100.0f, 110.0f, 0.0f, 1.0f, {part("bench0"), -1, part("bgap")}, pn_apart | pn_cpart);
  node("bncsdiv", -bx - 100.0f, -110.0f, 0.0f, -1.0f, {part("bench1"), -1, 10}, pn_apart);
  node("boxnorth", bx + 180.0f, 600.0f, 0.0f, 1.0f, {-1, part("wboxnorth"), 11}, pn_bpart);
  node("boxsouth", bx + 180.0f, -600.0f, 0.0f, -1.0f, {-1, part("wboxsouth"), -1}, pn_bpart);
  node("bncnorth", -bx - 180.0f, 600.0f, 0.0f, 1.0f, {-1, part("wbncnorth"), 12}, pn_bpart);
  node("bncsouth", -bx - 180.0f, -600.0f, 0.0f, -1.0f, {-1, part("wbncsouth"), -1}, pn_bpart);
  // Tags.
  b.tag("glamp0r", -15.0f, 160.0f, -bz - 30.0f);
  b.tag("glamp1r", -15.0f, 160.0f, bz + 30.0f);
  b.tag("glamp0g", 15.0f, 160.0f, -bz - 30.0f);
  b.tag("glamp1g", 15.0f, 160.0f, bz + 30.0f);
  b.tag("benchnw", -bx - 100.0f, 0.0f, 1440.0f);
  b.tag("boxse", bx + 100.0f, 0.0f, -551.0f);
  b.tag("minx", -bx, 0.0f, 0.0f);
  b.tag("maxx", bx, 0.0f, 0.0f);
  b.tag("minz", 0.0f, 0.0f, -bz);
  b.tag("maxz", 0.0f, 0.0f, bz);
  for (int32_t box = 0; box < 2; box++)
    for (int32_t d = 0; d < 3; d++)
      b.tag("penbox" + std::to_string(box) + std::to_string(d), bx + 100.0f, 0.0f, (box == 0 ? 1.0f : -1.0f) * float(200 + 100 * d));
  b.tag("b00", -bx, arenaboardtop, 0.0f);
  // The glass top points.  Section 0: points 0..6 on the min-z run (z -3400
  // to -2200), points 7..19 from z 3000 back toward the benches (to 1080);
  // point 15 is where the tall end glass begins, point 8 where the side glass
  // begins.  Sections 1 and 3: ten points across the ends; section 2: points
  // 0..10 on the max-z run and 11..19 on the min-z run.
  auto top = [&](int32_t section, int32_t i, float x, float y, float z) {
    char name[32];
    std::snprintf(name, sizeof name, "gt%d%02d", section, i);
    b.tag(name, x, y, z);
  };
  for (int32_t i = 0; i <= 6; i++) top(0, i, -bx, arenasideglasstop, -3400.0f + 200.0f * float(i));
  for (int32_t i = 7; i <= 19; i++) top(0, i, -bx, arenasideglasstop, 3000.0f - 160.0f * float(i - 7));
  for (int32_t i = 0; i < 10; i++) top(1, i, cx - 2.0f * cx * float(i) / 9.0f, arenaendglasstop, -bz);
  for (int32_t i = 0; i <= 10; i++) top(2, i, bx, arenasideglasstop, 3400.0f - 280.0f * float(i));
  for (int32_t i = 11; i <= 19; i++) top(2, i, bx, arenasideglasstop, -600.0f - 350.0f * float(i - 11));
  for (int32_t i = 0; i < 10; i++) top(3, i, -cx + 2.0f * cx * float(i) / 9.0f, arenaendglasstop, bz);
  // Morphs: the glass shapes lean the end glass in by their number; the
  // gates swing out; the international rink moves every x beyond 10 out.
  for (int32_t g = 1; g <= 4; g++) {
    oriwmorph morph;
    morph.name = "glass" + std::to_string(g);
    for (int32_t p = 0; p < int32_t(b.m.points.size()); p++)
      if (b.m.points[size_t(p)].y > arenaboardtop + 1.0f && std::fabs(b.m.points[size_t(p)].z) >= bz - 1.0f) {
        morph.points.push_back(p);
        morph.deltas.push_back({0.0f, 0.0f, (b.m.points[size_t(p)].z > 0 ? -1.0f : 1.0f) * 4.0f * float(g)});
      }
    b.m.morphs.push_back(morph);
  }
  if (main)
    for (int32_t d = 6; d <= 7; d++) {
      oriwmorph morph;
      morph.name = "door" + std::to_string(d);
      const oriwpart &p = b.m.parts[size_t(partindex(b, "cdoor" + std::to_string(d)))];
      for (int32_t f = p.first; f < p.first + p.count; f++)
        for (int32_t v : b.m.faces[size_t(f)].vertices) {
          morph.points.push_back(v);
          morph.deltas.push_back({0.0f, 0.0f, 100.0f});
        }
      b.m.morphs.push_back(morph);
    }
  // The nodes' plane points stay: the load moves the node references itself.
  const size_t nodepoints = b.m.partitions.size();
  oriwmorph olympic;
  olympic.name = "olympic";
  for (int32_t p = 0; p < int32_t(b.m.points.size()); p++) {
    if (size_t(p) >= firstnodepoint && size_t(p) < firstnodepoint + nodepoints) continue;
    const float x = b.m.points[size_t(p)].x;
    if (std::fabs(x) > 10.0f) {
      olympic.points.push_back(p);
      olympic.deltas.push_back({x > 0 ? arenaolympicwiden : -arenaolympicwiden, 0.0f, 0.0f});
    }
  }
  b.m.morphs.push_back(olympic);
  return b.m;
}

oriwmodel arenatimekeepmodel() {
  builder b;
  listpart(b, "tkeep", block(b, bx + 60.0f, bx + 150.0f, -120.0f, 120.0f, "TKEP", 0xA0A0A0));
  return b.m;
}

oriwmodel arenaroofmodel(int32_t lamps) {
  builder b;
  const int32_t m = b.material("roof", 0x202028);
  listpart(b, "roof", {b.wall(-bx - 800.0f, -bz - 800.0f, bx + 800.0f, -bz - 800.0f, 5000.0f, 5200.0f, m)});
  for (int32_t i = 0; i < lamps; i++) b.tag("l" + std::to_string(i), -2000.0f + float(i % 20) * 200.0f, 5000.0f, float(i / 20) * 200.0f);
  oriwmorph norafter;
  norafter.name = "norafter";
  norafter.points = {0};
  norafter.deltas = {{0.0f, 100.0f, 0.0f}};
  b.m.morphs.push_back(norafter);
  return b.m;
}

oriwmodel arenabannermodel() {
  builder b;
  b.wall(-300.0f, 0.0f, 0.0f, 0.0f, 4000.0f, 4300.0f, b.material("FUSA", 0xFFFFFF, true));
  b.wall(0.0f, 0.0f, 300.0f, 0.0f, 4000.0f, 4300.0f, b.material("FCAN", 0xFFFFFF, true));
  return b.m;
}

oriwmodel arenalightsmodel() {
  builder b;
  listpart(b, "lights", {b.wall(-bx, 0.0f, bx, 0.0f, 3000.0f, 3100.0f, b.material("lite", 0xFFFFE0))});
  return b.m;
}

namespace {

std::vector<uint8_t> shapes(const std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>> &list, uint32_t colour,
                            const std::vector<fshshape> &more = {}) {
  std::vector<uint32_t> pal(4, 0xFF000000u);
  pal[1] = 0xFF000000u | colour;
  pal[2] = 0xFF2040C0u;
  pal[3] = 0xFFE0E0E0u;
  fshfile f;
  for (const auto &e : list) {
    fshshape s;
    s.tag = e.first;
    s.type = SHAPE_8;
    s.width = 8;
    s.height = 8;
    s.positionx = int16_t(e.second.first);
    s.positiony = int16_t(e.second.second);
    s.pixels.assign(64, 1);
    if (e.first == "SWCH") s.pixels.assign(64, 2);
    s.attached.push_back(fshpalette(CLUT_RGB, uint16_t(pal.size()), fshentries(CLUT_RGB, pal)));
    f.shapes.push_back(s);
  }
  f.shapes.insert(f.shapes.end(), more.begin(), more.end());
  return buildfsh(f);
}

}  // namespace

// The boards' pictures carry the nets' too, which take their textures from
// the boards' group.
std::vector<uint8_t> arenaboardshapes(int32_t arena) {
  return shapes({{"SWCH", {0, 0}}, {"BRDS", {8, 0}}}, 0xE0E0D0u - uint32_t(arena), arenanetshapes());
}
std::vector<uint8_t> arenalightshapes(int32_t set) { return shapes({{"GLOW", {0, 0}}}, 0xFFFF00u | uint32_t(set)); }
std::vector<uint8_t> arenaroofshapes(int32_t arena) {
  return shapes({{"FUSA", {0x10, 0x20}}, {"FCAN", {0x30, 0x40}}, {"ROOF", {0, 0}}}, 0x303040u + uint32_t(arena));
}
std::vector<uint8_t> arenatimekeepshapes() { return shapes({{"TKEP", {0, 0}}}, 0xA0A0A0u); }
std::vector<uint8_t> arenaflagshapes(int32_t team) {
  // Position words with bits above the 12-bit place, which the flag keeps.
  fshfile f;
  fshshape s;
  s.tag = "FLAG";
  s.type = SHAPE_8;
  s.width = 8;
  s.height = 8;
  s.positionx = int16_t(team);
  s.positiony = int16_t(team + 1);
  s.flagsx = 0x5;
  s.flagsy = 0xA;
  s.pixels.assign(64, 1);
  std::vector<uint32_t> pal = {0xFF000000u, 0xFFC02020u};
  s.attached.push_back(fshpalette(CLUT_RGB, 2, fshentries(CLUT_RGB, pal)));
  f.shapes.push_back(s);
  return buildfsh(f);
}

std::vector<vivfile> arenaboardsentries(int32_t count, const arenaboardsoptions &options) {
  std::vector<vivfile> e;
  e.push_back({"MBRDS.ori", buildori(arenaboardsmodel(true))});
  e.push_back({"LOBRDS.ori", buildori(arenaboardsmodel(false))});
  e.push_back({"timekeep.ori", buildori(arenatimekeepmodel())});
  e.push_back({"roof.ori", buildori(arenaroofmodel(options.lamps))});
  e.push_back({"lights.ori", buildori(arenalightsmodel())});
  e.push_back({"timekeep.fsh", arenatimekeepshapes()});
  if (options.boardsfile) e.push_back({"boards.fsh", arenaboardshapes(99)});
  char name[32];
  for (int32_t a = 0; a < count; a++) {
    std::snprintf(name, sizeof name, "BRDS_%02d.FSH", a);
    e.push_back({name, arenaboardshapes(a)});
    std::snprintf(name, sizeof name, "lite_%02d.fsh", a);
    e.push_back({name, arenalightshapes(a)});
    std::snprintf(name, sizeof name, "roof_%02d.fsh", a);
    e.push_back({name, arenaroofshapes(a)});
    std::snprintf(name, sizeof name, "bnnr_%02d.ori", a);
    e.push_back({name, buildori(arenabannermodel())});
  }
  for (int32_t t = 27; t <= 48; t++) {
    std::snprintf(name, sizeof name, "iflag_%2d.fsh", t);
    e.push_back({name, arenaflagshapes(t)});
  }
  return e;
}

void arenaicelinematerials(oriwmodel &m) {
  m.materials.push_back({"fat_red_lines", "", 0, arenaredline, 0});
  m.materials.push_back({"fat_blue_lines", "", 0, arenablueline, 0});
}

void arenaaddboards(std::vector<vivfile> &entries, int32_t count, const arenaboardsoptions &options) {
  // The ice models with the thick lines' materials the arena colours.
  for (vivfile &f : entries) {
    const int32_t path = f.name == "icex.ori" ? 0 : f.name == "16ice.ori" ? 1 : f.name == "ice.ori" ? 2 : -1;
    if (path < 0) continue;
    oriwmodel m = arenaicemodel(path);
    arenaicelinematerials(m);
    f.data = buildori(m);
  }
  for (vivfile &f : arenaboardsentries(count, options)) entries.push_back(std::move(f));
}
