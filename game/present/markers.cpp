// The player indicators, the on-ice label and the target cross.
#include "present/markers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ai/aistate.h"
#include "data/gamefile.h"
#include "engine/gameclock.h"
#include "frontend/dispman.h"
#include "graphics.h"
#include "mem.h"
#include "morvel.h"
#include "morveldll.h"
#include "oridraw.h"
#include "oriinst.h"
#include "orimodel.h"
#include "palette.h"
#include "pixel.h"
#include "pixtab.h"
#include "prim3d.h"
#include "primlist.h"
#include "present/drawprim.h"
#include "present/figure.h"
#include "present/overlay.h"
#include "present/params.h"
#include "present/render.h"
#include "present/palregion.h"
#include "present/scene.h"
#include "present/scenehooks.h"
#include "text.h"
#include "timer.h"
#include "vramfont.h"

// Draws the aids laid over the players: rings and a star on the ice, arrows at the view's edge for
// figures out of sight, a name, a label and a target cross. registermarker files a figure's view
// position under a slot, and the figure passes then read the slot number out of each figure's
// flags and draw from that record. The slots hold pointers, so the positions must outlive their
// registration. loadmarkers has to run before rings or arrows are drawn, and clearmarkers re-arms
// the shared slot. The label is driven through icelabel, and the cross has its own load and free.
std::array<markerslot, markerslotcount> markerslots{};
selectedname selectedplayer{};
onicelabel icelabel{};

// The alpha byte matters: 0xA0 is below 0xFF, so drawband switches translucency on for these
// colours on the 3D path, and the arrow takes the same alpha for its faces.
const std::array<uint32_t, markerslotcount> markerslotcolours{
    0xA05A5AE6u, 0xA000E600u, 0xA000ACACu, 0xA08300FFu, 0xA0418383u, 0xA0000008u, 0xA0FF0029u,
    0xA0CDC531u, 0xA0FF8331u, 0xA0FF00F6u, 0xA0F694C5u, 0xA0000008u, 0xA0000008u};

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int32_t ringpoints = 8;
// With the centre added the star has 11 points, which must stay within the 16 that projectdepth
// can hold.
constexpr int32_t starpoints = 10;
constexpr uint32_t arrowoptions3d = 0x1000, arrowoptionssoft = 0x200;

// The star's vertex greys (3D path, three a triangle) and fill greys (software).
constexpr std::array<uint32_t, 3 * starpoints> starvertexgreys{
    0xFFCBCBCBu, 0xFFF7F7F7u, 0xFFDADADAu, 0xFFCDCDCDu, 0xFF676767u, 0xFF9B9B9Bu, 0xFFC8C8C8u, 0xFF7D7D7Du,
    0xFF717171u, 0xFF9E9E9Eu, 0xFF9B9B9Bu, 0xFF838383u, 0xFFC0C0C0u, 0xFFB6B6B6u, 0xFFA9A9A9u, 0xFFA0A0A0u,
    0xFF2C2C2Cu, 0xFF383838u, 0xFF959595u, 0xFF484848u, 0xFF2E2E2Eu, 0xFFE6E6E6u, 0xFFBEBEBEu, 0xFFE6E6E6u,
    0xFFC3C3C3u, 0xFF737373u, 0xFF949494u, 0xFFCCCCCCu, 0xFFCECECEu, 0xFFA9A9A9u};
// One flat grey for each triangle, where the 3D path blends three vertex greys.
constexpr std::array<uint32_t, starpoints> starfillgreys{0xFFC0C0C0u, 0xFF909090u, 0xFFA0A0A0u, 0xFF808080u,
                                                         0xFFB0B0B0u, 0xFF707070u, 0xFF606060u, 0xFFA0A0A0u,
                                                         0xFF707070u, 0xFF909090u};

// Everything the markers own between load and free. The two cross members live longer than the
// rest: freemarkers carries them over, and freecross lets them go.
struct markerstate {
  int32_t loaded;
  int32_t hardware3d;
  std::array<vector3, ringpoints> inner, outer;
  std::array<vector3, starpoints + 1> star;  // the outline, then the raised centre
  screenvertex *starblock;                    // "STAR": 30 screen vertices (3D path)
  orimodel *arrowmodel;
  oriinstance *arrow;
  int32_t arrowfresh;  // the arrow's materials want a reset at its next draw
  // Several figures can fall into the shared slot, which holds one record. This flag lets its ring
  // be drawn once until clearmarkers lowers it, so the translucent fill does not build up.
  int32_t sharedringdrawn;
  // The figure each slot showed as its controlled player last.
  std::array<const float *, markerslotcount> lastcontrolled;
  vramfont *font;  // 3D path: the hardware font of the names
  orimodel *crossmodel;
  oriinstance *cross;
};
markerstate markers{};

