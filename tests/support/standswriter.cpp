// The stands, scoreboard, blimp and Zamboni of the arena archive.
#include "standswriter.h"

#include <cmath>
#include <cstdio>

#include "madwriter.h"
#include "orimodel.h"
#include "shape.h"

namespace {

constexpr float pi = 3.14159265f;
// The bit in a material's word that marks it as having a picture; material sets it and istextured
// reads it back.
constexpr uint32_t textured = 1u << 20;

// Collects one model by appending. Points, normals, materials, faces, parts and partitions are
// referred to by index, so nothing may be removed or reordered once its index was handed out, and
// a part must be added before a node looks it up by name.
struct builder {
  oriwmodel m;
  int32_t material(const std::string &name, uint32_t colour, bool tex) {
    // A name already present is returned as it stands, whatever colour or picture the new call
    // asks for.
    for (size_t i = 0; i < m.materials.size(); i++)
      if (m.materials[i].name == name) return int32_t(i);
    // The picture's tag is the first four letters of the name, so a textured name must begin with
    // the tag of its shape.
    m.materials.push_back({name, tex ? name.substr(0, 4) : "", tex ? textured : 0u, colour, 0});
    return int32_t(m.materials.size() - 1);
  }
  bool istextured(int32_t mat) const { return (m.materials[size_t(mat)].word & textured) != 0; }
  int32_t point(const vector3 &p) {
    m.points.push_back(p);
    return int32_t(m.points.size() - 1);
  }
  // Each tag owns a new point, so tags are moved by a morph over the points just as faces are.
  void tag(const std::string &name, const vector3 &p) { m.tags.push_back({name, point(p)}); }
  int32_t normal(const vector3 &n) {
    m.normals.push_back(n);
    return int32_t(m.normals.size() - 1);
  }
  // A quad of four new points wound so that it shows from the side its
  // outward normal points to.
  int32_t quad(std::array<vector3, 4> p, const vector3 &outward, int32_t mat) {
    // The first three corners give the direction n = u x v, so they must not lie on one line.
    const vector3 u{p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
    const vector3 v{p[2].x - p[1].x, p[2].y - p[1].y, p[2].z - p[1].z};
    const vector3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    // A face shows from the side opposite to n. Corners (0,0,0), (1,0,0), (1,1,0) give n along +z;
    // with outward +z the product is 1, and swapping the second and fourth corners turns the
    // winding round while the first stays in place.
    if (n.x * outward.x + n.y * outward.y + n.z * outward.z > 0.0f) std::swap(p[1], p[3]);
    const int32_t first = int32_t(m.points.size());
    for (const vector3 &q : p) m.points.push_back(q);
    oriwface f;
    f.vertices = {first, first + 1, first + 2, first + 3};
    f.material = mat;
    f.kind = istextured(mat) ? 12 : 10;
    if (istextured(mat)) f.flags = 1u << 7;
    m.faces.push_back(f);
    return int32_t(m.faces.size() - 1);
  }
  // Faces are listed by index, and one face may stand in several parts, as the section faces do in
  // flashy and spotty.
  void part(const std::string &name, const std::vector<int32_t> &faces) { m.parts.push_back({name, 0, 0, 0, faces, 0}); }
  int32_t partindex(const std::string &name) const {
    for (size_t i = 0; i < m.parts.size(); i++)
      if (m.parts[i].name == name) return int32_t(i);
    // The same -1 that a node uses for no child, so a misspelt part name leaves an empty slot with
    // no error.
    return -1;
  }
  // A partition node on a plane far below everything, facing up.
  void node(const std::string &name, std::array<int16_t, 3> children, uint32_t partbits) {
    // Of the three children the first two are part indices where partbits says so; the third is
    // the index of the next node, or -1 at the end of the chain.
    oriwpartition p;
    p.name = name;
    p.flags = partbits;
    p.point = int16_t(point({0.0f, -10000.0f, 0.0f}));
    p.normal = int16_t(normal({0.0f, 1.0f, 0.0f}));
    p.children = children;
    m.partitions.push_back(p);
  }
};

vector3 onellipse(float ax, float az, float degrees, float y) {
  const float a = degrees * pi / 180.0f;
  return {ax * std::cos(a), y, az * std::sin(a)};
}

// A stand face between two angles of a ring: its near edge low at the inner
// ellipse, its far edge high at the outer one, facing the rink.
int32_t standface(builder &b, float ax, float az, float a0, float a1, float y0, float y1, int32_t mat) {
  const vector3 p0 = onellipse(ax * 0.92f, az * 0.95f, a0, y0), p1 = onellipse(ax * 0.92f, az * 0.95f, a1, y0);
  const vector3 p2 = onellipse(ax * 1.04f, az * 1.03f, a1, y1), p3 = onellipse(ax * 1.04f, az * 1.03f, a0, y1);
  // The facing is taken at the middle angle, inwards and partly up, so quad gives the same visible
  // side whichever of the two angles is the larger.
  const float mid = 0.5f * (a0 + a1) * pi / 180.0f;
  return b.quad({p0, p1, p2, p3}, {-std::cos(mid), 0.6f, -std::sin(mid)}, mat);
}

// The lower ring: section d centred at 210 - 20 d degrees (the bench side
// first, the +z end at section 6, the box side at 9..12, the -z end at 15).
float lowerangle(int32_t d) { return 210.0f - 20.0f * float(d); }
// Twenty-two sections of about 16.4 degrees: section 0 is at 210 and section 11 opposite it at 30.
float upperangle(int32_t d) { return 210.0f - (360.0f / 22.0f) * float(d); }

// Only the value 1 is told apart here: those sections get two inner tags, the others one.
const int32_t lowerlayout[18] = {0, 0, 0, 0, 1, 1, 2, 1, 1, 0, 0, 0, 0, 1, 1, 2, 1, 1};
const char *const lowerdividers[18] = {"div0",     "midswest", "midwest",  "midnwest", "div4",  "nwcorner",
                                       "nw",       "ne",       "necorner", "div9",     "midneast", "mideast",
                                       "midseast", "div13",    "secorner", "se",       "sw",    "swcorner"};

// Colours of the crowd pictures: a palette of eight shirt colours on grey seats.
std::vector<uint32_t> crowdpalette() {
  // The order counts, since the pictures name colours by index: 0 for seats, 1 to 7 for shirts, 9
  // and 11 for lit parts, 10 for the dark ground.
  return {0xFF404048u, 0xFFC03030u, 0xFF3050C0u, 0xFFE0C040u, 0xFFF0F0F0u, 0xFF30A040u, 0xFF202020u, 0xFFD08060u,
          0xFF808088u, 0xFFFFFFFFu, 0xFF101010u, 0xFFFFE060u};
}

// x and y are the sheet's cursor, shared by the shapes of one file: the caller starts them at 0
// and passes the same two variables each time.
fshshape shape8(const std::string &tag, int32_t width, int32_t height, int32_t &x, int32_t &y,
                const std::vector<uint8_t> &pixels, const std::vector<uint32_t> &pal) {
  fshshape s;
  s.tag = tag;
  s.type = SHAPE_8;
  s.width = uint16_t(width);
  s.height = uint16_t(height);
  // Shapes laid out on the sheet in rows of 256 texels.
  if (x + width > 256) {
    // A shape that ends at exactly 256 still fits; with x at 240 and a width of 32 it moves to the
    // next row. Rows are 64 apart whatever their shapes' height, so a shape taller than 64 would
    // overlap the next row.
    x = 0;
    y += 64;
  }
  s.positionx = int16_t(x);
  s.positiony = int16_t(y);
  x += width;
  s.pixels = pixels;
  s.attached.push_back(fshpalette(CLUT_RGB, uint16_t(pal.size()), fshentries(CLUT_RGB, pal)));
  return s;
}

template <typename F>
std::vector<uint8_t> pixels(int32_t width, int32_t height, F f) {
  std::vector<uint8_t> p(size_t(width * height));
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++) p[size_t(y * width + x)] = f(x, y);
  return p;
}

// Seven-segment digits in a 4 x 6 cell: index 9 lit, 10 dark.
std::vector<uint8_t> digitpixels(int32_t digit, uint8_t lit) {
  static const uint8_t segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  // A digit outside 0 to 9 lights nothing, which gives the blank cell made with -1.
  const uint8_t s = digit >= 0 && digit <= 9 ? segments[digit] : 0;
  return pixels(standsdigitwidth, standsdigitheight, [&](int32_t x, int32_t y) {
    // The middle bar is two rows thick and leaves out columns 0 and 3, which belong to the side
    // bars; these change from upper to lower half between rows 2 and 3.
    const bool top = y == 0, mid = y == 2 || y == 3, bottom = y == 5;
    const bool left = x == 0, right = x == 3;
    bool on = false;
    if (top && (s & 0x01)) on = true;
    if (mid && (s & 0x40) && !left && !right) on = true;
    if (bottom && (s & 0x08)) on = true;
    if (right && y <= 2 && (s & 0x02)) on = true;
    if (right && y >= 3 && (s & 0x04)) on = true;
    if (left && y >= 3 && (s & 0x10)) on = true;
    if (left && y <= 2 && (s & 0x20)) on = true;
    return uint8_t(on ? lit : 10);
  });
}

std::vector<uint8_t> crowdpixels(int32_t width, int32_t height, uint32_t seed) {
  return pixels(width, height, [&](int32_t x, int32_t y) {
    // Halving x and y gives blocks of 2 x 2 texels; the unsigned products wrap, which is defined,
    // so a seed gives the same crowd on every run.
    const uint32_t h = (uint32_t(x / 2) * 73856093u) ^ (uint32_t(y / 2) * 19349663u) ^ (seed * 83492791u);
    // Rows 0 and 1 hold people in colours 1 to 7, rows 2 and 3 are empty seats, and so on down.
    return uint8_t((y / 2) % 2 == 0 ? 1 + h % 7 : 0);
  });
}

void logos(std::vector<fshshape> &shapes, int32_t &x, int32_t &y, const std::vector<uint32_t> &pal) {
  char tag[8];
  for (int32_t t = 0; t <= 50; t++) {
    std::snprintf(tag, sizeof tag, "TM%02d", t);
    // Diagonal stripes whose colour repeats every 7 teams and whose phase every 3, so teams 0 and
    // 7 differ while teams 0 and 21 look alike.
    shapes.push_back(shape8(tag, 8, 8, x, y, pixels(8, 8, [t](int32_t px, int32_t py) {
                                return uint8_t((px + py + t) % 3 == 0 ? 1 + t % 7 : 9);
                              }), pal));
  }
}

fshblock spots(const std::vector<std::pair<int32_t, int32_t>> &pairs) { return fshhotspots(pairs); }

}  // namespace

