// The ice surface.
#include "present/ice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "clippoly.h"
#include "convshp.h"
#include "data/config.h"
#include "fillpoly.h"
#include "frontend/dispman.h"
#include "mem.h"
#include "morveldll.h"
#include "oridraw.h"
#include "palette.h"
#include "oriinst.h"
#include "orimodel.h"
#include "oriprims.h"
#include "prim3d.h"
#include "present/drawprim.h"
#include "present/markings.h"
#include "present/palregion.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/scenehooks.h"
#include "present/texgroup.h"
#include "primlist.h"
#include "shape.h"
#include "shape3d.h"
#include "systask.h"

// Loads, colours and draws the rink's ice for the 3D path and for the 8-bit and 16-bit software
// paths, with all state in ice. loadice builds the model, instance and textures and hooks the face
// routines to materials; finishicematerials then settles the colours. drawice runs for each view,
// and the part drawing it starts calls back into the face routines, which choose a picture or a
// clipping route for each face. seticetint and seticelight recolour the loaded ice, and freeice
// releases it and clears the state.
icestate ice{};
// A reference into ice, so assigning a fresh icestate clears this set too.
std::array<uint8_t, 256> &icecolourset = ice.colourset;

namespace {

bool d3() { return renderabout != nullptr; }
bool soft16() { return !d3() && sceneparams.soft16 != 0; }

// The answer points into the instance's own array: its contents follow the instance's transform,
// and it must not be used once the instance is deleted.
const vector3 *tagcamera(oriinstance *in, int32_t tag) {
  if (in == nullptr || tag < 0) return nullptr;
  const int32_t p = oritagpoint(in->model, tag);
  return p >= 0 && p < in->points ? &in->camerapoints[p] : nullptr;
}

// Screen points may be absent altogether, so this has one more null test than tagcamera.
const screenpointint *tagscreen(oriinstance *in, int32_t tag) {
  if (in == nullptr || tag < 0 || in->screen == nullptr) return nullptr;
  const int32_t p = oritagpoint(in->model, tag);
  return p >= 0 && p < in->points ? &in->screen[p] : nullptr;
}

// A material the model lacks is passed over, so one list of names can serve models that have only
// some of them.
void setfaceroutine(oriinstance *in, const char *material, primproc routine) {
  const int32_t m = oriinstlocatematerial(in, material);
  if (m >= 0) orisetfaceroutine(in, m, routine);
}

void drawpart(int32_t part) {
  if (part >= 0) oridrawpart(ice.instance, part);
}

void drawpartlist(int32_t part) {
  if (part >= 0) oridrawpartlist(ice.instance, part);
}

// The face's own points: four screen and camera points from the record.
bool facepoints(const primword *record, screenpointint *screen, vector3 *camera) {
  // The points are copied out of the record's addresses. One missing address fails the whole face,
  // and the arrays may then be only partly filled.
  for (int32_t i = 0; i < 4; i++) {
    const auto *s = static_cast<const screenpointint *>(record[primquadscreen + i].address);
    const auto *c = static_cast<const vector3 *>(record[primquadcamera + i].address);
    if (s == nullptr || c == nullptr) return false;
    screen[i] = *s;
    camera[i] = *c;
  }
  return true;
}

void icefaceshape(const primword *record, const void *shape) {
  if (shape == nullptr) return;
  screenpointint screen[4];
  vector3 camera[4];
  if (facepoints(record, screen, camera)) drawshape3d(shape, screen, camera, 0);
}

// The model is returned even when no instance could be made, so the caller can still store it and
// freeice can purge it.
orimodel *loadmarkingmodel(const char *name, oriinstance *&instance, uint32_t options) {
  orimodel *m = oriload(name, defaultmemtype);
  instance = m != nullptr ? oricreateinstance(m, defaultmemtype, options) : nullptr;
  if (instance != nullptr) {
    instance->status |= os_clip;
    oriresetmaterials(instance);
  }
  return m;
}

// The shape palette of "!pal" as RGB triples (black when it has none).
void palshapergb(const void *shapes, uint8_t *rgb768) {
  // Cleared first, so a missing picture file or palette leaves defined black entries.
  std::memset(rgb768, 0, 768);
  const void *pal = shapes != nullptr ? locateshape(shapes, "!pal") : nullptr;
  if (pal == nullptr || getshapeclut(pal) == nullptr) return;
  uint32_t argb[256];
  argbpaltorgb(256, getclutptr(pal, argb), rgb768);
}

}  // namespace

