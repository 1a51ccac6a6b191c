// The GUI element kinds: how each draws, is hit, measures and frees itself.
#include <algorithm>
#include <cstdio>

#include "blit.h"
#include "createw.h"
#include "fillpoly.h"
#include "frontend/animreg.h"
#include "frontend/fonts.h"
#include "frontend/guielem.h"
#include "frontend/primitives.h"
#include "frontend/video.h"
#include "mem.h"
#include "pixel.h"
#include "shape.h"
#include "texpoly.h"
#include "vecmath.h"

namespace {

// Gives the five alignment bits as 0 to 31, shifted down to the form that alignbox and fontprint
// take.
uint32_t alignment(const GUIelement *e) { return (e->flags & guialignmask) >> guialignshift; }

// The element's position at an origin, aligned for a box of that size.
void alignedat(const GUIelement *e, const int32_t *origin, int32_t width, int32_t height, int32_t *x, int32_t *y) {
  *x = origin[0] + e->x;
  *y = origin[1] + e->y;
  // Only the low four bits decide whether the box moves. With all four clear the element's own
  // point is the box's corner, though alignbox gets all five bits when it is called.
  if (alignment(e) & 15) alignbox(x, y, width, height, alignment(e));
}

// The right and bottom edges are outside: x 10 with width 5 takes px 10 to 14, and a box of zero
// or negative size takes nothing.
bool inside(int32_t px, int32_t py, int32_t x, int32_t y, int32_t width, int32_t height) {
  return px >= x && px < x + width && py >= y && py < y + height;
}

// ---- RCT ----------------------------------------------------------------------------

void rectdraw(const int32_t *origin, GUIelement *e) {
  const GUIrect &r = e->rct;
  int32_t x = 0, y = 0;
  alignedat(e, origin, r.width, r.height, &x, &y);
  const int32_t b = r.border;
  // A border too thick to leave a hole fills the rectangle instead. For 10 by 8, a border of 3
  // gives 6 < 8 and a frame; a border of 4 gives 8 < 8, which fails, so it is filled.
  if (b > 0 && 2 * b < r.width && 2 * b < r.height) {
    translucentrect(x, y, r.width, b, r.colour);
    translucentrect(x, y + r.height - b, r.width, b, r.colour);
    // The side strips start below the top strip and stop above the bottom one, so no corner is
    // painted twice. With a translucent colour an overlap would show as a darker or denser corner.
    translucentrect(x, y + b, b, r.height - 2 * b, r.colour);
    translucentrect(x + r.width - b, y + b, b, r.height - 2 * b, r.colour);
  } else {
    translucentrect(x, y, r.width, r.height, r.colour);
  }
}

int32_t recthit(const int32_t *q, GUIelement *e) {
  int32_t x = 0, y = 0;
  alignedat(e, q, e->rct.width, e->rct.height, &x, &y);
  return inside(q[2], q[3], x, y, e->rct.width, e->rct.height) ? 1 : 0;
}

// Extent functions use box both ways: the origin is read from the first two words before the
// result overwrites all four, so alignedat has to run first.
void rectextent(int32_t *box, GUIelement *e) {
  int32_t x = 0, y = 0;
  alignedat(e, box, e->rct.width, e->rct.height, &x, &y);
  box[0] = x;
  box[1] = y;
  box[2] = e->rct.width;
  box[3] = e->rct.height;
}

// ---- SHP, WIN and ANM ------------------------------------------------------------------

const void *shapeof(const GUIelement *e) {
  // The kind must be tested before the flag word is read. In an animation the top byte holds its
  // mode, so bit 24 is animrunning there and guiwindowsource only in a shape element.
  if (e->ops == &guianimops) {
    // A frame number outside the list gives no shape, and the draw, hit and extent functions all
    // accept null from here.
    if (e->anm.frames == nullptr || e->anm.frame >= e->anm.count) return nullptr;
    return e->anm.frames[e->anm.frame];
  }
  if (e->shp.source == nullptr) return nullptr;
  if (e->flags & guiwindowsource) return static_cast<const window *>(e->shp.source)->base;
  return e->shp.source;
}

// The kind data is a union, so the opacity has to be read through the member that belongs to the
// element's kind.
int32_t opacityof(const GUIelement *e) { return e->ops == &guianimops ? e->anm.opacity : e->shp.opacity; }

void drawshapeby(const GUIelement *e, const void *shape, int32_t x, int32_t y) {
  // Neither bit set draws plainly and guidrawtrans alone uses drawshapetrans. Once guidrawopacity
  // is set the opacity decides, whether or not guidrawtrans is set too.
  const uint32_t mode = e->flags & (guidrawtrans | guidrawopacity);
  if (mode == 0) {
    drawshape(shape, x, y);
  } else if (mode == guidrawtrans) {
    drawshapetrans(shape, x, y);
  } else {
    // From 255 up the shape's own alpha applies, 1 to 254 is passed on as one overall value, and 0
    // or less draws nothing.
    const int32_t opacity = opacityof(e);
    if (opacity >= 255)
      drawshapealpha(shape, x, y);
    else if (opacity > 0)
      drawshapetranslucent(shape, x, y, opacity);
  }
}

// Serves animations as well as shapes and windows, since shapeof resolves the current picture. The
// size is read from that picture on each draw, so an aligned animation may shift when its frames
// differ in size.
void shapedraw(const int32_t *origin, GUIelement *e) {
  const void *shape = shapeof(e);
  if (shape == nullptr) return;
  int32_t x = 0, y = 0;
  alignedat(e, origin, shapewidth(shape), shapeheight(shape), &x, &y);
  drawshapeby(e, shape, x, y);
}

// Whether the pixel (px, py) of the element's picture is set: for a window
// through its own row and column tables, for a shape by its depth.
bool pixelset(const GUIelement *e, const void *shape, int32_t px, int32_t py) {
  // px and py must already lie inside the picture. No range is checked here; shapehit does that
  // before it calls.
  const int32_t bits = shapetypebits(shapetypebyte(shape));
  const uint8_t *p = nullptr;
  // The kind is tested again because a running animation has the same bit 24 set, and its data is
  // not a window.
  if ((e->flags & guiwindowsource) != 0 && e->ops != &guianimops) {
    const window *w = static_cast<const window *>(e->shp.source);
    if (w->rows == nullptr || w->columns == nullptr) return false;
    p = static_cast<const uint8_t *>(w->base) + w->rows[py] + w->columns[px];
  } else {
    const int32_t width = shapewidth(shape);
    const int32_t bytes = (bits + 7) / 8;
    if (bits < 8) {  // 1 and 4-bit pictures: the pixel's own bits
      const int32_t rowbytes = (width * bits + 7) / 8;
      // Pixels are packed from the high bits down. At 4 bits, px 3 lies in byte 3 * 4 / 8 = 1 and
      // is shifted by 8 - 4 - 4 = 0, the low half; px 2 is in the same byte, shifted by 4, the
      // high half.
      const uint8_t b = shapepixels(shape)[py * rowbytes + px * bits / 8];
      return ((b >> (8 - bits - (px * bits) % 8)) & ((1 << bits) - 1)) != 0;
    }
    p = shapepixels(shape) + (int64_t(py) * width + px) * bytes;
  }
  if (bits == 8) return *p != 0;
  // A 32-bit pixel counts as set when its top byte, the alpha, is not zero: 0x01000000 is set,
  // while 0x00FFFFFF is clear despite its colour.
  if (bits == 32) return load32(p) > 0x00FFFFFF;
  if (bits == 24) return (p[0] | p[1] | p[2]) != 0;
  return load16(p) != 0;
}

int32_t shapehit(const int32_t *q, GUIelement *e) {
  const void *shape = shapeof(e);
  if (shape == nullptr) return 0;
  const int32_t width = shapewidth(shape), height = shapeheight(shape);
  int32_t x = 0, y = 0;
  alignedat(e, q, width, height, &x, &y);
  // The box test comes first because it is cheap and because it guarantees pixelset coordinates
  // within the picture.
  if (!inside(q[2], q[3], x, y, width, height)) return 0;
  if ((e->flags & guipixelhit) == 0) return 1;
  return pixelset(e, shape, q[2] - x, q[3] - y) ? 1 : 0;
}

void shapeextent(int32_t *box, GUIelement *e) {
  const void *shape = shapeof(e);
  // Without a shape the size is zero, yet the position is still worked out and stored, so all four
  // words are valid.
  const int32_t width = shape != nullptr ? shapewidth(shape) : 0, height = shape != nullptr ? shapeheight(shape) : 0;
  int32_t x = 0, y = 0;
  alignedat(e, box, width, height, &x, &y);
  box[0] = x;
  box[1] = y;
  box[2] = width;
  box[3] = height;
}

void shapefree(int32_t, GUIelement *e) {
  // Both bits are needed: a window that is merely shown stays with whoever made it. Clearing the
  // source afterwards makes a second free harmless.
  if ((e->flags & (guiwindowsource | guiownswindow)) == (guiwindowsource | guiownswindow) && e->shp.source != nullptr) {
    removewindow(static_cast<window *>(const_cast<void *>(e->shp.source)));
    e->shp.source = nullptr;
  }
}

// Takes the element off the animation task's register, so that the task does not step an element
// whose memory is gone. The frames are not freed.
void animfree(int32_t, GUIelement *e) { unregisteranim(e); }

// ---- TXT and NUM ---------------------------------------------------------------------------

// The font of a text element, chosen once: the current font without a fit
// width, else the widest font that stays narrower than it.
void choosefont(GUIelement *e, int32_t heightlimit) {
  // 255 means not chosen yet. When the lookup below fails the field stays 255, so the next draw or
  // measurement tries again.
  if (e->txt.font != 255) return;
  int32_t id = 255;
  if (e->txt.fitwidth <= 0) {
    if (fontcurrentid(&id) != 0) return;
  } else if (fontfit(&id, e->txt.fitwidth, heightlimit, e->txt.text) != 0) {
    return;
  }
  e->txt.font = static_cast<uint8_t>(id);
}

void printtext(const GUIelement *e, const int32_t *origin, int32_t font, uint32_t colour, const char *text) {
  // The selected font is not put back afterwards. An element whose font is 255 therefore prints in
  // whichever font is current at that moment.
  if (font != 255) fontselect(font);
  fontsetcolour(colour, 0);
  // The unaligned point goes to fontprint together with the alignment. measuretext has to align
  // the box itself, as it only gets a size from the font.
  fontprint(static_cast<int32_t>(alignment(e)), origin[0] + e->x, origin[1] + e->y, text);
}

void measuretext(const GUIelement *e, int32_t *box, int32_t font, const char *text) {
  int32_t width = 0, height = 0;
  // Falls back to the current font when none is chosen or when measuring by number fails, which
  // matches what printtext does for 255.
  if (font == 255 || fonttextsizeid(font, &width, &height, text) != 0) fonttextsize(&width, &height, text);
  int32_t x = 0, y = 0;
  alignedat(e, box, width, height, &x, &y);
  box[0] = x;
  box[1] = y;
  box[2] = width;
  box[3] = height;
}

void textdraw(const int32_t *origin, GUIelement *e) {
  if (e->txt.text == nullptr || e->txt.text[0] == 0) return;
  choosefont(e, 0);
  printtext(e, origin, e->txt.font, e->txt.colour, e->txt.text);
}

// Text and number elements are hit by their cells of 16 pixels, in screen
// coordinates.
int32_t texthit(const int32_t *q, GUIelement *e) {
  // The shift turns screen pixels into cells. A hitbox of 2, 3, 4, 1 covers cells 2 to 5 across
  // and 3 down, that is x 32 to 95 and y 48 to 63. The origin in q is not used.
  const int32_t cx = q[2] >> 4, cy = q[3] >> 4;
  return cx >= e->hitbox[0] && cx < e->hitbox[0] + e->hitbox[2] && cy >= e->hitbox[1] &&
                 cy < e->hitbox[1] + e->hitbox[3]
             ? 1
             : 0;
}

void textextent(int32_t *box, GUIelement *e) {
  if (e->txt.text == nullptr || e->txt.text[0] == 0) {
    // Empty text reports zero size and leaves the origin in the first two words.
    box[2] = box[3] = 0;
    return;
  }
  // The font is fixed by whichever comes first, this call with a height limit of 100 or textdraw
  // with 0; the later one finds it chosen.
  choosefont(e, 100);
  measuretext(e, box, e->txt.font, e->txt.text);
}

void textfree(int32_t, GUIelement *e) {
  // Bit 24 means ownership in this kind, not a window source as in a shape. Text without it is
  // left alone.
  if ((e->flags & guiownsbuffer) != 0 && e->txt.text != nullptr) {
    purgememadr(const_cast<char *>(e->txt.text));
    e->txt.text = nullptr;
  }
}

// The number's text: its buffer, reformatted when the value changed, or a
// local one when it has none.
const char *numbertext(GUIelement *e, char *local) {
  GUInumber &n = e->num;
  // The result may point into local, so it is valid only while the caller's array lives. Both that
  // array and an element's own buffer must hold guinumberbuffer bytes.
  if (n.buffer == nullptr) {
    guiformatnumber(local, n.value, n.decimals);
    return local;
  }
  if (static_cast<int16_t>(n.value) != n.last) {
    guiformatnumber(n.buffer, n.value, n.decimals);
    n.last = static_cast<int16_t>(n.value);
  }
  return n.buffer;
}

void numberdraw(const int32_t *origin, GUIelement *e) {
  char local[guinumberbuffer];
  const char *text = numbertext(e, local);
  printtext(e, origin, e->num.font, e->num.colour, text);
}

void numberextent(int32_t *box, GUIelement *e) {
  char local[guinumberbuffer];
  const char *text = numbertext(e, local);
  measuretext(e, box, e->num.font, text);
}

void numberfree(int32_t, GUIelement *e) {
  if ((e->flags & guiownsbuffer) != 0 && e->num.buffer != nullptr) {
    purgememadr(e->num.buffer);
    e->num.buffer = nullptr;
  }
}

// ---- PLY and XTR -----------------------------------------------------------------------------

// The points moved by (x, y) into out, which holds guipolygonmax + 1.
int32_t offsetpoints(const screenpointint *points, int32_t count, int32_t x, int32_t y, screenpointint *out) {
  if (points == nullptr) return 0;
  // The clamp keeps a bad count from running past the caller's array. Polygons pass 20 entries;
  // quads pass four and a count of 4, so four suffice there.
  count = std::clamp(count, 0, guipolygonmax);
  for (int32_t i = 0; i < count; i++) out[i] = {points[i].x + x, points[i].y + y};
  return count;
}

// Gives the smallest box round the points, with the size as a plain difference: x from 10 to 20 is
// width 10. Without points only the size is set, to zero, and p is not read.
void boundsof(const screenpointint *p, int32_t count, int32_t *box) {
  if (count <= 0) {
    box[2] = box[3] = 0;
    return;
  }
  int32_t x0 = p[0].x, y0 = p[0].y, x1 = p[0].x, y1 = p[0].y;
  for (int32_t i = 1; i < count; i++) {
    x0 = std::min(x0, p[i].x);
    y0 = std::min(y0, p[i].y);
    x1 = std::max(x1, p[i].x);
    y1 = std::max(y1, p[i].y);
  }
  box[0] = x0;
  box[1] = y0;
  box[2] = x1 - x0;
  box[3] = y1 - y0;
}

void polygondraw(const int32_t *origin, GUIelement *e) {
  screenpointint p[guipolygonmax + 1];
  const int32_t n = offsetpoints(e->ply.points, e->ply.count, origin[0] + e->x, origin[1] + e->y, p);
  // Fewer than three points enclose no area, so nothing is filled. Null points count as none.
  if (n >= 3) fillpoly(getcolour(e->ply.colour), n, p, 0, 0);
}

int32_t polygonhit(const int32_t *q, GUIelement *e) {
  if (e->ply.points == nullptr || e->ply.count < 3) return 0;
  // The query point is moved into the polygon's own coordinates instead of moving every point, so
  // no copy is needed. With origin 100, element x 20 and query x 150 the test is made at 30.
  return pointinpoly(q[2] - (q[0] + e->x), q[3] - (q[1] + e->y), e->ply.count, e->ply.points);
}

void polygonextent(int32_t *box, GUIelement *e) {
  screenpointint p[guipolygonmax + 1];
  boundsof(p, offsetpoints(e->ply.points, e->ply.count, box[0] + e->x, box[1] + e->y, p), box);
}

void polygonfree(int32_t, GUIelement *e) {
  if ((e->flags & guiownsbuffer) != 0 && e->ply.points != nullptr) {
    purgememadr(e->ply.points);
    e->ply.points = nullptr;
  }
}

void quaddraw(const int32_t *origin, GUIelement *e) {
  screenpointint p[4];
  // offsetpoints returns either 4 or, for null points, 0, so this one test covers a missing point
  // array.
  if (e->xtr.shape == nullptr || offsetpoints(e->xtr.points, 4, origin[0] + e->x, origin[1] + e->y, p) != 4) return;
  mapshapeonquad(e->xtr.shape, p);
}

int32_t quadhit(const int32_t *q, GUIelement *e) {
  if (e->xtr.points == nullptr) return 0;
  return pointinpoly(q[2] - (q[0] + e->x), q[3] - (q[1] + e->y), 4, e->xtr.points);
}

void quadextent(int32_t *box, GUIelement *e) {
  screenpointint p[4];
  boundsof(p, offsetpoints(e->xtr.points, 4, box[0] + e->x, box[1] + e->y, p), box);
}

void quadfree(int32_t, GUIelement *e) {
  if ((e->flags & guiownsbuffer) != 0 && e->xtr.points != nullptr) {
    purgememadr(e->xtr.points);
    e->xtr.points = nullptr;
  }
}

// ---- VID -------------------------------------------------------------------------------------

void videodraw(const int32_t *, GUIelement *e) {
  videonode *n = e->vid.node;
  if (n == nullptr) return;
  // Drawing is what starts playback: a node that is not playing is started here, then its picture
  // is shown.
  if ((n->flags & videoplaying) == 0) videoplay(n);
  videoblit(n);
}

// A video sits at its node's screen position, whatever the origin.
int32_t videohit(const int32_t *q, GUIelement *e) {
  const videonode *n = e->vid.node;
  return n != nullptr && inside(q[2], q[3], n->x, n->y, e->vid.width, e->vid.height) ? 1 : 0;
}

void videoextent(int32_t *box, GUIelement *e) {
  const videonode *n = e->vid.node;
  if (n == nullptr) {
    box[2] = box[3] = 0;
    return;
  }
  box[0] = n->x;
  box[1] = n->y;
  box[2] = e->vid.width;
  box[3] = e->vid.height;
}

void videofree(int32_t, GUIelement *e) {
  videoclose(e->vid.node);
  e->vid.node = nullptr;
}

}  // namespace