std::vector<vector3> standszambonipath(int32_t faces) {
  const std::vector<vector3> loop = {{-300.0f, 0.0f, 4200.0f}, {-300.0f, 0.0f, 3000.0f}, {1500.0f, 0.0f, 3000.0f},
                                     {1500.0f, 0.0f, -3000.0f}, {-1500.0f, 0.0f, -3000.0f}, {-1500.0f, 0.0f, 3000.0f}};
  std::vector<vector3> p;
  // The first two points lead in from the end; from index 2 the four corners repeat: k = 6 gives
  // 2, k = 9 gives 5, k = 10 gives 2 again. A path of n faces has n + 1 points.
  for (int32_t k = 0; k <= faces; k++) p.push_back(loop[size_t(k < 6 ? k : 2 + (k - 2) % 4)]);
  return p;
}

oriwmodel standslowermodel() {
  builder b;
  const int32_t crwd = b.material("CRWD", 0x808080, true), wdge = b.material("Wdge", 0x808080, true);
  const int32_t seat = b.material("seat", 0x505058, false);
  const float ax = standslowerx, az = standslowerz;
  std::vector<int32_t> all, flashy, spotty;
  for (int32_t d = 0; d < 18; d++) {
    const float a = lowerangle(d);
    const int32_t f0 = standface(b, ax, az, a + 10.0f, a - 10.0f, 120.0f, 700.0f, d % 3 == 2 ? wdge : crwd);
    b.part("sec" + std::to_string(d), {f0});
    flashy.push_back(f0);
    if (d % 2 == 0) spotty.push_back(f0);
    all.push_back(f0);
  }
  for (int32_t d = 0; d < 18; d++) {
    const float a = lowerangle(d);
    b.part("box" + std::to_string(d), {standface(b, ax * 1.06f, az * 1.05f, a + 10.0f, a - 10.0f, 720.0f, 800.0f, seat)});
  }
  b.part("boxes", {standface(b, ax * 1.1f, az * 1.1f, 0.0f, -359.0f, 800.0f, 820.0f, seat)});
  b.part("boxdetail", {standface(b, ax * 1.1f, az * 1.1f, 0.0f, -359.0f, 820.0f, 840.0f, seat)});
  b.part("overhang", {standface(b, ax * 1.12f, az * 1.12f, 0.0f, -359.0f, 900.0f, 1000.0f, seat)});
  b.part("ringwall", {standface(b, ax * 0.9f, az * 0.93f, 0.0f, -359.0f, 100.0f, 120.0f, seat)});
  b.part("apron", {b.quad({vector3{-ax, 1.0f, -az}, vector3{ax, 1.0f, -az}, vector3{ax, 1.0f, -az + 200.0f},
                           vector3{-ax, 1.0f, -az + 200.0f}},
                          {0, 1, 0}, seat)});
  for (const char *exit : {"splexit", "nplexit", "zamexit"})
    b.part(exit, {standface(b, ax, az, 0.0f, -5.0f, 0.0f, 100.0f, seat)});
  b.part("flashy", flashy);
  b.part("spotty", spotty);
  // Tags: the sections' centres, the ring points, the lamps, the exits.
  for (int32_t d = 0; d < 18; d++) {
    const float a = lowerangle(d);
    b.tag("c" + std::to_string(d), onellipse(ax, az, a, 0.0f));
    // The ring point is at the edge shared with the section before: for section 1, centred at 190,
    // it is at 200.
    b.tag("r" + std::to_string(d), onellipse(ax, az, a + 10.0f, 0.0f));
    if (lowerlayout[d] == 1) {
      b.tag("r" + std::to_string(d) + "a", onellipse(ax, az, a + 3.5f, 0.0f));
      b.tag("r" + std::to_string(d) + "b", onellipse(ax, az, a - 3.5f, 0.0f));
    } else {
      b.tag("r" + std::to_string(d) + "a", onellipse(ax, az, a, 0.0f));
    }
  }
  for (int32_t l = 0; l < 3; l++) b.tag("l" + std::to_string(l), onellipse(ax * 1.1f, az * 1.1f, 180.0f - 90.0f * float(l), 880.0f));
  b.tag("splexit", {-ax, 0.0f, -600.0f});
  b.tag("nplexit", {-ax, 0.0f, 600.0f});
  b.tag("zamexit", {0.0f, 0.0f, az});
  // The tree: "ring" (its front the ring wall), "overhang" (front the boxes'
  // detail, content the overhang), then for every section its own node, its
  // divider and its connector node.
  const auto part = [&](const char *name) { return int16_t(b.partindex(name)); };
  // The nodes form one chain, each naming the next by index, so they must be added in just this
  // order: ring 0, overhang 1, then three to a section.
  b.node("ring", {part("ringwall"), -1, 1}, pn_apart);
  b.node("overhang", {part("boxdetail"), part("overhang"), 2}, pn_apart | pn_bpart);
  for (int32_t d = 0; d < 18; d++) {
    // Section d starts at node 2 + 3d: section 0 takes nodes 2 to 4 and section 17 nodes 53 to 55,
    // the last of which ends the chain.
    const int16_t base = int16_t(2 + 3 * d);
    b.node("s" + std::to_string(d), {-1, part(("sec" + std::to_string(d)).c_str()), int16_t(base + 1)}, pn_bpart);
    b.node(lowerdividers[d], {-1, -1, int16_t(base + 2)}, 0);
    b.node("b" + std::to_string(d), {-1, part(("box" + std::to_string(d)).c_str()), int16_t(d < 17 ? base + 3 : -1)},
           pn_bpart);
  }
  // The international rink: the side sections move out.
  oriwmorph olympic;
  olympic.name = "olympic";
  // Runs after the tags and nodes are in, as it walks the points made so far. A point at x 1500
  // gets a delta of +360, one at -1500 of -360; points near the middle line stay, and so do the
  // node planes' points at y -10000.
  for (int32_t p = 0; p < int32_t(b.m.points.size()); p++)
    if (std::fabs(b.m.points[size_t(p)].x) > 10.0f && b.m.points[size_t(p)].y > -5000.0f) {
      olympic.points.push_back(p);
      olympic.deltas.push_back({b.m.points[size_t(p)].x > 0 ? 360.0f : -360.0f, 0.0f, 0.0f});
    }
  b.m.morphs.push_back(olympic);
  return b.m;
}

