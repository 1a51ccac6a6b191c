// What the player figures share and what each one owns beside its record.
#include "present/figassets.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bytes.h"
#include "convshp.h"
#include "createw.h"
#include "data/gamefile.h"
#include "fileio.h"
#include "graphics.h"
#include "loadfile.h"
#include "mem.h"
#include "oriinst.h"
#include "orimodel.h"
#include "palette.h"
#include "present/figure.h"
#include "present/markers.h"
#include "present/figureparts.h"
#include "present/figskel.h"
#include "present/palregion.h"
#include "present/params.h"
#include "present/scene.h"
#include "present/texgroup.h"
#include "primlist.h"
#include "setbig.h"
#include "shape.h"
#include "skeleton.h"
#include "systask.h"
#include "text.h"
#include "vecmath.h"

// Loads, dresses and frees the models, uniforms, faces, sticks and jersey pictures of the player
// figures, all kept in this one shared state. loadfigureassets fills it in a fixed order: texture
// groups, skeletons, faces, shared models, then the three uniforms, since later steps bind to or
// dress what earlier ones made. The set-up calls for one figure then build its face and jersey
// from those shared models, and figurelatesetup resets materials and dresses everything again.
// freefigureassets releases the figures first and the shared models after them. Three drawing
// paths run through the code: 3D with texture groups, 16-bit software with converted shapes, and
// 8-bit software with palette regions.
figureassetstate figureassets{};

// The position of a name is its part number: loadbodymodel looks each name up and stores the
// model's own part index at the same position in parts. Reordering this table changes what every
// entry of parts means.
const std::array<const char *, bodypartcount> bodypartnames{
    "torso", "luarm", "llarm", "lhand", "ruarm", "rlarm", "rhand", "neck", "luleg",
    "llleg", "ruleg", "rlleg", "head",  "rfoot", "lfoot", "lcuff", "rcuff"};

// The position is the body model number, and the order carries meaning: dressuniform gives entries
// 0 and 1 to the officials and those from 2 on to the teams, and loadbodymodel decides the number
// of instances by position too.
const std::array<const char *, bodymodelcount> bodymodelnames{
    "REFEREE", "RREFL",   "PLAYER0", "PLAYER1", "PLAYER2", "PLAYER3", "PLAYER4",
    "GOALIE0", "GOALIE1", "GOALIE2", "GOALIE3", "GLGLOV0", "GRGLOV0", "GLGLOV1",
    "GRGLOV1", "PGLOV0",  "PGLOV1",  "PGLOV2",  "FISTS",   "PREFL",   "GREFL"};

namespace {

// A reference, so assigning a fresh figureassetstate to A clears the shared state itself.
figureassetstate &A = figureassets;

void dressuniform(int32_t slot);

bool d3() { return renderabout != nullptr; }
// When both this and d3 are false, the 8-bit software path is meant; the branches below rely on
// that third case.
bool soft16() { return !d3() && sceneparams.soft16 != 0; }
// Files are converted to the display's depth only once a mode is set.
bool convertible() { return soft16() && bpptotype(displaydepth.load()) != 0; }
bool reflectionmodel(int32_t n) {
  return n == bm_refereereflection || n == bm_skaterreflection || n == bm_goaliereflection;
}

// A null model gives a null instance, so the result of a failed load can be passed straight in.
// Callers bind the model to the skeleton before they come here.
oriinstance *instance(orimodel *m, uint32_t options) {
  if (m == nullptr) return nullptr;
  oriinstance *in = oricreateinstance(m, defaultmemtype, options);
  if (in != nullptr) oriresetmaterials(in);
  return in;
}

// Takes the pointer by reference and clears it, so a second call on the same slot does nothing.
void deleteinstance(oriinstance *&in) {
  if (in != nullptr) orideleteinstance(in);
  in = nullptr;
}

void purgemodel(orimodel *&m) {
  if (m != nullptr) oripurge(m);
  m = nullptr;
}

void purgeblock(void *p) {
  if (p != nullptr) purgememadr(p);
}

void applyshapes(oriinstance *in, const shapefile *shapes) {
  if (in != nullptr && shapes != nullptr) orisetdefaultmaterialtextures(in, shapes);
}

// An instance's texture coordinates are reckoned on the pages of the current
// texture group, so a picture is given to an instance with the group it was
// loaded into selected; the group current before is selected again after.
class groupselected {
 public:
  // The current group is noted before the push. A negative value means no group was selected, and
  // the destructor then deselects after the pop to bring that state back.
  explicit groupselected(int32_t group) : was(texgroups.current) {
    texgrouppush();
    texgroupselect(group);
  }
  ~groupselected() {
    texgrouppop();
    if (was < 0) texgroupdeselect();
  }
  // A copy would pop the group stack a second time.
  groupselected(const groupselected &) = delete;
  groupselected &operator=(const groupselected &) = delete;