// The value is a whole number of the smallest unit, split by division and remainder. The fraction
// is padded with zeros: 1205 with two decimals gives 12.05, not 12.5. A decimals value other than
// 1 to 3 prints the plain integer.
void guiformatnumber(char *buffer, int32_t value, int32_t decimals) {
  switch (decimals) {
    case 1:
      snprintf(buffer, guinumberbuffer, "%d.%01d", value / 10, value % 10);
      break;
    case 2:
      snprintf(buffer, guinumberbuffer, "%d.%02d", value / 100, value % 100);
      break;
    case 3:
      snprintf(buffer, guinumberbuffer, "%d.%03d", value / 1000, value % 1000);
      break;
    default:
      snprintf(buffer, guinumberbuffer, "%d", value);
      break;
  }
}

const GUIops guidefaultops = {nullptr, nullptr, nullptr, nullptr};
// There is no free entry because a rectangle holds no pointer.
const GUIops guirectops = {rectdraw, recthit, rectextent, nullptr};
const GUIops guishapeops = {shapedraw, shapehit, shapeextent, shapefree};
const GUIops guitextops = {textdraw, texthit, textextent, textfree};
// The hit test is shared with text because it reads only the hitbox, which lies outside the union.
const GUIops guinumberops = {numberdraw, texthit, numberextent, numberfree};
const GUIops guipolygonops = {polygondraw, polygonhit, polygonextent, polygonfree};
const GUIops guiquadops = {quaddraw, quadhit, quadextent, quadfree};
const GUIops guivideoops = {videodraw, videohit, videoextent, videofree};
// The address of this table is what marks an element as an animation in shapeof, opacityof and
// pixelset, so an animation must point to this very object and not to a copy.
const GUIops guianimops = {shapedraw, shapehit, shapeextent, animfree};
