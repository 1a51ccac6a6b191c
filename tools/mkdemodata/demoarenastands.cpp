// The demo arena's stands: a lower and an upper bowl of seats on a rounded
// rectangle around the boards, each section a sloped bank of rows in the
// crowd picture, the luxury boxes between the bowls, and the pieces the
// detailed passes place at every section.  The bowls rise gently enough,
// and start far enough behind the glass, that the broadcast's fixed
// cameras (beside the rink at 1620 high, in the corners at 2020, behind the
// ends at 780 and the low goal cameras behind the nets) stand above
// or in front of the seats and see the ice.
#include "demoarenaart.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "arenafixture.h"
#include "demoarena.h"
#include "orimodel.h"
#include "standswriter.h"
#include "shape.h"

namespace {

constexpr float pi = 3.14159265f;
constexpr uint32_t textured = 1u << 20;
constexpr float straightz = demoboardz - 624.0f, straightx = arenaboardx - 624.0f, cornerradius = 624.0f;

// A bowl: its front and back distances from the boards and their heights.
struct bowl {
  float front, back, low, high;
};
constexpr bowl lowerbowl{460.0f, 1700.0f, 130.0f, 690.0f};
constexpr bowl upperbowl{1800.0f, 3400.0f, 950.0f, 1670.0f};
// The luxury boxes' band at the back of the lower bowl, the upper bowl's
// fascia above it.
constexpr float boxestop = 880.0f, detailtop = 900.0f;

// The rounded rectangle walked from the bench side's -z end toward +z, then
// round the +z end, down the box side and round the -z end: segment k a
// side (even k) or a corner (odd k).
vector3 ringpoint(int32_t segment, float t, float s, float y) {
  const float r = cornerradius + s;
  switch (segment) {
    case 0: return {-(arenaboardx + s), y, -straightz + 2.0f * straightz * t};
    case 2: return {-straightx + 2.0f * straightx * t, y, demoboardz + s};
    case 4: return {arenaboardx + s, y, straightz - 2.0f * straightz * t};
    case 6: return {straightx - 2.0f * straightx * t, y, -(demoboardz + s)};
    default: break;
  }
  const float cx = segment == 1 || segment == 7 ? -straightx : straightx;
  const float cz = segment == 1 || segment == 3 ? straightz : -straightz;
  const float a0 = segment == 1 ? pi : segment == 3 ? 0.5f * pi : segment == 5 ? 0.0f : -0.5f * pi;
  const float a = a0 - 0.5f * pi * t;
  return {cx + r * std::cos(a), y, cz + r * std::sin(a)};
}

// A section of a ring: its segment and its span of it.
struct section {
  int32_t segment;
  float t0, t1;
  bool corner() const { return segment % 2 == 1; }
};

std::vector<section> sections(const std::array<int32_t, 8> &counts) {
  std::vector<section> out;
  for (int32_t k = 0; k < 8; k++)
    for (int32_t i = 0; i < counts[size_t(k)]; i++)
      out.push_back({k, float(i) / float(counts[size_t(k)]), float(i + 1) / float(counts[size_t(k)])});
  return out;
}

const std::vector<section> &lowersections() {
  static const std::vector<section> s = sections({4, 2, 1, 2, 4, 2, 1, 2});
  return s;
}
const std::vector<section> &uppersections() {
  static const std::vector<section> s = sections({4, 3, 1, 3, 4, 3, 1, 3});
  return s;
}

struct builder {
  oriwmodel m;
  int32_t material(const std::string &name, uint32_t colour, bool tex) {
    for (size_t i = 0; i < m.materials.size(); i++)
      if (m.materials[i].name == name) return int32_t(i);
    m.materials.push_back({name, tex ? name.substr(0, 4) : "", tex ? textured : 0u, colour, 0});
    return int32_t(m.materials.size() - 1);
  }
  bool istextured(int32_t mat) const { return (m.materials[size_t(mat)].word & textured) != 0; }
  int32_t point(const vector3 &p) {
    m.points.push_back(p);
    return int32_t(m.points.size() - 1);
  }
  void tag(const std::string &name, const vector3 &p) { m.tags.push_back({name, point(p)}); }
  // A quad a0 a1 b1 b0: a picture's u runs from a0 to a1, v from a1 to b1.
  // It shows toward the side the point toward lies on; when the winding
  // faces away, the quad is taken as a1 a0 b0 b1 (u reversed, v kept).
  int32_t quad(const vector3 &a0, const vector3 &a1, const vector3 &b1, const vector3 &b0, const vector3 &toward, int32_t mat) {
    std::array<vector3, 4> p{a0, a1, b1, b0};
    const vector3 u{p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
    const vector3 v{p[2].x - p[1].x, p[2].y - p[1].y, p[2].z - p[1].z};
    const vector3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const vector3 d{toward.x - p[0].x, toward.y - p[0].y, toward.z - p[0].z};
    if (n.x * d.x + n.y * d.y + n.z * d.z > 0.0f) p = {a1, a0, b0, b1};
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
  void part(const std::string &name, const std::vector<int32_t> &faces) { m.parts.push_back({name, 0, 0, 0, faces, 0}); }
  int32_t partindex(const std::string &name) const {
    for (size_t i = 0; i < m.parts.size(); i++)
      if (m.parts[i].name == name) return int32_t(i);
    return -1;
  }
  // A partition node on a plane far below everything, facing up.
  void node(const std::string &name, std::array<int16_t, 3> children, uint32_t partbits) {
    oriwpartition p;
    p.name = name;
    p.flags = partbits;
    p.point = int16_t(point({0.0f, -10000.0f, 0.0f}));
    m.normals.push_back({0.0f, 1.0f, 0.0f});
    p.normal = int16_t(m.normals.size() - 1);
    p.children = children;
    m.partitions.push_back(p);
  }
};

// Columns a section's faces are cut into: corners follow their arc.
int32_t columns(const section &s) { return s.corner() ? 3 : 1; }

// The sloped banks of a section of a bowl, in world places.
std::vector<int32_t> bank(builder &b, const section &s, const bowl &w, int32_t mat) {
  std::vector<int32_t> faces;
  const int32_t n = columns(s);
  const vector3 rink{0.0f, 0.0f, 0.0f};
  for (int32_t c = 0; c < n; c++) {
    const float t0 = s.t0 + (s.t1 - s.t0) * float(c) / float(n), t1 = s.t0 + (s.t1 - s.t0) * float(c + 1) / float(n);
    faces.push_back(b.quad(ringpoint(s.segment, t0, w.front, w.low), ringpoint(s.segment, t1, w.front, w.low),
                           ringpoint(s.segment, t1, w.back, w.high), ringpoint(s.segment, t0, w.back, w.high),
                           vector3{0.0f, 20000.0f, 0.0f}, mat));
  }
  (void)rink;
  return faces;
}

// An upright band of a section at distance s from the boards, facing the rink.
std::vector<int32_t> band(builder &b, const section &s, float distance, float y0, float y1, int32_t mat) {
  std::vector<int32_t> faces;
  const int32_t n = columns(s);
  for (int32_t c = 0; c < n; c++) {
    const float t0 = s.t0 + (s.t1 - s.t0) * float(c) / float(n), t1 = s.t0 + (s.t1 - s.t0) * float(c + 1) / float(n);
    faces.push_back(b.quad(ringpoint(s.segment, t0, distance, y0), ringpoint(s.segment, t1, distance, y0),
                           ringpoint(s.segment, t1, distance, y1), ringpoint(s.segment, t0, distance, y1),
                           vector3{0.0f, 0.5f * (y0 + y1), 0.0f}, mat));
  }
  return faces;
}

// A flat ring of a section between two distances at height y, facing down
// (an underside) or up.
std::vector<int32_t> floorband(builder &b, const section &s, float near, float far, float y, bool up, int32_t mat) {
  std::vector<int32_t> faces;
  const int32_t n = columns(s);
  for (int32_t c = 0; c < n; c++) {
    const float t0 = s.t0 + (s.t1 - s.t0) * float(c) / float(n), t1 = s.t0 + (s.t1 - s.t0) * float(c + 1) / float(n);
    faces.push_back(b.quad(ringpoint(s.segment, t0, near, y), ringpoint(s.segment, t1, near, y), ringpoint(s.segment, t1, far, y),
                           ringpoint(s.segment, t0, far, y), vector3{0.0f, up ? 20000.0f : -20000.0f, 0.0f}, mat));
  }
  return faces;
}

vector3 sectionmiddle(const section &s, float distance) { return ringpoint(s.segment, 0.5f * (s.t0 + s.t1), distance, 0.0f); }
vector3 sectionstart(const section &s, float distance) { return ringpoint(s.segment, s.t0, distance, 0.0f); }

const char *const lowerdividers[18] = {"div0",     "midswest", "midwest",  "midnwest", "div4",  "nwcorner",
                                       "nw",       "ne",       "necorner", "div9",     "midneast", "mideast",
                                       "midseast", "div13",    "secorner", "se",       "sw",    "swcorner"};

void olympicmorph(builder &b) {
  oriwmorph olympic;
  olympic.name = "olympic";
  for (int32_t p = 0; p < int32_t(b.m.points.size()); p++)
    if (std::fabs(b.m.points[size_t(p)].x) > 10.0f && b.m.points[size_t(p)].y > -5000.0f) {
      olympic.points.push_back(p);
      olympic.deltas.push_back({b.m.points[size_t(p)].x > 0 ? arenaolympicwiden : -arenaolympicwiden, 0.0f, 0.0f});
    }
  b.m.morphs.push_back(olympic);
}

}  // namespace

oriwmodel demolowerstands() {
  builder b;
  const int32_t crwd = b.material("CRWD", 0x808080, true), wdge = b.material("Wdge", 0x808080, true);
  const int32_t wall = b.material("seat", 0x262A34, false), luxb = b.material("LUXB", 0x404850, true);
  const int32_t trim = b.material("trim", 0xB8B8C0, false), floor = b.material("floor", 0x30343C, false);
  const int32_t tunnel = b.material("PEXT", 0x181818, true);
  const int32_t kick = b.material("rkick", 0xE8C018, false), board = b.material("rboard", 0xF0F0EC, false),
                cap = b.material("rcap", 0x1838A0, false);
  constexpr float boardbehind = 3.0f, ringpanellength = 520.0f;
  int32_t ringsponsor = 0;
  const std::vector<section> &ss = lowersections();
  std::vector<int32_t> flashy, spotty, ring, boxes, detail, overhang, apron;
  for (size_t d = 0; d < ss.size(); d++) {
    const section &s = ss[d];
    const std::vector<int32_t> f = bank(b, s, lowerbowl, s.segment % 4 == 2 ? wdge : crwd);
    b.part("sec" + std::to_string(d), f);
    for (int32_t k : f) {
      flashy.push_back(k);
      if (d % 2 == 0) spotty.push_back(k);
    }
  }
  for (size_t d = 0; d < ss.size(); d++)
    b.part("box" + std::to_string(d), band(b, ss[d], lowerbowl.back, lowerbowl.high, boxestop, luxb));
  for (const section &s : ss) {
    for (int32_t k : band(b, s, lowerbowl.back, lowerbowl.high, boxestop, luxb)) boxes.push_back(k);
    for (int32_t k : band(b, s, lowerbowl.back, boxestop, detailtop, trim)) detail.push_back(k);
    for (int32_t k : band(b, s, upperbowl.front, detailtop, upperbowl.low, wall)) overhang.push_back(k);
    for (int32_t k : floorband(b, s, lowerbowl.back, upperbowl.front, detailtop, false, wall)) overhang.push_back(k);
    for (int32_t k : band(b, s, lowerbowl.front, 0.0f, lowerbowl.low, wall)) ring.push_back(k);
    // The boards' face just behind the boards: the software paths draw the
    // boards' glass, cap and back walls but not their faces toward the rink,
    // so the ring wall carries a plain kick-plate, board and cap there (on
    // the 3D path the boards' own faces lie in front of it).
    for (int32_t k : band(b, s, boardbehind, 0.0f, 18.0f, kick)) ring.push_back(k);
    if (s.corner()) {
      for (int32_t k : band(b, s, boardbehind, 18.0f, arenaboardtop - 7.0f, board)) ring.push_back(k);
    } else {
      // The straights carry the sponsors' panels, as the boards do.
      const vector3 a = ringpoint(s.segment, s.t0, boardbehind, 0.0f), e = ringpoint(s.segment, s.t1, boardbehind, 0.0f);
      const float length = std::hypot(e.x - a.x, e.z - a.z);
      const int32_t panels = std::max(1, int32_t(std::lround(length / ringpanellength)));
      for (int32_t i = 0; i < panels; i++) {
        const section piece{s.segment, s.t0 + (s.t1 - s.t0) * float(i) / float(panels),
                            s.t0 + (s.t1 - s.t0) * float(i + 1) / float(panels)};
        char name[8];
        std::snprintf(name, sizeof name, "RA%02d", ringsponsor++ % demoringpanels);
        for (int32_t k : band(b, piece, boardbehind, 18.0f, arenaboardtop - 7.0f, b.material(name, 0xFFFFFF, true)))
          ring.push_back(k);
      }
    }
    for (int32_t k : band(b, s, boardbehind, arenaboardtop - 7.0f, arenaboardtop, cap)) ring.push_back(k);
    for (int32_t k : floorband(b, s, -20.0f, lowerbowl.front, -2.0f, true, floor)) apron.push_back(k);
  }
  b.part("boxes", boxes);
  b.part("boxdetail", detail);
  b.part("overhang", overhang);
  b.part("ringwall", ring);
  b.part("apron", apron);
  // The players' tunnels on the bench side and the resurfacer's gate at the
  // +z end: dark openings in the front wall.
  const float fx = arenaboardx + lowerbowl.front, fz = demoboardz + lowerbowl.front;
  const vector3 rink{0.0f, 60.0f, 0.0f};
  b.part("splexit", {b.quad({-fx + 1.0f, 0.0f, -680.0f}, {-fx + 1.0f, 0.0f, -520.0f}, {-fx + 1.0f, 120.0f, -520.0f},
                            {-fx + 1.0f, 120.0f, -680.0f}, rink, tunnel)});
  b.part("nplexit", {b.quad({-fx + 1.0f, 0.0f, 520.0f}, {-fx + 1.0f, 0.0f, 680.0f}, {-fx + 1.0f, 120.0f, 680.0f},
                            {-fx + 1.0f, 120.0f, 520.0f}, rink, tunnel)});
  b.part("zamexit", {b.quad({-200.0f, 0.0f, fz - 1.0f}, {200.0f, 0.0f, fz - 1.0f}, {200.0f, 125.0f, fz - 1.0f},
                            {-200.0f, 125.0f, fz - 1.0f}, rink, tunnel)});
  b.part("flashy", flashy);
  b.part("spotty", spotty);
  // Tags: every section's middle and its first end on the bowl's back
  // edge (the pieces stand there and turn toward the first end), the
  // corners' thirds for the boxes between them, the lamps, the exits.
  for (size_t d = 0; d < ss.size(); d++) {
    const section &s = ss[d];
    b.tag("c" + std::to_string(d), sectionmiddle(s, lowerbowl.back));
    b.tag("r" + std::to_string(d), sectionstart(s, lowerbowl.back));
    if (s.corner()) {
      b.tag("r" + std::to_string(d) + "a", ringpoint(s.segment, s.t0 + (s.t1 - s.t0) / 3.0f, lowerbowl.back, 0.0f));
      b.tag("r" + std::to_string(d) + "b", ringpoint(s.segment, s.t0 + 2.0f * (s.t1 - s.t0) / 3.0f, lowerbowl.back, 0.0f));
    } else {
      b.tag("r" + std::to_string(d) + "a", sectionmiddle(s, lowerbowl.back));
    }
  }
  for (int32_t l = 0; l < 3; l++) {
    const vector3 p = ringpoint(2 * l, 0.5f, 0.5f * (lowerbowl.back + upperbowl.front), detailtop - 20.0f);
    b.tag("l" + std::to_string(l), p);
  }
  b.tag("splexit", {-fx, 0.0f, -600.0f});
  b.tag("nplexit", {-fx, 0.0f, 600.0f});
  b.tag("zamexit", {0.0f, 0.0f, fz});
  const auto part = [&](const char *name) { return int16_t(b.partindex(name)); };
  b.node("ring", {part("ringwall"), -1, 1}, pn_apart);
  b.node("overhang", {part("boxdetail"), part("overhang"), 2}, pn_apart | pn_bpart);
  for (int32_t d = 0; d < 18; d++) {
    const int16_t base = int16_t(2 + 3 * d);
    b.node("s" + std::to_string(d), {-1, part(("sec" + std::to_string(d)).c_str()), int16_t(base + 1)}, pn_bpart);
    b.node(lowerdividers[d], {-1, -1, int16_t(base + 2)}, 0);
    b.node("b" + std::to_string(d), {-1, part(("box" + std::to_string(d)).c_str()), int16_t(d < 17 ? base + 3 : -1)},
           pn_bpart);
  }
  olympicmorph(b);
  return b.m;
}

oriwmodel demoupperstands() {
  builder b;
  const int32_t uprc = b.material("uprc", 0x808080, true), wall = b.material("uflt", 0x262A34, false);
  const std::vector<section> &ss = uppersections();
  std::vector<int32_t> flashy, spotty;
  for (size_t d = 0; d < ss.size(); d++) {
    const section &s = ss[d];
    std::vector<int32_t> f = bank(b, s, upperbowl, uprc);
    for (int32_t k : f) {
      flashy.push_back(k);
      if (d % 2 == 1) spotty.push_back(k);
    }
    for (int32_t k : floorband(b, s, upperbowl.back, upperbowl.back + 200.0f, upperbowl.high, true, wall)) f.push_back(k);
    b.part("sec" + std::to_string(d), f);
    b.tag("c" + std::to_string(d), sectionmiddle(s, upperbowl.back));
    b.tag("r" + std::to_string(d), sectionstart(s, upperbowl.back));
  }
  b.part("flashy", flashy);
  b.part("spotty", spotty);
  for (int32_t d = 0; d < 22; d++) {
    const int16_t base = int16_t(2 * d);
    b.node("s" + std::to_string(d), {-1, int16_t(b.partindex("sec" + std::to_string(d))), int16_t(base + 1)}, pn_bpart);
    b.node("div" + std::to_string(d), {-1, -1, int16_t(d < 21 ? base + 2 : -1)}, 0);
  }
  olympicmorph(b);
  return b.m;
}

// ---- the pieces ------------------------------------------------------------------

namespace {

// A piece stands at its section's middle on the bowl's back edge, its x
// toward the section's first end, its z toward the rink.  A straight or an
// end section is a bank width wide; a corner one spans its angle of the
// arc whose centre lies depth + the corner's radius in front of it.
std::vector<int32_t> piecebank(builder &b, float width, float spanangle, const bowl &w, int32_t mat, float lift = 0.0f,
                               float strip = 0.0f) {
  std::vector<int32_t> faces;
  const float depth = w.back - w.front, rb = cornerradius + w.back, rf = cornerradius + w.front;
  const vector3 up{0.0f, 20000.0f, 0.0f};
  auto at = [&](float f, bool front) -> vector3 {
    if (spanangle <= 0.0f) return {f * 0.5f * width, front ? w.low + lift : w.high + lift, front ? depth : 0.0f};
    const float phi = f * 0.5f * spanangle, r = front ? rf : rb;
    return {r * std::sin(phi), front ? w.low + lift : w.high + lift, rb - r * std::cos(phi)};
  };
  if (strip > 0.0f) {
    // The aisle: a narrow strip up the middle.
    const vector3 f0{-strip, w.low + lift, depth}, f1{strip, w.low + lift, depth}, b1{strip, w.high + lift, 0.0f},
        b0{-strip, w.high + lift, 0.0f};
    faces.push_back(b.quad(f0, f1, b1, b0, up, mat));
    return faces;
  }
  const int32_t n = spanangle > 0.0f ? 3 : 1;
  for (int32_t c = 0; c < n; c++) {
    const float f0 = -1.0f + 2.0f * float(c) / float(n), f1 = -1.0f + 2.0f * float(c + 1) / float(n);
    faces.push_back(b.quad(at(f0, true), at(f1, true), at(f1, false), at(f0, false), up, mat));
  }
  return faces;
}

constexpr float lowerstraightwidth = 2.0f * straightz / 4.0f, upperstraightwidth = 2.0f * straightz / 4.0f;
constexpr float endwidth = 2.0f * straightx;

}  // namespace

oriwmodel demostandspiece(const std::string &name) {
  builder b;
  const bool lux = name == "luxbox", stairs = name == "stairs" || name == "ustair";
  const bool upper = name[0] == 'u';
  const bowl &w = upper ? upperbowl : lowerbowl;
  const int32_t mat = lux ? b.material("LUXB", 0x404850, true) : stairs ? b.material("strs", 0x3A3E48, false)
                                                                         : b.material("SEAT", 0x808080, true);
  b.tag("align", {standsalignlength, 0.0f, 0.0f});
  const float straight = upper ? upperstraightwidth : lowerstraightwidth;
  if (name == "strght") {
    // Each part the passes draw alone holds the whole bank; the tunnel's
    // walls are small.
    const char *parts[9] = {"nbox", "sbox", "nbench", "sbench", "n1", "n2", "s1", "s2", "back"};
    const int32_t dark = b.material("tunl", 0x181818, false);
    for (int32_t i = 0; i < 9; i++) {
      if (parts[i][0] == 'n' && parts[i][1] >= '0' && parts[i][1] <= '9') {
        const float x = parts[i][1] == '1' ? -80.0f : 80.0f;
        b.part(parts[i], {b.quad({x, 0.0f, w.back - w.front}, {x, 0.0f, w.back - w.front - 120.0f},
                                 {x, w.low, w.back - w.front - 120.0f}, {x, w.low, w.back - w.front}, {0.0f, 60.0f, w.back - w.front - 60.0f},
                                 dark)});
      } else if (parts[i][0] == 's' && parts[i][1] >= '0' && parts[i][1] <= '9') {
        const float x = parts[i][1] == '1' ? -80.0f : 80.0f;
        b.part(parts[i], {b.quad({x, 0.0f, w.back - w.front}, {x, 0.0f, w.back - w.front - 120.0f},
                                 {x, w.low, w.back - w.front - 120.0f}, {x, w.low, w.back - w.front}, {0.0f, 60.0f, w.back - w.front - 60.0f},
                                 dark)});
      } else {
        b.part(parts[i], piecebank(b, straight, 0.0f, w, mat));
      }
    }
  } else if (name == "s-end" || name == "o-end") {
    const char *parts[4] = {"zamgate", "back", "z1", "z2"};
    const int32_t dark = b.material("tunl", 0x181818, false);
    for (int32_t i = 0; i < 4; i++) {
      if (parts[i][0] == 'z' && parts[i][1] != 'a') {
        const float x = parts[i][1] == '1' ? -200.0f : 200.0f;
        b.part(parts[i], {b.quad({x, 0.0f, w.back - w.front}, {x, 0.0f, w.back - w.front - 150.0f},
                                 {x, w.low, w.back - w.front - 150.0f}, {x, w.low, w.back - w.front}, {0.0f, 60.0f, w.back - w.front - 60.0f},
                                 dark)});
      } else {
        b.part(parts[i], piecebank(b, endwidth, 0.0f, w, mat));
      }
    }
  } else if (name == "corner" || name == "ucrnr") {
    b.part("seats", piecebank(b, 0.0f, name == "corner" ? 0.25f * pi : pi / 6.0f, w, mat));
  } else if (name == "ustrt") {
    b.part("seats", piecebank(b, straight, 0.0f, w, mat));
  } else if (name == "uend") {
    b.part("seats", piecebank(b, endwidth, 0.0f, w, mat));
  } else if (stairs) {
    b.part("seats", piecebank(b, 0.0f, 0.0f, w, mat, 4.0f, 32.0f));
  } else {
    // The luxury boxes: a band of windows along the bowl's back edge, from
    // its first point (x 0) to the next (x along the align tag).
    b.part("seats", {b.quad({0.0f, lowerbowl.high, 0.0f}, {standsalignlength, lowerbowl.high, 0.0f},
                            {standsalignlength, boxestop, 0.0f}, {0.0f, boxestop, 0.0f}, {50.0f, 700.0f, 100.0f}, mat)});
  }
  b.node("piece", {-1, 0, -1}, pn_bpart);
  return b.m;
}

// ---- the crowd's pictures --------------------------------------------------------

namespace {

// The palette: 0 the seats, 1..7 shirts, 8 grey, 9 white, 10 black, 11
// yellow (the lit digits and flashes use 9, 10 and 11), 12..15 skin, 16 the
// seats' shadow, 17 the boxes' glass, 18 their light.
std::vector<uint32_t> crowdpalette(int32_t set) {
  std::vector<uint32_t> pal = {0x2C3A5C, 0, 0, 0, 0, 0, 0, 0, 0x808088, 0xFFFFFF, 0x101010, 0xFFE060,
                               0xF0C8A8, 0xD8A880, 0xA87850, 0x6A4A32, 0x1C2438, 0x203040, 0xF0E0A0};
  for (int32_t i = 0; i < 7; i++) {
    const clubcolours k = democlubcolours(set * 5 + i % 4);
    pal[size_t(1 + i)] = (i < 4 ? k.first : i == 4 ? 0xE8E8E8u : i == 5 ? 0x303038u : k.second) & 0xFFFFFF;
  }
  // 19 on: every club's two colours, for the clubs' small logos.
  for (int32_t t = 0; t <= 50; t++) {
    const clubcolours k = democlubcolours(t);
    pal.push_back(k.first & 0xFFFFFF);
    pal.push_back(k.second & 0xFFFFFF);
  }
  return pal;
}

uint32_t hash3(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 73856093u ^ b * 19349663u ^ c * 83492791u;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  return h ^ (h >> 15);
}

// Rows of seated fans, eight pixels a row: a seat back, a head and a body
// four pixels wide; now and then an empty seat.  Row 0 is the back row.
std::vector<uint8_t> crowdpixels(int32_t width, int32_t height, uint32_t seed) {
  std::vector<uint8_t> p(size_t(width * height), 0);
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++) {
      const int32_t row = y / 8, fy = y % 8, fan = x / 4, fx = x % 4;
      const uint32_t h = hash3(uint32_t(fan), uint32_t(row), seed);
      uint8_t c = fy == 7 ? 16 : 0;
      const bool here = h % 11 != 0;
      const int32_t shift = int32_t(h >> 8) % 2;
      if (here) {
        const uint8_t skin = uint8_t(12 + (h >> 4) % 4);
        const uint8_t shirt = uint8_t(1 + (h >> 12) % 7);
        if (fy >= 1 + shift && fy <= 2 + shift && fx >= 1 && fx <= 2) c = skin;
        else if (fy >= 3 + shift && fy <= 6 && fx <= 2) c = shirt;
      }
      p[size_t(y * width + x)] = c;
    }
  return p;
}

fshshape shape8(const std::string &tag, int32_t width, int32_t height, int32_t &x, int32_t &y, std::vector<uint8_t> pixels,
                const std::vector<uint32_t> &pal) {
  fshshape s;
  s.tag = tag;
  s.type = SHAPE_8;
  s.width = uint16_t(width);
  s.height = uint16_t(height);
  if (x + width > 256) {
    x = 0;
    y += 64;
  }
  s.positionx = int16_t(x);
  s.positiony = int16_t(y);
  x += width;
  s.pixels = std::move(pixels);
  std::vector<uint32_t> opaque;
  for (uint32_t c : pal) opaque.push_back(0xFF000000u | c);
  s.attached.push_back(fshpalette(CLUT_RGB, uint16_t(opaque.size()), fshentries(CLUT_RGB, opaque)));
  return s;
}

template <typename F>
std::vector<uint8_t> pixels(int32_t width, int32_t height, F f) {
  std::vector<uint8_t> p(size_t(width * height));
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++) p[size_t(y * width + x)] = f(x, y);
  return p;
}

std::vector<uint8_t> digitpixels(int32_t digit, uint8_t lit) {
  static const uint8_t segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const uint8_t s = digit >= 0 && digit <= 9 ? segments[digit] : 0;
  return pixels(standsdigitwidth, standsdigitheight, [&](int32_t x, int32_t y) {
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

}  // namespace

std::vector<uint8_t> democrowdshapes(int32_t set) {
  const std::vector<uint32_t> pal = crowdpalette(set);
  std::vector<fshshape> s;
  int32_t x = 0, y = 0;
  // The banks' pictures run front row first (their v from the front edge
  // to the back): the rows are drawn bottom up.
  auto bankpixels = [&](uint32_t seed) {
    std::vector<uint8_t> p = crowdpixels(128, 64, seed), flipped(p.size());
    for (int32_t r = 0; r < 64; r++)
      std::copy(p.begin() + r * 128, p.begin() + r * 128 + 128, flipped.begin() + (63 - r) * 128);
    return flipped;
  };
  for (const char *tag : {"CRWD", "Wdge", "uprc", "SEAT"}) s.push_back(shape8(tag, 128, 64, x, y, bankpixels(uint32_t(set * 7 + tag[0])), pal));
  s.push_back(shape8("LUXB", 64, 16, x, y, pixels(64, 16, [](int32_t px, int32_t py) {
                       return uint8_t(py < 2 || py > 13 || px % 16 < 2 ? 16 : py < 8 ? 18 : 17);
                     }), pal));
  for (const char *tag : {"PEXT", "ZEXT"})
    s.push_back(shape8(tag, 32, 32, x, y, pixels(32, 32, [](int32_t px, int32_t py) {
                         return uint8_t(px < 2 || px > 29 || py < 2 ? 8 : 10);
                       }), pal));
  s.push_back(shape8("FLA1", 8, 8, x, y, pixels(8, 8, [](int32_t px, int32_t py) { return uint8_t(std::abs(px - 4) + std::abs(py - 4) < 4 ? 9 : 255); }), pal));
  s.push_back(shape8("FLA2", 8, 8, x, y, pixels(8, 8, [](int32_t px, int32_t py) { return uint8_t(std::abs(px - 4) + std::abs(py - 4) < 2 ? 11 : 255); }), pal));
  char tag[16];
  for (int32_t d = 0; d < 10; d++) {
    std::snprintf(tag, sizeof tag, "NUM%d", d);
    s.push_back(shape8(tag, standsdigitwidth, standsdigitheight, x, y, digitpixels(d, 11), pal));
    std::snprintf(tag, sizeof tag, "NMB%d", d);
    s.push_back(shape8(tag, standsdigitwidth, standsdigitheight, x, y, digitpixels(d, 9), pal));
  }
  s.push_back(shape8("NUMB", standsdigitwidth, standsdigitheight, x, y, digitpixels(-1, 11), pal));
  fshshape time = shape8("TIME", 48, 8, x, y, pixels(48, 8, [](int32_t, int32_t) { return uint8_t(10); }), pal);
  time.attached.push_back(fshhotspots({{2, 1}, {40, 1}}));
  s.push_back(time);
  fshshape scrs = shape8("SCRS", 64, 16, x, y, pixels(64, 16, [](int32_t, int32_t) { return uint8_t(10); }), pal);
  scrs.attached.push_back(fshhotspots({{1, 1}, {50, 1}, {30, 2}, {12, 9}, {42, 9}}));
  s.push_back(scrs);
  for (int32_t t = 0; t <= 50; t++) {
    std::snprintf(tag, sizeof tag, "TM%02d", t);
    const uint8_t a = uint8_t(19 + 2 * t), bb = uint8_t(20 + 2 * t);
    s.push_back(shape8(tag, 8, 8, x, y, pixels(8, 8, [=](int32_t px, int32_t py) {
                         const int32_t dx = 2 * px - 7, dy = 2 * py - 7, r = dx * dx + dy * dy;
                         return uint8_t(r > 49 ? 10 : r > 25 ? bb : a);
                       }), pal));
  }
  // The ring wall's sponsors: the crowd's page is full, so they fill a
  // page of their own (the second, from x = 256).
  for (int32_t k = 0; k < demoringpanels; k++) {
    std::snprintf(tag, sizeof tag, "RA%02d", k);
    s.push_back(arenacanvasshape(demosponsorcanvas(k), tag, 256 + 128 * (k % 2), 32 * (k / 2), pal, -1, true));
  }
  fshfile f;
  f.shapes = std::move(s);
  return buildfsh(f);
}

std::vector<uint8_t> demoscoreshapes(int32_t arena) {
  const std::vector<uint32_t> pal = crowdpalette(0);
  const uint8_t first = uint8_t(19 + 2 * (arena % 51)), second = uint8_t(20 + 2 * (arena % 51));
  std::vector<fshshape> s;
  int32_t x = 0, y = 0;
  // The clock and score face: black with a rim in the home club's colours
  // (the digits are drawn at its hot spots).
  fshshape scor = shape8("SCOR", 128, 64, x, y, pixels(128, 64, [=](int32_t px, int32_t py) {
                           if (px < 1 || px > 126 || py < 1 || py > 62) return first;
                           return uint8_t(py == 61 || py == 62 ? second : 10);
                         }), pal);
  std::vector<std::pair<int32_t, int32_t>> at;
  for (int32_t i = 0; i < 30; i++) at.push_back({2 + 16 * (i % 8), 2 + 16 * (i / 8)});
  scor.attached.push_back(fshhotspots(at));
  s.push_back(scor);
  // The video boards: the home club's colours in a disc on a dark screen,
  // the crowd on the other.
  s.push_back(shape8("VIDA", 64, 64, x, y, pixels(64, 64, [=](int32_t px, int32_t py) {
                       const int32_t dx = 2 * px - 63, dy = 2 * py - 63, r = dx * dx + dy * dy;
                       return uint8_t(r < 1600 ? first : r < 2500 ? second : 16);
                     }), pal));
  s.push_back(shape8("VIDB", 64, 64, x, y, crowdpixels(64, 64, uint32_t(arena * 3 + 1)), pal));
  char tag[16];
  for (int32_t d = 0; d < 10; d++) {
    std::snprintf(tag, sizeof tag, "NM0%d", d);
    s.push_back(shape8(tag, standsdigitwidth, standsdigitheight, x, y, digitpixels(d, 11), pal));
  }
  s.push_back(shape8("NM0B", standsdigitwidth, standsdigitheight, x, y, digitpixels(-1, 11), pal));
  s.push_back(shape8("NM0C", 2, standsdigitheight, x, y,
                     pixels(2, standsdigitheight, [](int32_t, int32_t py) { return uint8_t(py == 1 || py == 4 ? 11 : 10); }), pal));
  for (int32_t d = 0; d < 5; d++) {
    std::snprintf(tag, sizeof tag, "NM1%d", d);
    s.push_back(shape8(tag, standsdigitwidth, standsdigitheight, x, y, digitpixels(d, 9), pal));
  }
  for (int32_t t = 0; t <= 50; t++) {
    std::snprintf(tag, sizeof tag, "TM%02d", t);
    const uint8_t a = uint8_t(19 + 2 * t), bb = uint8_t(20 + 2 * t);
    s.push_back(shape8(tag, 8, 8, x, y, pixels(8, 8, [=](int32_t px, int32_t py) {
                         const int32_t dx = 2 * px - 7, dy = 2 * py - 7, r = dx * dx + dy * dy;
                         return uint8_t(r > 49 ? 10 : r > 25 ? bb : a);
                       }), pal));
  }
  fshfile f;
  f.shapes = std::move(s);
  return buildfsh(f);
}