 private:
  int32_t was;
};

void setmaterialtexture(oriinstance *in, const char *material, const void *shape) {
  if (in == nullptr || shape == nullptr) return;
  // The material is found by name; an instance whose model lacks it keeps what it had.
  const int32_t m = oriinstlocatematerial(in, material);
  if (m >= 0) orisetmaterialtexture(in, m, shape);
}

// The loaded file's size, from its memory block.
int32_t blocksize(const void *p) { return p != nullptr ? getmemsize(p) : 0; }

// Loads a body model, bound to the first skeleton (the reflections rigidly),
// with its instances, part table, torso-back material and face-material faces.
void loadbodymodel(int32_t n) {
  bodymodel &b = A.bodies[size_t(n)];
  b = bodymodel{};
  // -1 stands for a part that is not there, so a model that failed to load reads as having no
  // parts rather than part 0 everywhere.
  b.parts.fill(-1);
  b.model = oriload(bodymodelnames[size_t(n)], defaultmemtype);
  if (b.model == nullptr) return;
  // Without a skeleton the model stays unbound but still gets its instances and part table.
  if (A.skeletons[0] != nullptr) {
    if (reflectionmodel(n)) skelbindmodelrigid(b.model, A.skeletons[0]);
    else skelbindmodel(b.model, A.skeletons[0]);
  }
  const uint32_t options = A.instanceoptions | (reflectionmodel(n) ? 0x80u : 0u);
  // The referee's models have one instance, as there is one officials' uniform. The others have
  // two, which dressuniform indexes by the team's slot, 0 or 1.
  b.instancecount = n <= bm_refereereflection ? 1 : 2;
  for (int32_t i = 0; i < b.instancecount; i++) b.instances[size_t(i)] = instance(b.model, options);
  for (int32_t p = 0; p < bodypartcount; p++) b.parts[size_t(p)] = orilocatepart(b.model, bodypartnames[size_t(p)]);
  b.torb = orilocatematerial(b.model, "TORB");
  const int32_t part = orilocatepart(b.model, "facemtl");
  if (part >= 0) {
    // A part is a range of faces or a list of them in the model's index table.
    int32_t count = 0, first = 0;
    const int32_t *list = nullptr;
    // list stays null for a range, and the loop below uses that to tell the two forms apart: a
    // range with first 40 and count 3 yields faces 40, 41 and 42.
    if ((oripartflags(b.model, part) & pf_range) != 0) origetpartrange(b.model, part, &count, &first);
    else if (origetpartfaces(b.model, part, &count, &list) == nullptr) count = 0;
    for (int32_t i = 0; i < count; i++) {
      const int32_t face = list != nullptr ? list[i] : first + i;
      // Indices outside the model are dropped, so facemtl can be shorter than the part's count.
      if (face >= 0 && face < b.model->faces) b.facemtl.push_back(face);
    }
  }
  if (n == bm_skaterreflection) b.nostick = orilocatepart(b.model, "nostick");
}

// Returns the model and hands its instance back through in. When the load fails both are null.
orimodel *loadsticks(const char *name, oriinstance *&in) {
  orimodel *m = oriload(name, defaultmemtype);
  if (m != nullptr && A.skeletons[0] != nullptr) skelbindmodel(m, A.skeletons[0]);
  in = instance(m, A.instanceoptions);
  return m;
}

// Needs the skeletons loaded already, since binding is skipped without the first one, and must
// come before loaduniform, which dresses the instances made here.
void loadplayercommon() {
  opengamebigbyname("plyrcomn.viv");
  // The group is created on every path, but pictures go into it on the 3D path alone;
  // drawnamestrip later writes the names onto its pages.
  A.namegroup = texgroupcreate("NAME", 0x42 + A.groupextra);
  if (d3()) {
    A.names = static_cast<shapefile *>(texgroupload("names99.fsh", 0));
    texgroupdone();
    A.decal = oriload("digit200", defaultmemtype);
    if (A.decal != nullptr && A.skeletons[0] != nullptr) skelbindmodel(A.decal, A.skeletons[0]);
  }
  // The bench and peztime models are not bound to the skeleton. Their instances are made in
  // loaduniform, one for each uniform slot.
  A.bench = oriload("bench", defaultmemtype);
  A.peztime = oriload("peztime", defaultmemtype);
  systemtask(0);
  for (int32_t n = 0; n < bodymodelcount; n++) {
    loadbodymodel(n);
    systemtask(0);
  }
  A.vizor = oriload("vizor", defaultmemtype);
  if (A.vizor != nullptr && A.skeletons[0] != nullptr) skelbindmodel(A.vizor, A.skeletons[0]);
  A.visor = instance(A.vizor, A.instanceoptions);
  systemtask(0);
  static constexpr const char *sticknames[4] = {"stick0", "stick1", "stick2", "lstick2"};
  for (size_t i = 0; i < 4; i++) A.sticks[i] = loadsticks(sticknames[i], A.stickinstances[i]);
  // The right- and left-handed sets share the first two instances and differ in the third. They
  // own nothing: dressing, resetting and deleting go through stickinstances, which meets each
  // instance once.
  A.skaterset.entries = {A.stickinstances[0], A.stickinstances[1], A.stickinstances[2]};
  A.leftset.entries = {A.stickinstances[0], A.stickinstances[1], A.stickinstances[3]};
  systemtask(0);
  static constexpr const char *goalienames[3] = {"gstick0", "gstick1", "gstick2"};
  for (size_t i = 0; i < 3; i++) {
    A.goaliesticks[i] = oriload(goalienames[i], defaultmemtype);
    if (A.goaliesticks[i] != nullptr && A.skeletons[0] != nullptr) skelbindmodel(A.goaliesticks[i], A.skeletons[0]);
    // Both goalie sets get their own instance of the same model, so each can carry its team's
    // textures.
    for (stickset &s : A.goaliesets) s.entries[i] = instance(A.goaliesticks[i], A.instanceoptions);
  }
  systemtask(0);
}

void loadfaces() {
  opengamebigbyname("faces99.viv");
  A.farface = oriload("loface", defaultmemtype);
  A.nearface = oriload("hiface", defaultmemtype);
  for (orimodel *m : {A.farface, A.nearface})
    if (m != nullptr && A.skeletons[0] != nullptr) skelbindmodel(m, A.skeletons[0]);
  // The palette stays all zero when the file or its "!pal" shape is missing.
  A.facepalette.fill(0);
  if (canopenfile("facepal.fsh") != 0) {
    shapefile *pal = loadshapeadr("facepal.fsh", defaultmemtype);
    if (const void *p = pal != nullptr ? trylocateshape(pal, "!pal") : nullptr; p != nullptr) {
      // Room for getclutptr to work in. The colours are converted into facepalette before this
      // array goes out of scope and the file is purged.
      uint32_t argb[256];
      argbpaltorgb(256, getclutptr(p, argb), A.facepalette.data());
    }
    purgeblock(pal);
  }
  // The 8-bit faces share the render range of the display palette: a region
  // of all 256 colours would take every other region's entries.
  A.faceregion = sceneregions[0];
}

// The lettering colour: the first colour of the uniform's swatch.
uint32_t letteringcolour(const uniformslot &u) {
  // The answer is opaque white when there is no swatch or its type is neither 8-bit nor 32-bit.
  const void *swch = u.shapes != nullptr ? trylocateshape(u.shapes, "SWCH") : nullptr;
  if (swch == nullptr) return 0xFFFFFFFFu;
  const uint8_t *px = shapepixels(swch);
  // The mask drops the top bit of the type byte, so a shape with that bit set is handled like one
  // without it.
  switch (shapetypebyte(swch) & 0x7F) {
    case SHAPE_8: {
      uint32_t argb[256];
      // The first pixel is an index into the swatch's own colour table; the OR makes the colour
      // opaque whatever alpha the table holds.
      return getclutptr(swch, argb)[px[0]] | 0xFF000000u;
    }
    case SHAPE_32: return get32le(px) | 0xFF000000u;
    default: return 0xFFFFFFFFu;
  }
}

// Keeps the top five bits of each channel. For example 0xFFFF8000 has red 31, green 16 and blue 0,
// which with alpha 1 gives 0xFE00.
uint16_t to1555(uint32_t argb, uint16_t alpha) {
  return uint16_t(alpha << 15 | ((argb >> 19) & 0x1F) << 10 | ((argb >> 11) & 0x1F) << 5 | ((argb >> 3) & 0x1F));
}
// Green keeps six bits here: 0xFFFF8000 has red 31, green 32 and blue 0, which gives 0xFC00.
uint16_t to565(uint32_t argb) {
  return uint16_t(((argb >> 19) & 0x1F) << 11 | ((argb >> 10) & 0x3F) << 5 | ((argb >> 3) & 0x1F));
}

// The uniform's shape whose tag is base with its last character the digit.
const void *digitshape(const uniformslot &u, const char *base, int32_t digit) {
  if (u.shapes == nullptr) return nullptr;
  char tag[5];
  // Three characters of base plus the digit and the terminator fill the five bytes exactly: "NUM0"
  // with digit 7 becomes "NUM7". The digit must be 0 to 9 to give a digit character.
  std::snprintf(tag, sizeof tag, "%.3s%c", base, char('0' + digit));
  return trylocateshape(u.shapes, tag);
}

const uniformslot &uniformof(const figure &f) {
  // A slot number beyond the table falls back to uniform 0, so the caller gets a valid reference
  // for any kind word.
  const uint32_t slot = (f.kindword & fk_slotmask) >> fk_slotshift;
  return A.uniforms[slot < uniformslots ? slot : 0];
}

// Draws text into a shape's pixels with the current font, saving the
// window and text state around it.
class shapedraw {
 public:
  explicit shapedraw(void *shape) {
    // Both states are saved before the window is made, because selecting it changes the current
    // window. If no window can be made, ok() is false and the destructor still restores both.
    savewindows(windows);
    savetextstate(textsave);
    w = shape != nullptr ? createshapewindow(shape, defaultmemtype) : nullptr;
    if (w != nullptr) setcurrentwindow(w);
  }
  ~shapedraw() {
    // The text draw buffer the font made while drawing stays the text's own.
    uint8_t *buffer = text.fontdraw;
    // This puts the old fontdraw pointer back over the buffer made while drawing. If the old state
    // had none, the new buffer is handed to it; otherwise the new buffer is released, so that it
    // does not leak.
    restoretextstate(textsave);
    if (buffer != nullptr && text.fontdraw != buffer) {
      if (text.fontdraw == nullptr) text.fontdraw = buffer;
      else purgememadr(buffer);
    }
    restorewindows(windows);
    // The shape's window is removed after the earlier window is current again, so the current
    // window is not the one being taken away.
    if (w != nullptr) removewindow(w);
  }
  bool ok() const { return w != nullptr; }
  // A copy would restore the states and remove the window twice.
  shapedraw(const shapedraw &) = delete;
  shapedraw &operator=(const shapedraw &) = delete;

