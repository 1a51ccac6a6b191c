// The player figures' archives.
#include "figurefixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "ffnwriter.h"
#include "shape.h"

namespace {

constexpr uint32_t textured = 1u << 20;
constexpr int32_t officialsnumber = 9999;

vector3 boneorigin(const std::string &bone);

int32_t material(oriwmodel &m, const std::string &name, uint32_t colour, bool tex) {
  for (size_t i = 0; i < m.materials.size(); i++)
    if (m.materials[i].name == name) return int32_t(i);
  m.materials.push_back({name, tex ? name.substr(0, 4) : std::string(), tex ? textured : 0u, colour, 0});
  return int32_t(m.materials.size() - 1);
}

// A box about centre with half sizes h in the bone's space, as one part
// (a range of its six faces) and one attachment to the bone.
void box(oriwmodel &m, const std::string &part, const std::string &bone, vector3 c, vector3 h, int32_t mat,
         bool tex = false) {
  const int32_t first = int32_t(m.points.size());
  // The box is given about the bone's origin; the model holds it where the
  // figure stands at rest.
  const vector3 o = boneorigin(bone);
  c = {c.x + o.x, c.y + o.y, c.z + o.z};
  for (int32_t i = 0; i < 8; i++)
    m.points.push_back({c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)});
  const int32_t quads[6][4] = {{1, 3, 2, 0}, {6, 7, 5, 4}, {4, 5, 1, 0}, {3, 7, 6, 2}, {2, 6, 4, 0}, {5, 7, 3, 1}};
  const int32_t face0 = int32_t(m.faces.size());
  for (const auto &q : quads) {
    oriwface f;
    for (int32_t v : q) f.vertices.push_back(first + v);
    f.material = mat;
    f.kind = tex ? 12 : 10;
    if (tex) f.flags = 1u << 7;
    m.faces.push_back(f);
  }
  m.parts.push_back({part, 0x40, int16_t(face0), 6, {}, 0});
  m.attachments.push_back({bone, 8, 8, first});
}

struct partdef {
  const char *part;
  const char *bone;
  vector3 centre, half;
};

// The body's parts on the bones (bone space: each bone's origin joint).
const partdef bodyparts[] = {
    {"torso", "torso", {0, 35, 0}, {17, 28, 10}},
    {"luarm", "larm", {-6, -14, 0}, {5, 14, 5}},
    {"llarm", "larm", {-3, -42, 5}, {4, 13, 4}},
    {"lhand", "larm", {0, -58, 11}, {4, 4, 4}},
    {"ruarm", "rarm", {6, -14, 0}, {5, 14, 5}},
    {"rlarm", "rarm", {3, -42, 5}, {4, 13, 4}},
    {"rhand", "rarm", {0, -58, 11}, {4, 4, 4}},
    {"neck", "head", {0, 4, 0}, {5, 4, 5}},
    {"luleg", "lleg", {-10, -20, 2}, {8, 20, 8}},
    {"llleg", "llleg", {0, -21, -2}, {6, 21, 6}},
    {"ruleg", "rleg", {10, -20, 2}, {8, 20, 8}},
    {"rlleg", "rlleg", {0, -21, -2}, {6, 21, 6}},
    {"head", "head", {0, 17, 0}, {9, 10, 9}},
    {"rfoot", "rfoot", {0, -3, 8}, {5, 3, 12}},
    {"lfoot", "lfoot", {0, -3, 8}, {5, 3, 12}},
};