oriwmodel standsuppermodel() {
  builder b;
  const int32_t uprc = b.material("uprc", 0x808080, true), flat = b.material("uflt", 0x605060, false);
  const float ax = standsupperx, az = standsupperz;
  std::vector<int32_t> flashy, spotty;
  const float half = 180.0f / 22.0f;
  for (int32_t d = 0; d < 22; d++) {
    const float a = upperangle(d);
    const int32_t f0 = standface(b, ax, az, a + half, a - half, 900.0f, 1700.0f, uprc);
    // The back strip belongs to the section but not to flashy or spotty, which list the textured
    // face only.
    const int32_t f1 = standface(b, ax * 1.05f, az * 1.04f, a + half, a - half, 1700.0f, 1800.0f, flat);
    b.part("sec" + std::to_string(d), {f0, f1});
    flashy.push_back(f0);
    if (d % 2 == 1) spotty.push_back(f0);
    b.tag("c" + std::to_string(d), onellipse(ax, az, a, 900.0f));
    b.tag("r" + std::to_string(d), onellipse(ax, az, a + half, 900.0f));
  }
  b.part("flashy", flashy);
  b.part("spotty", spotty);
  for (int32_t d = 0; d < 22; d++) {
    // Two nodes a section: 2d holds the part, 2d + 1 is the divider; node 43 ends the chain.
    const int16_t base = int16_t(2 * d);
    b.node("s" + std::to_string(d), {-1, int16_t(b.partindex("sec" + std::to_string(d))), int16_t(base + 1)}, pn_bpart);
    b.node("div" + std::to_string(d), {-1, -1, int16_t(d < 21 ? base + 2 : -1)}, 0);
  }
  return b.m;
}