 private:
  window *w = nullptr;
  alignas(8) uint8_t windows[windowsavesize];
  alignas(8) uint8_t textsave[textstatesize];
};

// Draws on a private copy of the uniform's jersey back, because the uniform's own picture is
// shared by the whole team. Name first, then number.
void makejerseysoftware(figure &f, const uniformslot &u) {
  if (u.torb == nullptr) return;
  const int32_t bytes = shapesize(u.torb);
  if (bytes <= 0) return;
  if (f.jerseycopy == nullptr) f.jerseycopy = reservememadr("SHPCOPY", bytes, defaultmemtype);
  if (f.jerseycopy == nullptr) return;
  // Copying the plain back again wipes a name and number drawn earlier, so the jersey can be
  // redrawn after a rename.
  std::memcpy(f.jerseycopy, u.torb, size_t(bytes));
  // The link is a distance to a following block in the uniform's file. The copy holds this one
  // block, so a kept link would lead outside its memory.
  setshapenext(f.jerseycopy, 0);
  // From here on every return restores the window and text state through the destructor.
  shapedraw draw(f.jerseycopy);
  if (!draw.ok()) return;
  if (u.font != nullptr) {
    // An 8-bit copy's pixels index the jersey's own palette: the colour is
    // converted through that palette, not through the display's (which on
    // the 16-bit display holds whatever was set last).
    const std::array<uint32_t, 256> keptpalette = palette;
    uint8_t *const keptinverse = inversetable;
    const bool ownpalette = shapetypebyte(f.jerseycopy) == SHAPE_8 && getshapeclut(u.torb) != nullptr;
    if (ownpalette) {
      uint32_t argb[256] = {};
      const uint32_t *p = getclutptr(u.torb, argb);
      for (size_t i = 0; i < palette.size(); i++) palette[i] = p[i];
      // The inverse table goes with the display palette, so it is set aside together with it while
      // getcolour works on the jersey's colours.
      inversetable = nullptr;
    }
    setfont(u.font);
    textcolour(getcolour(letteringcolour(u)), 0);
    // Centres the name on x 51: a name 40 pixels wide starts at 31.
    fortextxy(f.name.data(), 51 - textpixels(f.name.data()) / 2, 14);
    if (ownpalette) {
      palette = keptpalette;
      inversetable = keptinverse;
    }
  }
  const int32_t tens = f.number / 10 % 10, units = f.number % 10;
  // Below 10 there is no tens digit. Larger numbers show their last two digits, so 105 is drawn as
  // 05.
  const void *t = f.number >= 10 ? digitshape(u, "NUM0", tens) : nullptr;
  const void *n = digitshape(u, "NUM0", units);
  const int32_t width = (t != nullptr ? shapewidth(t) : 0) + (n != nullptr ? shapewidth(n) : 0);
  // A missing digit picture counts as width 0. For 27 with digits 14 pixels wide, the width is 28,
  // so the 2 starts at 36 and the 7 at 50.
  int32_t x = 50 - width / 2;
  if (t != nullptr) {
    drawshape(t, x, 26);
    x += shapewidth(t);
  }
  if (n != nullptr) drawshape(n, x, 26);
}

// With newname false the uniform's pictures and the digits are set again without drawing a name or
// taking a strip from the name pages.
void makejersey3d(figure &f, const uniformslot &u, bool newname = true) {
  const uint32_t colour = letteringcolour(u);
  const uint16_t text = israge != 0 ? to565(colour) : to1555(colour, 1);
  // Outside the 5-6-5 case the ground has the text's own colour with the alpha bit clear, so text
  // and ground texels differ in alpha alone.
  const uint16_t ground = israge != 0 ? 0 : to1555(colour, 0);
  if (f.jerseydecal == nullptr) f.jerseydecal = instance(A.decal, A.instanceoptions);
  auto *decal = static_cast<oriinstance *>(f.jerseydecal);
  {
    const groupselected uniform(u.group);
    applyshapes(decal, u.shapes);
  }
  if (newname && A.namecount < jerseynamemax) {
    // A page holds twelve strips of ten rows: strip 27 lies on page 2 at row 30 and is shown
    // through the shape tagged NM27. Once jerseynamemax strips are used, this block is skipped and
    // the NAME material stays as it is.
    const int32_t k = A.namecount;
    drawnamestrip(A.namegroup, k / 12, (k % 12) * 10, f.name.data(), u.font, text, ground);
    char tag[16];
    std::snprintf(tag, sizeof tag, "NM%02d", k);
    const groupselected names(A.namegroup);
    if (const void *shape = A.names != nullptr ? trylocateshape(A.names, tag) : nullptr) setmaterialtexture(decal, "NAME", shape);
    A.namecount++;
  }
  // The digits are the uniform's pictures, on the uniform's pages (the name
  // pages are narrower).
  const groupselected uniform(u.group);
  const int32_t tens = f.number / 10 % 10, units = f.number % 10;
  static constexpr const char *bases[3] = {"NUM0", "ARM0", "HED0"};
  static constexpr const char *first[3] = {"NUM1", "ARM1", "HED1"};
  static constexpr const char *second[3] = {"NUM2", "ARM2", "HED2"};
  // Materials and pictures share a naming style but are different things: for number 27 the
  // material NUM1 receives the picture NUM2, and the material NUM2 receives the picture NUM7.
  for (size_t i = 0; i < 3; i++) {
    setmaterialtexture(decal, first[i], digitshape(u, bases[i], tens));
    setmaterialtexture(decal, second[i], digitshape(u, bases[i], units));
  }
}

// The instances go before the texture they were given. A figure without a face passes through
// unharmed, so the caller need not check.
void freeface(figure &f) {
  deleteinstance(reinterpret_cast<oriinstance *&>(f.farface));
  deleteinstance(reinterpret_cast<oriinstance *&>(f.nearface));
  f.face = nullptr;
  if (f.facegroup >= 0) {
    // The group owns the face file it was loaded into.
    texgroupdelete(f.facegroup);
    f.facefile = nullptr;
  }
  f.facegroup = -1;
  // Reached with a file on the software paths, where no group was made and the figure itself owns
  // the file.
  purgeblock(f.facefile);
  f.facefile = nullptr;
  f.facetexture = nullptr;
}

void freefigure(figure &f) {
  freeface(f);
  deleteinstance(reinterpret_cast<oriinstance *&>(f.jerseydecal));
  purgeblock(f.jerseycopy);
  f.jerseycopy = nullptr;
  // The set belongs to the shared assets, so the pointer is dropped and nothing is freed.
  f.stickset = nullptr;
}

}  // namespace

