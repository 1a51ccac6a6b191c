// Texture groups and texture pages.
#include "present/texgroup.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "blit.h"
#include "bytes.h"
#include "convshp.h"
#include "createw.h"
#include "dtexture.h"
#include "errors.h"
#include "graphics.h"
#include "mem.h"
#include "morvel.h"
#include "oriinst.h"
#include "orimodel.h"
#include "pixtab.h"
#include "present/palregion.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/scenehooks.h"
#include "primlist.h"
#include "shape.h"
#include "systask.h"

// Keeps a fixed table of texture groups and draws their shapes onto texture pages. The groups'
// shape sets share one list, in which a group owns a contiguous run given by firstset and
// setcount. On the 3D path packing turns a run into pages, one table slot per page, chained
// through nextpage; a page is opened as a window, drawn in 5-6-5, put into its real format and
// uploaded on closing. On the 16-bit software path, selecting a group sets its pixel table
// instead. Loading and drawing work on the current group or page, so a group must be created or
// selected first, and its sets added before it is packed.
texgroupstate texgroups{};

namespace {

texgroup &slot(int32_t n) { return texgroups.slots[size_t(n)]; }
// The range test has to come first, because slot() indexes the table without a check of its own.
bool validgroup(int32_t n) { return n >= 0 && n < texgroupslots && (slot(n).flags & tg_inuse) != 0; }

// The 3D library's cached page number (the next textured face binds its
// page when it differs).
void setcachedpage(uint32_t page) { facebatch.state = (facebatch.state & ~0xFF00u) | (page & 0xFF) << 8; }

// Slots of deleted groups are handed out again. Callers still test for -1 in case abortmessage
// returns.
int32_t lowestfreeslot() {
  for (int32_t i = 0; i < texgroupslots; i++)
    if ((slot(i).flags & tg_inuse) == 0) return i;
  abortmessage("texgroup - TEXTURE GROUP TABLE FULL\n");
  return -1;
}

// The sheet x (0..2047) and y of a shape's position fields.
int32_t sheetx(const void *shape) { return get16le(static_cast<const uint8_t *>(shape) + 12) & 0x7FF; }
int32_t sheety(const void *shape) { return shapeposy(shape); }

// The types that drawsetshapes can draw, with the top bit of the type byte masked off. Packing
// measures just these, so other shapes in a set neither enlarge a page nor call for another one.
bool drawabletype(const void *shape) {
  const int32_t type = shapetypebyte(shape) & 0x7F;
  return type == bpptotype(8) || type == bpptotype(16) || type == bpptotype(32);
}

// The format is compared with the driver's highest one before it is used as an index; with no
// driver information the answer is no.
bool cardoffers(int32_t format) {
  const auto *about = static_cast<const driverabout *>(renderabout);
  if (about == nullptr || about->textureformats == nullptr || format > about->texturemaxformat) return false;
  return (about->textureformats[format] & 1) != 0;
}

// Picks the page format from the creation flags. 0x20 wins over 0x40, so 0x60 gives 4-4-4-4; with
// neither bit the page is 5-6-5. 0x40 asks for 1-5-5-5, but becomes 5-6-5 when israge is set, or
// when 0x400 is also given and the alpha modulation settings and the card favour 5-6-5.
int32_t formatof(int32_t flags) {
  if (flags & 0x20) return texformat4444;
  if (!(flags & 0x40)) return texformat565;
  if ((flags & 0x400) && alphamod1555 == 0 && cardoffers(texformat565) && alphamod565 != 0) return texformat565;
  if (israge != 0) return texformat565;
  return texformat1555;
}

// Null while the page has no window, so the texel routines below do nothing outside openpage and
// closepage.
uint16_t *pagetexels(const texgroup &g) {
  return g.pagewindow != nullptr ? reinterpret_cast<uint16_t *>(shapepixels(g.pagewindow->base)) : nullptr;
}

// A window over a page's texels made the drawing target; the previous
// windows are kept in saved.
window *openpage(texgroup &g) {
  // A group whose page texture has not been made cannot be opened; callers take the null as a
  // reason to stop.
  if (g.pagetexture == nullptr) return nullptr;
  if (g.pagewindow == nullptr) {
    // The working form is 5-6-5 whatever the page's format: the window is
    // made over the texels as a 16-bit shape.
    uint8_t *header = g.pagetexture->header;
    const uint8_t type = shapetypebyte(header);
    // The type is changed just while the window is created and put back at once, so the upload
    // still sees the page's real format.
    setshapetype(header, SHAPE_565);
    g.pagewindow = createshapewindow(header, defaultmemtype);
    setshapetype(header, type);
  }
  if (g.pagewindow != nullptr) setcurrentwindow(g.pagewindow);
  return g.pagewindow;
}

// The window stops being the drawing target before it is removed, and the upload sends the
// finished texels. Callers that need their own window afterwards must save it first, as the
// packing routines do.
void closepage(texgroup &g) {
  clearcurrentwindow();
  if (g.pagetexture != nullptr) dtexupload(g.pagetexture);
  if (g.pagewindow != nullptr) removewindow(g.pagewindow);
  g.pagewindow = nullptr;
}

int32_t pagepixelcount(const texgroup &g) { return g.pagewidth * g.pageheight; }

// The 4-4-4-4 page back in its working form: 5-6-5 texels, the empty marker
// where nothing was drawn.
void unpack4444(uint16_t *texels, int32_t count) {
  // Alpha 0 marks an undrawn texel and becomes the marker again. The other channels are scaled up
  // with rounding down: 0xF777 gives red 7*31/15 = 14, green 7*63/15 = 29 and blue 14, that is
  // 0x73AE.
  for (int32_t i = 0; i < count; i++) {
    const uint16_t t = texels[i];
    if (t == emptymarker || (t & 0xF000) == 0) {
      texels[i] = emptymarker;
      continue;
    }
    const int32_t r = ((t >> 8) & 15) * 31 / 15, g = ((t >> 4) & 15) * 63 / 15, b = (t & 15) * 31 / 15;
    texels[i] = uint16_t(r << 11 | g << 5 | b);
  }
}

// The reverse of unpack4444: the marker becomes a texel with alpha 0, anything else gets full
// alpha. For example 0x8410 has channels 16, 32 and 16, which scale to 7, 7 and 7 and give 0xF777.
void pack4444(uint16_t *texels, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    const uint16_t t = texels[i];
    if (t == emptymarker) {
      texels[i] = 0x0888;
      continue;
    }
    const int32_t r = (t >> 11) * 15 / 31, g = ((t >> 5) & 63) * 15 / 63, b = (t & 31) * 15 / 31;
    texels[i] = uint16_t(0xF000 | r << 8 | g << 4 | b);
  }
}