// Releases nothing. Anything loaded has to go through freeice, or its pointers are lost here.
void resetice() { ice = icestate{}; }

// A failed model or instance ends the load early with the rest of the state at its defaults.
// drawice, seticetint and the other users therefore test the instance for null.
void loadice(int32_t a) {
  systemtask(0);
  const char *name = d3() ? "icex" : soft16() ? "16ice" : "ice";
  ice.model = oriload(name, defaultmemtype);
  if (ice.model == nullptr) return;
  if (rinkinternational != 0) {
    // The morph reshapes the model itself, before the instance is created from it.
    const int32_t morph = orilocateheadermorph(ice.model, "olympic");
    if (morph >= 0) oriapplymorph(ice.model, morph);
  }
  const uint32_t options = d3() ? 0x1200u : 0x200u;
  ice.instance = oricreateinstance(ice.model, defaultmemtype, options);
  if (ice.instance == nullptr) return;
  oriinstance *in = ice.instance;
  // The software floor maps 8-bit texels, at 16 bits through the group's
  // pixel table: there the ice's pictures stay 8-bit (a shape converted to
  // 16 bits on load would be read byte by byte, in stripes).
  ice.group = texgroupcreate("ice", soft16() ? 0x4C : 0x14C);
  systemtask(0);
  texgroupselect(ice.group);
  char file[32];
  // The number selects the picture file: 3 gives icex_03.fsh on the 3D path and ice_03.fsh on the
  // software paths.
  std::snprintf(file, sizeof file, d3() ? "icex_%02d.fsh" : "ice_%02d.fsh", a);
  ice.shapes = texgroupload(file, 1);
  // The empty texel holds just while this group is finished and goes back to 0 afterwards, so the
  // groups made later do not inherit it.
  setemptytexel(0x7FFF);
  texgroupdone();
  setemptytexel(0);
  if (d3()) {
    ice.scratchgroup = texgroupcreate("scratch", 0x54C);
    texgroupselect(ice.scratchgroup);
    ice.scratchshapes = texgroupload("scratch", 0);
    texgroupdone();
    if (ice.scratchshapes != nullptr) orisetdefaultmaterialtextures(in, ice.scratchshapes);
  }
  texgroupselect(ice.group);
  if (ice.shapes != nullptr) orisetdefaultmaterialtextures(in, ice.shapes);
  if (d3()) in->status |= os_clip;
  else in->status &= ~os_clip;
  const int32_t newice = orilocatematerial(ice.model, "newice");
  const uint32_t clean = newice >= 0 ? orimaterialcolour(ice.model, newice) : 0;
  // The colour is split into red, green and blue bytes: 0xF0F4FF becomes F0, F4, FF. Without the
  // material it is black.
  ice.cleancolour = {uint8_t(clean >> 16), uint8_t(clean >> 8), uint8_t(clean)};
  if (d3()) {
    ice.flatice = oriinstlocatepart(in, "flatice");
    ice.logos = oriinstlocatepart(in, "logos");
    ice.icepolys = oriinstlocatepart(in, "icepolys");
    ice.newicematerial = oriinstlocatematerial(in, "newice");
    if (ice.newicematerial >= 0) orisetmaterialroutine(in, ice.newicematerial, faceicehw);
    ice.scratchmaterial = oriinstlocatematerial(in, "ICE0");
  } else {
    ice.center4 = oriinstlocatepart(in, "center4");
    ice.icepolys = oriinstlocatepart(in, "icepolys");
    ice.logos = oriinstlocatepart(in, "logos");
  }
  // These pointers are kept for the life of the instance and are null when the model has no such
  // tag.
  ice.goal0 = tagcamera(in, oriinstlocatetag(in, "goal0"));
  ice.goal1 = tagcamera(in, oriinstlocatetag(in, "goal1"));
  ice.referee = tagcamera(in, oriinstlocatetag(in, "refc"));
  // The 8-bit path loads no marking models, so their pointers stay null there.
  if (d3() || soft16()) {
    ice.focirclemodel = loadmarkingmodel("focircle", ice.focircle, options);
    ice.ctrcircmodel = loadmarkingmodel("ctrcirc", ice.ctrcirc, options);
    ice.creasemodel = loadmarkingmodel("crease", ice.crease, options);
    if (ice.focircle != nullptr && ice.shapes != nullptr) orisetdefaultmaterialtextures(ice.focircle, ice.shapes);
  }
  systemtask(0);
  if (!d3()) {
    std::array<uint8_t, 768> rgb{};
    palshapergb(ice.shapes, rgb.data());
    // Eight colours of three bytes: the start of the picture's palette serves as the fully worn
    // ice.
    std::copy(rgb.begin(), rgb.begin() + 24, ice.wornpalette.begin());
    const int32_t render = paletteregion("render");
    if (ice.shapes != nullptr) paletteaddhist("center", render, ice.shapes, rgb.data(), 8, 32, 0);
    // All eight clean entries are the same colour, so fresh ice shows no pattern, and blending
    // toward the worn palette brings the marks out.
    for (int32_t i = 0; i < 8; i++)
      for (int32_t c = 0; c < 3; c++) ice.cleanpalette[size_t(i * 3 + c)] = ice.cleancolour[size_t(c)];
    palettesetregion(paletteregion("ice"), ice.cleanpalette.data());
    // From here on drawing a part calls these routines for the faces of the named materials.
    setfaceroutine(in, "0ice", faceicemip);
    setfaceroutine(in, "C100", faceicecentre);
    static const char *const shapes[] = {"C200", "C201", "C210", "C211", "C300", "C301", "C302",
                                         "C303", "C310", "C311", "C312", "C313", "C320", "C321",
                                         "C322", "C323", "C330", "C331", "C332", "C333"};
    for (const char *m : shapes) setfaceroutine(in, m, faceiceshape);
    setfaceroutine(in, "AD01", facecrowdtexture);
    setfaceroutine(in, "AD02", facecrowdtexture);
    ice.center1 = oriinstlocatepart(in, "center1");
    ice.center16 = oriinstlocatepart(in, "center16");
    static const char *const mips[] = {"ICE0", "ICE1", "ICE2"};
    // Finest first, the order faceicemip indexes by. Without pictures the entries are null and the
    // faces draw nothing.
    for (int32_t i = 0; i < 3; i++) ice.mips[size_t(i)] = ice.shapes != nullptr ? locateshape(ice.shapes, mips[i]) : nullptr;
  }
  static const char *const corners[] = {"c3", "c2", "c1", "c0"};
  // Kept in reverse, c3 first; the sparkle quad in drawice counts backward to undo it.
  for (int32_t i = 0; i < 4; i++) ice.cornertags[size_t(i)] = oriinstlocatetag(in, corners[i]);
}

