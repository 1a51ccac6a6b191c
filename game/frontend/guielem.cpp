// GUI element arrays, constructors, animation controls and the four walks.
#include "frontend/guielem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "createw.h"
#include "engine/gamemem.h"
#include "frontend/animreg.h"
#include "frontend/video.h"
#include "mem.h"
#include "timer.h"

namespace {

constexpr uint32_t tagrect = guitag("RCT"), tagshape = guitag("SHP"), tagwindow = guitag("WIN"),
                   tagtext = guitag("TXT"), tagnumber = guitag("NUM"), tagpolygon = guitag("PLY"),
                   tagquad = guitag("XTR"), tagvideo = guitag("VID"), taganim = guitag("ANM");

// Replaces the whole 8-bit mode field, so each animation control below drops the bits set by the
// one before and leaves the other flags alone.
void setmode(GUIelement *e, uint32_t mode) {
  e->flags = (e->flags & ~(0xFFu << guikindshift)) | (mode & 0xFF) << guikindshift;
}

uint32_t drawmodebits(int32_t drawmode) {
  if (drawmode == 1) return guidrawtrans;
  if (drawmode == 2) return guidrawtrans | guidrawopacity;
  return 0;
}

}  // namespace

// The count shares the flags word and holds at most 63; children beyond that are not visited by
// the walks. Call this after the constructor, because initelement clears both the pointer and the
// count. The child array is linked, not copied.
void setelementchildren(GUIelement *e, GUIelement *children, int32_t count) {
  e->children = children;
  e->flags = (e->flags & ~guichildmask) | (uint32_t(std::clamp(count, 0, 63)) << guichildshift);
}

// ---- arrays -------------------------------------------------------------------

GUIelement *allocelements(int32_t count, uint32_t memclass) {
  // A count of zero or less gives null. The guiowner flag on element 0 marks the start of a block
  // from this allocator; resizing, prepending and freeing rely on it to decide whether to purge
  // the memory.
  if (count <= 0) return nullptr;
  auto *a = static_cast<GUIelement *>(reservegamemem("", count * static_cast<int32_t>(sizeof(GUIelement)), memclass));
  memset(static_cast<void *>(a), 0, count * sizeof(GUIelement));
  a[0].flags = guiowner;
  return a;
}

// Moves a run of elements into a new zeroed block and releases the old one. An array without the
// owner flag is refused with null and left untouched. Going from 4 to 6 elements with source 0,
// destination 2 and copy count 4 leaves two blank elements in front.
GUIelement *resizeelements(GUIelement *old, int32_t oldcount, uint32_t memclass, int32_t newcount,
                           int32_t sourcestart, int32_t destinationstart, int32_t copycount) {
  if (old == nullptr || (old[0].flags & guiowner) == 0) return nullptr;
  oldcount = std::max(oldcount, 0);
  sourcestart = std::max(sourcestart, 0);
  destinationstart = std::max(destinationstart, 0);
  copycount = std::max(copycount, 0);
  GUIelement *a = allocelements(newcount, memclass);
  // If either range doesn't fit, nothing is copied, yet the old block is still released below. The
  // 64-bit sums keep large arguments from overflowing past the test.
  if (a != nullptr && int64_t(sourcestart) + copycount <= oldcount && int64_t(destinationstart) + copycount <= newcount) {
    memcpy(static_cast<void *>(a + destinationstart), old + sourcestart, copycount * sizeof(GUIelement));
    // Only the new head owns the block.
    for (int32_t i = 0; i < copycount; i++) a[destinationstart + i].flags &= ~guiowner;
    a[0].flags |= guiowner;
  }
  old[0].tag = guitagfree;
  // Releases the block without calling the elements' free operations. Buffers of elements that
  // were not copied must be freed by the caller beforehand.
  purgememadr(old);
  return a;
}

// Builds one array with source in front of old. Input blocks that carry the owner flag are purged,
// so the caller must switch to the result; source and old must be different blocks. If the total
// is zero the result is null and both inputs stay as they are.
GUIelement *prependelements(GUIelement *source, int32_t count, GUIelement *old, int32_t oldcount,
                            uint32_t memclass) {
  count = std::max(count, 0);
  oldcount = std::max(oldcount, 0);
  GUIelement *a = allocelements(count + oldcount, memclass);
  if (a == nullptr) return nullptr;
  if (source != nullptr && count > 0) memcpy(static_cast<void *>(a), source, count * sizeof(GUIelement));
  if (old != nullptr && oldcount > 0) memcpy(static_cast<void *>(a + count), old, oldcount * sizeof(GUIelement));
  // Both copied heads may carry the owner flag, and old's head now sits at index count, inside the
  // new block. A flag left there would make a later free treat it as a block of its own.
  for (int32_t i = 0; i < count + oldcount; i++) a[i].flags &= ~guiowner;
  a[0].flags |= guiowner;
  // The arrays the kit allocated go; their elements live on in the new one.
  for (GUIelement *p : {source, old}) {
    if (p != nullptr && (p[0].flags & guiowner) != 0) {
      p[0].tag = guitagfree;
      purgememadr(p);
    }
  }
  return a;
}