// A uniform slot's body: every material textured, since the 3D path draws a
// face without a texture in its material colour at alpha 0, which the board
// blends away; the uniform file holds a plain picture for each (pants,
// skin, helmet, skates) besides the "TORB" picture.
void bodymodel(oriwmodel &m, bool goalie, bool official, int32_t level) {
  const int32_t torb = material(m, "TORB", 0x808080, true);
  const int32_t pants = material(m, "pants", official ? 0x101010 : 0x202840, true);
  const int32_t skin = material(m, "skin", 0xE0B090, true);
  const int32_t helmet = material(m, "helmet", official ? 0x101010 : 0x303030, true);
  const int32_t skate = material(m, "skate", 0x202020, true);
  const float bulk = goalie ? 1.5f : 1.0f;
  for (const partdef &p : bodyparts) {
    const std::string part = p.part;
    // The lesser levels leave the neck out, as the plainest bodies do.
    if (part == "neck" && level >= 3) continue;
    int32_t mat = torb;
    if (part == "luleg" || part == "ruleg" || part == "llleg" || part == "rlleg") mat = pants;
    if (part == "lhand" || part == "rhand" || part == "neck") mat = skin;
    if (part == "head") mat = helmet;
    if (part == "lfoot" || part == "rfoot") mat = skate;
    vector3 h = p.half;
    if (goalie && (part.find("leg") != std::string::npos)) h = {h.x * bulk, h.y, h.z * bulk};
    box(m, part, p.bone, p.centre, h, mat, true);
  }
  if (level == 0 && !official) {
    // The face's place on the most detailed bodies: a quad in front of the head.
    const int32_t facemat = material(m, "face", 0xE0B090, true);
    box(m, "facemtl", "head", {0, 16, 9.5f}, {6, 6, 0.5f}, facemat, true);
  }
}

oriwmodel glovemodel(bool goalie, bool fists) {
  oriwmodel m;
  const int32_t glove = material(m, fists ? "skin" : "glove", fists ? 0xE0B090 : 0x602010, true);
  const float s = goalie ? 2.0f : 1.2f;
  box(m, "lhand", "larm", {0, -58, 11}, {4 * s, 4 * s, 4 * s}, glove, true);
  box(m, "rhand", "rarm", {0, -58, 11}, {4 * s, 4 * s, 4 * s}, glove, true);
  if (!fists) {
    box(m, "lcuff", "larm", {-2, -50, 8}, {5 * s, 3, 5 * s}, glove, true);
    box(m, "rcuff", "rarm", {2, -50, 8}, {5 * s, 3, 5 * s}, glove, true);
  }
  return m;
}

oriwmodel reflectionmodel(bool official) {
  oriwmodel m;
  const int32_t torb = material(m, "TORB", 0x808080, true);
  const int32_t pants = material(m, "pants", 0x202840, true);
  box(m, "torso", "torso", {0, 35, 0}, {17, 28, 10}, torb, true);
  box(m, "luleg", "lleg", {-10, -20, 2}, {8, 20, 8}, pants, true);
  box(m, "ruleg", "rleg", {10, -20, 2}, {8, 20, 8}, pants, true);
  if (!official) {
    // Everything but the stick, for a skater who has lost his.
    oriwpart all{"nostick", 0x40, 0, int16_t(m.faces.size()), {}, 0};
    box(m, "stick", "stick", {0, -30, 20}, {1.5f, 55, 2}, pants, true);
    m.parts.push_back(all);
  }
  return m;
}

oriwmodel stickmodel(int32_t level, bool goalie, bool left) {
  oriwmodel m;
  (void)level;
  const int32_t shaft = material(m, "STCK", 0xC0A070, true);
  const float x = left ? -1.0f : 1.0f;
  box(m, "shaft", "stick", {0, -30, 20}, {1.5f, 55, 2}, shaft, true);
  box(m, "blade", "stick", {x * 4, -86, 55}, {goalie ? 6.0f : 3.0f, 2, 14}, shaft, true);
  return m;
}

oriwmodel decalmodel() {
  oriwmodel m;
  struct d {
    const char *part, *mat;
    vector3 c, h;
  };
  const d parts[] = {{"digit1", "NUM2", {0, 40, -10.5f}, {6, 9, 0.5f}},
                     {"digit2", "NUM1", {-6, 40, -10.5f}, {6, 9, 0.5f}},
                     {"name", "NAME", {0, 55, -10.5f}, {12, 3, 0.5f}},
                     {"capt", "capt", {-12, 55, 10.5f}, {3, 3, 0.5f}},
                     {"asst", "asst", {-12, 55, 10.5f}, {3, 3, 0.5f}}};
  for (const d &p : parts) box(m, p.part, "torso", p.c, p.h, material(m, p.mat, 0xFFFFFF, true), true);
  // The second digit's own quad, and the sleeves and helmet.
  box(m, "digit2", "torso", {6, 40, -10.5f}, {6, 9, 0.5f}, material(m, "NUM2", 0xFFFFFF, true));
  box(m, "digit1", "larm", {-11.5f, -12, 0}, {0.5f, 4, 4}, material(m, "ARM2", 0xFFFFFF, true));
  box(m, "digit2", "rarm", {11.5f, -12, 0}, {0.5f, 4, 4}, material(m, "ARM1", 0xFFFFFF, true));
  box(m, "digit1", "head", {0, 22, -9.5f}, {3, 3, 0.5f}, material(m, "HED2", 0xFFFFFF, true));
  box(m, "digit2", "head", {0, 22, -9.5f}, {3, 3, 0.5f}, material(m, "HED1", 0xFFFFFF, true));
  return m;
}