void drawnamestrip(int32_t group, int32_t page, int32_t y, const char *name, const void *font, uint16_t text,
                   uint16_t ground) {
  // page counts from 0 here. The strip is drawn on the 3D path alone.
  if (!d3() || group < 0 || group >= texgroupslots || page < 0 || name == nullptr) return;
  const texgroup &first = texgroups.slots[size_t(group)];
  if ((first.flags & tg_inuse) == 0 || page >= first.pagecount) return;
  texgrouppush();
  texgroupselect(group);
  // Pages count from 1 (0 is no texture).
  texbindpage(page + 1);
  texgroupopen();
  const window *w = texgroups.currentpage >= 0 ? texgroups.slots[size_t(texgroups.currentpage)].pagewindow : nullptr;
  // A strip that would run past the bottom of the page is not drawn at all, rather than cut.
  if (w != nullptr && y >= 0 && y + namestripheight <= w->height) {
    // The strip's texels are the page's own two: the name is drawn on an
    // empty strip (the window is the page's 5-6-5 working form, whose text
    // drawing would blend the texel values), then every texel it touched
    // becomes the text texel and every other one the ground.
    const int32_t width = w->width < namestripwidth ? w->width : namestripwidth;
    // The fill value 0 is what the loop below takes for "not touched by the text", so the two must
    // agree.
    fillrect(0, y, width, namestripheight, 0);
    if (font != nullptr) {
      uint8_t saved[textstatesize];
      savetextstate(saved);
      setfont(font);
      textcolour(0xFFFF, 0);
      fortextxy(name, 50 - textpixels(name) / 2, y + 1);
      restoretextstate(saved);
    }
    auto *texels = static_cast<uint8_t *>(w->base);
    for (int32_t row = y; row < y + namestripheight; row++)
      for (int32_t x = 0; x < width; x++) {
        // A texel's address is the window's base plus its row and column offsets, so the loop does
        // not assume how the rows are laid out in memory.
        uint8_t *t = texels + w->rows[row] + w->columns[x];
        put16le(t, get16le(t) != 0 ? text : ground);
      }
  }
  texgroupclose();
  texgrouppop();
}