// Draws a set with xbase taken off the sheet position, so a shape at x 300 lands at 44 on the page
// with base 256. Shapes of the group's other pages are passed on as well, with an x below 0 or
// from 256 up.
void drawsetshapes(const void *set, int32_t xbase) {
  const int32_t n = getshapecount(set);
  for (int32_t i = 0; i < n; i++) {
    void *s = getshape(set, i);
    if (s == nullptr) continue;
    const int32_t type = shapetypebyte(s) & 0x7F;
    if (type == bpptotype(8)) {
      // The palette has to be adjusted before the draw, since the draw turns palette entries into
      // texels.
      ragepalettestep(s);
      drawshapetrans(s, sheetx(s) - xbase, sheety(s));
    } else if (type == bpptotype(16) || type == bpptotype(32)) {
      drawshape(s, sheetx(s) - xbase, sheety(s));
    }
  }
}

// Draws a set into the page open as the target.
void drawsetintopage(const texgroup &g, const void *set) {
  // A 4-4-4-4 page is unpacked around the drawing because the window takes 5-6-5 texels. What an
  // earlier set left on the page is kept, so several sets can be drawn one after another.
  uint16_t *texels = pagetexels(g);
  if (g.format == texformat4444 && texels != nullptr) unpack4444(texels, pagepixelcount(g));
  drawsetshapes(set, g.pagexbase);
  if (g.format == texformat4444 && texels != nullptr) pack4444(texels, pagepixelcount(g));
}

// Finishes the texels of a rectangle of an open page (4-4-4-4 pages are
// finished by the set drawing).
void finishtexels(const texgroup &g, int32_t x, int32_t y, int32_t w, int32_t h, bool rect4444) {
  uint16_t *texels = pagetexels(g);
  if (texels == nullptr) return;
  // The rectangle is cut to the page, so a shape that hangs over an edge does not write outside
  // the texels.
  const int32_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  const int32_t x1 = x + w > g.pagewidth ? g.pagewidth : x + w, y1 = y + h > g.pageheight ? g.pageheight : y + h;
  for (int32_t row = y0; row < y1; row++) {
    uint16_t *p = texels + size_t(row) * size_t(g.pagewidth);
    for (int32_t col = x0; col < x1; col++) {
      uint16_t &t = p[col];
      // With israge set the texels stay 5-6-5, and undrawn ones become 0.
      if (israge != 0) {
        if (t == emptymarker) t = 0;
      } else if (g.format == texformat1555) {
        // From 5-6-5 to 1-5-5-5 the lowest green bit is dropped and the alpha bit set: 0x07E0
        // becomes 0x83E0. A texel must pass here once per drawing, as a second pass would shift
        // its colour again.
        t = t == emptymarker ? texgroups.emptytexel : uint16_t(((t >> 1) & 0x7FE0) | (t & 0x1F) | 0x8000);
      } else if (g.format == texformat4444 && rect4444) {
        pack4444(&t, 1);
      }
    }
  }
}