// A figure sitting: unskinned boxes about its origin.
oriwmodel seatedmodel(bool official) {
  oriwmodel m;
  const int32_t torb = material(m, "TORB", 0x808080, true);
  const int32_t pants = material(m, "pants", official ? 0x101010 : 0x202840, true);
  const int32_t helmet = material(m, "helmet", 0x303030, true);
  auto add = [&](vector3 c, vector3 h, int32_t mat, bool tex) {
    const size_t before = m.attachments.size();
    box(m, "seated", "", c, h, mat, tex);
    m.attachments.resize(before);
  };
  add({0, 95, 0}, {17, 28, 10}, torb, true);
  add({0, 60, 15}, {16, 8, 20}, pants, true);
  add({0, 138, 0}, {9, 10, 9}, helmet, true);
  return m;
}

oriwmodel cupmodel() {
  oriwmodel m;
  const int32_t silver = material(m, "CUP0", 0xD0D0E0, true);
  box(m, "bowl", "rarm", {0, -40, 20}, {10, 8, 10}, silver, true);
  box(m, "base", "rarm", {0, -58, 20}, {6, 10, 6}, silver, true);
  return m;
}

oriwmodel visormodel() {
  oriwmodel m;
  const int32_t glass = material(m, "visor", 0x8080A0, true);
  box(m, "visor", "head", {0, 15, 9.5f}, {8, 3, 0.5f}, glass, true);
  return m;
}

std::vector<uint8_t> picture8(int32_t w, int32_t h, uint8_t (*pixel)(int32_t, int32_t, int32_t), int32_t arg) {
  std::vector<uint8_t> px(size_t(w * h));
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) px[size_t(y * w + x)] = pixel(x, y, arg);
  return px;
}

fshshape shape8(const std::string &tag, int32_t w, int32_t h, int32_t x, int32_t y, std::vector<uint8_t> px,
                const std::vector<uint32_t> *pal) {
  fshshape s;
  s.tag = tag;
  s.width = uint16_t(w);
  s.height = uint16_t(h);
  s.positionx = int16_t(x);
  s.positiony = int16_t(y);
  s.pixels = std::move(px);
  if (pal != nullptr) s.attached.push_back(fshpalette(CLUT_RGB, uint16_t(pal->size()), fshentries(CLUT_RGB, *pal)));
  return s;
}

// Team colours by uniform number: the jersey, its stripe and the lettering.
uint32_t jerseycolour(int32_t n) {
  static const uint32_t c[] = {0xFFB01818u, 0xFF1830B0u, 0xFF18A040u, 0xFFE0B010u, 0xFF602080u};
  return n == officialsnumber ? 0xFFF0F0F0u : c[size_t(n / 10) % 5];
}

}  // namespace