// Follows n links from a shape to its attached blocks. The upper 24 bits of a block's first word
// are the distance in bytes to the next one: a word of 0x00012005 leads 0x120, that is 288, bytes
// on. With n 0 the shape itself comes back; a missing or bad link gives null.
const uint8_t *shapeblock(const uint8_t *file, int32_t size, const void *shape, int32_t n) {
  const auto *p = static_cast<const uint8_t *>(shape);
  // At least the four-byte link word must lie inside the file before it is read.
  if (file == nullptr || p == nullptr || p < file || p + 4 > file + size) return nullptr;
  for (int32_t i = 0; i < n; i++) {
    const uint32_t next = get32le(p) >> 8;
    if (next == 0) return nullptr;
    // Only forward, and the next block's word inside the file.
    if (next > uint32_t(file + size - p) || uint32_t(file + size - p) - next < 4) return nullptr;
    p += next;
  }
  return p;
}

// A block is a link word, a count word and then pairs of floats, eight bytes a pair. Whatever
// fails a check gives 0 with pairs set to null, which callers test to tell a bad block from a
// usable one.
int32_t faceblockpairs(const uint8_t *block, const uint8_t *end, const float **pairs) {
  *pairs = nullptr;
  if (block == nullptr || end == nullptr || end - block < 8) return 0;
  // The block's extent: to the next block of the chain, else to the end.
  const uint32_t next = get32le(block) >> 8;
  const uint8_t *limit = next != 0 && next <= uint32_t(end - block) ? block + next : end;
  // A block too short for its count word carries no pairs.
  if (limit - block < 8) return 0;
  const uint32_t count = get32le(block + 4);
  // The room is divided instead of multiplying the count, since a huge count could overflow. An
  // extent of 40 bytes leaves 32 after the two words, so at most 4 pairs are accepted.
  if (count > uint32_t(limit - block - 8) / 8) return 0;
  *pairs = reinterpret_cast<const float *>(block + 8);
  return int32_t(count);
}

namespace {
// i counts floats, not pairs: pair k is at 2k and 2k + 1. The bytes are copied out because a block
// kept as raw bytes need not be aligned for a float.
float pairvalue(const float *pairs, int32_t i) {
  float v;
  std::memcpy(&v, reinterpret_cast<const uint8_t *>(pairs) + 4 * i, 4);
  return v;
}
}  // namespace

void setfaceuvs(oriinstance *in, const uint8_t *block, const uint8_t *end) {
  if (in == nullptr) return;
  const float *pairs = nullptr;
  const int32_t count = faceblockpairs(block, end, &pairs);
  const int32_t m = oriinstlocatematerial(in, "fac1");
  // All or nothing: with fewer pairs than points no coordinate is changed, so a face does not end
  // up half mapped.
  if (m < 0 || pairs == nullptr || count < in->points) return;
  for (int32_t i = 0; i < in->points; i++) {
    const float uv[2] = {pairvalue(pairs, 2 * i), pairvalue(pairs, 2 * i + 1)};
    orisetvertexuv(in, m, i, uv);
  }
}

// Puts the model's points back first and then lays the block's x and y over them, so a face
// without a usable block has the model's shape. z stays the model's.
void copyfacexy(oriinstance *in, const uint8_t *block, const uint8_t *end) {
  if (in == nullptr || in->source == nullptr || in->model == nullptr) return;
  const int32_t points = in->model->points < in->points ? in->model->points : in->points;
  if (in->source != in->model->pointarray && points > 0)
    std::memcpy(in->source, in->model->pointarray, size_t(points) * sizeof(vector3));
  const float *pairs = nullptr;
  const int32_t count = faceblockpairs(block, end, &pairs);
  // If source is the model's own array, writing would change the points of every instance sharing
  // it. A block with more pairs than points is refused whole; one with fewer leaves the remaining
  // points at the model's positions.
  if (pairs == nullptr || count > points || in->source == in->model->pointarray) return;
  for (int32_t i = 0; i < count; i++) {
    in->source[i].x = pairvalue(pairs, 2 * i);
    in->source[i].y = pairvalue(pairs, 2 * i + 1);
  }
}

namespace {

// The faces' texture coordinates from the figure's kept blocks.
void setfaceuvsof(const figure &f) {
  if (f.index < 0 || size_t(f.index) >= A.faceuvs.size()) return;
  const std::array<std::vector<uint8_t>, 2> &uv = A.faceuvs[size_t(f.index)];
  // The order must match how setfigureface stores the blocks: the far face's coordinates first,
  // the near face's second.
  const void *faces[2] = {f.farface, f.nearface};
  for (size_t k = 0; k < 2; k++)
    setfaceuvs(static_cast<oriinstance *>(const_cast<void *>(faces[k])), uv[k].empty() ? nullptr : uv[k].data(),
               uv[k].data() + uv[k].size());
}

}  // namespace

// Hangs a palette found elsewhere in the file onto the end of the shape's chain of blocks, for a
// shape that has no colour table of its own.
void linkshapepalette(uint8_t *file, int32_t size, void *shape, const void *palette) {
  if (file == nullptr || shape == nullptr || palette == nullptr || getshapeclut(shape) != nullptr) return;
  const auto *clut = static_cast<const uint8_t *>(getshapeclut(palette));
  auto *last = static_cast<uint8_t *>(shape);
  if (clut == nullptr || last < file || last + 4 > file + size || clut < file || clut + 4 > file + size) return;
  while (const uint8_t *next = shapeblock(file, size, last, 1)) last = const_cast<uint8_t *>(next);
  // The link can hold a forward distance of at most 24 bits, so the palette must lie after the
  // last block and within 0xFFFFFF bytes. A link that is not zero here is one shapeblock refused
  // to follow, and it is left alone.
  if (shapenext(last) != 0 || clut <= last || clut - last > 0xFFFFFF) return;
  setshapenext(last, uint32_t(clut - last));
  // The palette now read as an attached block must pass that block's check
  // (a packed palette shape passes only as a shape); else the link is undone.
  if (shapefilefault(file, size) != nullptr) setshapenext(last, 0);
}