void freeice() {
  // Each instance goes before the model it was made from.
  if (ice.instance != nullptr) orideleteinstance(ice.instance);
  if (ice.model != nullptr) oripurge(ice.model);
  if (ice.focircle != nullptr) orideleteinstance(ice.focircle);
  if (ice.ctrcirc != nullptr) orideleteinstance(ice.ctrcirc);
  if (ice.focirclemodel != nullptr) oripurge(ice.focirclemodel);
  if (ice.ctrcircmodel != nullptr) oripurge(ice.ctrcircmodel);
  if (ice.crease != nullptr) orideleteinstance(ice.crease);
  if (ice.creasemodel != nullptr) oripurge(ice.creasemodel);
  // The path is asked again here, so the scratch group is released only if the 3D path is still
  // on. freeice has to run before the renderer is switched.
  if (d3() && ice.scratchshapes != nullptr) texgroupdelete(ice.scratchgroup);
  if (ice.shapes != nullptr) texgroupdelete(ice.group);
  ice = icestate{};
}

// Height adds full strength at 400 or below and nothing from 2000 up, while a narrow field of view
// adds up to 0.8. Height 1200 with fov 0.2 gives 0.5 + 0.2 = 0.7, an alpha of 178.
uint32_t icesparklecolour(float height, float fov) {
  const float a = std::clamp((2000.0f - height) * 0.000625f, 0.0f, 1.0f);
  const float b = std::clamp(0.8f - 3.0f * fov, 0.0f, 1.0f);
  const float t = std::clamp(a + b, 0.0f, 1.0f);
  return uint32_t(int32_t(t * 255.0f)) << 24 | 0xE0E0E0u;
}