oriwmodel standspiecemodel(const std::string &name) {
  builder b;
  const bool lux = name == "luxbox", stairs = name == "stairs" || name == "ustair";
  const int32_t mat = lux ? b.material("LUXB", 0x907050, true) : stairs ? b.material("strs", 0x303030, false)
                                                                         : b.material("SEAT", 0x808080, true);
  b.tag("align", {standsalignlength, 0.0f, 0.0f});
  // Each panel leans back: its foot is at z 0 and its top at -60, and it shows from above and +z.
  auto panel = [&](float x0, float x1, float y0, float y1) {
    return b.quad({vector3{x0, y0, 0.0f}, vector3{x1, y0, 0.0f}, vector3{x1, y1, -60.0f}, vector3{x0, y1, -60.0f}},
                  {0.0f, 0.5f, 1.0f}, mat);
  };
  if (name == "strght") {
    const char *parts[9] = {"nbox", "sbox", "nbench", "sbench", "n1", "n2", "s1", "s2", "back"};
    // Nine panels 30 wide at steps of 40: nbox runs from -180 to -150 and back from 140 to 170.
    for (int32_t i = 0; i < 9; i++) b.part(parts[i], {panel(-180.0f + 40.0f * float(i), -150.0f + 40.0f * float(i), 100.0f, 600.0f)});
  } else if (name == "s-end" || name == "o-end") {
    const char *parts[4] = {"zamgate", "back", "z1", "z2"};
    for (int32_t i = 0; i < 4; i++) b.part(parts[i], {panel(-160.0f + 80.0f * float(i), -100.0f + 80.0f * float(i), 100.0f, 600.0f)});
  } else {
    b.part("seats", {panel(-100.0f, 100.0f, 100.0f, lux ? 80.0f + 100.0f : 600.0f)});
  }
  // One node over the first part: the heavy pieces are made with theirs.
  b.node("piece", {-1, 0, -1}, pn_bpart);
  return b.m;
}