// Puts the empty marker into a rectangle cut to the page. Finishing later tells drawn texels from
// undrawn ones by this marker, so the fill has to come before the drawing.
void fillpage(const texgroup &g, int32_t x, int32_t y, int32_t w, int32_t h) {
  uint16_t *texels = pagetexels(g);
  if (texels == nullptr) return;
  for (int32_t row = y < 0 ? 0 : y; row < y + h && row < g.pageheight; row++)
    for (int32_t col = x < 0 ? 0 : x; col < x + w && col < g.pagewidth; col++)
      texels[size_t(row) * size_t(g.pagewidth) + size_t(col)] = emptymarker;
}

// A managed texture of the page's size and format named after the group;
// the texture manager's own choice of format becomes the page's.
void makepagetexture(texgroup &g) {
  // The ninth byte stays zero, so a group name that fills its eight bytes is still terminated.
  char name[9] = {};
  std::memcpy(name, g.name.data(), 8);
  g.pagetexture = dtexcreate(g.pagewidth, g.pageheight, g.format, 0, 0, name);
  texgroups.texturememory += g.pagewidth * g.pageheight * 2;
  intptr_t info[6] = {};
  // The finishing and packing steps branch on g.format, so it must name the format the texture
  // really got, not the one asked for.
  if (g.pagetexture != nullptr && dtexgetinfo(g.pagetexture, info) != 0) g.format = int32_t(info[4]);
}

// Matters just for the 16-bit software path; the 3D path returns at once.
void selectpixeltable(const texgroup &g) {
  if (texgroups.soft16 == 0 || texgroups.d3 != 0) return;
  // A group without a table of its own stays on the common one.
  if ((g.flags & tg_commonpalette) || g.pixeltable == nullptr) setpixeltable(texgroups.commonpixeltable.data());
  else setpixeltable(g.pixeltable);
}

// The group's own pixel table from its shapes' palette: "!pal", else the
// first shape with a 24- or 32-bit palette.
void makegrouppixeltable(texgroup &g, const void *set) {
  const void *source = trylocateshape(set, "!pal");
  if (source == nullptr) {
    const int32_t n = getshapecount(set);
    for (int32_t i = 0; i < n && source == nullptr; i++) {
      const void *s = getshape(set, i);
      const void *clut = s != nullptr ? getshapeclut(s) : nullptr;
      if (clut == nullptr) continue;
      const int32_t type = shapetypebyte(clut) & 0x7F;
      if (type == CLUT_RGB || type == CLUT_ARGB) source = s;
    }
  }
  // Without a palette the group stays on the common table.
  if (source == nullptr) return;
  // Tables are taken in order and not handed back when a group is deleted; the count goes back to
  // zero when the whole group table is initialised, reset or freed.
  if (texgroups.pixeltablecount >= texpixeltablemax) abortmessage("texgroup - PIXEL TABLES FULL\n");
  uint32_t *table = texgroups.pixeltables[size_t(texgroups.pixeltablecount++)].data();
  makepixeltable(source, table);
  g.pixeltable = table;
}

// Inserts a set at the end of the current group's run. If group A holds entries 0 and 1 and group
// B entry 2, a set added to A goes to entry 2 and B moves to 3.
void addset(void *set) {
  if (!validgroup(texgroups.current) || set == nullptr) return;
  if (texgroups.setcount >= texsetmax) abortmessage("texgroup - SHAPE SET LIST FULL\n");
  texgroup &g = slot(texgroups.current);
  const int32_t at = g.firstset + g.setcount;
  // Runs starting at or behind the insertion point move up by one. This must match the shift of
  // the list below, or those groups would point at another group's sets.
  for (int32_t i = 0; i < texgroupslots; i++) {
    texgroup &o = slot(i);
    if (i != texgroups.current && (o.flags & tg_inuse) && o.firstset >= at) o.firstset++;
  }
  // Copies from the back, so no entry is overwritten before it has been moved.
  for (int32_t i = texgroups.setcount; i > at; i--) texgroups.sets[size_t(i)] = texgroups.sets[size_t(i - 1)];
  texgroups.sets[size_t(at)] = set;
  g.setcount++;
  texgroups.setcount++;
}

// Groups with tg_nomerge keep their colours out of the shared palette.
void mergecolours(const texgroup &g, void *set) {
  if (!(g.flags & tg_nomerge)) paletteshapehook(set);
}

}  // namespace

void resettexgroups() {
  texgroups = texgroupstate{};
  // Zero is a valid slot number, so "no group" has to be -1.
  texgroups.current = -1;
}