// Rings, arrows, name and label all stop here when viewmode is not 0; drawcross does not ask.
bool live() { return viewmode == 0; }

// Treats the camera's m as a matrix3, so the two layouts must agree. It supplies the turn alone,
// since the figure's view position already includes the camera's place.
const matrix3 *cameraturn() { return reinterpret_cast<const matrix3 *>(scenecamera.m); }

// The pixel value of an ARGB colour on the current path: the colour itself
// on the 3D path; in 8 bits the nearest display index, found as the scene
// finds its text colours (the inverse table, then the palette manager's
// remap).
uint32_t argbfill(uint32_t argb) {
  if (drawpath3d()) return argb;
  if (currentwindow.bpp > 8) return getcolour(argb);
  const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  // Without an inverse table the palette is searched directly, which gives an index of the same
  // kind for the remap below.
  const int32_t index =
      inversetable != nullptr ? inversetable[inverseindex(r, g, b)] : nearestcolour(palette.data(), argb);
  return colourremaptable[size_t(index & 0xFF)];
}

// A slot's fill: its palette index on the 8-bit path, else its ARGB colour.
uint32_t fillvalue(uint32_t colour) {
  // In 8 bits the slot already holds an index such as 243. Sent through argbfill, that would be
  // read as a dark blue and matched to some other entry.
  if (!drawpath3d() && currentwindow.bpp <= 8) return colour;
  return argbfill(colour);
}

void fillbox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb) {
  if (drawpath3d()) drawrect2d3d(x, y, width, height, argb);
  else fillrect(x, y, width, height, argbfill(argb));
}

// Turns n figure-centred points by the camera, moves them to the figure's
// view position; the results keep their view depth.
void placepoints(int32_t n, const vector3 *points, const vector3 &view, vector3 *out) {
  // The points are offsets from the figure in world directions, so turning them and adding the
  // view position is enough, and the ring stays flat on the ice as the camera moves.
  for (int32_t i = 0; i < n; i++) {
    vector3 turned{};
    transformpoint(&points[i], cameraturn(), &turned);
    vecadd(&turned, &view, &out[i]);
  }
}

// Projected points as (screen x, screen y, view depth).
void projectdepth(int32_t n, const vector3 *view, vector3 *out) {
  std::array<screenpoint, 16> s{};
  // The local buffer holds 16 points; entries of out beyond that are left unwritten.
  if (n > 16) n = 16;
  projectpointsxy(n, view, s.data());
  for (int32_t i = 0; i < n; i++) out[i] = {s[size_t(i)].x, s[size_t(i)].y, view[i].z};
}

// Builds a vertex that is already in screen space. Depth 1600 gives 1600 / 64000 = 0.025 and a
// reciprocal of 0.000625; depth 0 takes the fixed reciprocal 1000 instead of dividing by zero.
screenvertex bandvertex(const vector3 &p, uint32_t colour) {
  return screenvertex{p.x, p.y, p.z / 64000.0f, p.z != 0.0f ? 1.0f / p.z : 1000.0f, colour, 0, 0.0f, 0.0f};
}

screenpointint rounded(const vector3 &p) { return {int32_t(std::lround(p.x)), int32_t(std::lround(p.y))}; }

// Takes points already projected by projectdepth. The translucent argument counts in software; the
// 3D path decides from the colour's alpha.
void drawband(const std::array<vector3, ringpoints> &inner, const std::array<vector3, ringpoints> &outer,
              uint32_t colour, int32_t translucent) {
  if (drawpath3d()) {
    std::array<screenvertex, 2 * ringpoints> v{};
    std::array<uint8_t, 2 * ringpoints> codes{};
    std::array<uint32_t, 4 * ringpoints> quads{};
    for (int32_t i = 0; i < ringpoints; i++) {
      v[size_t(i)] = bandvertex(inner[size_t(i)], colour);
      v[size_t(ringpoints + i)] = bandvertex(outer[size_t(i)], colour);
    }
    // The clip codes come from the finished vertices, so this has to follow the loop that fills
    // them.
    for (int32_t i = 0; i < 2 * ringpoints; i++) outcode(&v[size_t(i)], &codes[size_t(i)]);
    for (int32_t i = 0; i < ringpoints; i++) {
      // Wraps the last quad back to the first: for i = 7 the corners are 7, 15, 8 and 0.
      const uint32_t next = uint32_t((i + 1) % ringpoints);
      quads[size_t(4 * i)] = uint32_t(i);
      quads[size_t(4 * i + 1)] = uint32_t(ringpoints + i);
      quads[size_t(4 * i + 2)] = uint32_t(ringpoints) + next;
      quads[size_t(4 * i + 3)] = next;
    }
    if ((colour >> 24) < 0xFF) MORVEL_setstate(state_translucent, 1);
    drawquadmesh3d(ringpoints, v.data(), quads.data(), codes.data());
    // Put back to opaque whether or not it was raised, so later drawing does not inherit the
    // translucency.
    MORVEL_setstate(state_translucent, 0);
    return;
  }
  for (int32_t i = 0; i < ringpoints; i++) {
    const size_t next = size_t((i + 1) % ringpoints);
    const screenpointint q[4] = {rounded(inner[size_t(i)]), rounded(outer[size_t(i)]), rounded(outer[next]),
                                 rounded(inner[next])};
    drawpoly2d3d(colour, 4, q, 0, translucent);
  }
}