// Overwrites the figure's face pointers without freeing them, so callers run freeface first. The
// shared face models must be loaded.
void setfigureface(figure &f, int32_t face) {
  f.farface = instance(A.farface, A.instanceoptions | 0x2003u);
  f.nearface = instance(A.nearface, A.instanceoptions | 0x2003u);
  opengamebigbyname("faces99.viv");
  char name[32];
  // Face 123 asks for FAC00123.fsh. Negative numbers become 0 and larger ones keep their last five
  // digits. If that file is absent, a stock face is tried next.
  std::snprintf(name, sizeof name, "FAC%05d.fsh", face < 0 ? 0 : face % 100000);
  if (canopenfile(name) == 0) std::snprintf(name, sizeof name, "fac00100.fsh");
  shapefile *file = canopenfile(name) != 0 ? loadshapeadr(name, defaultmemtype) : nullptr;
  auto *far = static_cast<oriinstance *>(f.farface);
  auto *near = static_cast<oriinstance *>(f.nearface);
  auto *bytes = reinterpret_cast<uint8_t *>(file);
  // The size is taken before any conversion, since the block checks below measure against the file
  // as it was loaded.
  const int32_t size = blocksize(file);
  void *fac1 = file != nullptr ? trylocateshape(file, "FAC1") : nullptr;
  // The four attached blocks of the face image, read from the file as
  // loaded (the 16-bit copy keeps no attached blocks).
  const uint8_t *blocks[4] = {};
  if (fac1 != nullptr)
    for (int32_t i = 0; i < 4; i++) blocks[i] = shapeblock(bytes, size, fac1, i + 1);
  std::array<std::vector<uint8_t>, 4> kept;
  // Each copy runs from its block to the end of the file. The links are relative, so
  // faceblockpairs still finds the block's extent in the copy, whatever happens to the file
  // afterwards.
  for (size_t i = 0; i < 4; i++)
    if (blocks[i] != nullptr) kept[i].assign(blocks[i], static_cast<const uint8_t *>(bytes + size));
  if (fac1 != nullptr && (d3() || soft16())) linkshapepalette(bytes, size, fac1, trylocateshape(file, "!PAL"));
  if (d3()) {
    f.facegroup = texgroupcreate("FACE", 0x140 + A.groupextra);
    texgroupsetsize(128, 128);
    if (file != nullptr) texgroupadd(file);
    texgroupdone();
    f.facetexture = fac1;
  } else if (soft16()) {
    if (file != nullptr && convertible()) file = convertshapefile(file, defaultmemtype);
    // Conversion may replace the file, so the shape is looked up again instead of keeping the
    // earlier pointer.
    f.facetexture = file != nullptr ? trylocateshape(file, "FAC1") : nullptr;
  } else {
    // The 8-bit path uses a different picture from the same file, and its colours are added to the
    // shared face region.
    void *texture = file != nullptr ? trylocateshape(file, "FAC8") : nullptr;
    if (texture != nullptr && A.faceregion >= 0) paletteaddshapes(A.faceregion, file, 0);
    f.facetexture = texture;
  }
  f.facefile = reinterpret_cast<uint8_t *>(file);
  setmaterialtexture(far, "fac1", f.facetexture);
  setmaterialtexture(near, "fac1", f.facetexture);
  // The texture coordinates go to the faces' texture, the alternate points
  // over the models' points.
  const auto blockof = [&](size_t i) { return kept[i].empty() ? nullptr : kept[i].data(); };
  const auto endof = [&](size_t i) { return kept[i].data() + kept[i].size(); };
  // The kept blocks alternate: 0 and 2 hold texture coordinates for the far and near face, 1 and 3
  // hold their points.
  copyfacexy(far, blockof(1), endof(1));
  copyfacexy(near, blockof(3), endof(3));
  if (f.index >= 0 && size_t(f.index) < A.faceuvs.size()) {
    // The coordinates outlive this call because figurelatesetup resets the materials and has to
    // set them again. Moving is fine here: blocks 0 and 2 are not read again below.
    A.faceuvs[size_t(f.index)] = {std::move(kept[0]), std::move(kept[2])};
    setfaceuvsof(f);
  }
  // The models were bound to the skeleton once, as they were loaded.
  for (oriinstance *in : {far, near})
    if (in != nullptr) oriresetpoints(in);
}

void replacefigureface(int32_t n, int32_t face) {
  figure *f = figureat(n);
  if (f == nullptr || !A.loaded) return;
  freeface(*f);
  setfigureface(*f, face);
}

void makejersey(figure &f) {
  if (!A.loaded) return;
  const uniformslot &u = uniformof(f);
  if (d3()) makejersey3d(f, u);
  else makejerseysoftware(f, u);
}

void renamefigure(int32_t n, const char *name, int32_t number) {
  figure *f = figureat(n);
  if (f == nullptr) return;
  copyfigurename(f->name, name);
  f->number = number;
  // On the 3D path a rename draws the name on the next unused strip. Once all are taken the digits
  // still change but the name picture does not.
  makejersey(*f);
}

void setupfigure(int32_t n, const figuresetup &entry) {
  figure *f = figureat(n);
  if (f == nullptr) return;
  const int32_t oldnumber = f->number;
  const bool hadface = f->farface != nullptr;
  setupfigurerecord(n, entry);
  const uint32_t kind = entry.kindword & fk_kindmask;
  if (kind == figure_skater || kind == figure_goalie) {
    // A second set-up keeps its name strip: the counter does not move.
    const int32_t names = A.namecount;
    const bool again = f->jerseydecal != nullptr;
    makejersey(*f);
    if (again) A.namecount = names;
  }
  if (A.loaded && (!hadface || entry.face != oldnumber)) {
    freeface(*f);
    setfigureface(*f, entry.face);
  }
  if (kind == figure_goalie) {
    // The lowest bit of the slot picks the goalie set, the same choice dressuniform makes when it
    // puts the team's textures on the sticks.
    const uint32_t slot = (entry.kindword & fk_slotmask) >> fk_slotshift;
    f->stickset = A.loaded ? &A.goaliesets[slot & 1] : nullptr;
  } else if (kind == figure_skater) {
    f->stickset = A.loaded ? ((entry.kindword & fk_lefthanded) != 0 ? &A.leftset : &A.skaterset) : nullptr;
  } else {
    f->stickset = nullptr;
  }
}