// Starts an empty table for one of the two paths. The common block and the common pixel table are
// left alone, so texcommon16 can use the block again.
void texgroupsinit(int32_t d3, int32_t soft16) {
  for (texgroup &g : texgroups.slots) g = texgroup{};
  texgroups.d3 = d3;
  texgroups.soft16 = soft16;
  texgroups.current = -1;
  texgroups.currentpage = 0;
  texgroups.groupcount = 0;
  texgroups.setcount = 0;
  texgroups.stackdepth = 0;
  texgroups.texturememory = 0;
  texgroups.pixeltablecount = 0;
}

int32_t texgroupcreate(const char *name, int32_t flags) {
  const int32_t n = lowestfreeslot();
  if (n < 0) return -1;
  texgroup &g = slot(n);
  g = texgroup{};
  // Longer names are cut and shorter ones padded with zeros; texgroupdelete compares the full
  // eight bytes to find a group's extra pages.
  if (name != nullptr) std::memcpy(g.name.data(), name, std::min(std::strlen(name), g.name.size()));
  uint32_t bits = tg_inuse;
  if (flags & 0x4) bits |= tg_packpending;
  if (flags & 0x2) bits |= tg_flag2;
  if (flags & 0x8) bits |= tg_nomerge;
  if (flags & 0x10) bits |= tg_flag10;
  if (flags & 0x80) bits |= tg_flag80;
  if (flags & 0x100) bits |= tg_convert16;
  if (flags & 0x200) bits |= tg_commonpalette;
  // Such a group gets a pixel table of its own when it is loaded, so its colours need no place in
  // the shared palette.
  if (texgroups.d3 == 0 && texgroups.soft16 != 0 && !(flags & 0x200)) bits |= tg_nomerge;
  g.flags = bits;
  g.format = formatof(flags);
  g.pagewidth = g.pageheight = 256;
  g.uscale = g.vscale = 1.0f / 256.0f;
  g.pagecount = 1;
  // The new group starts with an empty run at the end of the list; addset moves this start when
  // earlier groups grow.
  g.firstset = texgroups.setcount;
  texgroups.groupcount++;
  texgroupselect(n);
  return n;
}

// Makes the group current and its first page the drawing target. Out-of-range numbers, including
// the -1 for "no group", are ignored.
void texgroupselect(int32_t group) {
  if (group < 0 || group >= texgroupslots) return;
  selectpixeltable(slot(group));
  texgroups.current = group;
  texgroups.currentpage = group;
}

void texgroupuse(int32_t group) {
  texgroupselect(group);
  // shapepage gives 1 to 8, so 255 matches no page of a shape. Without it a face on page 1 of the
  // new group could keep page 1 of the old group bound.
  setcachedpage(255);
}

void texgroupdeselect() { texgroups.current = -1; }

void texgrouppush() {
  if (texgroups.stackdepth >= texstackmax) abortmessage("texgroup - GROUP STACK OVERFLOW\n");
  texgroups.stack[size_t(texgroups.stackdepth++)] = texgroups.current;
}

void texgrouppop() {
  if (texgroups.stackdepth <= 0) return;
  texgroupselect(texgroups.stack[size_t(--texgroups.stackdepth)]);
  setcachedpage(255);
}

// Loads a set, adds it to the current group's run and merges its colours or builds the group's
// pixel table. The run owns the set from then on: texgroupdelete purges it.
void *texgroupload(const char *name, int32_t flag) {
  (void)flag;
  if (!validgroup(texgroups.current)) return nullptr;
  texgroup &g = slot(texgroups.current);
  // (Converted to the display's depth: without a display mode set there is none.)
  const bool convert = texgroups.d3 == 0 && texgroups.soft16 != 0 && (g.flags & tg_convert16) &&
                       bpptotype(displaydepth.load()) != 0;
  shapefile *set = loadshapeadr(name, defaultmemtype);
  if (set == nullptr) return nullptr;
  if (convert) set = convertshapefile(set, defaultmemtype);
  addset(set);
  systemtask(0);
  mergecolours(g, set);
  // A converted set already holds display colours and needs no table. Otherwise the first set with
  // a usable palette supplies the table, and later sets of the group share it.
  if (texgroups.d3 == 0 && texgroups.soft16 != 0 && !convert && g.pixeltable == nullptr) {
    makegrouppixeltable(g, set);
    selectpixeltable(g);
  }
  systemtask(0);
  return set;
}

// Takes over a set that is already in memory. It becomes part of the run, so the caller must not
// purge it as well: texgroupdelete does that.
void texgroupadd(const void *shapes) {
  if (!validgroup(texgroups.current) || shapes == nullptr) return;
  void *set = const_cast<void *>(shapes);
  addset(set);
  mergecolours(slot(texgroups.current), set);
}