namespace {

// The skeleton with each bone's run given relative to its origin joint.
skelwfile relativeskel() {
  skelwfile s;
  s.joints = {{"root", {0, 0, 0}},       {"pelvis", {0, 92, 0}},    {"back", {0, 30, 0}},
              {"neck", {0, 63, 0}},      {"chin", {0, 72, 7}},      {"lshldr", {-19, 58, 0}},
              {"rshldr", {19, 58, 0}},   {"head", {0, 16, 0}},      {"lelbow", {-6, -28, 0}},
              {"lwrist", {-3, -54, 10}}, {"lfinger", {0, -60, 13}}, {"relbow", {6, -28, 0}},
              {"rwrist", {3, -54, 10}},  {"rfinger", {0, -60, 13}}, {"stikbutt", {0, 22, -12}},
              {"stikheel", {0, -86, 44}}, {"stiktip", {0, -88, 70}}, {"puck", {0, -88, 58}},
              {"lhip", {-10, 0, 0}},     {"lknee", {-10, -42, 5}},  {"lankle", {0, -42, -5}},
              {"rhip", {10, 0, 0}},      {"rknee", {10, -42, 5}},   {"rankle", {0, -42, -5}}};
  s.leading = 1;
  // Bones: origin joint, first joint of the run, run length, parent, stored
  // parent matrix, type.
  s.bones = {
      {"pelvis", 0, 1, 1, -1, -2, 2, {}},  // 0: the root turns the pelvis
      {"torso", 1, 2, 5, 0, -2, 1, {}},    // 1: back, neck, chin, shoulders
      {"head", 3, 7, 1, 1, -2, 1, {}},     // 2
      {"larm", 5, 8, 3, 1, -2, 1, {}},     // 3: elbow, wrist, finger
      {"rarm", 6, 11, 3, 1, -2, 1, {}},    // 4
      {"stick", 12, 14, 4, 4, -2, 1, {}},  // 5: butt, heel, tip, puck
      {"lleg", 1, 18, 2, 0, -2, 1, {}},    // 6: hip, knee
      {"llleg", 19, 20, 1, 6, -2, 1, {}},  // 7: ankle
      {"lfoot", 20, 0, 0, 7, -2, 1, {}},   // 8
      {"rleg", 1, 21, 2, 0, -2, 1, {}},    // 9
      {"rlleg", 22, 23, 1, 9, -2, 1, {}},  // 10
      {"rfoot", 23, 0, 0, 10, -2, 1, {}},  // 11
  };
  s.records = {{"upper", 0, 0x3E}, {"legs", 0, 0x1FC3}};
  s.mirror = {0, 1, 2, 3, 5, 4, 6, 10, 11, 12, 7, 8, 9};
  return s;
}

// The skeleton's joints where they stand at rest, in the figure's space.
const skelwfile &restskel() {
  static const skelwfile s = [] {
    skelwfile r = relativeskel();
    for (const skelwbone &b : r.bones)
      for (int32_t j = b.first; j < b.first + b.runcount; j++) {
        const vector3 o = r.joints[size_t(b.origin)].point;
        vector3 &p = r.joints[size_t(j)].point;
        p = {p.x + o.x, p.y + o.y, p.z + o.z};
      }
    return r;
  }();
  return s;
}

// Where a bone's origin joint stands at rest (the figure's root for none).
vector3 boneorigin(const std::string &bone) {
  for (const skelwbone &b : restskel().bones)
    if (b.name == bone) return restskel().joints[size_t(b.origin)].point;
  return {0, 0, 0};
}

}  // namespace

// The file holds the joints where they stand; the loader makes each run
// relative to its bone's origin, and binding a model does the same to its
// points.
skelwfile figureskel() { return restskel(); }

oriwmodel figurebodymodel(int32_t n) {
  oriwmodel m;
  if (n == 0) bodymodel(m, false, true, 1);
  else if (n == 1) m = reflectionmodel(true);
  else if (n >= 2 && n <= 6) bodymodel(m, false, false, n - 2);
  else if (n >= 7 && n <= 10) bodymodel(m, true, false, n - 7);
  else if (n >= 11 && n <= 14) m = glovemodel(true, false);
  else if (n >= 15 && n <= 17) m = glovemodel(false, false);
  else if (n == 18) m = glovemodel(false, true);
  else m = reflectionmodel(false);
  return m;
}