// Blanks the elements but keeps the head's owner flag, so the block can still be freed. The
// elements' own buffers and children are not released here.
void clearelements(GUIelement *elements, int32_t count) {
  if (elements == nullptr || count <= 0) return;
  const uint32_t owner = elements[0].flags & guiowner;
  memset(static_cast<void *>(elements), 0, count * sizeof(GUIelement));
  elements[0].flags = owner;
}

// ---- constructors ----------------------------------------------------------------

void initelement(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y) {
  // The owner flag must survive, since element 0 of an allocated array is set up in place. The
  // rest is wiped, which is why the other constructors call this first and fill in their fields
  // afterwards.
  const uint32_t owner = e->flags & guiowner;
  memset(static_cast<void *>(e), 0, sizeof *e);
  e->flags = owner | (uint32_t(layers) & guilayermask) | (hit > 0 ? uint32_t(guihittest) : 0u) |
             ((uint32_t(alignment) << guialignshift) & guialignmask);
  e->x = static_cast<int16_t>(x);
  e->y = static_cast<int16_t>(y);
  e->ops = &guidefaultops;
}

void initrect(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y, int32_t width,
              int32_t height, uint32_t colour, int32_t border) {
  initelement(e, layers, hit, alignment, x, y);
  e->tag = tagrect;
  e->ops = &guirectops;
  e->rct.colour = colour;
  e->rct.border = static_cast<int16_t>(border);
  e->rct.width = static_cast<int16_t>(width);
  e->rct.height = static_cast<int16_t>(height);
}

void initshape(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y,
               const void *shape, int32_t opacity, int32_t drawmode) {
  initelement(e, layers, hit, alignment, x, y);
  e->tag = tagshape;
  e->ops = &guishapeops;
  // A hit value of 1 asks for the plain hit test; 2 adds the per-pixel flag.
  if (hit == 2) e->flags |= guipixelhit;
  e->flags |= drawmodebits(drawmode);
  e->shp.source = shape;
  e->shp.opacity = static_cast<int16_t>(opacity);
}

// Reuses the shape element and its operations; the two flags say that the source is a window and
// that the element owns it.
void initwindowshape(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y,
                     window *source, int32_t opacity, int32_t drawmode) {
  initshape(e, layers, hit, alignment, x, y, source, opacity, drawmode);
  e->tag = tagwindow;
  e->flags |= guiwindowsource | guiownswindow;
}

// The text pointer is stored as it is, so the string must live as long as the element. A non-zero
// owns hands the buffer over to the element.
void inittext(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y,
              const char *text, int32_t font, uint32_t colour, int32_t fitwidth, int32_t owns) {
  initelement(e, layers, hit, alignment, x, y);
  e->tag = tagtext;
  e->ops = &guitextops;
  if (owns != 0) e->flags |= guiownsbuffer;
  e->txt.text = text;
  e->txt.colour = colour;
  e->txt.font = static_cast<uint8_t>(font);
  e->txt.fitwidth = static_cast<int16_t>(fitwidth);
}


void initnumber(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y,
                int32_t value, int32_t decimals, int32_t font, uint32_t colour, char *buffer, int32_t owns) {
  initelement(e, layers, hit, alignment, x, y);
  e->tag = tagnumber;
  e->ops = &guinumberops;
  // A buffer is reserved only when the caller gives none and lets the element own it. A null
  // buffer without ownership stays null, and the formatting below is skipped.
  if (buffer == nullptr && owns != 0) {
    buffer = static_cast<char *>(reservegamemem("GUInumber", guinumberbuffer, defaultmemtype));
  }
  if (owns != 0) e->flags |= guiownsbuffer;
  e->num.value = value;
  e->num.colour = colour;
  e->num.font = static_cast<uint8_t>(font);
  e->num.decimals = static_cast<uint8_t>(decimals);
  e->num.buffer = buffer;
  // The buffer starts with the value, so that the first draw of any value
  // (0 included) shows it.
  if (buffer != nullptr) guiformatnumber(buffer, value, decimals);
  e->num.last = static_cast<int16_t>(value);
}