// Packs the current group if it was created for packing and has not been packed yet; further calls
// then change nothing.
void texgroupdone(const void *) {
  if (texgroups.d3 == 0 || !validgroup(texgroups.current)) return;
  if (slot(texgroups.current).flags & tg_packpending) texgrouppack(texgroups.current);
}

// Packs the groups still waiting. The extra slots made by the packing are not packed again, since
// they are copied after the pending flag is cleared.
void texgroupsfinish() {
  scenehooknote("texgroupsfinish");
  if (texgroups.d3 != 0)
    for (int32_t i = 0; i < texgroupslots; i++)
      if ((slot(i).flags & (tg_inuse | tg_packpending)) == (tg_inuse | tg_packpending)) texgrouppack(i);
  palettesettleall();
  paletteinverse(0xFF);
}

void texcommon16() {
  scenehooknote("texcommon16");
  // 784 bytes are a 16-byte shape header and 256 palette entries of three bytes. A block from an
  // earlier call is used again.
  if (texgroups.commonblock == nullptr) texgroups.commonblock = reservememadr("KAK", 784, defaultmemtype);
  auto *block = static_cast<uint8_t *>(texgroups.commonblock);
  if (block == nullptr) return;
  std::memset(block, 0, 16);
  setshapetype(block, CLUT_RGB);
  setshapesize(block, 256, 1);
  palettebuild(0xFF, block + 16);
  uint16_t local[256];
  const uint16_t *clut = clut16(block, local);
  const bool fifteen = displaydepth.load() == 15;
  for (int32_t i = 0; i < 256; i++) {
    uint32_t p = clut[i];
    // On a 15-bit display the 5-6-5 entry loses its lowest green bit and red moves down by one:
    // 0xFFFF becomes 0x7FFF and 0x07E0 becomes 0x03E0.
    if (fifteen) p = ((p >> 1) & 0x7C00) | ((p >> 1) & 0x03E0) | (p & 0x1F);
    texgroups.commonpixeltable[size_t(i)] = p;
  }
}

// Tells whether a set belongs to a group that draws through its own pixel table, by searching the
// runs of such groups. Groups on the common palette do not count.
bool texsetownpalette(const void *set) {
  if (set == nullptr || texgroups.d3 != 0 || texgroups.soft16 == 0) return false;
  for (int32_t i = 0; i < texgroupslots; i++) {
    const texgroup &g = slot(i);
    if (!(g.flags & tg_inuse) || (g.flags & tg_commonpalette) || g.pixeltable == nullptr) continue;
    for (int32_t k = 0; k < g.setcount; k++)
      if (texgroups.sets[size_t(g.firstset + k)] == set) return true;
  }
  return false;
}

void texcommonpalette() { setpixeltable(texgroups.commonpixeltable.data()); }

// Gives the current group a page of a chosen size at once, without measuring its shapes. The
// scales have to follow the size, since shapetexu and shapetexv multiply by them.
void texgroupsetsize(int32_t width, int32_t height) {
  if (texgroups.d3 == 0 || !validgroup(texgroups.current)) return;
  texgroup &g = slot(texgroups.current);
  g.pagewidth = width;
  g.pageheight = height;
  g.uscale = 1.0f / float(width);
  g.vscale = 1.0f / float(height);
  makepagetexture(g);
  g.flags |= tg_pagemade;
}

// Leaves the page open as the drawing target, so the caller can draw on it; texgroupclose must
// follow to upload the result.
void texgroupopen() {
  if (texgroups.d3 == 0 || texgroups.currentpage < 0) return;
  openpage(slot(texgroups.currentpage));
}

void texgroupclose() {
  if (texgroups.d3 == 0 || texgroups.currentpage < 0) return;
  closepage(slot(texgroups.currentpage));
}

// Draws over what the page already holds, whereas texgroupredraw empties the page first.
void texgroupdrawset(void *set) {
  if (texgroups.d3 == 0 || set == nullptr) return;
  texgroup &g = slot(texgroups.currentpage);
  if (openpage(g) == nullptr) return;
  drawsetintopage(g, set);
  closepage(g);
}

void texgroupredraw(void *set) {
  if (texgroups.d3 == 0 || set == nullptr) return;
  texgroup &g = slot(texgroups.currentpage);
  if (openpage(g) == nullptr) return;
  fillpage(g, 0, 0, g.pagewidth, g.pageheight);
  drawsetintopage(g, set);
  // The set drawing has already packed a 4-4-4-4 page, so false keeps its texels from being packed
  // a second time.
  finishtexels(g, 0, 0, g.pagewidth, g.pageheight, false);
  closepage(g);
}