oriwmodel standsexitmodel(const std::string &name) {
  builder b;
  const int32_t mat = b.material(name == "hizamex" ? "ZEXT" : "PEXT", 0x505050, true);
  // A bare quad with no part or node; the material names PEXT and ZEXT match tags that
  // standscrowdshapes writes.
  b.quad({vector3{-100.0f, 0.0f, 0.0f}, vector3{100.0f, 0.0f, 0.0f}, vector3{100.0f, 200.0f, 0.0f},
          vector3{-100.0f, 200.0f, 0.0f}},
         {0.0f, 0.0f, -1.0f}, mat);
  return b.m;
}

oriwmodel standsscoremodel() {
  builder b;
  const int32_t scor = b.material("SCOR", 0xFFFFFF, true), vida = b.material("VIDA", 0xFFFFFF, true),
                vidb = b.material("VIDB", 0xFFFFFF, true), fram = b.material("fram", 0x202020, false);
  const float y0 = 2400.0f, y1 = 2800.0f, h = 300.0f;
  std::vector<int32_t> outside;
  // Four faces of the board, each showing the "SCOR" picture outward.
  outside.push_back(b.quad({vector3{-h, y0, -h}, vector3{h, y0, -h}, vector3{h, y1, -h}, vector3{-h, y1, -h}}, {0, 0, -1}, scor));
  outside.push_back(b.quad({vector3{-h, y0, h}, vector3{h, y0, h}, vector3{h, y1, h}, vector3{-h, y1, h}}, {0, 0, 1}, scor));
  // The two x sides take the plain frame material; the board picture is on the z sides only.
  outside.push_back(b.quad({vector3{-h, y0, -h}, vector3{-h, y0, h}, vector3{-h, y1, h}, vector3{-h, y1, -h}}, {-1, 0, 0}, fram));
  outside.push_back(b.quad({vector3{h, y0, -h}, vector3{h, y0, h}, vector3{h, y1, h}, vector3{h, y1, -h}}, {1, 0, 0}, fram));
  b.part("OUTSIDE", outside);
  // The video panels hang below the board, from 2240 to 2390, which leaves a gap of 10.
  const float yv0 = y0 - 160.0f, yv1 = y0 - 10.0f, w = 140.0f;
  std::vector<int32_t> inside;
  inside.push_back(b.quad({vector3{-w, yv0, -h}, vector3{w, yv0, -h}, vector3{w, yv1, -h}, vector3{-w, yv1, -h}}, {0, 0, -1}, vida));
  inside.push_back(b.quad({vector3{-w, yv0, h}, vector3{w, yv0, h}, vector3{w, yv1, h}, vector3{-w, yv1, h}}, {0, 0, 1}, vidb));
  b.part("inside", inside);
  b.tag("TARGET", {0.0f, 2600.0f, 0.0f});
  return b.m;
}

