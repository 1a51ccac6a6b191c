// The demo figures' models, shaped on the figure skeleton: each limb a
// tapered tube on its bone, the torso a jersey over the pants, the head a
// helmet with the face in front, gloves, skates and sticks; goalies with
// pads, blocker, catcher and mask.  The bodies come in levels of detail:
// fewer sides and rings the farther they are drawn.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "demofig.h"
#include "figurefixture.h"

namespace {

constexpr uint32_t textured = 1u << 20;
constexpr double pi = 3.14159265358979323846;

vector3 v3(double x, double y, double z) { return {float(x), float(y), float(z)}; }
vector3 add(vector3 a, vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
vector3 sub(vector3 a, vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
vector3 mul(vector3 a, double s) { return v3(a.x * s, a.y * s, a.z * s); }
double dot(vector3 a, vector3 b) { return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z; }
vector3 cross(vector3 a, vector3 b) {
  return v3(double(a.y) * b.z - double(a.z) * b.y, double(a.z) * b.x - double(a.x) * b.z,
            double(a.x) * b.y - double(a.y) * b.x);
}
vector3 unit(vector3 a) {
  const double l = std::sqrt(dot(a, a));
  return l > 0 ? mul(a, 1.0 / l) : v3(0, 1, 0);
}

// The skeleton's joints where they stand at rest.
vector3 joint(const char *name) {
  static const skelwfile s = figureskel();
  for (const skelwjoint &j : s.joints)
    if (j.name == name) return j.point;
  return {0, 0, 0};
}

// The light the pictures' shade columns stand for: from above, in front and
// a little to the figure's right.
int32_t shadeof(vector3 normal) {
  const vector3 light = unit(v3(-0.35, 0.8, 0.55));
  const double d = dot(unit(normal), light);
  return d > 0.45 ? 0 : d > -0.1 ? 1 : 2;
}

// A rectangle of a picture's texels a face maps onto.
struct uvrect {
  double u0, v0, u1, v1;
};

// A picture's rectangle of one shade column, with v from v0 to v1 in texels.
uvrect columnrect(figpic p, int32_t shade, double v0, double v1) {
  const figpicture &f = figpictureof(p);
  const int32_t w = figcolumnwidth(p);
  const int32_t c = f.columns > 1 ? std::clamp(shade, 0, f.columns - 1) : 0;
  return {double(c * w), v0, double(c * w + w - 1), v1};
}

struct builder {
  oriwmodel m;
  int32_t attachfirst = -1;
  std::string attachbone;

  int32_t material(figpic p) {
    const std::string tag = figpictureof(p).tag;
    for (size_t i = 0; i < m.materials.size(); i++)
      if (m.materials[i].tag == tag) return int32_t(i);
    m.materials.push_back({tag, tag, textured, 0x808080, 0});
    return int32_t(m.materials.size() - 1);
  }
  int32_t plainmaterial(const std::string &name, uint32_t colour) {
    for (size_t i = 0; i < m.materials.size(); i++)
      if (m.materials[i].name == name) return int32_t(i);
    m.materials.push_back({name, std::string(), 0, colour, 0});
    return int32_t(m.materials.size() - 1);
  }

  // Points from here on hang on the bone (none: the model's own points).
  void bone(const std::string &name) {
    closeattach();
    attachbone = name;
    attachfirst = int32_t(m.points.size());
  }
  void closeattach() {
    const int32_t count = int32_t(m.points.size()) - attachfirst;
    if (!attachbone.empty() && attachfirst >= 0 && count > 0)
      m.attachments.push_back({attachbone, count, count, attachfirst});
    attachfirst = int32_t(m.points.size());
  }
  int32_t point(vector3 p) {
    m.points.push_back(p);
    return int32_t(m.points.size() - 1);
  }

  // A quad (or triangle) wound so that the side facing away from inside is
  // drawn, its texels the rectangle's corners in order.
  void face(std::vector<int32_t> v, vector3 inside, int32_t mat, const std::array<texcoord, 4> &uv, bool twosided = false) {
    const vector3 a = m.points[size_t(v[0])], b = m.points[size_t(v[1])], c = m.points[size_t(v[2])];
    // The library draws a face whose first corners turn this way from the
    // camera's side: their cross product points away from the viewer.
    const vector3 n = cross(sub(b, a), sub(c, a));
    std::array<texcoord, 4> t = uv;
    vector3 centre{0, 0, 0};
    for (int32_t i : v) centre = add(centre, m.points[size_t(i)]);
    centre = mul(centre, 1.0 / double(v.size()));
    if (dot(n, sub(centre, inside)) > 0) {
      std::reverse(v.begin(), v.end());
      std::reverse(t.begin(), t.begin() + long(v.size()));
    }
    oriwface f;
    f.vertices = v;
    for (size_t i = 0; i < v.size(); i++) {
      m.uvs.push_back(t[i]);
      f.uvs.push_back(int32_t(m.uvs.size() - 1));
    }
    f.material = mat;
    f.kind = v.size() == 3 ? 5 : 12;
    f.flags = 1u << 7 | 1u << 12 | (twosided ? 1u << 8 : 0u);
    m.faces.push_back(f);
  }
  void plainface(std::vector<int32_t> v, vector3 inside, int32_t mat, bool twosided = false) {
    const vector3 a = m.points[size_t(v[0])], b = m.points[size_t(v[1])], c = m.points[size_t(v[2])];
    const vector3 n = cross(sub(b, a), sub(c, a));
    vector3 centre{0, 0, 0};
    for (int32_t i : v) centre = add(centre, m.points[size_t(i)]);
    centre = mul(centre, 1.0 / double(v.size()));
    if (dot(n, sub(centre, inside)) > 0) std::reverse(v.begin(), v.end());
    oriwface f;
    f.vertices = v;
    f.material = mat;
    f.kind = v.size() == 3 ? 3 : 10;
    if (twosided) f.flags = 1u << 8;
    m.faces.push_back(f);
  }

  // Parts: each a run of faces.
  int32_t partfirst = 0;
  void beginpart() { partfirst = int32_t(m.faces.size()); }
  void endpart(const std::string &name) {
    m.parts.push_back({name, 0x40, int16_t(partfirst), int16_t(int32_t(m.faces.size()) - partfirst), {}, 0});
  }
  void partof(const std::string &name, int32_t first, int32_t last) {
    m.parts.push_back({name, 0x40, int16_t(first), int16_t(last - first), {}, 0});
  }

  oriwmodel finish() {
    closeattach();
    return m;
  }
};

// A ring of a tube: its centre, its two half widths along the frame's
// across and through directions.
struct ring {
  vector3 centre;
  double across, through;
};

// Which picture a tube's face takes: by its place around the tube (k of
// sides, 0 the face centred on the start angle) and along it.
using picker = std::function<figpic(int32_t k, int32_t band)>;

struct tubespec {
  std::vector<ring> rings;
  int32_t sides = 8;
  double start = 0;          // angle of the first face's centre about the axis (0: along across)
  vector3 across{1, 0, 0};   // the frame: across and through span the rings
  vector3 through{0, 0, 1};
  picker pick;
  // v of each ring in the picture's texels (as many as the rings).
  std::vector<double> v;
  bool capstart = false, capend = false;
  figpic cappic = fp_skin;
  double capv = 0;
  // Faces around the picture: u runs over these faces only (for TORB).
  // Given the face's default rectangle (its shade column, v from the
  // rings), the one it takes.
  std::function<uvrect(int32_t k, int32_t band, figpic p, uvrect r)> rect;
};

// A tube along its rings, the sides around each ring, quads between them,
// textured by its picker and shaded by each face's facing at rest.
void tube(builder &b, const tubespec &given) {
  tubespec t = given;
  // Rings without their own v run down the picture's first texels.
  while (t.v.size() < t.rings.size()) t.v.push_back(double(t.v.size()));
  const int32_t n = t.sides;
  std::vector<std::vector<int32_t>> idx;
  const double half = pi / double(n);
  for (const ring &r : t.rings) {
    std::vector<int32_t> row;
    for (int32_t k = 0; k < n; k++) {
      const double a = t.start - half + 2 * pi * double(k) / double(n);
      row.push_back(b.point(add(r.centre, add(mul(t.across, r.across * std::cos(a)), mul(t.through, r.through * std::sin(a))))));
    }
    idx.push_back(row);
  }
  for (size_t band = 0; band + 1 < t.rings.size(); band++) {
    const vector3 inside = mul(add(t.rings[band].centre, t.rings[band + 1].centre), 0.5);
    for (int32_t k = 0; k < n; k++) {
      const int32_t k1 = (k + 1) % n;
      std::vector<int32_t> v = {idx[band][size_t(k)], idx[band][size_t(k1)], idx[band + 1][size_t(k1)], idx[band + 1][size_t(k)]};
      vector3 c{0, 0, 0};
      for (int32_t i : v) c = add(c, b.m.points[size_t(i)]);
      c = mul(c, 0.25);
      const int32_t shade = shadeof(sub(c, inside));
      const figpic p = t.pick(k, int32_t(band));
      uvrect r = columnrect(p, shade, t.v[band], t.v[band + 1]);
      if (t.rect) r = t.rect(k, int32_t(band), p, r);
      const auto U = [](double x) { return int32_t(std::lround(x)); };
      b.face(v, inside, b.material(p),
             {texcoord{U(r.u0), U(r.v0)}, texcoord{U(r.u1), U(r.v0)}, texcoord{U(r.u1), U(r.v1)}, texcoord{U(r.u0), U(r.v1)}});
    }
  }
  // Caps: the ring closed by a fan of quads (and a last triangle for an
  // odd count) about its first point.
  auto fan = [&](size_t which, size_t other) {
    const std::vector<int32_t> &row = idx[which];
    const vector3 inside = mul(add(t.rings[which].centre, t.rings[other].centre), 0.5);
    const int32_t shade = shadeof(sub(t.rings[which].centre, t.rings[other].centre));
    const uvrect r = columnrect(t.cappic, shade, t.capv, t.capv + 1);
    const auto U = [](double x) { return int32_t(std::lround(x)); };
    const std::array<texcoord, 4> uv = {texcoord{U(r.u0), U(r.v0)}, texcoord{U(r.u1), U(r.v0)}, texcoord{U(r.u1), U(r.v1)},
                                        texcoord{U(r.u0), U(r.v1)}};
    int32_t s = 1;
    while (s + 1 < n) {
      if (s + 2 < n) {
        b.face({row[0], row[size_t(s)], row[size_t(s + 1)], row[size_t(s + 2)]}, inside, b.material(t.cappic), uv);
        s += 2;
      } else {
        b.face({row[0], row[size_t(s)], row[size_t(s + 1)]}, inside, b.material(t.cappic), uv);
        s += 1;
      }
    }
  };
  if (t.capstart) fan(0, 1);
  if (t.capend) fan(t.rings.size() - 1, t.rings.size() - 2);
}

// A limb from joint a to joint b (points given at rest, each with its half
// widths), with rings in between at the given fractions.
tubespec limb(vector3 a, vector3 b, const std::vector<std::array<double, 3>> &profile, int32_t sides, figpic p, double v0,
              double v1) {
  tubespec t;
  const vector3 axis = unit(sub(b, a));
  // The frame: across as near the figure's x as the axis allows.
  vector3 across = sub(v3(1, 0, 0), mul(axis, dot(v3(1, 0, 0), axis)));
  if (dot(across, across) < 1e-6) across = sub(v3(0, 0, 1), mul(axis, dot(v3(0, 0, 1), axis)));
  across = unit(across);
  const vector3 through = unit(cross(axis, across));
  t.across = across;
  t.through = dot(through, v3(0, 0, 1)) >= 0 || std::fabs(dot(through, v3(0, 0, 1))) < 1e-3 ? through : mul(through, -1);
  for (const auto &q : profile) {
    t.rings.push_back({add(a, mul(sub(b, a), q[0])), q[1], q[2]});
    t.v.push_back(v0 + (v1 - v0) * q[0]);
  }
  // The front (through) face first.
  t.start = pi / 2;
  t.sides = sides;
  t.pick = [p](int32_t, int32_t) { return p; };
  return t;
}

// ---- the bodies --------------------------------------------------------------------

struct bodykind {
  bool goalie = false, official = false;
  int32_t level = 0;  // 0 most detailed
};

int32_t sidesof(int32_t level) { return level <= 1 ? 8 : level <= 2 ? 6 : 4; }

// The torso: the pants' seat on the pelvis, the jersey over it on the torso
// bone, its back in the jersey-back picture.
void torso(builder &b, const bodykind &k) {
  const int32_t n = sidesof(k.level);
  const double g = k.goalie ? 1.18 : 1.0;
  b.bone("pelvis");
  {
    tubespec t;
    t.rings = {{v3(0, 70, 0), 15.5 * g, 11 * g}, {v3(0, 84, 0), 17 * g, 12 * g}, {v3(0, 99, 0), 16 * g, 11 * g}};
    if (k.level >= 3) t.rings.erase(t.rings.begin() + 1);
    t.sides = n;
    t.start = -pi / 2;
    t.pick = [](int32_t, int32_t) { return fp_pant; };
    for (const ring &r : t.rings) t.v.push_back((99 - r.centre.y) * 47.0 / 29.0);
    t.capstart = true;
    t.cappic = fp_pant;
    t.capv = 40;
    tube(b, t);
  }
  b.bone("torso");
  {
    tubespec t;
    const double w = k.goalie ? 1.22 : 1.0;
    std::vector<ring> rings = {{v3(0, 84, -0.5), 19.5 * w, 13.5 * w}, {v3(0, 100, 0), 17.5 * w, 12.2 * w},
                               {v3(0, 122, 0), 19 * w, 12.5 * w},     {v3(0, 142, 0), 21.5 * w, 12 * w},
                               {v3(0, 152, 0), 15 * w, 9.5 * w},      {v3(0, 157, 0.5), 7, 6.5}};
    if (k.level >= 1) rings.erase(rings.begin() + 1);
    if (k.level >= 3) rings.erase(rings.begin() + 3);
    // The rings from the top: the picture runs from the collar down.
    std::reverse(rings.begin(), rings.end());
    t.rings = rings;
    t.sides = n;
    t.start = -pi / 2;  // face 0 at the back
    for (const ring &r : t.rings) t.v.push_back(std::clamp((152 - r.centre.y) * 63.0 / 68.0, 0.0, 63.0));
    // The back's faces: for 8 sides faces 7, 0, 1, for 6 faces 5, 0, 1,
    // for 4 only face 0.
    const int32_t backs = n >= 6 ? 3 : 1;
    auto isback = [n, backs](int32_t f) { return f == 0 || (backs == 3 && (f == 1 || f == n - 1)); };
    t.pick = [isback, n](int32_t f, int32_t band) {
      if (band == 0) return fp_jrsy;
      return isback(f) ? fp_torb : f == n / 2 ? fp_frnt : fp_jrsy;
    };
    t.rect = [n, backs](int32_t f, int32_t, figpic p, uvrect r) {
      if (p != fp_torb) return r;
      // Across the back from the figure's left (face n - 1) to his right.
      const int32_t slot = backs == 1 ? 0 : f == n - 1 ? 0 : f == 0 ? 1 : 2;
      const double wide = double(figtorbwidth) / double(backs);
      return uvrect{slot * wide, r.v0, slot * wide + wide - 1, r.v1};
    };
    t.capstart = true;
    t.cappic = fp_jrsy;
    t.capv = 1;
    tube(b, t);
  }
}

void neck(builder &b, const bodykind &k) {
  b.bone("head");
  tubespec t = limb(v3(0, 148, 0), v3(0, 164, 0.5), {{0, 5.5, 5.2}, {1, 5.2, 5}}, sidesof(k.level + 1), fp_skin, 0, 7);
  tube(b, t);
}

// The head: a helmet (or a mask) shell, its front the face.
void head(builder &b, const bodykind &k, int32_t &facefirst, int32_t &facelast) {
  b.bone("head");
  const int32_t n = k.level <= 1 ? 8 : k.level <= 3 ? 6 : 4;
  tubespec t;
  std::vector<ring> rings = {{v3(0, 162, 1), 6.5, 7.5}, {v3(0, 172, 0.5), 9.5, 10.5}, {v3(0, 182, 0), 10, 10.8},
                             {v3(0, 189, -0.5), 8.3, 9.2}, {v3(0, 194, -1), 3.5, 4}};
  if (k.goalie) rings = {{v3(0, 160, 2), 8, 9.5}, {v3(0, 172, 1), 10.5, 12}, {v3(0, 182, 0.5), 10.5, 11.5},
                         {v3(0, 189, -0.5), 8.5, 9.5}, {v3(0, 194, -1), 4, 4.5}};
  if (k.level >= 3) rings.erase(rings.begin() + 3);
  t.rings = rings;
  t.sides = n;
  // A point straight ahead: the two faces either side of it are the face.
  t.start = pi / 2 - pi / double(n);
  const double facetop = 182;
  for (const ring &r : t.rings) t.v.push_back(r.centre.y);
  const bool goalie = k.goalie;
  auto front = [](int32_t f) { return f == 0 || f == 1; };
  t.pick = [=](int32_t f, int32_t band) {
    const bool low = t.rings[size_t(band + 1)].centre.y <= facetop + 0.5;
    if (goalie) return low && front(f) ? fp_mfrt : fp_mask;
    return low && front(f) ? fp_face : fp_helm;
  };
  const double bottom = rings.front().centre.y;
  t.rect = [=](int32_t f, int32_t band, figpic p, uvrect r) {
    const double y0 = t.rings[size_t(band)].centre.y, y1 = t.rings[size_t(band + 1)].centre.y;
    if (p == fp_face || p == fp_mfrt) {
      // The two front faces share the picture, the figure's left at u 0
      // (as the face models have it): face 1 runs from the middle to the
      // left, face 0 from the right to the middle.
      const double s = figfacesize - 1;
      const double u0 = f == 1 ? s / 2 : s, u1 = f == 1 ? 0 : s / 2;
      const auto vv = [&](double y) { return (facetop - y) * s / (facetop - bottom); };
      return uvrect{u0, vv(y0), u1, vv(y1)};
    }
    // The helmet: its picture runs from the rim (v 31) to the crown (v 0).
    const auto vv = [&](double y) { return std::clamp((194 - y) * 31.0 / 34.0, 0.0, 31.0); };
    return uvrect{r.u0, vv(y0), r.u1, vv(y1)};
  };
  // The face's faces are the lower bands' front ones: the body gathers
  // them by their material into its face part.
  facefirst = int32_t(b.m.faces.size());
  t.capstart = true;
  t.cappic = fp_skin;
  t.capend = true;
  tube(b, t);
  facelast = int32_t(b.m.faces.size());
}

// An arm on its bone: the sleeve to the elbow, the forearm to the wrist.
void arm(builder &b, const bodykind &k, bool left, const char *upper, const char *lower) {
  const double s = left ? -1 : 1;
  const double g = k.goalie ? 1.1 : 1.0;
  b.bone(left ? "larm" : "rarm");
  const vector3 shoulder = add(joint(left ? "lshldr" : "rshldr"), v3(s * 1.5, 3, 0));
  const vector3 elbow = joint(left ? "lelbow" : "relbow");
  const vector3 wrist = joint(left ? "lwrist" : "rwrist");
  const int32_t n = sidesof(k.level);
  b.beginpart();
  {
    std::vector<std::array<double, 3>> prof = {{0, 7.5 * g, 7.5 * g}, {0.5, 6.8 * g, 6.5 * g}, {1.06, 5.8 * g, 5.8 * g}};
    if (k.level >= 1) prof.erase(prof.begin() + 1);
    tubespec t = limb(shoulder, elbow, prof, n, fp_slev, 0, 31);
    t.capstart = true;
    t.cappic = fp_slev;
    t.capv = 2;
    tube(b, t);
  }
  b.endpart(upper);
  b.beginpart();
  {
    std::vector<std::array<double, 3>> prof = {{-0.06, 6 * g, 6 * g}, {0.5, 5.6 * g, 5.4 * g}, {1, 4.6 * g, 4.4 * g}};
    if (k.level >= 1) prof.erase(prof.begin() + 1);
    tubespec t = limb(elbow, wrist, prof, n, fp_slev, 32, 63);
    tube(b, t);
  }
  b.endpart(lower);
}

// The body's own hands: bare, for the officials (and the gloves' place
// when no gloves are drawn).
void barehand(builder &b, const bodykind &k, bool left, const char *part) {
  b.bone(left ? "larm" : "rarm");
  const vector3 wrist = joint(left ? "lwrist" : "rwrist"), finger = joint(left ? "lfinger" : "rfinger");
  b.beginpart();
  tubespec t = limb(add(wrist, v3(0, 1, -0.5)), add(finger, mul(sub(finger, wrist), 0.2)), {{0, 3.8, 2.6}, {1, 3.2, 2.2}},
                    k.level <= 2 ? 6 : 4, fp_skin, 0, 7);
  t.capend = true;
  tube(b, t);
  b.endpart(part);
}

// A leg: the pants over the thigh to above the knee, the sock over the
// shin pad to the ankle; a goalie's pads over both.
void leg(builder &b, const bodykind &k, bool left, const char *upper, const char *lower) {
  const double s = left ? -1 : 1;
  const int32_t n = sidesof(k.level);
  const vector3 hip = joint(left ? "lhip" : "rhip"), knee = joint(left ? "lknee" : "rknee"),
                ankle = joint(left ? "lankle" : "rankle");
  b.bone(left ? "lleg" : "rleg");
  b.beginpart();
  {
    const vector3 top = add(hip, v3(s * 0.5, 6, 0));
    const vector3 bottom = add(knee, v3(0, 7, -1));
    std::vector<std::array<double, 3>> prof = {{0, 10, 11}, {0.45, 10.8, 11.2}, {1, 8.2, 8.6}};
    if (k.goalie) prof = {{0, 10.5, 12}, {0.45, 11.5, 13}, {1, 10, 12}};
    if (k.level >= 1) prof.erase(prof.begin() + 1);
    tubespec t = limb(top, bottom, prof, n, k.goalie ? fp_pads : fp_pant, 0, k.goalie ? 20 : 47);
    if (k.goalie) {
      // The thigh's pad faces forward, the pants behind.
      t.pick = [n](int32_t f, int32_t) { return f == 0 || f == 1 || f == n - 1 ? fp_pads : fp_pant; };
      t.rect = [](int32_t, int32_t band, figpic p, uvrect r) {
        if (p == fp_pads) r.v0 = band * 10.0, r.v1 = band * 10.0 + 10;
        return r;
      };
    }
    t.capend = true;
    t.cappic = k.goalie ? fp_pads : fp_pant;
    t.capv = 45;
    tube(b, t);
  }
  b.endpart(upper);
  b.bone(left ? "llleg" : "rlleg");
  b.beginpart();
  {
    const vector3 top = add(knee, v3(0, 7, 1));
    const vector3 bottom = add(ankle, v3(0, 4, 0));
    std::vector<std::array<double, 3>> prof = {{0, 7.3, 8.2}, {0.35, 7, 7.8}, {1, 5, 5.6}};
    if (k.goalie) prof = {{-0.05, 10.5, 12.5}, {0.35, 10.5, 12.5}, {1.08, 9.5, 11}};
    if (k.level >= 2) prof.erase(prof.begin() + 1);
    tubespec t = limb(top, bottom, prof, n, k.goalie ? fp_pads : fp_sock, 0, k.goalie ? 47 : 63);
    if (!k.goalie)
      for (ring &r : t.rings) r.centre = add(r.centre, v3(0, 0, 1.2));  // the shin pad in front
    else
      for (ring &r : t.rings) r.centre = add(r.centre, v3(0, 0, 2.5));
    t.capstart = true;
    t.cappic = k.goalie ? fp_pads : fp_sock;
    t.capv = 2;
    tube(b, t);
  }
  b.endpart(lower);
}

// A skate on the foot bone: the boot along the foot, the blade under it.
void skate(builder &b, const bodykind &k, bool left, const char *part) {
  const vector3 ankle = joint(left ? "lankle" : "rankle");
  b.bone(left ? "lfoot" : "rfoot");
  b.beginpart();
  const double x = ankle.x;
  const double w = k.goalie ? 5.5 : 4.8;
  {
    tubespec t;
    t.rings = {{v3(x, 10, -7), w, 6}, {v3(x, 9.5, 3), w, 5.5}, {v3(x, 6.5, 12), w * 0.8, 2.5}};
    if (k.level >= 3) t.rings.erase(t.rings.begin() + 1);
    t.across = v3(1, 0, 0);
    t.through = v3(0, 1, 0);
    t.sides = 4;
    t.start = pi / 2;
    t.pick = [](int32_t, int32_t) { return fp_skat; };
    t.rect = [](int32_t f, int32_t, figpic, uvrect r) {
      // The sole's face shows the boot's lower edge.
      return f == 2 ? uvrect{r.u0, 9, r.u1, 11} : uvrect{r.u0, 0, r.u1, 10};
    };
    t.capstart = true;
    t.capend = true;
    t.cappic = fp_skat;
    t.capv = 4;
    tube(b, t);
  }
  // The blade: a thin two-sided strip under the boot.
  const int32_t p0 = b.point(v3(x, 4.2, -8)), p1 = b.point(v3(x, 4.2, 12)), p2 = b.point(v3(x, 0.3, 11)),
                p3 = b.point(v3(x, 0.3, -7));
  const uvrect r = columnrect(fp_skat, 0, 12, 15);
  const auto U = [](double v) { return int32_t(std::lround(v)); };
  b.face({p0, p1, p2, p3}, v3(x - 1, 2, 2), b.material(fp_skat),
         {texcoord{U(r.u0), U(r.v0)}, texcoord{U(r.u1), U(r.v0)}, texcoord{U(r.u1), U(r.v1)}, texcoord{U(r.u0), U(r.v1)}}, true);
  b.endpart(part);
}

void body(builder &b, const bodykind &k) {
  // Parts in the order the figures look them up; each a run of faces.
  b.beginpart();
  torso(b, k);
  b.endpart("torso");
  arm(b, k, true, "luarm", "llarm");
  barehand(b, k, true, "lhand");
  arm(b, k, false, "ruarm", "rlarm");
  barehand(b, k, false, "rhand");
  if (k.level <= 2) {
    b.beginpart();
    neck(b, k);
    b.endpart("neck");
  }
  leg(b, k, true, "luleg", "llleg");
  leg(b, k, false, "ruleg", "rlleg");
  int32_t first = 0, last = 0;
  b.beginpart();
  head(b, k, first, last);
  b.endpart("head");
  skate(b, k, false, "rfoot");
  skate(b, k, true, "lfoot");
  // The face's place: the head's faces in the face picture, listed.
  if (!k.goalie) {
    oriwpart part{"facemtl", 0, 0, 0, {}, 0};
    const std::string tag = figpictureof(fp_face).tag;
    for (int32_t f = first; f < last; f++)
      if (b.m.materials[size_t(b.m.faces[size_t(f)].material)].tag == tag) part.faces.push_back(f);
    if (!part.faces.empty() && !k.official) b.m.parts.push_back(part);
  }
}

// ---- gloves ------------------------------------------------------------------------

// A skater's glove: the mitt over the hand, the cuff over the wrist.
void glove(builder &b, bool left, int32_t level, bool fist) {
  b.bone(left ? "larm" : "rarm");
  const vector3 wrist = joint(left ? "lwrist" : "rwrist"), finger = joint(left ? "lfinger" : "rfinger");
  const vector3 elbow = joint(left ? "lelbow" : "relbow");
  const int32_t n = level == 0 ? 8 : level == 1 ? 6 : 4;
  b.beginpart();
  {
    const double s = fist ? 0.75 : 1.0;
    tubespec t = limb(add(wrist, mul(sub(wrist, finger), 0.1)), add(finger, mul(sub(finger, wrist), 0.35)),
                      {{0, 5.2 * s, 4.6 * s}, {0.6, 5.6 * s, 5 * s}, {1, 4.4 * s, 4 * s}}, n, fist ? fp_skin : fp_glov, 0, 15);
    if (level >= 2) t.rings.erase(t.rings.begin() + 1), t.v.erase(t.v.begin() + 1);
    t.capstart = true;
    t.capend = true;
    t.cappic = fist ? fp_skin : fp_glov;
    t.capv = 3;
    if (fist) t.v = std::vector<double>(t.rings.size(), 0.0), t.v.back() = 7;
    tube(b, t);
  }
  b.endpart(left ? "lhand" : "rhand");
  if (fist) return;
  b.beginpart();
  {
    const vector3 a = add(wrist, mul(sub(elbow, wrist), 0.42)), z = add(wrist, mul(sub(elbow, wrist), -0.05));
    tubespec t = limb(a, z, {{0, 6.6, 6.4}, {1, 6.2, 6}}, n, fp_glov, 16, 31);
    t.capstart = true;
    t.cappic = fp_glov;
    t.capv = 20;
    tube(b, t);
  }
  b.endpart(left ? "lcuff" : "rcuff");
}

// The goalie's gloves: a catcher on the catching hand, a blocker on the
// other (the stick hand).
void catcher(builder &b, bool left, int32_t level) {
  b.bone(left ? "larm" : "rarm");
  const vector3 wrist = joint(left ? "lwrist" : "rwrist");
  const double s = left ? -1 : 1;
  const int32_t n = level == 0 ? 8 : 6;
  b.beginpart();
  {
    // A broad round mitt opening forward, standing beside the wrist.
    tubespec t;
    const vector3 c = add(wrist, v3(s * 3, -2, 4));
    t.rings = {{add(c, v3(s * -5, 0, 0)), 10, 8}, {add(c, v3(0, 0, 0)), 12, 10.5}, {add(c, v3(s * 4, 0, 0)), 8, 6.5}};
    if (level >= 1) t.rings.erase(t.rings.begin() + 1);
    t.across = v3(0, 1, 0);
    t.through = v3(0, 0, 1);
    t.sides = n;
    t.start = pi / 2;
    t.pick = [](int32_t, int32_t) { return fp_ctch; };
    for (size_t i = 0; i < t.rings.size(); i++) t.v.push_back(double(i) * 15.0 / double(t.rings.size() - 1));
    t.capstart = true;
    t.capend = true;
    t.cappic = fp_ctch;
    t.capv = 20;
    tube(b, t);
  }
  b.endpart(left ? "lhand" : "rhand");
  b.beginpart();
  {
    const vector3 elbow = joint(left ? "lelbow" : "relbow");
    tubespec t = limb(add(wrist, mul(sub(elbow, wrist), 0.4)), wrist, {{0, 6.8, 6.6}, {1, 7.2, 7}}, n, fp_ctch, 16, 31);
    t.capstart = true;
    t.cappic = fp_ctch;
    t.capv = 18;
    tube(b, t);
  }
  b.endpart(left ? "lcuff" : "rcuff");
}

void blocker(builder &b, bool left, int32_t level) {
  b.bone(left ? "larm" : "rarm");
  const vector3 wrist = joint(left ? "lwrist" : "rwrist");
  const double s = left ? -1 : 1;
  b.beginpart();
  {
    // The board on the back of the hand: a flat box outside the wrist.
    tubespec t;
    const vector3 c = add(wrist, v3(s * 5.5, 1, 2));
    t.rings = {{add(c, v3(0, 0, -11)), 1.6, 8}, {add(c, v3(0, 0, 11)), 1.6, 8}};
    t.across = v3(1, 0, 0);
    t.through = v3(0, 1, 0);
    t.sides = 4;
    t.start = 0;
    t.pick = [](int32_t, int32_t) { return fp_blok; };
    t.rect = [](int32_t, int32_t, figpic, uvrect r) { return uvrect{r.u0, 0, r.u1, 15}; };
    t.capstart = true;
    t.capend = true;
    t.cappic = fp_blok;
    t.capv = 4;
    tube(b, t);
    // The glove in the board's lee.
    tubespec g = limb(add(wrist, v3(0, 1, -1)), add(wrist, v3(s * -1, -4, 6)), {{0, 4.8, 4.5}, {1, 4.4, 4.2}},
                      level == 0 ? 6 : 4, fp_blok, 16, 31);
    g.capend = true;
    g.cappic = fp_blok;
    g.capv = 24;
    tube(b, g);
  }
  b.endpart(left ? "lhand" : "rhand");
  b.beginpart();
  {
    const vector3 elbow = joint(left ? "lelbow" : "relbow");
    tubespec t = limb(add(wrist, mul(sub(elbow, wrist), 0.4)), wrist, {{0, 6.6, 6.4}, {1, 7, 6.8}}, level == 0 ? 8 : 6,
                      fp_blok, 16, 31);
    t.capstart = true;
    t.cappic = fp_blok;
    t.capv = 18;
    tube(b, t);
  }
  b.endpart(left ? "lcuff" : "rcuff");
}

// Parts are looked up by name; both hands come in the figures' order.
oriwmodel skatergloves(int32_t level, bool fists) {
  builder b;
  glove(b, true, level, fists);
  glove(b, false, level, fists);
  return b.finish();
}

oriwmodel goaliegloves(bool catchleft, int32_t level) {
  builder b;
  if (catchleft) {
    catcher(b, true, level);
    blocker(b, false, level);
  } else {
    blocker(b, true, level);
    catcher(b, false, level);
  }
  return b.finish();
}

// ---- the rest --------------------------------------------------------------------

// The reflection in the ice: a plain body, its stick last, "nostick" the
// faces before it.
oriwmodel reflection(bool goalie, bool official) {
  builder b;
  bodykind k{goalie, official, 4};
  b.beginpart();
  torso(b, k);
  b.endpart("torso");
  arm(b, k, true, "luarm", "llarm");
  arm(b, k, false, "ruarm", "rlarm");
  leg(b, k, true, "luleg", "llleg");
  leg(b, k, false, "ruleg", "rlleg");
  int32_t first = 0, last = 0;
  b.beginpart();
  head(b, k, first, last);
  b.endpart("head");
  if (!official) {
    const int32_t before = int32_t(b.m.faces.size());
    b.partof("nostick", 0, before);
    b.bone("stick");
    const vector3 butt = joint("stikbutt"), heel = joint("stikheel");
    tubespec t = limb(butt, heel, {{0, 1.4, 1}, {1, 1.4, 1}}, 4, fp_stck, 0, 7);
    tube(b, t);
  }
  return b.finish();
}

}  // namespace

oriwmodel figbody(int32_t n) {
  builder b;
  if (n == 0) {
    body(b, {false, true, 1});
  } else if (n == 1) {
    return reflection(false, true);
  } else if (n >= 2 && n <= 6) {
    body(b, {false, false, n - 2});
  } else if (n >= 7 && n <= 10) {
    // The goalies' four levels take the skaters' 0, 1, 3 and 4.
    static constexpr int32_t levels[4] = {0, 1, 3, 4};
    body(b, {true, false, levels[n - 7]});
  } else if (n == 11 || n == 12) {
    return goaliegloves(n == 11, 0);
  } else if (n == 13 || n == 14) {
    return goaliegloves(n == 13, 1);
  } else if (n >= 15 && n <= 17) {
    return skatergloves(n - 15, false);
  } else if (n == 18) {
    return skatergloves(1, true);
  } else {
    return reflection(n == 20, false);
  }
  return b.finish();
}

oriwmodel figstick(int32_t level, bool goalie, bool left) {
  builder b;
  b.bone("stick");
  const vector3 butt = joint("stikbutt"), heel = joint("stikheel"), tip = joint("stiktip");
  const double side = left ? -1 : 1;
  // The shaft, its butt end capped with tape.
  {
    const vector3 paddle = add(heel, mul(sub(butt, heel), goalie ? 0.3 : 0.0));
    tubespec t = limb(butt, paddle, {{0, 1.5, 1.1}, {1, 1.4, 1.0}}, 4, fp_stck, 0, 7);
    t.capstart = true;
    t.cappic = fp_stck;
    t.capv = 9;
    tube(b, t);
    if (goalie) {
      // The goalie's wide paddle down to the blade.
      tubespec p = limb(paddle, heel, {{0, 1.6, 1.1}, {0.25, 3.4, 1.1}, {1, 3.6, 1.1}}, 4, fp_stck, 0, 7);
      tube(b, p);
    }
  }
  // The blade from the heel to the tip, a little curved on the near stick.
  {
    const double h = goalie ? 4.5 : 3.2;
    const int32_t steps = level >= 2 ? 3 : 1;
    std::vector<int32_t> top, bottom;
    const vector3 along = sub(tip, heel);
    for (int32_t i = 0; i <= steps; i++) {
      const double t = double(i) / double(steps);
      const double curve = level >= 2 ? side * 3.0 * t * t : 0.0;
      const vector3 p = add(add(heel, mul(along, t)), v3(curve, 0, 0));
      bottom.push_back(b.point(add(p, v3(0, -1.8, 0))));
      top.push_back(b.point(add(p, v3(0, h - 1.8, 0))));
    }
    for (int32_t i = 0; i < steps; i++) {
      const uvrect r = columnrect(fp_stck, 0, 8, 15);
      const auto U = [](double v) { return int32_t(std::lround(v)); };
      b.face({top[size_t(i)], top[size_t(i + 1)], bottom[size_t(i + 1)], bottom[size_t(i)]},
             add(b.m.points[size_t(top[size_t(i)])], v3(-side, 0, 0)), b.material(fp_stck),
             {texcoord{U(r.u0), U(r.v0)}, texcoord{U(r.u1), U(r.v0)}, texcoord{U(r.u1), U(r.v1)}, texcoord{U(r.u0), U(r.v1)}},
             true);
    }
  }
  b.m.parts.push_back({"stick", 0x40, 0, int16_t(b.m.faces.size()), {}, 0});
  return b.finish();
}

oriwmodel figvisor() {
  builder b;
  b.bone("head");
  // A curved band across the front of the helmet at eye height.
  const int32_t mat = b.plainmaterial("visor", 0xB8D0E0);
  std::vector<int32_t> top, bottom;
  for (int32_t i = 0; i <= 4; i++) {
    const double a = pi * (0.2 + 0.6 * double(i) / 4.0);
    top.push_back(b.point(v3(11.2 * std::cos(a), 181.5, 0.2 + 11.6 * std::sin(a))));
    bottom.push_back(b.point(v3(11.4 * std::cos(a), 174.5, 0.6 + 12.2 * std::sin(a))));
  }
  for (int32_t i = 0; i < 4; i++)
    b.plainface({top[size_t(i)], top[size_t(i + 1)], bottom[size_t(i + 1)], bottom[size_t(i)]}, v3(0, 178, 0), mat, true);
  b.m.parts.push_back({"visor", 0x40, 0, int16_t(b.m.faces.size()), {}, 0});
  return b.finish();
}

namespace {

// The torso's back surface where the jersey-back picture puts texel (u, v),
// a little outside it, for the decal's numbers and name.
vector3 backpoint(double u, double v, double lift) {
  // The back's three faces of the most detailed jersey: faces centred at
  // the back and 45 degrees either side.
  const double wide = double(figtorbwidth) / 3.0;
  const int32_t slot = std::clamp(int32_t(u / wide), 0, 2);
  const double t = (u - slot * wide) / wide;
  // Rings of the jersey by v (see torso): y and half widths.
  struct r {
    double v, y, rx, rz;
  };
  const r rings[] = {{0, 152, 15, 9.5}, {(152 - 142) * 63.0 / 68.0, 142, 21.5, 12}, {(152 - 122) * 63.0 / 68.0, 122, 19, 12.5},
                     {(152 - 100) * 63.0 / 68.0, 100, 17.5, 12.2}, {63, 84, 19.5, 13.5}};
  size_t i = 0;
  while (i + 2 < std::size(rings) && v > rings[i + 1].v) i++;
  const double s = std::clamp((v - rings[i].v) / (rings[i + 1].v - rings[i].v), 0.0, 1.0);
  auto at = [&](const r &q, double angle) { return v3(q.rx * std::cos(angle), q.y, q.rz * std::sin(angle)); };
  // The figure's left (x < 0) is texel 0: the faces run from -157.5
  // degrees (the left back) to -22.5.
  const double a0 = -pi / 2 - pi / 8 - pi / 4 + pi / 4 * slot, a1 = a0 + pi / 4;
  const vector3 p0 = add(mul(at(rings[i], a0), 1 - t), mul(at(rings[i], a1), t));
  const vector3 p1 = add(mul(at(rings[i + 1], a0), 1 - t), mul(at(rings[i + 1], a1), t));
  vector3 p = add(mul(p0, 1 - s), mul(p1, s));
  const double mid = (a0 + a1) / 2;
  return add(p, v3(lift * std::cos(mid), 0, lift * std::sin(mid)));
}

}  // namespace

oriwmodel figdecal() {
  builder b;
  b.bone("torso");
  const auto U = [](double v) { return int32_t(std::lround(v)); };
  // A patch over the jersey's back: texels (x0, y0)-(x1, y1) of "TORB"
  // split at its faces' edges, the picture's texels spread over it.
  auto patch = [&](const char *mat, double x0, double y0, double x1, double y1, int32_t w, int32_t h) {
    const int32_t m = b.plainmaterial(mat, 0xFFFFFF);
    b.m.materials[size_t(m)].word = textured;
    b.m.materials[size_t(m)].tag = mat;
    const double wide = double(figtorbwidth) / 3.0;
    std::vector<double> cuts = {x0};
    for (double e = wide; e < figtorbwidth; e += wide)
      if (e > x0 && e < x1) cuts.push_back(e);
    cuts.push_back(x1);
    for (size_t i = 0; i + 1 < cuts.size(); i++) {
      const double a = cuts[i] + 0.01, c = cuts[i + 1] - 0.01;
      const int32_t p0 = b.point(backpoint(a, y0, 0.6)), p1 = b.point(backpoint(c, y0, 0.6)), p2 = b.point(backpoint(c, y1, 0.6)),
                    p3 = b.point(backpoint(a, y1, 0.6));
      const double ua = (cuts[i] - x0) / (x1 - x0) * (w - 1), uc = (cuts[i + 1] - x0) / (x1 - x0) * (w - 1);
      b.face({p0, p1, p2, p3}, v3(0, (b.m.points[size_t(p0)].y + b.m.points[size_t(p2)].y) / 2, 0), m,
             {texcoord{U(ua), 0}, texcoord{U(uc), 0}, texcoord{U(uc), h - 1}, texcoord{U(ua), h - 1}});
    }
  };
  // A small flat patch on a limb or the helmet, facing out along normal.
  // right points to the viewer's right, inside into the body.
  auto badge = [&](const char *bone, const char *mat, vector3 centre, vector3 right, vector3 up, vector3 inside, int32_t w,
                   int32_t h) {
    b.bone(bone);
    const int32_t m = b.plainmaterial(mat, 0xFFFFFF);
    b.m.materials[size_t(m)].word = textured;
    b.m.materials[size_t(m)].tag = mat;
    const int32_t p0 = b.point(add(centre, add(mul(right, -1), up))), p1 = b.point(add(centre, add(right, up))),
                  p2 = b.point(add(centre, sub(right, up))), p3 = b.point(sub(centre, add(right, up)));
    b.face({p0, p1, p2, p3}, inside, m, {texcoord{0, 0}, texcoord{w - 1, 0}, texcoord{w - 1, h - 1}, texcoord{0, h - 1}});
  };
  const double nw = fignumberwidth, nh = fignumberheight;
  // digit1: the units alone on the back, sleeves and helmet.
  b.beginpart();
  b.bone("torso");
  patch("NUM2", 50 - nw / 2, 26, 50 + nw / 2, 26 + nh, fignumberwidth, fignumberheight);
  const vector3 lsleeve = add(joint("lshldr"), v3(-8.2, -10, 0)), rsleeve = add(joint("rshldr"), v3(8.2, -10, 0));
  const vector3 lin = joint("lshldr"), rin = joint("rshldr"), hin = v3(0, 180, 0);
  badge("larm", "ARM2", add(lsleeve, v3(-0.3, 0, 0)), v3(0, 0, -2.6), v3(0, 3.2, 0), lin, figarmwidth, figarmheight);
  badge("rarm", "ARM2", add(rsleeve, v3(0.3, 0, 0)), v3(0, 0, 2.6), v3(0, 3.2, 0), rin, figarmwidth, figarmheight);
  badge("head", "HED2", v3(0, 184, -11.4), v3(2.2, 0, 0), v3(0, 2.8, 0.3), hin, fighedwidth, fighedheight);
  b.endpart("digit1");
  // digit2: tens and units.
  b.beginpart();
  b.bone("torso");
  patch("NUM1", 50 - nw, 26, 50, 26 + nh, fignumberwidth, fignumberheight);
  patch("NUM2", 50, 26, 50 + nw, 26 + nh, fignumberwidth, fignumberheight);
  badge("larm", "ARM1", add(lsleeve, v3(-0.3, 0, 2.4)), v3(0, 0, -2.2), v3(0, 3.2, 0), lin, figarmwidth, figarmheight);
  badge("larm", "ARM2", add(lsleeve, v3(-0.3, 0, -2.4)), v3(0, 0, -2.2), v3(0, 3.2, 0), lin, figarmwidth, figarmheight);
  badge("rarm", "ARM1", add(rsleeve, v3(0.3, 0, -2.4)), v3(0, 0, 2.2), v3(0, 3.2, 0), rin, figarmwidth, figarmheight);
  badge("rarm", "ARM2", add(rsleeve, v3(0.3, 0, 2.4)), v3(0, 0, 2.2), v3(0, 3.2, 0), rin, figarmwidth, figarmheight);
  badge("head", "HED1", v3(-2.4, 184, -11.3), v3(2.2, 0, 0), v3(0, 2.8, 0.3), hin, fighedwidth, fighedheight);
  badge("head", "HED2", v3(2.4, 184, -11.3), v3(2.2, 0, 0), v3(0, 2.8, 0.3), hin, fighedwidth, fighedheight);
  b.endpart("digit2");
  // The name across the shoulders: the name strip's text is centred on 50
  // of its 128 texels.
  b.beginpart();
  b.bone("torso");
  patch("NAME", 1, 13, 101, 23, 101, 10);
  b.endpart("name");
  b.beginpart();
  badge("torso", "capt", v3(-10, 138, 12.4), v3(-2.4, 0, 0), v3(0, 2.4, 0), v3(0, 138, 0), 8, 8);
  b.endpart("capt");
  b.beginpart();
  badge("torso", "asst", v3(-10, 138, 12.4), v3(-2.4, 0, 0), v3(0, 2.4, 0), v3(0, 138, 0), 8, 8);
  b.endpart("asst");
  return b.finish();
}

oriwmodel figseated(bool official) {
  // A figure sitting on the bench, facing +z, unskinned: its points stand
  // about the figure's origin.
  builder b;
  (void)official;  // the officials' figure differs by the uniform that dresses it
  auto piece = [&](vector3 a, vector3 c, double r0, double r1, figpic p, double v0, double v1, bool caps) {
    tubespec t = limb(a, c, {{0, r0, r0}, {1, r1, r1}}, 6, p, v0, v1);
    t.capstart = caps;
    t.capend = caps;
    t.cappic = p;
    t.capv = v0 + 1;
    tube(b, t);
  };
  b.bone("");
  piece(v3(0, 70, -2), v3(0, 122, -3), 16, 19, fp_jrsy, 50, 10, true);
  piece(v3(-9, 66, 0), v3(-9, 62, 34), 9, 7.5, fp_pant, 0, 40, true);
  piece(v3(9, 66, 0), v3(9, 62, 34), 9, 7.5, fp_pant, 0, 40, true);
  piece(v3(-9, 62, 34), v3(-9, 22, 36), 7, 5, fp_sock, 0, 60, true);
  piece(v3(9, 62, 34), v3(9, 22, 36), 7, 5, fp_sock, 0, 60, true);
  piece(v3(-21, 120, -2), v3(-18, 88, 12), 6.5, 5, fp_slev, 0, 60, true);
  piece(v3(21, 120, -2), v3(18, 88, 12), 6.5, 5, fp_slev, 0, 60, true);
  piece(v3(0, 128, 0), v3(0, 150, 0), 9.5, 9, fp_helm, 30, 4, true);
  b.m.parts.push_back({"seated", 0x40, 0, int16_t(b.m.faces.size()), {}, 0});
  b.m.attachments.clear();
  return b.m;
}

std::vector<figfacepoint> figfacepoints(bool nearface) {
  // A grid over the helmet's open front, from the brow to the chin, bent
  // round the head; relative to the head bone's origin (the neck joint).
  const int32_t columns = nearface ? fignearfacecolumns : figfarfacecolumns;
  const int32_t rows = nearface ? fignearfacerows : figfarfacerows;
  const vector3 neck = joint("neck");
  std::vector<figfacepoint> points;
  for (int32_t r = 0; r < rows; r++)
    for (int32_t c = 0; c < columns; c++) {
      const double s = double(c) / double(columns - 1), t = double(r) / double(rows - 1);
      const double y = 181.5 - 18.5 * t;       // brow to chin
      const double half = 6.4 - 1.6 * t * t;   // the jaw narrows
      const double x = (s - 0.5) * 2 * half;
      const double z = 11.0 - 3.2 * (2 * s - 1) * (2 * s - 1) - 1.5 * t * t + (r == rows / 2 && c == columns / 2 ? 0.8 : 0);
      const double u = s * (figfacesize - 1), v = t * (figfacesize - 1);
      points.push_back({float(x - neck.x), float(y - neck.y), float(z + 0.4 - neck.z), float(u), float(v)});
    }
  return points;
}

oriwmodel figfacemodel(bool nearface) {
  oriwmodel m;
  const int32_t columns = nearface ? fignearfacecolumns : figfarfacecolumns;
  const int32_t rows = nearface ? fignearfacerows : figfarfacerows;
  m.materials.push_back({"fac1", "fac1", textured, 0xE0B090, 0});
  const vector3 neck = joint("neck");
  for (const figfacepoint &p : figfacepoints(nearface)) {
    m.points.push_back({p.x + neck.x, p.y + neck.y, p.z + neck.z});
    m.uvs.push_back({int32_t(std::lround(p.u)), int32_t(std::lround(p.v))});
  }
  for (int32_t r = 0; r + 1 < rows; r++)
    for (int32_t c = 0; c + 1 < columns; c++) {
      oriwface f;
      const int32_t a = r * columns + c;
      // Seen from in front (+z), the corners turn as the library draws.
      f.vertices = {a, a + 1, a + columns + 1, a + columns};
      f.uvs = f.vertices;
      f.material = 0;
      f.kind = 12;
      f.flags = 1u << 7 | 1u << 12;
      m.faces.push_back(f);
    }
  m.parts.push_back({"face", 0x40, 0, int16_t(m.faces.size()), {}, 0});
  m.attachments.push_back({"head", int32_t(m.points.size()), int32_t(m.points.size()), 0});
  // Morphs: 0 eyes closed (the brow row comes down), 1 a smile (the
  // mouth's corners up), 2 the alternate face (a longer jaw), 3 a frown,
  // 4 a shout (the chin drops).
  auto at = [columns](int32_t r, int32_t c) { return r * columns + c; };
  const int32_t mouth = rows - 2, brow = 1;
  const std::array<std::vector<std::pair<int32_t, vector3>>, 5> morphs = {{
      {{at(brow, 1), v3(0, -1.2, 0)}, {at(brow, columns - 2), v3(0, -1.2, 0)}},
      {{at(mouth, 0), v3(-0.3, 0.9, 0)}, {at(mouth, columns - 1), v3(0.3, 0.9, 0)}},
      {{at(rows - 1, columns / 2), v3(0, -1.0, 0.2)}},
      {{at(brow, columns / 2), v3(0, -0.8, 0)}, {at(mouth, 0), v3(0, -0.6, 0)}, {at(mouth, columns - 1), v3(0, -0.6, 0)}},
      {{at(rows - 1, columns / 2), v3(0, -2.0, 0)}, {at(rows - 1, 0), v3(0, -1.0, 0)}, {at(rows - 1, columns - 1), v3(0, -1.0, 0)}},
  }};
  static constexpr const char *names[5] = {"eyes", "smile", "alt", "frown", "shout"};
  for (size_t k = 0; k < morphs.size(); k++) {
    oriwmorph mo;
    mo.name = names[k];
    for (const auto &[p, d] : morphs[k]) {
      mo.points.push_back(p);
      mo.deltas.push_back(d);
    }
    m.morphs.push_back(mo);
  }
  return m;
}