void texgroupdrawshape(void *shape) {
  if (texgroups.d3 == 0 || shape == nullptr) return;
  texgroup &g = slot(texgroups.currentpage);
  auto *p = static_cast<uint8_t *>(shape);
  // Clears the position but keeps the top four bits, so the shape is drawn in the page's corner.
  // This changes the shape itself: sheetx then gives 0 and shapepage 1.
  put16le(p + 12, uint16_t(get16le(p + 12) & 0xF000));
  put16le(p + 14, uint16_t(get16le(p + 14) & 0xF000));
  if (openpage(g) == nullptr) return;
  ragepalettestep(shape);
  drawshapepos(shape);
  closepage(g);
  g.flags |= tg_pagemade;
}

// Replaces one shape's rectangle on its page. A shape at sheet x 300 is on page 2, whose base is
// 256, so it is drawn at x 44 there.
void texgroupupdateshape(void *shape) {
  if (texgroups.d3 == 0 || shape == nullptr || !validgroup(texgroups.current)) return;
  texbindpage(shapepage(shape));
  texgroup &g = slot(texgroups.currentpage);
  if (openpage(g) == nullptr) return;
  const int32_t x = sheetx(shape) - g.pagexbase, y = sheety(shape);
  const int32_t w = shapewidth(shape), h = shapeheight(shape);
  fillpage(g, x, y, w, h);
  ragepalettestep(shape);
  drawshapetrans(shape, x, y);
  // Texels outside the rectangle are already in the page's format, so just the rectangle is
  // converted. Here true is needed for a 4-4-4-4 page, because the shape was drawn without
  // drawsetintopage.
  finishtexels(g, x, y, w, h, true);
  closepage(g);
}

// Pages count from 1, the group's own slot, and 0 means no texture. Binding also moves
// currentpage, so the drawing calls then work on the bound page. A number past the end of the
// chain gives the last page.
void texbindpage(int32_t page) {
  if (texgroups.d3 == 0) return;
  if (page == 0) {
    dtexselect(nullptr);
    return;
  }
  if (!validgroup(texgroups.current)) return;
  int32_t s = texgroups.current;
  for (int32_t i = 1; i < page && slot(s).nextpage != 0; i++) s = slot(s).nextpage;
  texgroups.currentpage = s;
  dtexselect(slot(s).pagetexture);
}

void texnone() {
  if (texgroups.d3 == 0) return;
  dtexselect(nullptr);
  // The cached number has to match the missing texture, or the next face on the old page would not
  // bind it again.
  setcachedpage(0);
}

int32_t shapepage(const void *shape) {
  if (shape == nullptr) return 0;
  // Bits 8 to 10 of the x position select the page, as the sheet is divided into pages 256 wide: x
  // 300 gives 1 + 1 = 2.
  return ((get16le(static_cast<const uint8_t *>(shape) + 12) >> 8) & 7) + 1;
}

namespace {

// Follows the chain as texbindpage does, but leaves the bound texture and currentpage as they are.
const texgroup *pageofshape(const void *shape) {
  if (!validgroup(texgroups.current)) return nullptr;
  const int32_t first = texgroups.current;
  const int32_t p = shapepage(shape) - 1;
  int32_t s = first;
  if (p <= slot(first).pagecount)
    for (int32_t i = 0; i < p && slot(s).nextpage != 0; i++) s = slot(s).nextpage;
  return &slot(s);
}

}  // namespace

float shapetexu(const void *shape, float x) {
  const texgroup *g = shape != nullptr ? pageofshape(shape) : nullptr;
  if (g == nullptr) return 0.0f;
  // The mask removes the page's base and the half aims at the texel's centre. At sheet x 300 and
  // offset 0 on a page 256 wide this is (44 + 0.5) / 256, about 0.174.
  return (float(sheetx(shape) & 0xFF) + x + 0.5f) * g->uscale;
}

float shapetexv(const void *shape, float y) {
  const texgroup *g = shape != nullptr ? pageofshape(shape) : nullptr;
  if (g == nullptr) return 0.0f;
  return (float(sheety(shape) & 0xFF) + y + 0.5f) * g->vscale;
}

// Page 1 is the group's own slot, so linking at page 1 sets what follows it. A target of 0 ends
// the chain, and whatever was linked there before is dropped from it.
void texgrouplinkpage(int32_t group, int32_t page, int32_t target) {
  if (!validgroup(group)) return;
  int32_t s = group;
  for (int32_t i = 1; i < page && slot(s).nextpage != 0; i++) s = slot(s).nextpage;
  slot(s).nextpage = target;
}

int32_t texgroupformat(int32_t group) {
  return group >= 0 && group < texgroupslots ? slot(group).format : 0;
}