void loaduniform(int32_t slot, int32_t number, bool officials) {
  if (slot < 0 || slot >= uniformslots) return;
  uniformslot &u = A.uniforms[size_t(slot)];
  u.number = number;
  opengamebigbyname("uniforms.viv");
  char name[32];
  // A file named uniform.fsh takes precedence over the numbered one; otherwise uniform 12 loads
  // uni0012.fsh.
  if (canopenfile("uniform.fsh") != 0) std::snprintf(name, sizeof name, "uniform.fsh");
  else std::snprintf(name, sizeof name, "uni%04d.fsh", number < 0 ? 0 : number % 10000);
  // The group must be selected before the load, so that the pictures land on its own pages.
  texgroupselect(u.group);
  paletteselect(sceneregions[0]);
  u.shapes = static_cast<shapefile *>(texgroupload(name, 0));
  texgroupdone();
  if (!soft16() && u.shapes != nullptr)
    if (const void *pal = trylocateshape(u.shapes, "!pal"); pal != nullptr && getshapeclut(pal) != nullptr)
      palettesetfixed(getshapeclut(pal));
  const uint32_t seatedoptions = d3() ? 0x1000u : 0x200u;
  // Loading a slot again replaces its seated instance, so the earlier one is deleted first.
  deleteinstance(u.seated);
  u.seated = instance(slot == 2 ? A.peztime : A.bench, seatedoptions);
  if (!officials) {
    opengamebigbyname("uniforms.viv");
    purgeblock(u.font);
    u.font = canopenfile("a2z.ffn") != 0 ? loadfileadr("a2z.ffn", defaultmemtype) : nullptr;
    // torb points into the uniform's shapes. It lives as long as they do and is not freed by
    // itself.
    u.torb = u.shapes != nullptr ? trylocateshape(u.shapes, "TORB") : nullptr;
  }
  // Comes last, as it needs both the shapes and the new seated instance.
  dressuniform(slot);
}

namespace {

// The uniform's shapes on the instances it dresses: the officials' slot on
// the referee's models, a team's on its body models, reflections and sticks.
void dressuniform(int32_t slot) {
  const uniformslot &u = A.uniforms[size_t(slot)];
  // Stays selected to the end of the function, because every picture given out below is on this
  // uniform's pages.
  const groupselected uniform(u.group);
  applyshapes(u.seated, u.shapes);
  const bool officials = slot == 2;
  // The officials' slot is 2, but their models have a single instance, so the index becomes 0.
  // Teams use their slot as it is.
  const int32_t s = officials ? 0 : slot;
  const int32_t first = officials ? 0 : 2, last = officials ? 1 : bodymodelcount - 1;
  for (int32_t n = first; n <= last; n++) applyshapes(A.bodies[size_t(n)].instances[size_t(s)], u.shapes);
  if (!officials) {
    applyshapes(A.bodies[bm_skaterreflection].instances[size_t(s)], u.shapes);
    applyshapes(A.bodies[bm_goaliereflection].instances[size_t(s)], u.shapes);
    // The skaters' sticks are one set for both teams, while each team's goalies have their own.
    for (oriinstance *in : A.stickinstances) applyshapes(in, u.shapes);
    for (oriinstance *in : A.goaliesets[size_t(s & 1)].entries) applyshapes(in, u.shapes);
  } else {
    applyshapes(A.bodies[bm_refereereflection].instances[0], u.shapes);
  }
}

void resetmaterials(oriinstance *in) {
  if (in != nullptr) oriresetmaterials(in);
}

}  // namespace

// Resets come first and dressing after, so that the pictures are set on materials that have
// already been reset.
void figurelatesetup() {
  if (!A.loaded) return;
  // The material colours become pixels of the palette as it has settled.
  for (bodymodel &b : A.bodies)
    for (oriinstance *in : b.instances) resetmaterials(in);
  for (uniformslot &u : A.uniforms) resetmaterials(u.seated);
  for (oriinstance *in : A.stickinstances) resetmaterials(in);
  for (stickset &g : A.goaliesets)
    for (oriinstance *in : g.entries) resetmaterials(in);
  resetmaterials(A.visor);
  resetmaterials(A.cupinstance);
  {
    // The cup was loaded into the officials' group.
    const groupselected officials(A.uniforms[2].group);
    applyshapes(A.cupinstance, A.cupshapes);
  }
  for (int32_t k = 0; k < uniformslots; k++) dressuniform(k);
  for (figure &f : figures()) {
    {
      // On the 3D path the face is its own group's picture.
      const groupselected face(f.facegroup >= 0 ? f.facegroup : texgroups.current);
      for (void *p : {f.farface, f.nearface}) {
        auto *in = static_cast<oriinstance *>(p);
        resetmaterials(in);
        setmaterialtexture(in, "fac1", f.facetexture);
      }
      // Must follow the texture: the coordinates belong to the fac1 material, which was reset and
      // given its picture just above.
      setfaceuvsof(f);
    }
    auto *decal = static_cast<oriinstance *>(f.jerseydecal);
    // A decal is made on the 3D path alone, so finding one is enough to call the 3D routine
    // directly.
    if (decal != nullptr) {
      resetmaterials(decal);
      makejersey3d(f, uniformof(f), false);
    }
  }
}