oriwmodel figurefacemodel(bool nearface) {
  oriwmodel m;
  const int32_t points = nearface ? figurenearfacepoints : figurefarfacepoints;
  const int32_t fac1 = material(m, "fac1", 0xE0B090, true);
  // A strip of quads across the front of the head, two points a column.
  const int32_t columns = points / 2;
  for (int32_t c = 0; c < columns; c++) {
    const float x = -6.0f + 12.0f * float(c) / float(columns - 1);
    const vector3 o = boneorigin("head");
    m.points.push_back({o.x + x, o.y + 22.0f, o.z + 9.6f});
    m.points.push_back({o.x + x, o.y + 10.0f, o.z + 9.6f});
  }
  // Each point's texture coordinates are its own (the faces' blocks 1 and 3
  // write them), so the faces name them explicitly: coordinate i is point i's.
  for (int32_t i = 0; i < points; i++) m.uvs.push_back({0, 0});
  for (int32_t c = 0; c + 1 < columns; c++) {
    oriwface f;
    f.vertices = {2 * c, 2 * c + 2, 2 * c + 3, 2 * c + 1};
    f.uvs = f.vertices;
    f.material = fac1;
    f.kind = 12;
    f.flags = 1u << 7 | 1u << 12;
    m.faces.push_back(f);
  }
  m.parts.push_back({"face", 0x40, 0, int16_t(m.faces.size()), {}, 0});
  m.attachments.push_back({"head", points, points, 0});
  // Morphs 0 closed eyes, 1 smile, 2 the alternate face, 3 frown, 4 shout.
  static constexpr const char *names[5] = {"eyes", "smile", "alt", "frown", "shout"};
  for (int32_t k = 0; k < 5; k++) {
    oriwmorph mo;
    mo.name = names[k];
    mo.points = {k % points, (k + 1) % points};
    mo.deltas = {{0, -0.5f * float(k + 1), 0}, {0, -0.25f * float(k + 1), 0}};
    m.morphs.push_back(mo);
  }
  return m;
}

uint32_t figureuniformcolour(int32_t number) {
  if (number == officialsnumber) return 0xFF101010u;
  static const uint32_t c[] = {0xFFFFFFFFu, 0xFFFFE020u, 0xFF000000u, 0xFF101010u, 0xFFFFFFFFu};
  return c[size_t(number / 10) % 5];
}