void drawice() {
  oriinstance *in = ice.instance;
  if (in == nullptr) return;
  texgroupuse(ice.group);
  if (!d3()) {
    oritransforminstance(in);
    oriprojectinstance(in);
    std::array<vector3, 4> camera{};
    std::array<screenpointint, 4> screen{};
    std::array<int32_t, 16> entries{};
    // All four corners are needed for the row depths and the flat fill. One missing corner drops
    // both, but the parts are still drawn.
    bool corners = true;
    for (int32_t i = 0; i < 4; i++) {
      const vector3 *c = tagcamera(in, ice.cornertags[size_t(i)]);
      const screenpointint *s = tagscreen(in, ice.cornertags[size_t(i)]);
      if (c == nullptr || s == nullptr) {
        corners = false;
        break;
      }
      camera[size_t(i)] = *c;
      screen[size_t(i)] = *s;
      // Each corner takes four integers in this list; the first is its point number and the others
      // stay 0.
      entries[size_t(4 * i)] = oritagpoint(in->model, ice.cornertags[size_t(i)]);
    }
    if (corners) setrowdepths(4, camera.data(), screen.data());
    if (config.icetexture != 0 || soft16()) {
      // The wear is applied again just once, when the mode changes between textured and flat, and
      // not on every draw.
      if (ice.textured == 0) seticewear(ice.wear, 1);
      ice.textured = 1;
      drawpart(ice.icepolys);
      drawpart(ice.center1);
      drawpart(ice.logos);
    } else {
      if (corners) {
        // Five places, because cutting a four-cornered shape at the near plane can add one corner.
        std::array<screenpointint, 5> out{};
        const int32_t n = projectpolyuv(4, entries.data(), in->camerapoints, in->screen, viewprojection.nearz, out.data());
        if (n >= 3) fillpoly(ice.flatcolour, n, out.data(), 1, 0);
      }
      if (ice.textured != 0) seticewear(ice.wear, 1);
      ice.textured = 0;
      drawpart(ice.center1);
      drawpart(ice.logos);
    }
    drawicemarkings();
    return;
  }
  oritransforminstance(in);
  const int32_t behind = oriprojectinstance(in);
  // Clipping is decided anew for each view from bit 0 of the projection's answer, which overrides
  // what loadice set.
  if (behind & 1) in->status |= os_clip;
  else in->status &= ~os_clip;
  // With this depth mode the layers depend on drawing order: ice, logos, markings, scratches, then
  // sparkle. The mode must be popped at the end, so a new early return in between would leave it
  // in force.
  pushdepthmode(0);
  texnone();
  drawpartlist(ice.flatice);
  drawpartlist(ice.logos);
  drawicemarkings();
  MORVEL_setstate(state_translucent, 1);
  texgroupuse(ice.scratchgroup);
  drawpartlist(ice.icepolys);
  const oriprimlist *l = in->primlist;
  if (hasadditive != 0 && l != nullptr && l->vertices != nullptr) {
    const uint32_t colour = icesparklecolour(scenecamera.y, scenecamera.fov);
    static const float us[4] = {0.0f, 120.0f, 120.0f, 0.0f}, vs[4] = {0.0f, 0.0f, 60.0f, 60.0f};
    screenvertex v[4];
    bool ok = true;
    for (int32_t i = 0; i < 4; i++) {
      // c0, c1, c2, c3: the corner tags are kept as c3, c2, c1, c0.
      const int32_t tag = ice.cornertags[size_t(3 - i)];
      const int32_t p = tag >= 0 ? oritagpoint(in->model, tag) : -1;
      if (p < 0 || p >= l->pointcount) {
        ok = false;
        break;
      }
      const screenvertex &s = l->vertices[p];
      // Position and depth are copied from the ice's own list vertices, so the sparkle lies
      // exactly on the surface; only the colour and texture coordinates are new.
      v[i] = {s.x, s.y, s.z, s.rhw, colour, 0, us[i], vs[i]};
    }
    if (ok) {
      texbindpage(2);
      MORVEL_setstate(state_additive, 1);
      drawquad3d(&v[0], &v[1], &v[2], &v[3]);
      // The additive state is put back at once, before translucency ends, so later drawing does
      // not inherit it.
      MORVEL_setstate(state_additive, 0);
    }
  }
  MORVEL_setstate(state_translucent, 0);
  popdepthmode();
}