void loadfigureassets(int32_t home, int32_t away) {
  // Clears the state without releasing what it held, so assets from an earlier load must be freed
  // before this is called.
  A = figureassetstate{};
  A.instanceoptions = d3() ? 0x1002u : 0x202u;
  A.groupextra = d3() ? 12 : 0;
  opengamebigbyname("plyrcomn.viv");
  // The skeleton file decides whether figures can be had at all. Without it loaded stays false,
  // and the other entry points return early or skip their asset work.
  if (canopenfile("pcskel.4db") == 0) {
    opengamebigbyname(nullptr);
    return;
  }
  A.loaded = true;
  for (int32_t k = 0; k < uniformslots; k++) {
    static constexpr const char *names[uniformslots] = {"UNI0", "UNI1", "REF"};
    A.uniforms[size_t(k)].group = texgroupcreate(names[k], 0x142 + A.groupextra);
  }
  for (size_t k = 0; k < 2; k++) {
    A.skeletons[k] = skelload("pcskel", defaultmemtype);
    // The skeleton's own matrix pointer is noted for freefigureassets, which puts it back before
    // freeing.
    A.ownmatrices[k] = A.skeletons[k] != nullptr ? A.skeletons[k]->matrices : nullptr;
  }
  locatefigurejoints(A.skeletons[0]);
  // The engine poses its figure points on the first copy.
  setfigureskeleton(A.skeletons[0]);
  loadfaces();
  for (figure &f : figures()) {
    f.skel = A.skeletons[0];
    setfigurerestpose(f, A.skeletons[0]);
  }
  // Comes before the uniforms, because dressuniform puts their pictures on the body and stick
  // instances made here.
  loadplayercommon();
  loaduniform(0, home, false);
  systemtask(0);
  loaduniform(1, away, false);
  systemtask(0);
  loaduniform(2, officialsuniform, true);
  systemtask(0);
  opengamebigbyname(nullptr);
}

void freefigureassets() {
  // Done even when nothing was loaded, and ahead of the models, since the figures' face and decal
  // instances were made from them.
  for (figure &f : figures()) freefigure(f);
  if (!A.loaded) {
    A = figureassetstate{};
    return;
  }
  // Throughout this function an instance is deleted before its model is purged.
  deleteinstance(A.cupinstance);
  purgemodel(A.cup);
  purgeblock(A.cupshapes);
  for (uniformslot &u : A.uniforms) {
    deleteinstance(u.seated);
    purgeblock(u.shapes);
    purgeblock(u.font);
  }
  for (bodymodel &b : A.bodies) {
    for (oriinstance *&in : b.instances) deleteinstance(in);
    purgemodel(b.model);
  }
  deleteinstance(A.visor);
  purgemodel(A.vizor);
  for (oriinstance *&in : A.stickinstances) deleteinstance(in);
  for (orimodel *&m : A.sticks) purgemodel(m);
  for (stickset &s : A.goaliesets)
    for (oriinstance *&in : s.entries) deleteinstance(in);
  for (orimodel *&m : A.goaliesticks) purgemodel(m);
  purgemodel(A.decal);
  purgeblock(A.names);
  purgemodel(A.bench);
  purgemodel(A.peztime);
  purgemodel(A.farface);
  purgemodel(A.nearface);
  // The engine's reference is dropped before the skeleton it points to is freed.
  setfigureskeleton(nullptr);
  for (size_t k = 0; k < 2; k++)
    if (A.skeletons[k] != nullptr) {
      // The pointer may have been changed since loading; skelfree must get the matrices the
      // skeleton came with.
      A.skeletons[k]->matrices = A.ownmatrices[k];
      skelfree(A.skeletons[k]);
    }
  A = figureassetstate{};
}

void loadcup(figure &f) {
  if (!A.loaded) return;
  // The cup is loaded on first use and shared by later callers. If no instance could be made, the
  // next call tries again.
  if (A.cupinstance == nullptr) {
    opengamebigbyname("PLYRCOMN.VIV");
    // The cup's pictures go into the officials' group, and figurelatesetup selects the same group
    // when it gives them out again.
    texgroupselect(A.uniforms[2].group);
    A.cup = oriload("cup", defaultmemtype);
    if (A.cup != nullptr && A.skeletons[0] != nullptr) skelbindmodel(A.cup, A.skeletons[0]);
    if (canopenfile("cup.fsh") != 0) {
      if (d3()) {
        A.cupshapes = static_cast<shapefile *>(texgroupload("cup.fsh", 0));
        texgroupdone();
      } else {
        A.cupshapes = loadshapeadr("cup.fsh", defaultmemtype);
        if (A.cupshapes != nullptr && convertible()) A.cupshapes = convertshapefile(A.cupshapes, defaultmemtype);
        else if (A.cupshapes != nullptr) paletteaddshapes(sceneregions[0], A.cupshapes, 0);
      }
    }
    A.cupinstance = instance(A.cup, A.instanceoptions);
    applyshapes(A.cupinstance, A.cupshapes);
    // All three entries are the same instance, which is why it is deleted once, through
    // cupinstance, and not through the set.
    A.cupset.entries = {A.cupinstance, A.cupinstance, A.cupinstance};
    opengamebigbyname(nullptr);
  }
  f.stickset = &A.cupset;
  f.flags |= ff_cup | ff_stick;
}

void resetfigurematerials() {
  for (oriinstance *in : A.stickinstances)
    if (in != nullptr) oriresetmaterials(in);
  for (const stickset &s : A.goaliesets)
    for (oriinstance *in : s.entries)
      if (in != nullptr) oriresetmaterials(in);
  if (A.visor != nullptr) oriresetmaterials(A.visor);
  resetmarkermaterials();
}

void setreflectionalpha(int32_t alpha) {
  A.reflectionalpha = alpha;
  // Instances whose status lacks os_primlist are passed over and keep the alpha they had.
  for (int32_t n : {int32_t(bm_refereereflection), int32_t(bm_skaterreflection), int32_t(bm_goaliereflection)})
    for (oriinstance *in : A.bodies[size_t(n)].instances)
      if (in != nullptr && (in->status & os_primlist) != 0) orisetpartalpha(in, -1, alpha);
  // Reflections are on when the alpha is not 0 and the switch allows them, so an alpha of 0 turns
  // them off altogether.
  A.reflections = alpha != 0 && presswitches.reflections != 0;
}