namespace {
uint8_t stripe(int32_t x, int32_t y, int32_t) { return uint8_t((y / 6) % 5 == 4 ? 1 : (x + y) % 17 == 0 ? 1 : 0); }
// A digit in a 6 x 9 cell as a seven-segment figure, key colour 255 around it.
uint8_t digitpixel(int32_t x, int32_t y, int32_t d) {
  static const uint8_t segs[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const uint8_t s = segs[size_t(d)];
  const bool top = y == 0, mid = y == 4, bot = y == 8, left = x == 0, right = x == 5;
  const bool upper = y <= 4, lower = y >= 4;
  bool on = (top && (s & 1)) || (mid && (s & 0x40)) || (bot && (s & 8)) || (right && upper && (s & 2)) ||
            (right && lower && (s & 4)) || (left && lower && (s & 0x10)) || (left && upper && (s & 0x20));
  return on ? 2 : 255;
}
}  // namespace

std::vector<uint8_t> figureuniformshapes(int32_t number) {
  const uint32_t jersey = jerseycolour(number), lettering = figureuniformcolour(number);
  std::vector<uint32_t> pal(256, 0xFF000000u);
  pal[0] = jersey;
  pal[1] = 0xFF000000u | ((jersey & 0xFEFEFE) >> 1);
  pal[2] = lettering;
  // The plain pictures of the body's other materials, the sticks, the visor
  // and the badges, a colour each.
  const bool officials = number == officialsnumber;
  static constexpr const char *plain[] = {"pant", "skin", "helm", "skat", "glov", "STCK", "viso", "capt", "asst"};
  const uint32_t plaincolours[] = {officials ? 0xFF101010u : 0xFF202840u,
                                   0xFFE0B090u,
                                   officials ? 0xFF101010u : 0xFF303030u,
                                   0xFF202020u,
                                   0xFF602010u,
                                   0xFFC0A070u,
                                   0xFF8080A0u,
                                   lettering,
                                   lettering};
  for (size_t k = 0; k < std::size(plain); k++) pal[3 + k] = plaincolours[k];
  pal[255] = 0xFF000000u;
  fshfile f;
  f.directorytag = "UNIF";
  f.shapes.push_back(shape8("!pal", 1, 1, 0, 0, {0}, &pal));
  f.shapes.push_back(shape8("TORB", 64, 48, 0, 0, picture8(64, 48, stripe, 0), &pal));
  f.shapes.push_back(shape8("SWCH", 2, 1, 64, 0, {2, 0}, &pal));
  static constexpr const char *bases[3] = {"NUM", "ARM", "HED"};
  for (int32_t b = 0; b < 3; b++)
    for (int32_t d = 0; d <= 9; d++)
      f.shapes.push_back(shape8(std::string(bases[b]) + char('0' + d), 6, 9, 64 + 6 * d, 16 + 9 * b,
                                picture8(6, 9, digitpixel, d), &pal));
  for (size_t k = 0; k < std::size(plain); k++)
    f.shapes.push_back(shape8(plain[k], 4, 4, int32_t(4 * k), 48, std::vector<uint8_t>(16, uint8_t(3 + k)), &pal));
  return buildfsh(f);
}

float figurefacepair(int32_t face, int32_t block, int32_t pair, int32_t component) {
  if (block == 1 || block == 3) {
    // Texture coordinates across the 32 x 32 face picture: the strip's
    // columns from left to right, its top and bottom rows, a little apart
    // from face to face.
    const int32_t columns = (block == 1 ? figurefarfacepoints : figurenearfacepoints) / 2;
    if (component == 0) return float(1 + (pair / 2) * 29 / (columns - 1)) + 0.25f * float(face % 4);
    return pair % 2 == 0 ? 2.0f + 0.25f * float(face % 4) : 29.0f;
  }
  return (component == 0 ? -5.0f : 20.0f) + 0.25f * float(pair) + 0.125f * float(face) + float(block);
}

std::vector<uint8_t> figurefacefile(int32_t face, int32_t broken) {
  const std::vector<uint32_t> skin = [face] {
    std::vector<uint32_t> p(256, 0xFF000000u);
    for (uint32_t i = 0; i < 16; i++) p[i] = 0xFF000000u | (0xC0 + 4 * i - 8 * uint32_t(face % 3)) << 16 | (0x90 + 3 * i) << 8 | 0x70;
    return p;
  }();
  fshfile f;
  f.directorytag = "FACE";
  fshshape fac1 = shape8("FAC1", 32, 32, 0, 0, picture8(32, 32, [](int32_t x, int32_t y, int32_t) {
                                            return uint8_t((x / 8 + y / 8) % 2 == 0 ? 3 : (y > 20 && x > 8 && x < 24) ? 12 : 6);
                                          }, 0), nullptr);
  const int32_t counts[4] = {figurefarfacepoints, figurefarfacealternates, figurenearfacepoints,
                             figurenearfacealternates};
  for (int32_t b = 1; b <= 4; b++) {
    fshblock block;
    block.type = uint8_t(0x60 + b);
    int32_t count = counts[b - 1];
    if (broken == 2 && b == 1) count -= 2;
    for (int32_t k = 0; k < 4; k++) block.body.push_back(uint8_t(uint32_t(count) >> (8 * k)));
    for (int32_t i = 0; i < count; i++)
      for (int32_t c = 0; c < 2; c++) {
        const float v = figurefacepair(face, b, i, c);
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int32_t k = 0; k < 4; k++) block.body.push_back(uint8_t(bits >> (8 * k)));
      }
    fac1.attached.push_back(block);
  }
  // Its palette is the shape "!PAL"; the four blocks are data only.
  f.shapes.push_back(fac1);
  // Each shape its own place on the face group's page: the 3D path loads
  // the whole file into it.
  f.shapes.push_back(shape8("!PAL", 1, 1, 64, 0, {0}, &skin));
  f.shapes.push_back(shape8("FAC8", 32, 32, 32, 0, picture8(32, 32, [](int32_t x, int32_t y, int32_t) {
                                            return uint8_t((x / 8 + y / 8) % 2 == 0 ? 3 : 6);
                                          }, 0), nullptr));
  if (broken == 1) f.damage = fshdamage::chainpastend;
  return buildfsh(f);
}