// The level runs from 0 to 65536 for fully worn, and 32768 is added to round. Half worn gives a
// scratch alpha of 65 + 50 = 115 and a grey of 220 + 10 = 230. The level is stored before any
// early return, so drawice can apply it later.
void seticetint(int32_t level, int32_t rebuild) {
  ice.wear = level;
  if (d3()) {
    if (ice.instance == nullptr) return;
    const uint32_t alpha = 65u + uint32_t((int64_t(level) * 100 + 32768) >> 16);
    const uint32_t grey = 220u + uint32_t((int64_t(level) * 20 + 32768) >> 16);
    if (ice.scratchmaterial >= 0) orisetmaterialcolour(ice.instance, ice.scratchmaterial, alpha << 24 | 0xFFFFFFu);
    if (ice.newicematerial >= 0)
      orisetmaterialcolour(ice.instance, ice.newicematerial, 0xFF000000u | grey << 16 | grey << 8 | grey);
    // The hardware list's vertex colours come without alpha, and the board
    // blends by the source alpha: the ice and its logos and lines are
    // opaque, the scratches at their own alpha.
    if (ice.flatice >= 0) orisetpartalpha(ice.instance, ice.flatice, 0xFF);
    if (ice.logos >= 0) orisetpartalpha(ice.instance, ice.logos, 0xFF);
    if (ice.icepolys >= 0) orisetpartalpha(ice.instance, ice.icepolys, int32_t(alpha));
    return;
  }
  // A running fade owns the palette, so the ice region is left alone until a later call.
  if (palettes.faderunning != 0) return;
  const int32_t region = paletteregion("ice");
  if (config.icetexture != 0 && !soft16()) {
    paletteblendregion(region, ice.cleanpalette.data(), ice.wornpalette.data(), level);
    // The arena palettes are rebuilt only on request, and only in the textured 8-bit case, where
    // the level changes the region.
    if (rebuild != 0) makearenapalettes(dman.fade);
  } else {
    // Flat or 16-bit ice changes a single entry with a fixed weight, so the wear level has no
    // effect here.
    paletteblendregionone(region, 7, ice.cleanpalette.data(), ice.wornpalette.data(), 0xFFFF);
  }
}

// Starts from the model's stored colours and not from the last lit ones, so repeated calls do not
// darken the ice step by step. Factors from 0 to 1 keep each channel in its byte; the mask wraps a
// larger product instead of capping it.
void seticelight(float r, float g, float b) {
  if (!d3() || ice.instance == nullptr) return;
  for (int32_t m = 0; m < ice.model->materials; m++) {
    const uint32_t c = orimaterialcolour(ice.model, m);
    const uint32_t rr = uint32_t(float((c >> 16) & 0xFF) * r) & 0xFF, gg = uint32_t(float((c >> 8) & 0xFF) * g) & 0xFF,
                   bb = uint32_t(float(c & 0xFF) * b) & 0xFF;
    orisetlistcolour(ice.instance, m, (c & 0xFF000000u) | rr << 16 | gg << 8 | bb);
  }
}