// Draws a fan of ten triangles round the raised centre, each using the centre, outline point k and
// the next one, with the last closing on point 0.
void drawstar(const vector3 &view) {
  std::array<vector3, starpoints + 1> placed{}, screen{};
  placepoints(starpoints + 1, markers.star.data(), view, placed.data());
  projectdepth(starpoints + 1, placed.data(), screen.data());
  const vector3 &centre = screen[starpoints];
  if (drawpath3d()) {
    // The block is reserved by loadmarkers when hardware is asked for; without it the star is
    // skipped.
    if (markers.starblock == nullptr) return;
    std::array<uint8_t, 3 * starpoints> codes{};
    std::array<uint32_t, 3 * starpoints> indices{};
    for (int32_t k = 0; k < starpoints; k++) {
      const vector3 *corner[3] = {&centre, &screen[size_t(k)], &screen[size_t((k + 1) % starpoints)]};
      for (int32_t c = 0; c < 3; c++) {
        // Neighbouring triangles do not share vertices, because a corner has a different grey in
        // each of them. That is why the block needs 30 entries.
        const int32_t i = 3 * k + c;
        markers.starblock[i] = bandvertex(*corner[c], starvertexgreys[size_t(i)]);
        outcode(&markers.starblock[i], &codes[size_t(i)]);
        indices[size_t(i)] = uint32_t(i);
      }
    }
    setvertextype(3);
    drawtrimesh3d(starpoints, markers.starblock, indices.data(), codes.data());
    // Returns the vertex type to 0, the setting this code leaves for whatever is drawn next.
    setvertextype(0);
    return;
  }
  for (int32_t k = 0; k < starpoints; k++) {
    const screenpointint t[3] = {rounded(centre), rounded(screen[size_t(k)]),
                                 rounded(screen[size_t((k + 1) % starpoints)])};
    drawpoly2d3d(argbfill(starfillgreys[size_t(k)]), 3, t, 0, 0);
  }
}

