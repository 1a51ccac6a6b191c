// The demo arena's boards: white boards on a yellow kick-plate with sponsor
// panels along the straights, a blue cap, the glass in panes between dark
// posts, the benches and boxes behind their walls, and every part, node,
// tag and morph the boards' draw looks up where the fixture's boards have
// them.
#include "demoarenaart.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "arenafixture.h"
#include "arenalightwriter.h"
#include "demoarena.h"
#include "orimodel.h"
#include "shape.h"

namespace {

// Builds the boards as one model and draws the pictures its materials name. Every wall appends its
// own points and face to a shared builder, and the face indices that come back are gathered into
// named parts. Parts must exist before the partition nodes that refer to them, and the morphs come
// last because they scan the points made so far, those of the tags included. The sponsor panels
// meet their pictures by name: a material "AD03" on the model and a shape tagged "AD03" in the
// picture file.
constexpr float bx = arenaboardx, bz = demoboardz;
// The side glass tops lie along the tests' shorter boards; they stretch
// with the ends.
constexpr float glassstretch = demoboardz / arenaboardz;
constexpr float kicktop = 18.0f, captop = arenaboardtop, capbottom = arenaboardtop - 7.0f;
// A target, not a fixed size: each stretch divides its length evenly into the nearest whole number
// of panels.
constexpr float panellength = 520.0f;

// Collects the model while it grows. Indices handed out stay valid because things are only ever
// appended, and no two faces made through it share a point, so a morph can move one wall without
// dragging its neighbour.
struct builder {
  oriwmodel m;
  // Runs on from stretch to stretch, so that the panels go round the sponsors in turn instead of
  // starting again at the first on each side.
  int32_t sponsor = 0;
  int32_t material(const std::string &name, uint32_t colour, bool tex = false) {
    // The first definition of a name wins: a later call gets the same index, and its colour and
    // texture flag are ignored. That is why callers may pass 0 for a material such as "Bbck" that
    // is already set up.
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
  int32_t wall(float x0, float z0, float x1, float z1, float y0, float y1, int32_t mat, bool tex = false) {
    // The order is bottom start, bottom end, top end, top start. Swapping a wall's two ends
    // therefore turns its winding round.
    const int32_t p0 = point(x0, y0, z0), p1 = point(x1, y0, z1), p2 = point(x1, y1, z1), p3 = point(x0, y1, z0);
    oriwface f;
    f.vertices = {p0, p1, p2, p3};
    f.material = mat;
    f.kind = tex ? 12 : 10;
    if (tex) f.flags = 1u << 7;
    m.faces.push_back(f);
    return int32_t(m.faces.size() - 1);
  }
  int32_t normal(float x, float y, float z) {
    m.normals.push_back({x, y, z});
    return int32_t(m.normals.size() - 1);
  }
};

// A stretch of boards and glass from (x0, z0) to (x1, z1), seen from the
// rink: the kick-plate, the board (sponsor panels where the stretch is long
// enough), the cap, the panes with a post at every joint, the glass's top
// rail.
std::vector<int32_t> stretch(builder &b, float x0, float z0, float x1, float z1, int32_t panes, float glasstop) {
  std::vector<int32_t> faces;
  // Every face of the stretch goes through here as soon as it is made, so the returned list has no
  // gaps. rangepart relies on that.
  auto twosided = [&](int32_t face) {
    b.m.faces[size_t(face)].flags |= fd_twosided;
    faces.push_back(face);
  };
  const float dx = x1 - x0, dz = z1 - z0, length = std::sqrt(dx * dx + dz * dz);
  auto at = [&](float t, float &x, float &z) {
    x = x0 + dx * t;
    z = z0 + dz * t;
  };
  // The boards show from both sides: from the rink and from the benches.
  twosided(b.wall(x0, z0, x1, z1, 0.0f, kicktop, b.material("kick", 0xE8C018)));
  // A stretch shorter than 360 gets plain board. The side from z = -4176 to -1440 is 2736 long:
  // 2736 / 520 is 5.26, which gives 5 panels of about 547 each.
  const int32_t panels = length >= 360.0f ? std::max(1, int32_t(std::lround(length / panellength))) : 0;
  if (panels == 0) {
    twosided(b.wall(x0, z0, x1, z1, kicktop, capbottom, b.material("board", 0xF0F0EC)));
  } else {
    for (int32_t i = 0; i < panels; i++) {
      float ax, az, cx, cz;
      at(float(i) / float(panels), ax, az);
      at(float(i + 1) / float(panels), cx, cz);
      char name[16];
      std::snprintf(name, sizeof name, "AD%02d", b.sponsor % int32_t(demosponsors().size()));
      b.sponsor++;
      twosided(b.wall(ax, az, cx, cz, kicktop, capbottom, b.material(name, 0xFFFFFF, true), true));
    }
  }
  twosided(b.wall(x0, z0, x1, z1, capbottom, captop, b.material("bordtop", 0x1838A0)));
  for (int32_t i = 0; i < panes; i++) {
    const float t0 = float(i) / float(panes), t1 = float(i + 1) / float(panes);
    twosided(b.wall(x0 + dx * t0, z0 + dz * t0, x0 + dx * t1, z0 + dz * t1, captop, glasstop, b.material("glass", 0xC0D0E0)));
  }
  // The posts stand a little behind the glass's face, 10 wide, at its ends
  // and its joints.
  const float ux = dx / length, uz = dz / length, nx = uz, nz = -ux;
  for (int32_t i = 0; i <= panes; i++) {
    float px, pz;
    at(float(i) / float(panes), px, pz);
    const float ox = nx * 3.0f, oz = nz * 3.0f;
    twosided(b.wall(px - ux * 5.0f + ox, pz - uz * 5.0f + oz, px + ux * 5.0f + ox, pz + uz * 5.0f + oz, captop, glasstop,
                    b.material("gpost", 0x404048)));
  }
  twosided(b.wall(x0, z0, x1, z1, glasstop - 4.0f, glasstop, b.material("glassline", 0x202024)));
  return faces;
}

void rangepart(builder &b, const std::string &name, const std::vector<int32_t> &faces) {
  // Only the first index and the count are kept, so the list must not be empty and its faces must
  // follow one another in the model without a gap. Both values are stored in 16 bits.
  b.m.parts.push_back({name, 0x40, int16_t(faces.front()), int16_t(faces.size()), {}, 0});
}

void listpart(builder &b, const std::string &name, const std::vector<int32_t> &faces) {
  // The faces are named one by one, so they need not be neighbours in the model. The first and
  // count fields stay 0, and code that walks a part by range finds nothing here.
  b.m.parts.push_back({name, 0, 0, 0, faces, 0});
}

int32_t partindex(const builder &b, const std::string &name) {
  for (size_t i = 0; i < b.m.parts.size(); i++)
    if (b.m.parts[i].name == name) return int32_t(i);
  // For a node's child -1 also stands for an empty place, so a misspelt part name would silently
  // leave the node without that part.
  return -1;
}

// A box of four walls, height high from base up.
std::vector<int32_t> block(builder &b, float x0, float x1, float z0, float z1, const std::string &mat, uint32_t colour,
                           float height = 120.0f, float base = 0.0f) {
  const int32_t m = b.material(mat, colour);
  const float top = base + height;
  // The walls run round the box in one direction, so their windings agree on which side is out.
  // There is no floor and no lid; lamp and seating add their own top faces.
  return {b.wall(x0, z0, x0, z1, base, top, m), b.wall(x1, z1, x1, z0, base, top, m), b.wall(x1, z0, x0, z0, base, top, m),
          b.wall(x0, z1, x1, z1, base, top, m)};
}

// The goal lamps sit on the end glass behind the nets, above the sight of
// the low goal-line cameras that stand behind the nets: a box with a lid.
constexpr float lampbase = arenaendglasstop, lampheight = 48.0f;

std::vector<int32_t> lamp(builder &b, float z0, float z1) {
  std::vector<int32_t> f = block(b, -30.0f, 30.0f, z0, z1, "lamp", 0xC02020, lampheight, lampbase);
  const float y = lampbase + lampheight;
  oriwface lid;
  lid.vertices = {b.point(-30.0f, y, z0), b.point(30.0f, y, z0), b.point(30.0f, y, z1), b.point(-30.0f, y, z1)};
  lid.material = b.material("lamp", 0xC02020);
  lid.flags = fd_twosided;
  b.m.faces.push_back(lid);
  f.push_back(int32_t(b.m.faces.size() - 1));
  return f;
}

// A bench or a box: its floor, the seat along the back and the players'
// backrest, in the club's dark seat colour.
std::vector<int32_t> seating(builder &b, float x0, float x1, float z0, float z1) {
  std::vector<int32_t> f = block(b, x0, x1, z0, z1, "bench", 0x2A3040, 45.0f);
  // block leaves its walls one-sided, while a bench is seen from the ice and from behind.
  for (int32_t k : f) b.m.faces[size_t(k)].flags |= fd_twosided;
  // The back is the edge farther from the rink's middle, so one function serves the benches at -x
  // and the boxes at +x. For a bench 180 deep the seat reaches 0.35 of the way forward, 63 units,
  // and the backrest rises from 45 to 140.
  const float back = std::fabs(x0) > std::fabs(x1) ? x0 : x1, front = back == x0 ? x1 : x0;
  const float seatx = back + (front - back) * 0.35f;
  const int32_t m = b.material("benchtop", 0x4A5468);
  f.push_back(b.wall(back, z0, back, z1, 45.0f, 140.0f, m));
  b.m.faces[size_t(f.back())].flags |= fd_twosided;
  const int32_t p0 = b.point(back, 45.0f, z0), p1 = b.point(seatx, 45.0f, z0), p2 = b.point(seatx, 45.0f, z1),
                p3 = b.point(back, 45.0f, z1);
  oriwface top;
  top.vertices = {p0, p1, p2, p3};
  top.material = m;
  top.kind = 10;
  top.flags = fd_twosided;
  b.m.faces.push_back(top);
  f.push_back(int32_t(b.m.faces.size() - 1));
  return f;
}

}  // namespace

const std::vector<std::string> &demosponsors() {
  // A name's place in the list is its panel's number: entry 3 is drawn as "AD03". The count also
  // sets how the walls cycle through the panels, so names can be added or removed here alone.
  static const std::vector<std::string> names = {"VELTRO MOTORS", "HARKEN BANK", "POLARIX",      "QUENDA AIR",
                                                 "MIRREL FOODS",  "TOLVEX",      "BRAMBLE COLA", "ORVIK TYRES"};
  return names;
}

// Lays the parts first, then the partition nodes, the tags and at last the morphs. With main set
// the model also gets the "tdoor" parts and the morphs "door6" and "door7".
oriwmodel demoboardsmodel(bool main) {
  builder b;
  // Making these first fixes their indices and colours. The later calls that pass 0 for "Bbck",
  // "Bck2" and "BDor" get 0x303440 from here.
  for (const char *name : {"board", "bordtop", "glass", "glassline", "Bbck", "Bck2", "BDor", "SHDW"})
    b.material(name, name[0] == 'B' ? 0x303440u : 0xF0F0ECu);
  const float cr = 624.0f, cx = bx - cr, cz = bz - cr;  // the rounded corners
  std::vector<int32_t> side0, side1, side2, side3;
  // The straights run round the rink in one direction, as the corner pieces do, so the walls keep
  // the same winding all round. This side leaves z = -1440 to 1440 open for the benches, and the
  // side across leaves -551 to 551 open for the boxes.
  for (auto f : stretch(b, -bx, -cz, -bx, -1440.0f, 4, arenasideglasstop)) side0.push_back(f);
  for (auto f : stretch(b, -bx, 1440.0f, -bx, cz, 4, arenasideglasstop)) side0.push_back(f);
  // The wall behind the benches belongs to the same range part, so it has to be made before any
  // face of the next side.
  side0.push_back(b.wall(-bx - 200.0f, -1440.0f, -bx - 200.0f, 1440.0f, 0.0f, 140.0f, b.material("Bbck", 0)));
  for (auto f : stretch(b, cx, -bz, -cx, -bz, 5, arenaendglasstop)) side1.push_back(f);
  for (auto f : stretch(b, bx, cz, bx, 551.0f, 5, arenasideglasstop)) side2.push_back(f);
  for (auto f : stretch(b, bx, -551.0f, bx, -cz, 5, arenasideglasstop)) side2.push_back(f);
  side2.push_back(b.wall(bx + 200.0f, 551.0f, bx + 200.0f, -551.0f, 0.0f, 140.0f, b.material("Bck2", 0)));
  for (auto f : stretch(b, -cx, bz, cx, bz, 5, arenaendglasstop)) side3.push_back(f);
  rangepart(b, "side0", side0);
  rangepart(b, "side1", side1);
  rangepart(b, "side2", side2);
  rangepart(b, "side3", side3);
  const float pi = 3.14159265f;
  const float centres[4][2] = {{-cx, -cz}, {cx, -cz}, {cx, cz}, {-cx, cz}};
  // Each corner is a quarter circle cut into 6 pieces of 15 degrees, which become "side4" to
  // "side27". Corner 1, piece 2 is "side12" and spans 300 to 315 degrees. A piece is about 163
  // long, under the 360 that sponsor panels need.
  const float starts[4] = {pi, 1.5f * pi, 0.0f, 0.5f * pi};
  for (int32_t c = 0; c < 4; c++)
    for (int32_t k = 0; k < 6; k++) {
      const float a0 = starts[c] + 0.5f * pi * float(k) / 6.0f, a1 = starts[c] + 0.5f * pi * float(k + 1) / 6.0f;
      const float x0 = centres[c][0] + cr * std::cos(a0), z0 = centres[c][1] + cr * std::sin(a0);
      const float x1 = centres[c][0] + cr * std::cos(a1), z1 = centres[c][1] + cr * std::sin(a1);
      listpart(b, "side" + std::to_string(4 + c * 6 + k), stretch(b, x1, z1, x0, z0, 1, arenaendglasstop));
    }
  // The last two z values serve the "odoor" and "tdoor" parts only. Closed doors 6 and 7 stand in
  // the end boards at x = -300 and 300 instead.
  const float doorz[8] = {300.0f, -300.0f, 1000.0f, -1000.0f, 400.0f, -400.0f, 0.0f, 0.0f};
  for (int32_t d = 0; d < 8; d++) {
    std::vector<int32_t> f;
    if (d < 2) f = {b.wall(bx, doorz[d] + 60.0f, bx, doorz[d] - 60.0f, 0.0f, arenaboardtop, b.material("BDor", 0))};
    else if (d < 6) f = {b.wall(-bx, doorz[d] - 60.0f, -bx, doorz[d] + 60.0f, 0.0f, arenaboardtop, b.material("BDor", 0))};
    else {
      const float x = d == 6 ? -300.0f : 300.0f;
      f = {b.wall(x - 150.0f, bz, x + 150.0f, bz, 0.0f, arenaboardtop, b.material("board", 0))};
    }
    // This has to be a range part, because the door morphs further down find the faces through
    // first and count.
    rangepart(b, "cdoor" + std::to_string(d), f);
  }
  for (int32_t d = 0; d < 8; d++) {
    const float side = d < 2 ? bx : -bx;
    const float z = doorz[d];
    // The open door is a leaf 120 long, set square to the boards and pointing away from the ice.
    listpart(b, "odoor" + std::to_string(d),
             {b.wall(side, z, side + (d < 2 ? 120.0f : -120.0f), z, 0.0f, arenaboardtop, b.material("BDor", 0))});
    if (main)
      listpart(b, "tdoor" + std::to_string(d),
               {b.wall(side, z + 5.0f, side + (d < 2 ? 120.0f : -120.0f), z + 5.0f, 0.0f, arenaboardtop,
                       b.material("BDor", 0))});
  }
  listpart(b, "glamp0", lamp(b, -bz - 60.0f, -bz));
  listpart(b, "glamp1", lamp(b, bz, bz + 60.0f));
  // A range: the ice wear's colour reaches the hardware list's faces only
  // through a range.
  rangepart(b, "reflect", {b.wall(-bx, -bz, bx, -bz, -100.0f, 0.0f, b.material("refl", 0x404040))});
  listpart(b, "SHDW", {b.wall(-bx, 0.0f, -bx + 60.0f, 0.0f, 0.0f, 1.0f, b.material("SHDW", 0x000000))});
  listpart(b, "bncwall", block(b, -bx - 205.0f, -bx - 200.0f, -1440.0f, 1440.0f, "Bbck", 0x303440, 140.0f));
  listpart(b, "boxwall", block(b, bx + 200.0f, bx + 205.0f, -551.0f, 551.0f, "Bck2", 0x303440, 140.0f));
  listpart(b, "bench0", seating(b, -bx - 190.0f, -bx - 10.0f, 120.0f, 1440.0f));
  listpart(b, "bench1", seating(b, -bx - 190.0f, -bx - 10.0f, -1440.0f, -120.0f));
  // The block between the benches ends at 96 and the benches start at 120, which leaves 24 units
  // free on either side.
  listpart(b, "bgap", block(b, -bx - 190.0f, -bx - 10.0f, -96.0f, 96.0f, "bench", 0x2A3040, 45.0f));
  listpart(b, "pbox0", seating(b, bx + 10.0f, bx + 190.0f, 144.0f, 551.0f));
  listpart(b, "pbox1", seating(b, bx + 10.0f, bx + 190.0f, -551.0f, -144.0f));
  listpart(b, "tkbox", block(b, bx + 60.0f, bx + 150.0f, -120.0f, 120.0f, "tkdesk", 0x605850, 110.0f));
  for (const char *name : {"boxnorth", "boxsouth", "bncnorth", "bncsouth"}) {
    // The letters choose the place: an "o" second means the box side at +x, an "n" fourth means
    // +z. The "w" put before the part's name keeps it apart from the node of the same name.
    const float x = name[1] == 'o' ? bx + 180.0f : -bx - 180.0f, z = name[3] == 'n' ? 600.0f : -600.0f;
    listpart(b, std::string("w") + name, block(b, x - 5.0f, x + 5.0f, z - 5.0f, z + 5.0f, "Bbck", 0x303440));
  }
  // Adds a node with one point and one normal. A child is a node's number or a part's index, and
  // partbits says which of the three places hold parts; -1 leaves a place empty.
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
  // Each node adds exactly one point, so the nodes' points form one block from here. The "olympic"
  // morph leaves that block out, which works only while nothing else adds a point between the
  // first node and the last.
  const size_t firstnodepoint = b.m.points.size();
  // Nodes are numbered in the order of these calls, and the plain numbers among the children count
  // on it: "lid" is 0 and its children 1 and 2 are "nwdiv" and "sediv". Inserting or moving a call
  // means renumbering them.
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
  const float lampy = lampbase + 0.5f * lampheight;
  b.tag("glamp0r", -15.0f, lampy, -bz - 30.0f);
  b.tag("glamp1r", -15.0f, lampy, bz + 30.0f);
  b.tag("glamp0g", 15.0f, lampy, -bz - 30.0f);
  b.tag("glamp1g", 15.0f, lampy, bz + 30.0f);
  b.tag("benchnw", -bx - 100.0f, 0.0f, 1440.0f);
  b.tag("boxse", bx + 100.0f, 0.0f, -551.0f);
  b.tag("minx", -bx, 0.0f, 0.0f);
  b.tag("maxx", bx, 0.0f, 0.0f);
  b.tag("minz", 0.0f, 0.0f, -bz);
  b.tag("maxz", 0.0f, 0.0f, bz);
  // The three places of a box stand at z = 200, 300 and 400, mirrored to negative z for box 1:
  // "penbox12" is at -400.
  for (int32_t box = 0; box < 2; box++)
    for (int32_t d = 0; d < 3; d++)
      b.tag("penbox" + std::to_string(box) + std::to_string(d), bx + 100.0f, 0.0f, (box == 0 ? 1.0f : -1.0f) * float(200 + 100 * d));
  b.tag("b00", -bx, arenaboardtop, 0.0f);
  auto top = [&](int32_t section, int32_t i, float x, float y, float z) {
    char name[32];
    std::snprintf(name, sizeof name, "gt%d%02d", section, i);
    b.tag(name, x, y, z);
  };
  // The z values are written for the shorter boards and stretched here. Before stretching, tags 0
  // to 6 run from -3400 to -2200 and tags 7 to 19 from 3000 down to 1080, so the numbering jumps
  // across the open bench side.
  for (int32_t i = 0; i <= 6; i++) top(0, i, -bx, arenasideglasstop, glassstretch * (-3400.0f + 200.0f * float(i)));
  for (int32_t i = 7; i <= 19; i++) top(0, i, -bx, arenasideglasstop, glassstretch * (3000.0f - 160.0f * float(i - 7)));
  for (int32_t i = 0; i < 10; i++) top(1, i, cx - 2.0f * cx * float(i) / 9.0f, arenaendglasstop, -bz);
  // Tags 0 to 10 run from 3400 down to 600 and 11 to 19 from -600 to -3400, before stretching,
  // which leaves out the boxes in the middle.
  for (int32_t i = 0; i <= 10; i++) top(2, i, bx, arenasideglasstop, glassstretch * (3400.0f - 280.0f * float(i)));
  for (int32_t i = 11; i <= 19; i++) top(2, i, bx, arenasideglasstop, glassstretch * (-600.0f - 350.0f * float(i - 11)));
  for (int32_t i = 0; i < 10; i++) top(3, i, -cx + 2.0f * cx * float(i) / 9.0f, arenaendglasstop, bz);
  for (int32_t g = 1; g <= 4; g++) {
    oriwmorph morph;
    morph.name = "glass" + std::to_string(g);
    // Glass bottoms lie exactly at arenaboardtop and fail the height test, so they stay put while
    // the tops lean 4 units further inward with each step, 16 in "glass4". Lamps and tags at the
    // ends pass both tests too and move along with the glass, which is why the tags must already
    // exist.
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
      // The door is a single wall with four points of its own, so each point is listed once and
      // gets one shift of 100 outward, past the end boards.
      for (int32_t f = p.first; f < p.first + p.count; f++)
        for (int32_t v : b.m.faces[size_t(f)].vertices) {
          morph.points.push_back(v);
          morph.deltas.push_back({0.0f, 0.0f, 100.0f});
        }
      b.m.morphs.push_back(morph);
    }
  const size_t nodepoints = b.m.partitions.size();
  oriwmorph olympic;
  olympic.name = "olympic";
  for (int32_t p = 0; p < int32_t(b.m.points.size()); p++) {
    // The nodes' dividing planes stay where they are.
    if (size_t(p) >= firstnodepoint && size_t(p) < firstnodepoint + nodepoints) continue;
    const float x = b.m.points[size_t(p)].x;
    // Points near the middle line stay. A face lying wholly to one side slides outward unchanged,
    // while one that crosses the middle takes up the widening on both sides.
    if (std::fabs(x) > 10.0f) {
      olympic.points.push_back(p);
      olympic.deltas.push_back({x > 0 ? arenaolympicwiden : -arenaolympicwiden, 0.0f, 0.0f});
    }
  }
  b.m.morphs.push_back(olympic);
  return b.m;
}

// A sponsor's panel: its name in its colour on white, between thin bands.
canvas demosponsorcanvas(int32_t k, std::vector<uint32_t> *palette) {
  static const uint32_t inks[8] = {0xC01818, 0x1040A0, 0x102030, 0x0A7A3A, 0xD06010, 0x6020A0, 0xB01040, 0x202020};
  const uint32_t ink = inks[k % 8], paper = 0xF4F4F0;
  canvas c(128, 32, 0xFF000000u | paper);
  // Every third panel is reversed: among the eight, 2 and 5 carry pale letters on their ink.
  const bool dark = k % 3 == 2;
  const uint32_t ground = dark ? ink : paper, letters = dark ? paper : ink;
  c.roundrect(0, 0, 128, 32, 0, 0xFF000000u | ground);
  c.roundrect(0, 2, 128, 2, 0, 0xFF000000u | ink);
  c.roundrect(0, 28, 128, 2, 0, 0xFF000000u | ink);
  const std::string &name = demosponsors()[size_t(k) % demosponsors().size()];
  // Shrinks the letters until the name fits 118 of the 128 pixels, but never below 8, so a very
  // long name can still run wider.
  int32_t size = 20;
  while (size > 8 && c.textwidth(demoface::bold, size, name) > 118) size--;
  c.text(demoface::bold, size, 64.0, 16 + size * 7 / 20, name, 0xFF000000u | letters, true);
  if (palette != nullptr) {
    palette->clear();
    // Five steps from the ground to the letters give the letters' soft edges colours of their own
    // to fall on.
    for (int32_t i = 0; i <= 4; i++)
      palette->push_back(mixargb(0xFF000000u | ground, 0xFF000000u | letters, double(i) / 4.0) & 0xFFFFFF);
    palette->push_back(ink);
  }
  return c;
}

namespace {

// A sponsor's panel in its own few colours.
fshshape sponsorshape(int32_t k, int32_t x, int32_t y) {
  std::vector<uint32_t> pal;
  const canvas c = demosponsorcanvas(k, &pal);
  char tag[16];
  std::snprintf(tag, sizeof tag, "AD%02d", k);
  // The last argument stores the picture bottom row first.
  return arenacanvasshape(c, tag, x, y, pal, -1, true);
}

fshshape flatshape(const std::string &tag, int32_t w, int32_t h, int32_t x, int32_t y, uint32_t colour) {
  canvas c(w, h, 0xFF000000u | colour);
  return arenacanvasshape(c, tag, x, y, {colour});
}

}  // namespace

std::vector<uint8_t> demoboardshapes(int32_t arena) {
  fshfile f;
  // The switch's two colours and the plain board.
  fshshape swch = flatshape("SWCH", 8, 8, 0, 0, 0x1838A0);
  f.shapes.push_back(swch);
  // Only the blue part varies with the arena, from 0xEC down to 0xE9.
  f.shapes.push_back(flatshape("BRDS", 8, 8, 8, 0, 0xF0F0EC - uint32_t(arena % 4)));
  // The nets' mesh (white cords on the key colour), red posts, darker back bar.
  const std::vector<uint32_t> netpal = {0x000000, 0xF4F4F4, 0xD81818, 0x901414};
  canvas mesh(32, 32, 0);
  // Two sets of diagonals, 6 pixels apart, cross to make the cords. Adding 64 keeps x - y from
  // going negative, where it reaches -31.
  for (int32_t y = 0; y < 32; y++)
    for (int32_t x = 0; x < 32; x++)
      if ((x + y) % 6 == 0 || (x - y + 64) % 6 == 0) mesh.blend(x, y, 0xFFF4F4F4u);
  f.shapes.push_back(arenacanvasshape(mesh, "MSH2", 16, 0, netpal, 255));
  f.shapes.push_back(flatshape("PST1", 8, 8, 48, 0, 0xD81818));
  f.shapes.push_back(flatshape("PST2", 8, 8, 56, 0, 0x901414));
  // The panels stand in two columns below the small shapes: panel 5 goes to x = 128, y = 96. Page
  // positions must not overlap.
  for (int32_t k = 0; k < int32_t(demosponsors().size()); k++)
    f.shapes.push_back(sponsorshape(k, 128 * (k % 2), 32 + 32 * (k / 2)));
  return buildfsh(f);
}