// Has to follow loadice, as it reads the instance's material slots and the loaded pictures.
void finishicematerials() {
  if (ice.instance == nullptr) return;
  oriresetmaterials(ice.instance);
  const int32_t crease = oriinstlocatematerial(ice.instance, "crease");
  ice.creasecolour = crease >= 0 ? ice.instance->slots[crease].pixel : 0;
  if (d3()) {
    seticetint(0, 1);
  } else if (soft16()) {
    // The flat colour is a full ARGB value here but a palette index on the 8-bit path below.
    ice.flatcolour = 0xFFDDDDDDu;
  } else {
    ice.flatcolour = 232;
    if (ice.shapes != nullptr) {
      // Done before the scan, so the set records the pixel values as they stand after this call.
      palettemoveblock(paletteregion("ice"), ice.shapes, 0);
      for (int32_t i = 0; i < getshapecount(ice.shapes); i++) {
        const void *s = getshape(ice.shapes, i);
        // Only in an 8-bit shape is each byte one palette index, so other types are skipped.
        if (s == nullptr || shapetypebyte(s) != SHAPE_8) continue;
        const uint8_t *p = shapepixels(s);
        for (int32_t k = 0; k < shapewidth(s) * shapeheight(s); k++) ice.colourset[p[k]] = 1;
      }
    }
    // The line and crease colours are not taken from the pictures' pixels, so they are marked by
    // hand.
    ice.colourset[redlineindex() & 0xFF] = 1;
    ice.colourset[bluelineindex() & 0xFF] = 1;
    ice.colourset[ice.creasecolour & 0xFF] = 1;
  }
}

namespace {

// Half the absolute cross-product sum over the points (halved toward zero),
// 40000 when a camera point lies at or before the near plane.
int32_t polygonarea(int32_t count, const screenpointint *const *screen, const vector3 *const *camera) {
  // Checked for every point before summing, since screen positions from behind the near plane mean
  // nothing. 40000 lies above every threshold used here, so such a face counts as very close and
  // gets the finest detail.
  for (int32_t i = 0; i < count; i++)
    if (camera[i]->z <= viewprojection.nearz) return 40000;
  // Products of screen coordinates can pass 32 bits, so the sum is kept in 64. A 10 by 10 square
  // sums to 200 and gives 100; the absolute value makes the winding irrelevant.
  int64_t sum = 0;
  for (int32_t i = 0; i < count; i++) {
    const screenpointint &a = *screen[i], &b = *screen[(i + 1) % count];
    sum += int64_t(a.x) * b.y - int64_t(b.x) * a.y;
  }
  return int32_t((sum < 0 ? -sum : sum) / 2);
}

}  // namespace

// A face with missing points has area 0, which its callers treat as the farthest case.
int32_t icefacearea(const primword *record) {
  screenpointint s[4];
  vector3 c[4];
  if (!facepoints(record, s, c)) return 0;
  const screenpointint *sp[4] = {&s[0], &s[1], &s[2], &s[3]};
  const vector3 *cp[4] = {&c[0], &c[1], &c[2], &c[3]};
  return polygonarea(4, sp, cp);
}

int32_t iceindexedarea(int32_t count, const int32_t *indices) {
  if (indices == nullptr || facescreen == nullptr || facecamera == nullptr || count < 3) return 0;
  constexpr int32_t most = 16;
  // Beyond 16 points only the first 16 count, closed back to the first. The indices themselves are
  // not checked against the point arrays.
  if (count > most) count = most;
  const screenpointint *sp[most];
  const vector3 *cp[most];
  for (int32_t i = 0; i < count; i++) {
    sp[i] = &facescreen[indices[i]];
    cp[i] = &facecamera[indices[i]];
  }
  return polygonarea(count, sp, cp);
}

// Takes ICE0 above 4096 square pixels, ICE1 above 1024 and ICE2 otherwise. A face of 64 by 64 is
// exactly 4096 and so still takes ICE1.
void faceicemip(primword *record) {
  if (record == nullptr) return;
  const int32_t area = icefacearea(record);
  icefaceshape(record, ice.mips[area > 4096 ? 0 : area > 1024 ? 1 : 2]);
}