oriwmodel standsblimpmodel() {
  builder b;
  const int32_t m = b.material("BLMP", 0xC0C0C0, true);
  const float l = 300.0f, r = 80.0f;
  b.quad({vector3{-l, -r, -r}, vector3{l, -r, -r}, vector3{l, r, -r}, vector3{-l, r, -r}}, {0, 0, -1}, m);
  b.quad({vector3{-l, -r, r}, vector3{l, -r, r}, vector3{l, r, r}, vector3{-l, r, r}}, {0, 0, 1}, m);
  b.quad({vector3{-l, r, -r}, vector3{l, r, -r}, vector3{l, r, r}, vector3{-l, r, r}}, {0, 1, 0}, m);
  b.quad({vector3{-l, -r, -r}, vector3{l, -r, -r}, vector3{l, -r, r}, vector3{-l, -r, r}}, {0, -1, 0}, m);
  return b.m;
}

oriwmodel standszambonimodel() {
  builder b;
  const int32_t body = b.material("ZAMB", 0xFFFFFF, true), track = b.material("TR00", 0xFFFFFF, true);
  const int32_t shadow = b.material("shdw", 0x101010, false);
  std::vector<int32_t> stuff;
  stuff.push_back(b.quad({vector3{-60, 0, -120}, vector3{60, 0, -120}, vector3{60, 100, -120}, vector3{-60, 100, -120}}, {0, 0, -1}, body));
  stuff.push_back(b.quad({vector3{-60, 0, 120}, vector3{60, 0, 120}, vector3{60, 100, 120}, vector3{-60, 100, 120}}, {0, 0, 1}, body));
  stuff.push_back(b.quad({vector3{-60, 0, -120}, vector3{-60, 0, 120}, vector3{-60, 100, 120}, vector3{-60, 100, -120}}, {-1, 0, 0}, track));
  stuff.push_back(b.quad({vector3{60, 0, -120}, vector3{60, 0, 120}, vector3{60, 100, 120}, vector3{60, 100, -120}}, {1, 0, 0}, track));
  b.part("stuff", stuff);
  // One unit above the base and ten beyond the body on each side, so that it neither coincides
  // with y 0 nor hides under the body.
  b.part("shadow", {b.quad({vector3{-70, 1, -130}, vector3{70, 1, -130}, vector3{70, 1, 130}, vector3{-70, 1, 130}}, {0, 1, 0}, shadow)});
  return b.m;
}

oriwmodel standszambonipathmodel(int32_t faces) {
  builder b;
  const int32_t m = b.material("path", 0xFFFFFF, false);
  const std::vector<vector3> p = standszambonipath(faces);
  std::vector<int32_t> list;
  for (int32_t k = 0; k < faces; k++) {
    // Not built through quad, which might swap the second and fourth corners: here the first two
    // vertices are the step's start and end on the path, and the other two lie one unit above
    // them.
    const int32_t first = int32_t(b.m.points.size());
    b.point(p[size_t(k)]);
    b.point(p[size_t(k + 1)]);
    b.point({p[size_t(k + 1)].x, 1.0f, p[size_t(k + 1)].z});
    b.point({p[size_t(k)].x, 1.0f, p[size_t(k)].z});
    oriwface f;
    f.vertices = {first, first + 1, first + 2, first + 3};
    f.material = m;
    b.m.faces.push_back(f);
    list.push_back(int32_t(b.m.faces.size() - 1));
  }
  b.part("zambpath", list);
  return b.m;
}