int32_t initpolygon(GUIelement *e, int32_t layers, int32_t hit, int32_t x, int32_t y, uint32_t colour,
                    int32_t count, screenpointint *points, int32_t owns) {
  // Returns 1 for a bad count before touching the element, so its earlier content remains; 0 means
  // success.
  if (count > guipolygonmax || count < 0) return 1;
  initelement(e, layers, hit, 0, x, y);
  e->tag = tagpolygon;
  e->ops = &guipolygonops;
  if (owns != 0) e->flags |= guiownsbuffer;
  e->ply.colour = colour;
  e->ply.points = points;
  e->ply.count = static_cast<int16_t>(count);
  return 0;
}

void initquad(GUIelement *e, int32_t layers, int32_t hit, int32_t x, int32_t y, const void *shape,
              screenpointint *points, int32_t value, int32_t owns) {
  initelement(e, layers, hit, 0, x, y);
  e->tag = tagquad;
  e->ops = &guiquadops;
  if (owns != 0) e->flags |= guiownsbuffer;
  e->xtr.points = points;
  e->xtr.shape = shape;
  e->xtr.value = value;
}

void initvideo(GUIelement *e, int32_t layers, int32_t hit, videonode *node) {
  initelement(e, layers, hit, 0, 0, 0);
  e->tag = tagvideo;
  e->ops = &guivideoops;
  e->vid.node = node;
  if (node != nullptr) {
    // A doubled video takes twice its size on both axes, so 320 x 200 becomes 640 x 400. A null
    // node leaves the size at zero from the clearing in initelement.
    const int32_t s = node->doubled != 0 ? 2 : 1;
    e->vid.width = node->width * s;
    e->vid.height = node->height * s;
  }
}

void initanim(GUIelement *e, int32_t layers, int32_t hit, int32_t alignment, int32_t x, int32_t y,
              int32_t count, const void *const *frames, int32_t ticks, GUIanimend end, void *control,
              int32_t page, int32_t opacity, int32_t drawmode) {
  initelement(e, layers, hit, alignment, x, y);
  e->tag = taganim;
  e->ops = &guianimops;
  if (hit == 2) e->flags |= guipixelhit;
  e->flags |= drawmodebits(drawmode);
  e->anm.opacity = static_cast<uint8_t>(opacity);
  // Ticks, frame count and opacity are stored in 8 bits: a count of 300 would become 44.
  e->anm.ticks = static_cast<uint8_t>(ticks);
  e->anm.frame = 0;
  e->anm.count = static_cast<uint8_t>(count);
  e->anm.frames = frames;
  e->anm.laststep = static_cast<uint32_t>(getticks());
  e->anm.end = end;
  // Registered last, when the fields that stepping depends on are filled in. The frames array is
  // not copied and must outlive the element.
  registeranim(e, control, page);
}

// ---- animations ---------------------------------------------------------------------

void animplay(GUIelement *e, uint32_t bits) {
  // Starts from the frame already set, as the frame index is not touched. Restarting laststep
  // keeps time spent stopped from counting as elapsed.
  setmode(e, bits | animrunning);
  e->anm.laststep = static_cast<uint32_t>(getticks());
}

void animloop(GUIelement *e, uint32_t bits) {
  setmode(e, bits | animrunning | animlooping);
  e->anm.laststep = static_cast<uint32_t>(getticks());
}

void animrandom(GUIelement *e) {
  setmode(e, animrunning | animrandomorder);
  e->anm.laststep = static_cast<uint32_t>(getticks());
}

void animrepeat(GUIelement *e, uint32_t pause) {
  setmode(e, animrunning | animrepeating);
  // The pause is kept in the tag field, so a repeating animation no longer carries its kind tag
  // and can't be recognised by it.
  e->tag = pause;
  e->anm.laststep = static_cast<uint32_t>(getticks());
}

void animstop(GUIelement *e) {
  setmode(e, 0);
  e->anm.laststep = static_cast<uint32_t>(getticks());
}

void animsetframe(GUIelement *e, int32_t frame) {
  const uint32_t count = e->anm.count;
  // The unsigned cast turns a negative frame into a huge one, so both ends fall to the last frame:
  // with 5 frames, 7 and -1 both give 4. An empty animation gets 0.
  e->anm.frame = static_cast<uint8_t>(static_cast<uint32_t>(frame) < count ? uint32_t(frame) : count == 0 ? 0 : count - 1);
  e->anm.laststep = static_cast<uint32_t>(getticks());
}

void animstep(GUIelement *e, void *control, uint32_t now) {
  // The registry's step, as for an element registered on every layer.
  animslot slot{e, control, 0xFF};
  animtaskstep(slot, now, 0);
}

// ---- walks ------------------------------------------------------------------------------