void faceiceshape(primword *record) {
  if (record == nullptr) return;
  icefaceshape(record, record[primquadtexture].address);
}

// A small centre face is drawn as its own picture. From 4096 square pixels it is replaced by the
// part center4 and from 16384 by center16, whose faces go through their own routines.
void faceicecentre(primword *record) {
  if (record == nullptr) return;
  const int32_t area = icefacearea(record);
  if (area < 4096) icefaceshape(record, record[primquadtexture].address);
  else if (area < 16384) drawpart(ice.center4);
  else drawpart(ice.center16);
}

namespace {

// The list face of a model face and its four vertices and outcodes; false
// when the face is not a quad of the instance's hardware list.
bool listquad(oriinstance *in, const uint8_t *face, const listface *&lf, const screenvertex *v[4], uint8_t codes[4]) {
  oriprimlist *l = in != nullptr ? in->primlist : nullptr;
  if (l == nullptr || face == nullptr) return false;
  int32_t f = -1;
  // The face is matched by address against the model's faces, because list faces are numbered the
  // same way. The search is linear and runs for each face drawn.
  for (int32_t i = 0; i < l->facecount && f < 0; i++)
    if (origetface(in->model, i) == face) f = i;
  if (f < 0 || l->faces[f].count != 4) return false;
  lf = &l->faces[f];
  for (int32_t i = 0; i < 4; i++) {
    // The answers point into the instance's list and are not copies, so they show the list as last
    // projected.
    v[i] = &l->vertices[lf->indices[i]];
    codes[i] = l->outcodes[lf->indices[i]];
  }
  return true;
}

}  // namespace

// Draws one quad by the cheapest route its corners allow: rejected, whole, cut at the near plane,
// or clipped at the screen's edges. loadice installs it for the newice material on the 3D path.
int32_t faceicehw(oriinstance *in, const uint8_t *face) {
  const listface *lf = nullptr;
  const screenvertex *v[4];
  uint8_t codes[4];
  if (!listquad(in, face, lf, v, codes)) return 0;
  // A bit left in all means every corner lies beyond the same edge, so nothing shows. Codes 1, 1,
  // 3, 1 leave 1 and are rejected; 1, 2, 0, 0 leave 0 with any = 3 and must be clipped.
  uint8_t all = 0xFF, any = 0;
  for (int32_t i = 0; i < 4; i++) {
    all &= codes[i];
    any |= codes[i];
  }
  if (all != 0) return 0;
  if (any == 0) {
    MORVEL_drawquadmesh(1, in->primlist->vertices, lf->indices);
  } else if (any & outcode_near) {
    // A corner before the near plane has no usable screen position, so this route starts again
    // from camera space. The fifth place is for the corner the cut can add.
    std::array<vector3, 5> camera{};
    std::array<screenpointint, 5> screen{};
    // A list face has two numberings: points index the camera points, while indices pick the
    // list's vertices. They are not interchangeable.
    for (int32_t i = 0; i < 4; i++) camera[size_t(i)] = in->camerapoints[lf->points[i]];
    projectpoints(4, camera.data(), screen.data());
    const int32_t n = clippolynear(4, camera.data(), screen.data(), 5.0f);
    // The first corner's colour fills the whole polygon, so any shading between corners is lost on
    // this route.
    if (n >= 3) drawpoly2d3d(v[0]->colour, n, screen.data(), 0, 0);
  } else {
    drawquadclip(v, codes);
  }
  return 0;
}

// Works like faceicehw but has no separate route for the near plane: every partly visible quad
// goes to drawquadclip with its list vertices.
int32_t faceicequad(oriinstance *in, const uint8_t *face) {
  const listface *lf = nullptr;
  const screenvertex *v[4];
  uint8_t codes[4];
  if (!listquad(in, face, lf, v, codes)) return 0;
  uint8_t all = 0xFF, any = 0;
  for (int32_t i = 0; i < 4; i++) {
    all &= codes[i];
    any |= codes[i];
  }
  if (all != 0) return 0;
  if (any == 0) MORVEL_drawquadmesh(1, in->primlist->vertices, lf->indices);
  else drawquadclip(v, codes);
  return 0;
}