std::vector<uint8_t> standscrowdshapes(int32_t set, bool timewindow) {
  const std::vector<uint32_t> pal = crowdpalette();
  std::vector<fshshape> s;
  int32_t x = 0, y = 0;
  // The seed mixes the set and the tag's first letter, so the tags of one set differ: CRWD has
  // seed 67 in set 0 and 74 in set 1.
  for (const char *tag : {"CRWD", "Wdge", "uprc", "SEAT", "LUXB", "PEXT", "ZEXT"})
    s.push_back(shape8(tag, 32, 32, x, y, crowdpixels(32, 32, uint32_t(set * 7 + tag[0])), pal));
  s.push_back(shape8("FLA1", 8, 8, x, y, pixels(8, 8, [](int32_t px, int32_t py) { return uint8_t(std::abs(px - 4) + std::abs(py - 4) < 4 ? 9 : 255); }), pal));
  s.push_back(shape8("FLA2", 8, 8, x, y, pixels(8, 8, [](int32_t px, int32_t py) { return uint8_t(std::abs(px - 4) + std::abs(py - 4) < 2 ? 11 : 255); }), pal));
  char tag[8];
  for (int32_t d = 0; d < 10; d++) {
    std::snprintf(tag, sizeof tag, "NUM%d", d);
    s.push_back(shape8(tag, standsdigitwidth, standsdigitheight, x, y, digitpixels(d, 11), pal));
    std::snprintf(tag, sizeof tag, "NMB%d", d);
    s.push_back(shape8(tag, standsdigitwidth, standsdigitheight, x, y, digitpixels(d, 9), pal));
  }
  s.push_back(shape8("NUMB", standsdigitwidth, standsdigitheight, x, y, digitpixels(-1, 11), pal));
  if (timewindow) {
    fshshape time = shape8("TIME", 48, 8, x, y, pixels(48, 8, [](int32_t, int32_t) { return uint8_t(10); }), pal);
    time.attached.push_back(spots({{2, 1}, {40, 1}}));
    s.push_back(time);
  }
  fshshape scrs = shape8("SCRS", 64, 16, x, y, pixels(64, 16, [](int32_t, int32_t) { return uint8_t(10); }), pal);
  // Attached before the shape is copied into the list, since a later change to scrs would not
  // reach the copy.
  scrs.attached.push_back(spots({{1, 1}, {50, 1}, {30, 2}, {12, 9}, {42, 9}}));
  s.push_back(scrs);
  logos(s, x, y, pal);
  fshfile f;
  f.shapes = std::move(s);
  return buildfsh(f);
}

std::vector<uint8_t> standsscoreshapes(int32_t arena) {
  std::vector<uint32_t> pal = crowdpalette();
  // Marks the file with its arena and leaves the picture alone, as no pixel here uses index 0:
  // arena 3 gives 0xFF00000C.
  pal[0] = 0xFF000000u | uint32_t(arena * 4);
  std::vector<fshshape> s;
  int32_t x = 0, y = 0;
  fshshape scor = shape8("SCOR", 128, 64, x, y, pixels(128, 64, [](int32_t, int32_t) { return uint8_t(10); }), pal);
  std::vector<std::pair<int32_t, int32_t>> at;
  // Eight to a row, 16 apart: the last, i = 29, is at (82, 50), inside the 128 x 64 picture.
  for (int32_t i = 0; i < 30; i++) at.push_back({2 + 16 * (i % 8), 2 + 16 * (i / 8)});
  scor.attached.push_back(spots(at));
  s.push_back(scor);
  for (const char *tag : {"VIDA", "VIDB"})
    s.push_back(shape8(tag, 64, 64, x, y, pixels(64, 64, [](int32_t px, int32_t py) { return uint8_t((px / 8 + py / 8) % 2 ? 2 : 6); }), pal));
  char tag[8];
  // Set 0 whole, set 1 only the digits 0..4 (the rest is set 0's), no set 2.
  for (int32_t d = 0; d < 10; d++) {
    std::snprintf(tag, sizeof tag, "NM0%d", d);
    s.push_back(shape8(tag, standsdigitwidth, standsdigitheight, x, y, digitpixels(d, 11), pal));
  }
  s.push_back(shape8("NM0B", standsdigitwidth, standsdigitheight, x, y, digitpixels(-1, 11), pal));
  s.push_back(shape8("NM0C", 2, standsdigitheight, x, y, pixels(2, standsdigitheight, [](int32_t, int32_t py) { return uint8_t(py == 1 || py == 4 ? 11 : 10); }), pal));
  for (int32_t d = 0; d < 5; d++) {
    std::snprintf(tag, sizeof tag, "NM1%d", d);
    s.push_back(shape8(tag, standsdigitwidth, standsdigitheight, x, y, digitpixels(d, 9), pal));
  }
  logos(s, x, y, pal);
  fshfile f;
  f.shapes = std::move(s);
  return buildfsh(f);
}

std::vector<uint8_t> standsblimpshapes(int32_t arena) {
  std::vector<uint32_t> pal = {0xFFE0E0E0u, 0xFF2040A0u};
  // Arenas differ in the stripe's lowest colour byte, 0xA0 upwards; from arena 96 the sum would
  // carry into the next byte.
  pal[1] += uint32_t(arena);
  int32_t x = 0, y = 0;
  fshfile f;
  f.shapes.push_back(shape8("BLMP", 32, 16, x, y, pixels(32, 16, [](int32_t, int32_t py) { return uint8_t(py > 5 && py < 10 ? 1 : 0); }), pal));
  return buildfsh(f);
}