// Purges the group's sets, closes the gap in the list and empties the slot. With a run of 3 from
// entry 2 in a list of 8, entries 5 to 7 move to 2 to 4 and the old places are cleared.
void texgroupdelete(int32_t group) {
  if (!validgroup(group)) return;
  texgroup &g = slot(group);
  const int32_t first = g.firstset, count = g.setcount;
  for (int32_t i = 0; i < count; i++) purgememadr(texgroups.sets[size_t(first + i)]);
  for (int32_t i = first; i + count < texgroups.setcount; i++)
    texgroups.sets[size_t(i)] = texgroups.sets[size_t(i + count)];
  for (int32_t i = texgroups.setcount - count; i < texgroups.setcount; i++) texgroups.sets[size_t(i)] = nullptr;
  texgroups.setcount -= count;
  // The group's extra pages carry its run too; they stay until the match ends.
  for (int32_t i = 0; i < texgroupslots; i++) {
    texgroup &o = slot(i);
    if (i == group || !(o.flags & tg_inuse)) continue;
    // Runs behind the gap move down with their entries. A slot with the same start and name is an
    // extra page of this group; its count becomes 0 so that it no longer refers to purged sets.
    if (o.firstset > first) o.firstset -= count;
    else if (o.firstset == first && std::memcmp(o.name.data(), g.name.data(), 8) == 0) o.setcount = 0;
  }
  if ((g.flags & tg_ownswindow) && g.pagewindow != nullptr) removewindow(g.pagewindow);
  // The slot is emptied last, because the loop above still needs its name.
  g = texgroup{};
  if (texgroups.current == group) texgroups.current = -1;
  texgroups.groupcount--;
}

void texgroupsfree() {
  scenehooknote("texgroupsfree");
  for (texgroup &g : texgroups.slots) {
    // The window has to go before the slot is reset, since the slot holds the pointer to it.
    if (g.pagewindow != nullptr) removewindow(g.pagewindow);
    g = texgroup{};
  }
  texgroups.groupcount = 0;
  texgroups.setcount = 0;
  texgroups.sets.fill(nullptr);
  texgroups.current = -1;
  texgroups.stackdepth = 0;
  texgroups.pixeltablecount = 0;
  if (texgroups.commonblock != nullptr) purgememadr(texgroups.commonblock);
  // Cleared so that the next texcommon16 reserves a new block instead of writing to the purged
  // one.
  texgroups.commonblock = nullptr;
}

// The texel given to undrawn places on 1-5-5-5 pages. Pages already finished keep the value they
// were finished with.
void setemptytexel(uint16_t colour) { texgroups.emptytexel = colour; }

void texinfo() { dtexinfo(); }

// Loads a model and puts its pictures into the current group, so they are freed with the group
// rather than with the model. The materials can be pointed at the pictures only once the instance
// exists.
oriinstance *texgroupmodel(const char *name, uint32_t flags, uint32_t memory) {
  if (!validgroup(texgroups.current) || name == nullptr) return nullptr;
  orimodel *model = oriload(name, memory);
  if (model == nullptr) return nullptr;
  shapefile *set = oriloadtextures(model, memory);
  if (set != nullptr) {
    addset(set);
    // Software pictures always join the palette region; pages keep their own
    // colours when the group says so.
    if (texgroups.d3 == 0) paletteshapehook(set);
    else mergecolours(slot(texgroups.current), set);
  }
  oriinstance *instance = oricreateinstance(model, memory, flags);
  if (instance != nullptr && set != nullptr) orisetdefaultmaterialtextures(instance, set);
  return instance;
}

void texgroupfreemodel(oriinstance *instance) {
  if (instance == nullptr) return;
  // The pictures stay in the group's run: the group's delete frees them.
  orimodel *model = instance->model;
  // The model pointer is read beforehand because the instance is gone after this call. The model
  // itself is purged just when no other instance is left on it.
  orideleteinstance(instance);
  if (model != nullptr && model->instancecount == 0) oripurge(model);
}

// Lifts almost black palette entries, because 0 is what finishtexels writes for undrawn texels
// when israge is set. The shape's own palette is changed; a second call finds nothing more to
// lift.
void ragepalettestep(void *shape) {
  if (israge == 0 || shape == nullptr) return;
  auto *clut = static_cast<uint8_t *>(const_cast<void *>(getshapeclut(shape)));
  if (clut == nullptr) return;
  const int32_t type = shapetypebyte(clut) & 0x7F;
  if (type != CLUT_RGB && type != CLUT_ARGB) return;
  const int32_t step = type == CLUT_RGB ? 3 : 4;
  int32_t count = shapewidth(clut);
  if (count > 256) count = 256;
  uint8_t *e = clut + shapeheadersize;
  // Entry 255 is left as it is. The third byte becomes 8, the smallest value that is not lost when
  // eight bits are cut to five: 7 >> 3 is 0, 8 >> 3 is 1.
  for (int32_t i = 0; i < count && i < 255; i++, e += step)
    if (e[0] < 8 && e[1] < 8 && e[2] < 8) e[2] = 8;
}