std::vector<vivfile> plyrcomnentries() {
  static constexpr const char *bodies[21] = {"REFEREE", "RREFL",   "PLAYER0", "PLAYER1", "PLAYER2", "PLAYER3", "PLAYER4",
                                             "GOALIE0", "GOALIE1", "GOALIE2", "GOALIE3", "GLGLOV0", "GRGLOV0", "GLGLOV1",
                                             "GRGLOV1", "PGLOV0",  "PGLOV1",  "PGLOV2",  "FISTS",   "PREFL",   "GREFL"};
  std::vector<vivfile> e;
  e.push_back({"pcskel.4db", buildskel(figureskel())});
  for (int32_t n = 0; n < 21; n++) e.push_back({std::string(bodies[n]) + ".ori", buildori(figurebodymodel(n))});
  e.push_back({"bench.ori", buildori(seatedmodel(false))});
  e.push_back({"peztime.ori", buildori(seatedmodel(true))});
  e.push_back({"vizor.ori", buildori(visormodel())});
  e.push_back({"stick0.ori", buildori(stickmodel(0, false, false))});
  e.push_back({"stick1.ori", buildori(stickmodel(1, false, false))});
  e.push_back({"stick2.ori", buildori(stickmodel(2, false, false))});
  e.push_back({"lstick2.ori", buildori(stickmodel(2, false, true))});
  for (int32_t l = 0; l < 3; l++) e.push_back({"gstick" + std::to_string(l) + ".ori", buildori(stickmodel(l, true, false))});
  e.push_back({"digit200.ori", buildori(decalmodel())});
  // The name strips: 40 shapes over the three 128 x 128 name pages.
  {
    std::vector<uint32_t> pal(2, 0xFF000000u);
    pal[1] = 0xFFFFFFFFu;
    fshfile f;
    f.directorytag = "NAME";
    for (int32_t k = 0; k < 40; k++) {
      char tag[8];
      std::snprintf(tag, sizeof tag, "NM%02d", k);
      // Page k / 12 starts at sheet x 256 x (k / 12): a page is at most
      // 256 wide, and these are 128.
      f.shapes.push_back(shape8(tag, 128, 10, 256 * (k / 12), (k % 12) * 10, std::vector<uint8_t>(1280, 0), k == 0 ? &pal : nullptr));
    }
    e.push_back({"names99.fsh", buildfsh(f)});
  }
  e.push_back({"cup.ori", buildori(cupmodel())});
  {
    std::vector<uint32_t> pal(2, 0xFFD0D0E0u);
    fshfile f;
    f.shapes.push_back(shape8("CUP0", 16, 16, 0, 0, std::vector<uint8_t>(256, 0), &pal));
    e.push_back({"cup.fsh", buildfsh(f)});
  }
  return e;
}

std::vector<vivfile> uniformentries() {
  std::vector<vivfile> e;
  for (int32_t t = 0; t < figureuniformcount; t++) {
    char name[16];
    std::snprintf(name, sizeof name, "uni%04d.fsh", 10 * t);
    e.push_back({name, figureuniformshapes(10 * t)});
  }
  e.push_back({"uni9999.fsh", figureuniformshapes(officialsnumber)});
  // The lettering: capitals, digits and the space in 5 x 7 cells.
  std::vector<uint16_t> codes;
  for (uint16_t c = 'A'; c <= 'Z'; c++) codes.push_back(c);
  for (uint16_t c = '0'; c <= '9'; c++) codes.push_back(c);
  codes.push_back(' ');
  codes.push_back('-');
  codes.push_back('.');
  codes.push_back('\'');
  e.push_back({"a2z.ffn", buildffn(ffncells(codes, 4, 5, 7))});
  return e;
}

std::vector<vivfile> faceentries() {
  std::vector<vivfile> e;
  e.push_back({"loface.ori", buildori(figurefacemodel(false))});
  e.push_back({"hiface.ori", buildori(figurefacemodel(true))});
  {
    std::vector<uint32_t> pal(256, 0xFF000000u);
    for (uint32_t i = 0; i < 16; i++) pal[i] = 0xFF000000u | (0xB0 + 4 * i) << 16 | (0x80 + 3 * i) << 8 | 0x68;
    fshfile f;
    f.shapes.push_back(shape8("!pal", 1, 1, 0, 0, {0}, &pal));
    e.push_back({"facepal.fsh", buildfsh(f)});
  }
  for (int32_t i = 0; i < figurefacecount; i++) {
    char name[16];
    std::snprintf(name, sizeof name, i == 0 ? "fac%05d.fsh" : "FAC%05d.fsh", 100 + i);
    e.push_back({name, figurefacefile(100 + i)});
  }
  return e;
}

std::vector<uint8_t> plyrcomnviv() { return buildviv(plyrcomnentries()); }
std::vector<uint8_t> uniformsviv() { return buildviv(uniformentries()); }
std::vector<uint8_t> facesviv() { return buildviv(faceentries()); }