std::vector<uint8_t> standszambonishapes(int32_t variant) {
  const std::vector<uint32_t> pal = {0xFFF0F0F0u, 0xFF2060C0u, 0xFF202020u, 0xFF606060u};
  int32_t x = 0, y = 0;
  fshfile f;
  f.shapes.push_back(shape8("ZAMB", 32, 32, x, y, pixels(32, 32, [variant](int32_t px, int32_t) { return uint8_t(px % (8 + variant) < 4 ? 1 : 0); }), pal));
  for (int32_t k = 0; k < 4; k++) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "TR%02d", k);
    // Each k moves the bands up one row, and k = 3 looks the same as k = 0.
    f.shapes.push_back(shape8(tag, 8, 8, x, y, pixels(8, 8, [k](int32_t, int32_t py) { return uint8_t((py + k) % 3 == 0 ? 2 : 3); }), pal));
  }
  return buildfsh(f);
}

std::vector<uint8_t> standsclip(int32_t seed) {
  madfile m;
  m.width = 64;
  m.height = 64;
  m.frames.push_back(madbusykey(64, 64, uint32_t(seed)));
  m.frames.push_back(madcopyall(64, 64, 1, 0, 2));
  m.frames.push_back(madcopyall(64, 64, 0, 1, -2));
  return buildmad(m);
}

std::vector<vivfile> standsentries(int32_t count, const standsoptions &options) {
  std::vector<vivfile> e;
  e.push_back({"lcrowd.ori", buildori(standslowermodel())});
  e.push_back({"ucrowd.ori", buildori(standsuppermodel())});
  for (const char *piece : {"strght", "corner", "s-end", "o-end", "ustrt", "ucrnr", "uend", "stairs", "ustair", "luxbox"})
    e.push_back({std::string(piece) + ".ori", buildori(standspiecemodel(piece))});
  for (const char *exit : {"hiplexit", "hizamex"}) e.push_back({std::string(exit) + ".ori", buildori(standsexitmodel(exit))});
  char name[32];
  for (int32_t s = 0; s < options.crowdsets; s++) {
    std::snprintf(name, sizeof name, "locrwd%02d.fsh", s);
    e.push_back({name, standscrowdshapes(s, options.timewindow)});
  }
  // Built once and copied for every arena: only the pictures and the clip differ between arenas.
  const std::vector<uint8_t> scoremodel = buildori(standsscoremodel());
  const std::vector<uint8_t> blimpmodel = buildori(standsblimpmodel());
  e.push_back({"blimp.ori", blimpmodel});
  for (int32_t a = 0; a < count; a++) {
    std::snprintf(name, sizeof name, "score_%02d.ori", a);
    e.push_back({name, scoremodel});
    std::snprintf(name, sizeof name, "score_%02d.fsh", a);
    e.push_back({name, standsscoreshapes(a)});
    std::snprintf(name, sizeof name, "blimp_%02d.fsh", a);
    e.push_back({name, standsblimpshapes(a)});
    std::snprintf(name, sizeof name, "anim_%02d.mad", a);
    e.push_back({name, standsclip(a)});
  }
  // Starts past the arena numbers, so that up to 100 arenas share no seed with the named clips.
  int32_t seed = 100;
  for (const char *clip : {"zqdodudi.mad", "zep.mad", "zeppa.mad", "clap.mad", "goal.mad", "allstar.mad"})
    e.push_back({clip, standsclip(seed++)});
  const std::vector<uint8_t> zamboni = buildori(standszambonimodel());
  e.push_back({"zamboni.ori", zamboni});
  e.push_back({"zamboni2.ori", zamboni});
  e.push_back({"zamboni.fsh", standszambonishapes(0)});
  e.push_back({"zamboni2.fsh", standszambonishapes(1)});
  e.push_back({"zamtrack.ori", buildori(standszambonipathmodel(options.pathfaces))});
  return e;
}

void arenaaddstands(std::vector<vivfile> &entries, int32_t count, const standsoptions &options) {
  for (vivfile &f : standsentries(count, options)) {
    bool replaced = false;
    // Replacement keeps the old entry's place in the list, and each entry of that name is changed,
    // as the search does not stop at the first.
    for (vivfile &old : entries)
      if (old.name == f.name) {
        old.data = f.data;
        replaced = true;
      }
    // Moved only here, after the search, so the comparison above still had the name and growing
    // the list cannot upset the loop over it.
    if (!replaced) entries.push_back(std::move(f));
  }
}