void drawelements(int32_t x, int32_t y, GUIelement *elements, int32_t count, uint32_t mask) {
  if (elements == nullptr) return;
  for (int32_t i = 0; i < count; i++) {
    GUIelement *e = &elements[i];
    // An element is drawn if it shares a layer with the mask or carries guialllayers. Skipping it
    // skips its children too.
    if ((e->flags & (mask | guialllayers) & guilayermask) == 0) continue;
    const int32_t origin[2] = {x, y};
    if (e->ops != nullptr && e->ops->draw != nullptr) e->ops->draw(origin, e);
    // Children come after their parent, so they land on top, and their positions are relative to
    // the parent's x and y.
    if (e->children != nullptr) drawelements(x + e->x, y + e->y, e->children, elementchildcount(e), mask);
  }
}

// Searches in the reverse of the drawing order, last element first and children before their
// parent, so what was drawn on top is asked first. Reports whether something was hit, not which
// element.
int32_t hitelements(int32_t x, int32_t y, GUIelement *elements, int32_t count, int32_t pointx, int32_t pointy) {
  if (elements == nullptr || count <= 0) return 0;
  for (int32_t i = count - 1; i >= 0; i--) {
    GUIelement *e = &elements[i];
    // Without this flag an element also shuts its children out of the test.
    if ((e->flags & guihittest) == 0) continue;
    if (e->children != nullptr && hitelements(x + e->x, y + e->y, e->children, elementchildcount(e), pointx, pointy))
      return 1;
    const int32_t query[4] = {x, y, pointx, pointy};
    if (e->ops != nullptr && e->ops->hit != nullptr && e->ops->hit(query, e) != 0) return 1;
  }
  return 0;
}

// Grows box, held as left, top, right and bottom, by the elements and their children whatever
// their layer. The caller must fill box with starting values, as it is only ever widened.
void extentelements(int32_t x, int32_t y, GUIelement *elements, int32_t count, int16_t *box) {
  if (elements == nullptr) return;
  for (int32_t i = 0; i < count; i++) {
    GUIelement *e = &elements[i];
    if (e->ops != nullptr && e->ops->extent != nullptr) {
      // The extent routine receives the origin and leaves x, y, width and height here. A result of
      // 10, 20, 30, 40 stretches the box to include 10, 20, 40, 60; one with zero width or height
      // is ignored.
      int32_t b[4] = {x, y, 0, 0};
      e->ops->extent(b, e);
      if (b[2] != 0 && b[3] != 0) {
        box[0] = static_cast<int16_t>(std::min<int32_t>(box[0], b[0]));
        box[1] = static_cast<int16_t>(std::min<int32_t>(box[1], b[1]));
        box[2] = static_cast<int16_t>(std::max<int32_t>(box[2], b[0] + b[2]));
        box[3] = static_cast<int16_t>(std::max<int32_t>(box[3], b[1] + b[3]));
      }
    }
    if (e->children != nullptr) extentelements(x + e->x, y + e->y, e->children, elementchildcount(e), box);
  }
}

// Releases children first, then what the element itself holds, and last the block. The pointer
// must be the head of the array, since its owner flag decides whether the memory is purged; an
// unowned array remains, with its elements marked as released.
void freeelements(GUIelement *elements, int32_t count) {
  if (elements == nullptr) return;
  for (int32_t i = 0; i < count; i++) {
    GUIelement *e = &elements[i];
    if (e->children != nullptr) {
      freeelements(e->children, elementchildcount(e));
      e->children = nullptr;
    }
    if (e->ops != nullptr && e->ops->free != nullptr) e->ops->free(0, e);
    e->flags |= guireleased;
  }
  if ((elements[0].flags & guiowner) != 0) purgememadr(elements);
}

// ---- helpers ------------------------------------------------------------------------------

void alignbox(int32_t *x, int32_t *y, int32_t width, int32_t height, uint32_t alignment) {
  // Bit 1 centres and bit 2 aligns to the right. For x 100 and width 31, right alignment gives 69
  // and centring adds 16 back, giving 85; an odd width is rounded so.
  if ((alignment & 3) != 0) {
    *x -= width;
    if (alignment & 1) *x += (width + 1) >> 1;
  }
  // The same for height: bit 4 centres and bit 8 puts the bottom edge at y. With none of these
  // bits the top stays at y.
  if ((alignment & 12) != 0) {
    *y -= height;
    if (alignment & 4) *y += (height + 1) >> 1;
  }
}

// Cuts the rectangle to the current window and returns 1 if something is left. The box is written
// even when the result is 0. Edges that merely meet count as empty: 10 to 20 against a window
// starting at 20 leaves nothing.
int32_t clipboxtowindow(int16_t *box, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  box[0] = static_cast<int16_t>(std::max(x0, currentwindow.minx));
  box[1] = static_cast<int16_t>(std::max(y0, currentwindow.miny));
  box[2] = static_cast<int16_t>(std::min(x1, currentwindow.maxx));
  box[3] = static_cast<int16_t>(std::min(y1, currentwindow.maxy));
  return box[0] < box[2] && box[1] < box[3] ? 1 : 0;
}