// Lays a group's shapes out on as many pages as their x positions need. For one page at a time it
// measures the shapes, makes the texture and draws the run, then takes a new slot if shapes remain
// further right.
void texgrouppack(int32_t group) {
  if (!validgroup(group)) return;
  uint8_t saved[windowsavesize];
  // closepage clears the current window, so the caller's windows are saved here and restored at
  // the end.
  savewindows(saved);
  int32_t p = group, base = 0, pages = 1;
  for (;;) {
    texgroup &g = slot(p);
    bool later = false;
    int32_t extent = 0;
    for (int32_t k = 0; k < g.setcount; k++) {
      const void *set = texgroups.sets[size_t(g.firstset + k)];
      const int32_t n = getshapecount(set);
      for (int32_t i = 0; i < n; i++) {
        const void *s = getshape(set, i);
        if (s == nullptr || !drawabletype(s)) continue;
        const int32_t y = sheety(s);
        if (y > 256) continue;
        const int32_t x = sheetx(s) - base;
        if (x >= 256) {
          // The shape belongs to a later page, so another round is needed after this one; shapes
          // with an x below 0 were dealt with on an earlier page.
          later = true;
          continue;
        }
        if (x < 0) continue;
        if (x + shapewidth(s) > extent) extent = x + shapewidth(s);
        if (y + shapeheight(s) > extent) extent = y + shapeheight(s);
      }
    }
    // The smallest power of two that holds the measured extent, from 2 up to 256: an extent of 100
    // gives 128. A page without shapes gets size 2.
    int32_t size = 2;
    while (size < extent && size < 256) size *= 2;
    g.pagexbase = base;
    g.pagewidth = g.pageheight = size;
    g.uscale = g.vscale = 1.0f / float(size);
    makepagetexture(g);
    if (g.pagetexture != nullptr) dtexupload(g.pagetexture);
    if (openpage(g) != nullptr) {
      fillpage(g, 0, 0, size, size);
      for (int32_t k = 0; k < g.setcount; k++) drawsetintopage(g, texgroups.sets[size_t(g.firstset + k)]);
      finishtexels(g, 0, 0, size, size, false);
      closepage(g);
    }
    g.flags = (g.flags | tg_pagemade) & ~(tg_packpending | (1u << 5));
    if (!later) break;
    const int32_t s = lowestfreeslot();
    if (s < 0) break;
    g.nextpage = s;
    // The next page starts as a copy and so shares the name, the format and the run. The link,
    // texture and window are cleared below, or two slots would claim the same page and the chain
    // would not end.
    slot(s) = g;
    base += 256;
    pages++;
    p = s;
    slot(p).nextpage = 0;
    slot(p).pagetexture = nullptr;
    slot(p).pagewindow = nullptr;
  }
  // The count is stored in the group's first slot, where pageofshape reads it.
  slot(group).pagecount = pages;
  restorewindows(saved);
}

// Makes a given number of pages of 256 by 256 without measuring, so a page is made even where no
// shape lies. Page n, counted from 0, covers sheet x from n * 256.
void texgrouppackfixed(int32_t group, int32_t pages) {
  if (texgroups.d3 == 0 || !validgroup(group) || pages < 1) return;
  uint8_t saved[windowsavesize];
  savewindows(saved);
  int32_t p = group;
  for (int32_t page = 0; page < pages; page++) {
    texgroup &g = slot(p);
    g.pagexbase = page * 256;
    g.pagewidth = g.pageheight = 256;
    g.uscale = g.vscale = 1.0f / 256.0f;
    makepagetexture(g);
    if (g.pagetexture != nullptr) dtexupload(g.pagetexture);
    if (openpage(g) != nullptr) {
      fillpage(g, 0, 0, 256, 256);
      for (int32_t k = 0; k < g.setcount; k++) drawsetintopage(g, texgroups.sets[size_t(g.firstset + k)]);
      finishtexels(g, 0, 0, 256, 256, false);
      closepage(g);
    }
    g.flags = (g.flags | tg_pagemade) & ~(tg_packpending | (1u << 5));
    if (page + 1 == pages) break;
    const int32_t s = lowestfreeslot();
    if (s < 0) break;
    g.nextpage = s;
    slot(s) = g;
    slot(s).nextpage = 0;
    slot(s).pagetexture = nullptr;
    slot(s).pagewindow = nullptr;
    p = s;
  }
  int32_t count = 1;
  // Counts the pages really chained, which can be fewer than asked for when the slots run out.
  for (int32_t s = group; slot(s).nextpage != 0; s = slot(s).nextpage) count++;
  slot(group).pagecount = count;
  restorewindows(saved);
}