// Rotation by angle about a unit axis, for points multiplied from the left.
matrix3 turnabout(const vector3 &k, float angle) {
  // The usual axis and angle formula with t = 1 - cos. It holds for an axis of length one; any
  // other length would also stretch the points.
  const double c = std::cos(double(angle)), s = std::sin(double(angle)), t = 1.0 - c;
  const double x = k.x, y = k.y, z = k.z;
  // The column form C (v' = C v); the row form is its transpose.
  const double cm[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                           {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                           {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
  matrix3 m{};
  for (int32_t i = 0; i < 3; i++)
    for (int32_t j = 0; j < 3; j++) m.m[i][j] = float(cm[j][i]);
  return m;
}

// Falls back to the scene's width when the first viewport has no item or a width that is not
// positive.
int32_t mainviewwidth() {
  const dmanitem *d = viewports[0].item;
  return d != nullptr && d->width > 0 ? d->width : scenewidth;
}
int32_t mainviewheight() {
  const dmanitem *d = viewports[0].item;
  return d != nullptr && d->height > 0 ? d->height : sceneheight;
}

// Upper case, at most the buffer's length.
void uppercase(const char *from, std::array<char, 32> &out) {
  // Clearing the whole buffer first supplies the terminator: at most 31 characters are copied and
  // the last byte stays zero. A null source gives an empty string.
  out.fill('\0');
  for (size_t i = 0; i + 1 < out.size() && from != nullptr && from[i] != '\0'; i++)
    out[i] = char(std::toupper(static_cast<unsigned char>(from[i])));
}

// Text in the path's font: the hardware font on the 3D path, else the
// current software font; the text state is put back afterwards.
void drawtext(const char *textin, int32_t x, int32_t y, uint32_t argb, bool centred) {
  std::array<char, 32> t{};
  uppercase(textin, t);
  std::array<uint8_t, textstatesize> saved{};
  // Saved before any font or colour is changed, and restored on both ways out, so the caller's
  // text settings survive.
  savetextstate(saved.data());
  if (drawpath3d()) {
    // Made at the first text drawn, when the texture manager has its pools.
    if (markers.font == nullptr) markers.font = createvramfont(getsystemfont4());
    // If the font could not be made the text is dropped for now; the pointer stays null, so the
    // next call tries again.
    if (markers.font == nullptr) {
      restoretextstate(saved.data());
      return;
    }
    setvramfont(markers.font);
    vramfontcolour(argb);
  } else {
    setfont(getsystemfont());
    textcolour(argbfill(argb), argbfill(argb));
  }
  // Measured after the font is set, as the width depends on it. Text 60 pixels wide centred on 320
  // starts at 290.
  const int32_t left = centred ? x - textpixels(t.data()) / 2 : x;
  fortextxy(t.data(), left, y);
  restoretextstate(saved.data());
}

// The projected view position of the label's figure, when it is beyond the
// near plane.
bool labelpoint(const float *view, screenpoint &p) {
  // Written as a negated comparison so that a depth that is not a number is refused too. When this
  // returns false, p has not been touched.
  if (view == nullptr || !(view[2] > viewprojection.nearz)) return false;
  const vector3 v{view[0], view[1], view[2]};
  projectpointsxy(1, &v, &p);
  return true;
}

}  // namespace

// Point 0 lies along +z and the points run towards +x: i = 2 is a quarter turn and gives (radius,
// 0, 0). The height is 0, so the ring lies flat.
vector3 loadmarkercircle(float radius, int32_t i) {
  const double a = double(i) * 2.0 * pi / double(ringpoints);
  return vector3{float(std::sin(a) * radius), 0.0f, float(std::cos(a) * radius)};
}

// Multiplies the four bytes separately, alpha included, and rounds down. White leaves the tint
// unchanged, while 0xAF with 0x5A gives 175 * 90 / 255 = 61.
uint32_t tintcolour(uint32_t colour, uint32_t tint) {
  uint32_t out = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    const uint32_t a = (colour >> shift) & 0xFF, b = (tint >> shift) & 0xFF;
    out |= (a * b / 255) << shift;
  }
  return out;
}

void loadmarkers(int32_t hardware3d) {
  // A repeated call does nothing until freemarkers or resetmarkers has cleared the flag, so a
  // change of path needs a free first.
  if (markers.loaded != 0) return;
  markers.loaded = 1;
  markers.hardware3d = hardware3d;
  // The 8-bit path keeps the slot colours in the palette's marker entries.
  const bool eightbit = hardware3d == 0 && sceneparams.soft16 == 0;
  std::array<uint8_t, 3 * markerslotcount> rgb{};
  for (int32_t s = 0; s < markerslotcount; s++) {
    const uint32_t c = markerslotcolours[size_t(s)];
    // Slot 3 becomes index 243 in 8 bits. drawmarkerarrow uses the same base of 240, so the two
    // must change together.
    markerslots[size_t(s)].colour = eightbit ? uint32_t(240 + s) : c;
    rgb[size_t(3 * s)] = uint8_t(c >> 16);
    rgb[size_t(3 * s + 1)] = uint8_t(c >> 8);
    rgb[size_t(3 * s + 2)] = uint8_t(c);
  }
  // Writes the colours behind those indexes, as red, green and blue bytes in slot order.
  if (eightbit) palettesetregion(sceneregions[2], rgb.data());
  for (int32_t i = 0; i < ringpoints; i++) {
    markers.inner[size_t(i)] = loadmarkercircle(innerringradius, i);
    markers.outer[size_t(i)] = loadmarkercircle(outerringradius, i);
  }
  for (int32_t i = 0; i < starpoints; i++) {
    const double a = double(i) * 2.0 * pi / double(starpoints);
    // Even points sit at 47 and odd ones at 95, so the ten points make a star with five tips.
    const double r = (i & 1) == 0 ? 47.0 : 95.0;
    markers.star[size_t(i)] = {float(std::sin(a) * r), 0.0f, float(std::cos(a) * r)};
  }
  markers.star[starpoints] = {0.0f, 20.0f, 0.0f};
  if (hardware3d != 0)
    markers.starblock = static_cast<screenvertex *>(
        reservememadr("STAR", int32_t(3 * starpoints * sizeof(screenvertex)), defaultmemtype));
  // The arrow lies in the arena's archive, whatever the figures left current.
  opengamebigbyname("arena.viv");
  markers.arrowmodel = oriload("plarrow", defaultmemtype);
  // A model that fails to load leaves the arrow null, and drawmarkerarrow then returns at once.
  if (markers.arrowmodel != nullptr)
    markers.arrow =
        oricreateinstance(markers.arrowmodel, defaultmemtype, hardware3d != 0 ? arrowoptions3d : arrowoptionssoft);
  markers.arrowfresh = 1;
  selectedplayer = {};
}

void loadmarkers() {
  scenehooknote("loadmarkers");
  loadmarkers(drawpath3d() ? 1 : 0);
}

void freemarkers() {
  scenehooknote("freemarkers");
  // The instance goes before the model it was made from.
  if (markers.arrow != nullptr) orideleteinstance(markers.arrow);
  if (markers.arrowmodel != nullptr) oripurge(markers.arrowmodel);
  if (markers.starblock != nullptr) purgememadr(markers.starblock);
  if (markers.font != nullptr) removevramfont(markers.font);
  // The cross is set aside while the state is cleared, because loadcross and freecross manage it
  // separately.
  orimodel *crossmodel = markers.crossmodel;
  oriinstance *cross = markers.cross;
  markers = {};
  markers.crossmodel = crossmodel;
  markers.cross = cross;
  // This drops the borrowed view positions and the slot colours as well, so loadmarkers must run
  // again before rings are drawn.
  markerslots = {};
  selectedplayer = {};
}

void resetmarkermaterials() {
  if (markers.arrow != nullptr) oriresetmaterials(markers.arrow);
  if (markers.cross != nullptr) oriresetmaterials(markers.cross);
}

// Releases the shared slot for new registrations and allows its ring once more. The other slots
// keep what was last registered.
void clearmarkers() {
  scenehooknote("clearmarkers");
  markerslots[sharedmarkerslot].controlled = 0;
  markers.sharedringdrawn = 0;
}

void registermarker(int32_t slot, int32_t controlled, const char *labeltext, const float *viewposition) {
  // A slot number out of range is sent to the shared slot rather than refused.
  if (slot < 0 || slot >= markerslotcount) slot = sharedmarkerslot;
  // An uncontrolled figure must not overwrite a controlled one already recorded in the shared
  // slot.
  if (slot == sharedmarkerslot && controlled == 0) return;
  markerslot &m = markerslots[size_t(slot)];
  m.viewposition = viewposition;
  m.controlled = controlled;
  if (controlled == 0) return;
  // Registered every frame: the name's time restarts only for a new player.
  if (markers.lastcontrolled[size_t(slot)] == viewposition) return;
  markers.lastcontrolled[size_t(slot)] = viewposition;
  // The text is kept by pointer and must stay valid until the name expires or is replaced.
  selectedplayer.text = labeltext;
  selectedplayer.viewposition = viewposition;
  selectedplayer.until = timerticks.load() + selectednameticks;
}

void drawmarkerring(int32_t slot) {
  if (!live() || slot < 0 || slot >= markerslotcount) return;
  const markerslot &m = markerslots[size_t(slot)];
  const bool shared = slot == sharedmarkerslot;
  // The shared ring needs a controlled figure and appears once between two calls of clearmarkers.
  if (shared && (m.controlled == 0 || markers.sharedringdrawn != 0)) return;
  // The margin of 80 beyond the near plane allows for ring points that come nearer to the camera
  // than the figure's centre.
  if (m.viewposition == nullptr || !(m.viewposition[2] > viewprojection.nearz + 80.0f)) return;
  if (shared) markers.sharedringdrawn = 1;
  const vector3 view{m.viewposition[0], m.viewposition[1], m.viewposition[2]};
  const uint32_t colour = fillvalue(m.colour);
  // The shared slot is translucent in software too.
  const int32_t translucent = shared ? 1 : 0;
  std::array<vector3, ringpoints> placed{}, inner{}, outer{};
  placepoints(ringpoints, markers.inner.data(), view, placed.data());
  projectdepth(ringpoints, placed.data(), inner.data());
  // A controlled figure gets the inner disc filled as well as the band; any other gets the band
  // alone.
  if (m.controlled != 0) drawpolyz(colour, ringpoints, inner.data(), 0, translucent);
  else if (shared) return;
  placepoints(ringpoints, markers.outer.data(), view, placed.data());
  projectdepth(ringpoints, placed.data(), outer.data());
  drawband(inner, outer, colour, translucent);
  // The star lies over the ring, so it is drawn last, and just for a controlled figure in a slot
  // of its own while aim.shotopen is set.
  if (aim.shotopen != 0 && m.controlled != 0 && !shared) drawstar(view);
}

// Finds where a line from the view's centre towards the figure meets a frame set in from the
// edges, and returns that place both as a screen offset and in camera space.
arrowplace markerarrowplace(const vector3 &view) {
  arrowplace a{};
  const double bearing = std::atan2(double(-view.y), double(view.x));
  // A full turn is 65536 and the mask wraps negative angles. A figure straight above gives -16384,
  // which becomes 49152; y is negated beforehand because screen y grows downwards.
  a.bearing = int32_t(std::lround(bearing * 65536.0 / (2.0 * pi))) & 0xFFFF;
  const double turn = double(a.bearing) * 2.0 * pi / 65536.0;
  const int32_t vw = mainviewwidth(), vh = mainviewheight();
  const float sw = float(scenewidth > 0 ? scenewidth : vw), sh = float(sceneheight > 0 ? sceneheight : vh);
  // The inset is 30 scene pixels scaled to the view: with both 640 wide and the centre at 320, hw
  // is 290.
  const float hw = float(viewprojection.centrex) - float(vw) * 30.0f / sw;
  const float hh = float(viewprojection.centrey) - float(vh) * 30.0f / sh;
  float x = float(std::cos(turn)), y = float(std::sin(turn));
  // First stretches the direction to the side edge. A nearly vertical one would divide by almost
  // nothing, so it goes straight to the top or bottom.
  if (std::fabs(x) > 1e-6f) {
    const float k = hw / std::fabs(x);
    x *= k;
    y *= k;
  } else {
    y = y < 0.0f ? -hh : hh;
  }
  // Pulls the point back along the same line if it passed the top or bottom. With limits 290 and
  // 210, a 45 degree bearing first reaches (290, 290) and ends at (210, 210).
  if (std::fabs(y) > hh) {
    const float k = hh / std::fabs(y);
    x *= k;
    y *= k;
  }
  a.x = x;
  a.y = y;
  // At the depth of the projection scale a camera-space offset is a screen
  // offset; the vertical one is corrected by the pixel aspect.
  const float f = viewprojection.scale;
  const float fy = viewprojection.singlescale != 0 ? viewprojection.scale : viewprojection.scaley;
  a.position = {x, fy != 0.0f ? -y * f / fy : -y, f};
  return a;
}

void drawmarkerarrow(int32_t slot) {
  if (!live() || slot < 0 || slot >= markerslotcount || markers.arrow == nullptr) return;
  const markerslot &m = markerslots[size_t(slot)];
  if (m.viewposition == nullptr) return;
  const vector3 view{m.viewposition[0], m.viewposition[1], m.viewposition[2]};
  const arrowplace place = markerarrowplace(view);
  // Builds the direction the arrow leans towards, from the figure's offset rather than its true
  // line of sight. For y = -4000 and z = 1000 the depth comes to 200 + 3000 - 4000 = -800, which
  // the floor below raises to 100.
  vector3 d{view.x, std::fabs(view.y), view.z * 0.2f + 3000.0f - std::fabs(view.y)};
  if (d.z < 100.0f) d.z = 100.0f;
  matrix3 turn{};
  turn.m[0][0] = turn.m[1][1] = turn.m[2][2] = 1.0f;
  const vector3 forward{0.0f, 0.0f, 1.0f};
  vector3 axis{};
  veccross(&forward, &d, &axis);
  const float axislength = veclen(&axis);
  // When the direction already points straight ahead the cross product has no usable length, so
  // the identity stays in place.
  if (axislength > 1e-6f) {
    vector3 unit{};
    vecscale(&axis, 1.0f / axislength, &unit);
    const float cosine = d.z / veclen(&d);
    // The cosine is held within -1 and 1, since rounding could push it past the range acos
    // accepts.
    turn = turnabout(unit, float(std::acos(std::fmax(-1.0, std::fmin(1.0, double(cosine))))));
  }
  // Swings by 3 percent about every 105 timer ticks; the arrow narrows in x and y as it lengthens
  // in z, and the reverse.
  const float s = 0.03f * float(std::sin(double(timerticks.load()) * 0.06));
  matrix3 pulse{};
  pulse.m[0][0] = 1.0f - s;
  pulse.m[1][1] = 1.0f - s;
  pulse.m[2][2] = 1.0f + s;
  matrix3 whole{};
  // The pulse comes first in the product so that it stretches the arrow along its own axes before
  // the turn.
  matmul(&pulse, &turn, &whole);
  oriinstance *in = markers.arrow;
  if (in->camerapoints == nullptr) return;
  // The place is already in camera space, so the camera points are written directly and the usual
  // instance transform is left out.
  transformpointsoff(in->points, in->working, &whole, &place.position, in->camerapoints);
  if (markers.arrowfresh != 0) {
    oriresetmaterials(in);
    markers.arrowfresh = 0;
  }
  oriprojectinstance(in);
  if (markers.hardware3d != 0 || currentwindow.bpp > 8) {
    const uint32_t c = markerslotcolours[size_t(slot)];
    // White times the slot colour is the colour itself; the two greys give darker shades of it for
    // the other materials.
    orisetmaterialcolour(in, 0, tintcolour(0xFFFFFFFFu, c));
    orisetmaterialcolour(in, 1, tintcolour(0xFFAFAFAFu, c));
    orisetmaterialcolour(in, 2, tintcolour(0xFF8F8F8Fu, c));
    // The model's list keeps a material's red, green and blue: the tint's
    // alpha goes on every face.
    if ((in->status & os_primlist) != 0) orisetpartalpha(in, -1, int32_t(tintcolour(0xFFFFFFFFu, c) >> 24));
  } else {
    orisetmaterialindex(in, 2, 240 + slot);
  }
  if (drawpath3d()) {
    oridraw(in);
  } else {
    // The software path sets the face keys from the projected instance, so this follows the
    // projection and precedes the draw.
    oriinstfacekeys(in);
    oridraw(in);
  }
}

void drawfigurering(const figure &f) {
  if ((f.flags & ff_visible) == 0 || figuremodeof(f) < 2) return;
  drawmarkerring(int32_t((f.flags & ff_markermask) >> ff_markershift));
}

void drawfigurearrow(const figure &f) {
  const int32_t slot = int32_t((f.flags & ff_markermask) >> ff_markershift);
  // The opposite visibility test to drawfigurering, so a figure never gets both a ring and an
  // arrow in one state.
  if ((f.flags & ff_visible) != 0 || figuremodeof(f) != 2 || slot == nomarkerslot) return;
  drawmarkerarrow(slot);
}

// The figures on the ice band, between the boards.
void drawmarkerrings() {
  scenehooknote("drawmarkerrings");
  const float bx = float(rinkboardx);
  for (const figure &f : figures())
    if (f.position.x > -bx && f.position.x < bx) drawfigurering(f);
}

void drawmarkerarrows() {
  scenehooknote("drawmarkerarrows");
  const float bx = float(rinkboardx);
  for (const figure &f : figures())
    if (f.position.x > -bx && f.position.x < bx) drawfigurearrow(f);
}

void drawselectedname() {
  scenehooknote("drawselectedname");
  if (!live() || selectedplayer.text == nullptr) return;
  if (timerticks.load() > selectedplayer.until) {
    // Clearing the text ends the name until registermarker sees a different figure take control of
    // a slot.
    selectedplayer.text = nullptr;
    return;
  }
  // A label takes precedence over the name, but the name's time runs on meanwhile.
  if (icelabel.kind != label_none) return;
  screenpoint p{};
  if (!labelpoint(selectedplayer.viewposition, p)) return;
  drawtext(selectedplayer.text, int32_t(std::lround(p.x)), int32_t(std::lround(p.y)) + 20, 0xFF000000u, true);
}

// ---- the on-ice label ------------------------------------------------------------

void labelattach(int32_t figure, int32_t first, int32_t second, int32_t duration) {
  icelabel.owner = figureat(figure);
  // Percentages are stored in eightieths, so 50 becomes 40; the wider type keeps the product from
  // overflowing.
  icelabel.first = int32_t(int64_t(first) * 80 / 100);
  icelabel.second = int32_t(int64_t(second) * 80 / 100);
  icelabel.start = getgameclock();
  icelabel.duration = duration;
  // A negative value means the bar follows the clock; labelsetvalue replaces it with a fixed
  // level.
  icelabel.value = -1;
  icelabel.kind = label_bar;
}

void labelclear() { icelabel.kind = label_none; }

void labelsetvalue(int32_t value) {
  int64_t v = int64_t(value) * labelsegments / 100;
  if (v < 0) v = 0;
  if (v > labelsegments) v = labelsegments;
  icelabel.value = int32_t(v);
}

// Leaves the owner as labelattach set it, and drawlabel shows nothing without one. The text stays
// until labelclear or a new labelattach.
void labelshotspeed(int32_t speed) {
  std::snprintf(icelabel.text.data(), icelabel.text.size(), "%d mph", int(speed));
  icelabel.start = getgameclock();
  icelabel.kind = label_text;
}

int32_t labellevel(const onicelabel &label, int32_t clock) {
  int32_t level = label.value;
  if (level < 0)
    level = label.duration > 0 ? int32_t(int64_t(clock - label.start) * labelsegments / label.duration) : labelsegments;
  if (level < 0) level = 0;
  if (level > labelsegments) level = labelsegments;
  return level;
}

void drawlabel() {
  if (!live() || icelabel.kind == label_none || icelabel.owner == nullptr) return;
  screenpoint p{};
  // Reads three floats from the address of x, so y and z must follow it directly. A figure behind
  // the near plane hides the text label too.
  if (!labelpoint(&icelabel.owner->viewposition.x, p)) return;
  if (drawpath3d()) pushdepthmode(0);
  if (icelabel.kind == label_bar) {
    const int32_t level = labellevel(icelabel, getgameclock());
    // Turns the stored eightieths back into segments: 40 gives half of them, and the filled boxes
    // below that are green, the rest red.
    const int32_t good = icelabel.first * labelsegments / 80;
    const int32_t x0 = int32_t(std::lround(p.x)) - 40, y = int32_t(std::lround(p.y)) + 20;
    // Despite its name this counts the filled boxes from the left, so level 0 already fills one;
    // boxes from here on are drawn as outlines.
    const int32_t empty = level + 1 < 18 ? level + 1 : 18;
    const uint32_t black = 0xFF000000u;
    for (int32_t i = 0; i < labelsegments; i++) {
      const int32_t x = x0 + 5 * i;
      if (i < empty) {
        fillbox(x, y, 4, 13, i < good ? 0xFF10DF10u : 0xFFDF0000u);
      } else {
        fillbox(x, y, 4, 1, black);
        fillbox(x, y + 12, 4, 1, black);
        fillbox(x, y, 1, 13, black);
        fillbox(x + 3, y, 1, 13, black);
      }
    }
  } else if (icelabel.kind == label_text) {
    const int32_t w = mainviewwidth(), h = mainviewheight();
    // The speed sits in the lower right corner of the main view, not at the figure: in a 640 by
    // 480 view the box starts at (570, 444).
    fillbox(w - 70, h - 36, 60, 26, 0xFF000000u);
    drawtext(icelabel.text.data(), w - 60, h - 30, 0xFFFFFFFFu, false);
  }
  // Matches the push above; no return may be put between them, or the depth mode would stay
  // changed.
  if (drawpath3d()) popdepthmode();
}

void drawlabels() {
  scenehooknote("drawlabels");
  drawlabel();
}

// ---- the target cross ------------------------------------------------------------

void loadcross() {
  scenehooknote("loadcross");
  if (markers.cross != nullptr) return;
  opengamebigbyname("arena.viv");
  markers.crossmodel = oriload("cross", defaultmemtype);
  if (markers.crossmodel == nullptr) return;
  markers.cross = oricreateinstance(markers.crossmodel, defaultmemtype, drawpath3d() ? 0x1200u : 0x200u);
  if (markers.cross != nullptr) {
    markers.cross->status |= os_clip;
    oriresetmaterials(markers.cross);
  }
}

void freecross() {
  scenehooknote("freecross");
  if (markers.cross != nullptr) orideleteinstance(markers.cross);
  if (markers.crossmodel != nullptr) oripurge(markers.crossmodel);
  // Nulling both lets loadcross load again and makes drawcross skip its work when handed
  // crossinstance.
  markers.cross = nullptr;
  markers.crossmodel = nullptr;
}

oriinstance *crossinstance() { return markers.cross; }

void drawcross(oriinstance *in, float angle, const vector3 &position, float scale, uint32_t colour) {
  if (in == nullptr || in->working == nullptr || in->points <= 0) return;
  // The scale is applied to the instance's own working points, so they are copied first and put
  // back at the end. Without that, two draws at 0.5 would leave the cross at a quarter of its
  // size.
  std::vector<vector3> saved(in->working, in->working + in->points);
  for (int32_t i = 0; i < in->points; i++) vecscale(&saved[size_t(i)], scale, &in->working[i]);
  orisetmaterialcolour(in, 0, colour);
  // Raised by 5 so that the cross lies above the given position instead of in the same plane.
  const vector3 lifted{position.x, position.y + 5.0f, position.z};
  orisetposition(in, &lifted);
  matrix3 turn{};
  matroty(&turn, angle);
  orisetmatrix(in, &turn);
  // Position and matrix must both be set by now, and the projection works on what this step
  // produces.
  oritransforminstance(in);
  oriprojectinstance(in);
  if (!drawpath3d()) oriinstfacekeys(in);
  oridraw(in);
  std::memcpy(in->working, saved.data(), saved.size() * sizeof(vector3));
}

void drawcrossvariant(const vector3 &position, float scale, uint32_t colour) {
  drawcross(markers.cross, 0.0f, position, scale, colour);
}

// Forgets the pointers without releasing anything, cross included, so freemarkers and freecross
// belong before it when something is loaded.
void resetmarkers() {
  markers = {};
  markerslots = {};
  selectedplayer = {};
  icelabel = {};
}
