// The in-game control kit.
#include "frontend/gamectrl.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "createw.h"
#include "events/gsnd.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "frontend/ingame.h"
#include "frontend/menu.h"
#include "graphics.h"
#include "mem.h"
#include "present/ovldraw.h"
#include "present/params.h"
#include "shape.h"
#include "text.h"

// Builds, draws, hit-tests and frees the elements and controls of the in-game screens. Element
// constructors fill a GUIelement and attach a table of draw, hit, extent and free routines;
// control constructors group such elements with child controls and keep their state in the
// control's kind bytes, or in a block those bytes point to. Events reach the behaviour routines,
// which update that state first and then move elements, change texts or ask for a redraw. In
// software, gamepassbegin and gamepassend bracket a whole-page draw, and the drawing routines
// share one record that lets repeated background fills be left out.
int32_t (*gamectrlplay)(int32_t slot, int32_t sound) = GSNDplay;

namespace {

// The size accessors test for RCT and the text accessors for GNM; drawing goes by the ops table
// and the flags, not by the tag.
constexpr uint32_t tagrct = guitag("RCT"), tagrec = guitag("REC"), tagshp = guitag("SHP"), tagwin = guitag("WIN"),
                   taggtx = guitag("GTX"), taggnm = guitag("GNM"), tagstp = guitag("STP");

constexpr int32_t textflags = 1 | 4 | 16;  // centred both ways, with a shadow
// A choice gives up this width on each side for its two arrow buttons.
constexpr int32_t arrowwidth = 9;
// Pixels at each end of a slider that the thumb's centre stays out of; the travel is the length
// less twice this, hence the 52 in makegameslider.
constexpr int32_t sliderends = 26;

// Without a render routine the page is drawn into memory by the 2D library.
bool software() { return renderabout == nullptr; }
// The background of buttons is drawn in software only.
int32_t backlayers() { return software() ? int32_t(guialllayers) : 0; }
uint32_t alignment(const GUIelement *e) { return (e->flags & guialignmask) >> guialignshift; }

// The hit-box bytes as two 16-bit fields (REC size, STP length and count).
int16_t hitword(const GUIelement *e, int32_t i) {
  // Copied bytewise, since the hit-box bytes need not be aligned for a 16-bit read.
  int16_t v;
  memcpy(&v, e->hitbox + 2 * i, 2);
  return v;
}
void sethitword(GUIelement *e, int32_t i, int32_t v) {
  // Sizes are cut to signed 16 bits, so a width or height above 32767 does not survive.
  const int16_t w = int16_t(v);
  memcpy(e->hitbox + 2 * i, &w, 2);
}

// The four colours of a REC box, kept in the element's kind union.
struct boxcolours {
  uint32_t c[4];  // top left, top right, bottom left, bottom right
};
// colours and initgamebox copy all sixteen bytes over the kind union; a larger box would run past
// it.
static_assert(sizeof(boxcolours) <= sizeof(GUIquad));
boxcolours colours(const GUIelement *e) {
  boxcolours b;
  memcpy(&b, &e->xtr, sizeof b);
  return b;
}

// Gives the top left corner of an element: its offset from the origin, moved by alignbox for its
// size when it is centred, right or bottom aligned.
void placed(const GUIelement *e, const int32_t *origin, int32_t w, int32_t h, int32_t *x, int32_t *y) {
  *x = origin[0] + e->x;
  *y = origin[1] + e->y;
  // The mask drops bit 16, the text shadow, which says nothing about position.
  if ((alignment(e) & 15) != 0) alignbox(x, y, w, h, alignment(e));
}

// The query array holds the origin in its first two entries and the point in the next two. The far
// edges are outside: a box at 10 of width 5 takes 10 to 14.
int32_t inbox(const int32_t *q, int32_t x, int32_t y, int32_t w, int32_t h) {
  return q[2] >= x && q[2] < x + w && q[3] >= y && q[3] < y + h ? 1 : 0;
}

// The box comes in with the origin in its first two entries and goes out as position and size. The
// corner is worked out in locals because the origin would otherwise be overwritten while still
// needed.
void boxextent(int32_t *box, const GUIelement *e, int32_t w, int32_t h) {
  int32_t x = 0, y = 0;
  placed(e, box, w, h, &x, &y);
  box[0] = x;
  box[1] = y;
  box[2] = w;
  box[3] = h;
}

// ---- whole-page passes -----------------------------------------------------------------

// While a page is drawn whole on the software path, the rectangle last filled
// with one index (a REC body) and the boxes drawn over it since.  A later fill
// of that index inside the rectangle, clear of those boxes, would write the
// bytes already there, so it is left out.  Anything the pass cannot bound
// forgets the rectangle.
struct passbox {
  int32_t x0, y0, x1, y1;  // x1, y1 outside
};
// Boxes that only share an edge do not overlap, as the right and bottom sides lie outside.
bool overlaps(const passbox &a, const passbox &b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

// The claim kept here is that, while known is true, each pixel of filled holds index unless a box
// in drawn covers it. The window's base and coordinate tables say which memory that claim is
// about. A drawing routine that breaks the claim has to record its box or forget the rectangle.
struct wholepass {
  bool on = false;     // a whole-page pass is being drawn
  bool known = false;  // filled holds index wherever no drawn box lies
  const void *base = nullptr;
  const int32_t *rows = nullptr, *columns = nullptr;
  passbox filled{};
  uint8_t index = 0;
  int32_t count = 0;
  std::array<passbox, 64> drawn{};
  textprinttraceproc trace = nullptr;  // the trace in place when the pass began
};
// There is one record, so passes do not nest.
wholepass pass;

bool samewindow() {
  return currentwindow.base == pass.base && currentwindow.rows == pass.rows && currentwindow.columns == pass.columns;
}

// The pixels a fill of x, y, width, height reaches: the rectangle in the clip box.
passbox clipped(int32_t x, int32_t y, int32_t width, int32_t height) {
  // The clip box's maximum sides count as outside. A fill at -5 of width 20 with the minimum at 0
  // becomes 0 to 15. A fill wholly outside gives crossed or equal sides, which the callers test
  // for.
  const window &w = currentwindow;
  return passbox{std::max(x, w.minx), std::max(y, w.miny), std::min(x + width, w.maxx), std::min(y + height, w.maxy)};
}

void passforget() { pass.known = false; }

// Something may have changed the pixels of the box.
void passdrew(int32_t x, int32_t y, int32_t width, int32_t height) {
  // With no known rectangle there is no claim to protect, and an empty box changes no pixel.
  if (!pass.known || width <= 0 || height <= 0) return;
  if (!samewindow()) {
    passforget();  // another window may share the rectangle's memory
    return;
  }
  const passbox b{x, y, x + width, y + height};
  // Boxes clear of the rectangle are not stored, which saves the 64 places for those that matter.
  if (!overlaps(b, pass.filled)) return;
  // When the list is full the whole rectangle is given up. Dropping a single box instead would let
  // a later fill be left out over changed pixels.
  if (pass.count == int32_t(pass.drawn.size())) {
    passforget();
    return;
  }
  pass.drawn[size_t(pass.count++)] = b;
}

// Stands in as the library's print trace during a pass, so printed text is recorded by the box it
// covered, and then hands the call on to the trace that was there before.
void passtrace(const char *string, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t foreground) {
  passdrew(left, top, right - left, bottom - top);
  if (pass.trace != nullptr) pass.trace(string, left, top, right, bottom, foreground);
}

// A fill of index just made: the rectangle the pass now knows.  Only on
// 8-bit windows, where a fill writes exactly its rectangle's bytes.
void passfilled(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t index) {
  if (!pass.on) return;
  if (currentwindow.bpp != 8) {
    passforget();
    return;
  }
  const passbox b = clipped(x, y, width, height);
  // A fill clipped away entirely wrote nothing, so the rectangle known before stays valid.
  if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
  pass.known = true;
  pass.base = currentwindow.base;
  pass.rows = currentwindow.rows;
  pass.columns = currentwindow.columns;
  pass.filled = b;
  pass.index = index;
  // The fresh fill covered whatever lay there, so the list of boxes starts empty again.
  pass.count = 0;
}

// 1 when a fill of index would leave every byte it reaches as it is.
bool passholds(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t index) {
  // Both the colour index and the window have to match; the same coordinates in another window are
  // other memory.
  if (!pass.known || index != pass.index || !samewindow()) return false;
  const passbox b = clipped(x, y, width, height);
  // Nothing would be written at all, so leaving the fill out is right whatever the rectangle
  // holds.
  if (b.x0 >= b.x1 || b.y0 >= b.y1) return true;
  const passbox &f = pass.filled;
  // A fill that sticks out on any side is drawn, since only the inside of the rectangle is known.
  if (b.x0 < f.x0 || b.y0 < f.y0 || b.x1 > f.x1 || b.y1 > f.y1) return false;
  for (int32_t i = 0; i < pass.count; i++)
    if (overlaps(b, pass.drawn[size_t(i)])) return false;
  return true;
}

// GRfillrect, told to the pass.
void passfill(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  if (!pass.on || !software()) {
    GRfillrect(x, y, width, height, colour);
    return;
  }
  // The index taken once, as GRfillrect takes it, also for a fill left out.
  const uint8_t index = GRcolourindex(colour);
  if (passholds(x, y, width, height, index)) return;
  fillrect(x, y, width, height, index);
  // A fill of the rectangle's own index leaves the claim true and needs no record; any other index
  // changes pixels and is recorded as a drawn box.
  if (index != pass.index) passdrew(x, y, width, height);
}

// ---- RCT ------------------------------------------------------------------------------

void rectdraw(const int32_t *origin, GUIelement *e) {
  const GUIrect &r = e->rct;
  int32_t x = 0, y = 0;
  placed(e, origin, r.width, r.height, &x, &y);
  const int32_t b = r.border;
  // A frame needs room for an inside. With border 3, a 20 by 6 rectangle fails (6 is not below 6)
  // and is filled solid, as is one with border 0.
  if (b > 0 && 2 * b < r.width && 2 * b < r.height) {
    passfill(x, y, r.width, b, r.colour);
    passfill(x, y + r.height - b, r.width, b, r.colour);
    // The sides start below the top strip and stop above the bottom one, so corners are not filled
    // twice: a height of 20 with border 2 gives sides 16 high.
    passfill(x, y + b, b, r.height - 2 * b, r.colour);
    passfill(x + r.width - b, y + b, b, r.height - 2 * b, r.colour);
  } else {
    passfill(x, y, r.width, r.height, r.colour);
  }
}
// The whole rectangle takes the hit, the open middle of a bordered one too.
int32_t recthit(const int32_t *q, GUIelement *e) {
  int32_t x = 0, y = 0;
  placed(e, q, e->rct.width, e->rct.height, &x, &y);
  return inbox(q, x, y, e->rct.width, e->rct.height);
}
void rectextent(int32_t *box, GUIelement *e) { boxextent(box, e, e->rct.width, e->rct.height); }

// ---- REC --------------------------------------------------------------------------------

void boxdraw(const int32_t *origin, GUIelement *e) {
  const int32_t w = hitword(e, 0), h = hitword(e, 1);
  // Boxes without an area are left out on both paths; a gauge at value 0 makes such a box.
  if (w <= 0 || h <= 0) return;
  int32_t x = 0, y = 0;
  placed(e, origin, w, h, &x, &y);
  const boxcolours b = colours(e);
  if (software()) {
    if ((e->flags & gamekindpanel) != 0) {
      // The panel routine's pixels are not described to the pass, so the known rectangle is
      // dropped before it draws.
      passforget();
      overlaydrawpanel(x, y, w, h, (e->flags & gamekinddark) != 0 ? 1 : 0);
    } else {
      // Software uses the top left colour alone. A colour with its top bit clear is positive as a
      // signed number and is replaced by the button colour; 0xFFF0F000 is negative and stays, and
      // so does 0.
      const uint32_t c = int32_t(b.c[0]) > 0 ? gamebuttoncolour : b.c[0];
      const uint8_t index = GRcolourindex(c);
      fillrect(x, y, w, h, index);
      // Told after the fill has been made; REC bodies are the only fills that become the pass's
      // known rectangle.
      passfilled(x, y, w, h, index);
    }
    return;
  }
  uint32_t edge = 0;
  // Averages the four corners one byte at a time to get the edge colour. The gauge's corners have
  // greens F0, 60, 60 and F0, which add up to 2A0 and give A8. Four bytes add up to at most 1020,
  // so the quarter fits a byte and does not spill into the next channel.
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t sum = 0;
    for (uint32_t c : b.c) sum += (c >> shift) & 0xFF;
    edge |= (sum / 4) << shift;
  }
  // The corners are passed going round the box, so the bottom right one comes before the bottom
  // left one.
  GRdrawbox(x, y, w, h, b.c[0], b.c[1], b.c[3], b.c[2], edge, 1);
}
// Unlike a REC box with the panel flag, this draws the panel on both rendering paths.
void paneldraw(const int32_t *origin, GUIelement *e) {
  const int32_t w = hitword(e, 0), h = hitword(e, 1);
  if (w <= 0 || h <= 0) return;
  int32_t x = 0, y = 0;
  placed(e, origin, w, h, &x, &y);
  passforget();
  overlaydrawpanel(x, y, w, h, (e->flags & gamekinddark) != 0 ? 1 : 0);
}
int32_t boxhit(const int32_t *q, GUIelement *e) {
  int32_t x = 0, y = 0;
  placed(e, q, hitword(e, 0), hitword(e, 1), &x, &y);
  return inbox(q, x, y, hitword(e, 0), hitword(e, 1));
}
void boxextentop(int32_t *box, GUIelement *e) { boxextent(box, e, hitword(e, 0), hitword(e, 1)); }

// ---- SHP, WIN ---------------------------------------------------------------------------

const void *pictureof(const GUIelement *e) {
  if (e->shp.source == nullptr) return nullptr;
  // A window element keeps the window and takes the picture from its base at each use, so a base
  // that changes is followed.
  if ((e->flags & gamekindwindow) != 0) return static_cast<const window *>(e->shp.source)->base;
  return e->shp.source;
}
void shapedrawop(const int32_t *origin, GUIelement *e) {
  const void *s = pictureof(e);
  if (s == nullptr) return;
  int32_t x = 0, y = 0;
  // The sized form takes its size from the hit-box words and not from the shape; what it touches
  // is not bounded for the pass, so the rectangle is forgotten.
  if ((e->flags & gamekindsized) != 0) {
    const int32_t w = hitword(e, 0), h = hitword(e, 1);
    placed(e, origin, w, h, &x, &y);
    passforget();
    GRdrawshapesized(x, y, w, h, s, 1.0f);
    return;
  }
  placed(e, origin, shapewidth(s), shapeheight(s), &x, &y);
  // An unscaled shape stays within its own width and height, so recording that box is enough and
  // the rectangle stays usable.
  passdrew(x, y, shapewidth(s), shapeheight(s));
  GRdrawshape(x, y, s);
}
int32_t shapehitop(const int32_t *q, GUIelement *e) {
  const void *s = pictureof(e);
  if (s == nullptr) return 0;
  const int32_t w = shapewidth(s), h = shapeheight(s);
  int32_t x = 0, y = 0;
  placed(e, q, w, h, &x, &y);
  // Has to come before the pixel lookup: it guarantees that the offset below lies inside the
  // picture.
  if (inbox(q, x, y, w, h) == 0) return 0;
  // Only 8-bit shapes are tested by pixel, and index 255 there is a miss. In a shape 32 wide, a
  // point 5 right and 2 down reads byte 69. Other shape types take hits over their whole box.
  if ((e->flags & guipixelhit) != 0 && (shapetypebyte(s) & 0x7F) == SHAPE_8)
    return shapepixels(s)[size_t(q[3] - y) * size_t(w) + size_t(q[2] - x)] != 255 ? 1 : 0;
  return 1;
}
void shapeextentop(int32_t *box, GUIelement *e) {
  const void *s = pictureof(e);
  boxextent(box, e, s != nullptr ? shapewidth(s) : 0, s != nullptr ? shapeheight(s) : 0);
}
void shapefreeop(int32_t, GUIelement *e) {
  // The window is removed only when the element was made its owner. The pointer is cleared so that
  // a second free does nothing.
  if ((e->flags & guiownswindow) != 0 && (e->flags & gamekindwindow) != 0 && e->shp.source != nullptr) {
    removewindow(static_cast<window *>(const_cast<void *>(e->shp.source)));
    e->shp.source = nullptr;
  }
}

// ---- GTX, GNM -------------------------------------------------------------------------------

void printwith(const GUIelement *e, const int32_t *origin, uint8_t font, uint32_t colour, const char *text) {
  if (text == nullptr) return;
  // When there is no font for the number, the text is printed in whatever font is set.
  if (GRFONT *f = GRfontat(font)) GRsetfont(f);
  GRsetcolour(colour);
  // The position is passed unaligned together with the flags, because GRprint does the alignment
  // and the shadow itself.
  GRprint(int32_t(alignment(e)), origin[0] + e->x, origin[1] + e->y, text);
}
void measure(int32_t *box, const GUIelement *e, const char *text) {
  // Empty text gets size zero and leaves the first two entries at the origin.
  if (text == nullptr || text[0] == 0) {
    box[2] = box[3] = 0;
    return;
  }
  const int32_t w = textpixels(text), h = gettextlineheight();
  boxextent(box, e, w, h);
}
void textdrawop(const int32_t *origin, GUIelement *e) { printwith(e, origin, e->txt.font, e->txt.colour, e->txt.text); }
void textextentop(int32_t *box, GUIelement *e) { measure(box, e, e->txt.text); }
void textfreeop(int32_t, GUIelement *e) {
  // Owned text goes back to the memory manager, so a text passed with owns set must have been
  // reserved there. The pointer is cleared in either case.
  if ((e->flags & gamekindowns) != 0 && e->txt.text != nullptr) purgememadr(const_cast<char *>(e->txt.text));
  e->txt.text = nullptr;
}

void numberformat(GUIelement *e) {
  GUInumber &n = e->num;
  if (n.buffer == nullptr) return;
  // last keeps the low 16 bits of the value formatted last; while they match, the text in the
  // buffer stands and no formatting is done.
  if (int16_t(n.value) == n.last) return;
  // The number of decimals is read from bits 25 to 27 of the flags, where initgamenumber puts it;
  // the field can hold 7, so it is limited to 3 again.
  const int32_t decimals = int32_t((e->flags >> 25) & 7);
  guiformatnumber(n.buffer, n.value, std::min(decimals, 3));
  n.last = int16_t(n.value);
}
void numberdrawop(const int32_t *origin, GUIelement *e) {
  numberformat(e);
  printwith(e, origin, e->num.font, e->num.colour, e->num.buffer);
}
void numberextentop(int32_t *box, GUIelement *e) {
  // Measuring may come before the first draw, so the text is brought up to date here as well.
  numberformat(e);
  measure(box, e, e->num.buffer);
}
void numberfreeop(int32_t, GUIelement *e) {
  if ((e->flags & gamekindowns) != 0 && e->num.buffer != nullptr) purgememadr(e->num.buffer);
  e->num.buffer = nullptr;
}

// ---- STP -------------------------------------------------------------------------------------

void bardrawop(const int32_t *origin, GUIelement *e) {
  const auto *bar = static_cast<const stripebar *>(e->shp.source);
  if (bar == nullptr) return;
  int32_t x = 0, y = 0;
  // The second size word of a bar is its segment count; it serves as the height for the alignment
  // and is then handed to the drawing routine.
  placed(e, origin, hitword(e, 0), hitword(e, 1), &x, &y);
  passforget();
  if ((e->flags & gamekindreverse) != 0)
    drawsegbarrev(x, y, hitword(e, 1), bar);
  else
    drawsegbar(x, y, hitword(e, 1), bar);
}

}  // namespace

void gamepassbegin() {
  // Ends a pass still open, which puts its saved trace back. Without this the saved trace below
  // could be passtrace itself, and it would call itself without end.
  gamepassend();
  if (!software() || !gamepassshortcuts) return;
  pass.on = true;
  pass.trace = textprinttrace;
  textprinttrace = passtrace;
}

void gamepassend() {
  // The hook is restored only while it is still ours; a trace installed by someone else during the
  // pass is left alone.
  if (pass.on && textprinttrace == passtrace) textprinttrace = pass.trace;
  // Also drops the window pointers and the rectangle, so nothing is carried over to the next page.
  pass = wholepass{};
}

// Tells whether each element of a page draws through a routine that reports to the pass. One
// foreign draw routine, even on a nested child, could change pixels unseen and makes the answer
// false. Elements without a draw routine do no harm.
bool gamepasstracks(const GUIelement *elements, int32_t count) {
  if (elements == nullptr) return true;
  for (int32_t i = 0; i < count; i++) {
    const GUIelement &e = elements[i];
    const GUIops *ops = e.ops;
    const bool told = ops == nullptr || ops->draw == nullptr || ops == &gamerectops || ops == &gameboxops ||
                      ops == &gamepanelops || ops == &gameshapeops || ops == &gametextops || ops == &gamenumberops ||
                      ops == &gamebarops;
    if (!told) return false;
    if (e.children != nullptr && !gamepasstracks(e.children, elementchildcount(&e))) return false;
  }
  return true;
}

// When false, gamepassbegin starts no pass and each fill is made.
bool gamepassshortcuts = true;

const GUIops gamerectops = {rectdraw, recthit, rectextent, nullptr};
const GUIops gameboxops = {boxdraw, boxhit, boxextentop, nullptr};
const GUIops gamepanelops = {paneldraw, boxhit, boxextentop, nullptr};
const GUIops gameshapeops = {shapedrawop, shapehitop, shapeextentop, shapefreeop};
// Texts, numbers and bars have no hit routine, so a control made of them needs another element to
// take the pointer.
const GUIops gametextops = {textdrawop, nullptr, textextentop, textfreeop};
const GUIops gamenumberops = {numberdrawop, nullptr, numberextentop, numberfreeop};
const GUIops gamebarops = {bardrawop, nullptr, boxextentop, nullptr};

// ---- element constructors -------------------------------------------------------------------

void initgamerect(GUIelement *e, int32_t layers, int32_t hit, int32_t align, int32_t x, int32_t y, int32_t width,
                  int32_t height, uint32_t colour, int32_t border) {
  initelement(e, layers, hit, align, x, y);
  e->tag = tagrct;
  e->ops = &gamerectops;
  e->rct = GUIrect{colour, int16_t(border), int16_t(width), int16_t(height)};
}

void initgamebox(GUIelement *e, int32_t layers, int32_t hit, int32_t align, int32_t x, int32_t y, int32_t width,
                 int32_t height, uint32_t topleft, uint32_t topright, uint32_t bottomleft, uint32_t bottomright,
                 int32_t panellook, int32_t dark) {
  initelement(e, layers, hit, align, x, y);
  e->tag = tagrec;
  e->ops = &gameboxops;
  // The size goes into the hit-box bytes because the four colours fill the kind union.
  sethitword(e, 0, width);
  sethitword(e, 1, height);
  const boxcolours b{{topleft, topright, bottomleft, bottomright}};
  memcpy(&e->xtr, &b, sizeof b);
  // Looked at by boxdraw in software only; with a renderer the box is drawn with its four corner
  // colours regardless.
  if (panellook != 0) e->flags |= gamekindpanel;
  if (dark != 0) e->flags |= gamekinddark;
}

void initgamepanel(GUIelement *e, int32_t layers, int32_t hit, int32_t align, int32_t x, int32_t y, int32_t width,
                   int32_t height, int32_t dark) {
  initelement(e, layers, hit, align, x, y);
  e->tag = tagrec;
  e->ops = &gamepanelops;
  sethitword(e, 0, width);
  sethitword(e, 1, height);
  if (dark != 0) e->flags |= gamekinddark;
}

void initgameshape(GUIelement *e, int32_t layers, int32_t hit, int32_t align, int32_t x, int32_t y,
                   const void *shape) {
  initelement(e, layers, hit, align, x, y);
  e->tag = tagshp;
  e->ops = &gameshapeops;
  e->shp.source = shape;
  e->shp.opacity = 255;
  // A hit value above 1 asks for the pixel test, which shapehitop then makes for 8-bit shapes.
  if (hit > 1) e->flags |= guipixelhit;
}

void initgamewindow(GUIelement *e, int32_t layers, int32_t hit, int32_t align, int32_t x, int32_t y, window *source,
                    int32_t mode) {
  initgameshape(e, layers, hit, align, x, y, source);
  // Set after initgameshape, which has written the plain shape tag; drawing, hits and freeing stay
  // with the shape routines.
  e->tag = tagwin;
  e->flags |= gamekindwindow;
  // A nonzero mode hands the window over: freeing the element removes it.
  if (mode != 0) e->flags |= guiownswindow;
}

void initgametext(GUIelement *e, int32_t layers, int32_t align, int32_t x, int32_t y, const char *text, GRFONT *font,
                  uint32_t colour, int32_t owns) {
  initelement(e, layers, 0, align, x, y);
  e->tag = taggtx;
  e->ops = &gametextops;
  // The pointer is kept, not the characters, so the text has to outlive the element; changing the
  // characters in place changes what is drawn.
  e->txt.text = text;
  e->txt.colour = colour;
  e->txt.font = GRfontnumber(font);
  if (owns != 0) e->flags |= gamekindowns;
}

void initgamenumber(GUIelement *e, int32_t layers, int32_t hit, int32_t align, int32_t x, int32_t y, int32_t value,
                    int32_t decimals, GRFONT *font, uint32_t colour, char *buffer, int32_t owns) {
  initelement(e, layers, hit, align, x, y);
  e->tag = taggnm;
  e->ops = &gamenumberops;
  e->num.value = value;
  e->num.colour = colour;
  e->num.font = GRfontnumber(font);
  e->num.decimals = uint8_t(std::clamp(decimals, 0, 3));
  e->flags |= uint32_t(std::clamp(decimals, 0, 3)) << 25;
  // The first draw formats: the last value differs from the value.
  e->num.last = int16_t(value + 1);
  // Without a buffer from the caller one is reserved, and the element owns it whatever owns says.
  // If that fails, the null buffer makes formatting and printing do nothing.
  if (buffer == nullptr) {
    buffer = static_cast<char *>(reservememadr("GUInumber", guinumberbuffer, defaultmemtype));
    owns = 1;
  }
  if (buffer != nullptr) buffer[0] = 0;
  e->num.buffer = buffer;
  if (owns != 0) e->flags |= gamekindowns;
}

void initgamebar(GUIelement *e, int32_t layers, int32_t hit, int32_t align, int32_t x, int32_t y, int32_t count,
                 int32_t reverse, int32_t dark, int32_t kind, int32_t side) {
  initelement(e, layers, hit, align, x, y);
  e->tag = tagstp;
  e->ops = &gamebarops;
  // Picks one of four bars: side 1 with kind 0 gives 2, side 1 with kind 1 gives 3.
  const int32_t which = std::clamp(side, 0, 1) * 2 + std::clamp(kind, 0, 1);
  const stripebar *bar = &stripebars[size_t(which)];
  e->shp.source = bar;
  sethitword(e, 0, bar->length);
  sethitword(e, 1, count);
  if (reverse != 0) e->flags |= gamekindreverse;
  if (dark != 0) e->flags |= gamekinddark;
}

void setgameelementsize(GUIelement *e, int32_t width, int32_t height) {
  if (e->tag == tagrct) {
    e->rct.width = int16_t(width);
    e->rct.height = int16_t(height);
  } else {
    // Boxes, panels, bars and sized shapes share the two hit-box words; for a bar the second one
    // is the count.
    sethitword(e, 0, width);
    sethitword(e, 1, height);
  }
}
int32_t gameelementwidth(const GUIelement *e) { return e->tag == tagrct ? e->rct.width : hitword(e, 0); }
int32_t gameelementheight(const GUIelement *e) { return e->tag == tagrct ? e->rct.height : hitword(e, 1); }
const char *gamenumbertext(const GUIelement *e) { return e->tag == taggnm ? e->num.buffer : nullptr; }
GRFONT *gametextfont(const GUIelement *e) { return GRfontat(e->tag == taggnm ? e->num.font : e->txt.font); }

// ---- controls ---------------------------------------------------------------------------------

namespace {

// Kind data that does not fit the control's 16 bytes lives in a block the
// control's kind bytes point to; its destroy routine frees it.
struct choicedata {
  // The caller's array of texts is pointed to and not copied, so it must live as long as the
  // control.
  const char *const *choices;
  int16_t count, index, width, height;
  FEhandler owner;
};

// Reads the block's address back out of the kind bytes. It is null when the block could not be
// reserved, and the choice routines test for that.
template <typename T>
T *bigkind(FEcontrol *c) {
  T *p = nullptr;
  memcpy(&p, c->kind, sizeof p);
  return p;
}
template <typename T>
const T *bigkind(const FEcontrol *c) {
  const T *p = nullptr;
  memcpy(&p, c->kind, sizeof p);
  return p;
}
void freebigkind(FEcontrol *c) {
  void *p = nullptr;
  memcpy(&p, c->kind, sizeof p);
  if (p != nullptr) purgememadr(p);
  // Clearing the bytes makes a second call harmless and lets later lookups find null.
  memset(c->kind, 0, sizeof c->kind);
}

void setchildren(FEcontrol *c, FEcontrol *children, int32_t count) {
  c->children = children;
  // The child count shares its word with other fields, so only the bits under the mask are
  // replaced.
  c->counts = (c->counts & ~fechildmask) | ((uint32_t(count) << fechildshift) & fechildmask);
  // The parent link is what screenx and listof climb, and freegamecontrol skips children that do
  // not point back to their control.
  for (int32_t i = 0; i < count; i++) children[i].parent = c;
}

// The normal, focused and pressed texts show one string in three colours, so they change together;
// first is the index of the normal one.
void settexts(FEcontrol *c, int32_t first, const char *text) {
  for (int32_t i = 0; i < 3; i++) c->elements[first + i].txt.text = text;
}

int32_t play() { return gamectrlplay != nullptr ? gamectrlplay(1, 0) : 0; }

// The control's position on the screen: its own and its parents'.
int32_t screenx(const FEcontrol *c) {
  int32_t x = 0;
  // Positions are relative to the parent, so a thumb control at 20 in a page at 100 is at 120 on
  // the screen.
  for (const FEcontrol *p = c; p != nullptr; p = p->parent) x += p->x;
  return x;
}

}  // namespace

void initgamecontrol(FEcontrol *control, int32_t x, int32_t y, int32_t count, FEhandler user) {
  initcontrol(control, x, y, count, user);
}

// Lays three texts on the same spot, each on the layer of one control state, so the state alone
// decides which colour shows. The order normal, focused, pressed is relied on by enablegamebutton
// and settexts.
void gamestatetexts(GUIelement *e, const char *text, int32_t align, int32_t x, int32_t y) {
  initgametext(&e[0], fenormal, align, x, y, text, gmkit.font, gamenormalcolour, 0);
  initgametext(&e[1], fefocused, align, x, y, text, gmkit.font, gamefocuscolour, 0);
  initgametext(&e[2], fepressed, align, x, y, text, gmkit.font, gamepressedcolour, 0);
}

void makegametextbutton(FEcontrol *c, const char *text, int32_t align, int32_t x, int32_t y, int32_t width,
                        int32_t height, FEhandler user) {
  initgamecontrol(c, x, y, 4, user);
  c->tag = fetagbtn;
  // The rectangle is the one element with a hit test, so it defines the area that can be clicked.
  // Outside software its layers are 0.
  initgamerect(&c->elements[0], backlayers(), 1, 0, 0, 0, width, height, gamebuttoncolour, 0);
  // At width 100 a centred caption is anchored at 51, a right-aligned one at 98 and a left-aligned
  // one at 2.
  const int32_t tx = (align & 1) != 0 ? width / 2 + 1 : (align & 2) != 0 ? width - 2 : 2;
  gamestatetexts(&c->elements[1], text, align | 4 | 16, tx, height / 2 + 2);
}

void makegamebutton(FEcontrol *c, const char *text, int32_t x, int32_t y, int32_t width, int32_t height,
                    FEhandler user) {
  makegametextbutton(c, text, 1, x, y, width, height, user);
}

void makegamebutton2(FEcontrol *c, const char *text, int32_t x, int32_t y, int32_t width, int32_t height,
                     FEhandler user) {
  initgamecontrol(c, x, y, 1, user);
  c->tag = fetagbtn;
  // Made disabled and with one text on all layers, so its look changes through the colour and font
  // setters and not through the control state.
  c->flags &= ~feenabled;
  initgametext(&c->elements[0], guialllayers, textflags, width / 2 + 1, height / 2 + 2, text, gmkit.font,
               gamenormalcolour, 0);
}

void setgamebutton2text(FEcontrol *c, const char *text) { c->elements[0].txt.text = text; }
void setgamebutton2colour(FEcontrol *c, uint32_t colour) { c->elements[0].txt.colour = colour; }
void setgamebutton2font(FEcontrol *c, GRFONT *font) { c->elements[0].txt.font = GRfontnumber(font); }

void enablegamebutton(FEcontrol *c) {
  c->flags |= feenabled;
  // The same order as gamestatetexts; the background at index 0 is not touched. The count test
  // guards controls with fewer elements.
  const uint32_t layers[3] = {fenormal, fefocused, fepressed};
  for (int32_t i = 0; i < 3 && i + 1 < controlelementcount(c); i++) setlayers(&c->elements[i + 1], layers[i]);
}

void disablegamebutton(FEcontrol *c) {
  c->flags &= ~feenabled;
  // A text on no layer is not shown, so a disabled button loses its captions and keeps its
  // background.
  for (int32_t i = 1; i < 4 && i < controlelementcount(c); i++) setlayers(&c->elements[i], 0);
}

void makegamelabel(FEcontrol *c, const char *text, int32_t x, int32_t y, int32_t width, int32_t height) {
  initgamecontrol(c, x, y, 2, nullptr);
  c->flags &= ~feenabled;
  initgamepanel(&c->elements[0], guialllayers, 0, 0, 0, 0, width, height, 0);
  initgametext(&c->elements[1], guialllayers, 1, width / 2, 3, text, gmkit.font, 0xFF000000u, 0);
}

void makegameteambutton(FEcontrol *c, const char *text, int32_t x, int32_t y, int32_t width, int32_t height,
                        FEhandler user) {
  initgamecontrol(c, x, y, 6, user);
  c->tag = fetagbtn;
  initgamerect(&c->elements[0], guialllayers, 1, 0, 0, 0, width, height, teamcolour(2), 0);
  // Static, because the elements keep only the pointers and are still drawn after this routine
  // returns.
  static const char right[2] = {char(gamearrowright), 0}, left[2] = {char(gamearrowleft), 0};
  // The marks show only with focus or a press: a right arrow at the left edge and a left arrow at
  // the right edge, both pointing at the name.
  initgametext(&c->elements[1], fefocused | fepressed, 4, 4, height / 2 + 2, right, gmkit.font, gamefocuscolour, 0);
  initgametext(&c->elements[2], fefocused | fepressed, 2 | 4, width - 4, height / 2 + 2, left, gmkit.font,
               gamefocuscolour, 0);
  gamestatetexts(&c->elements[3], text, textflags, width / 2 + 1, height / 2 + 2);
}

// ---- choice --------------------------------------------------------------------------------

namespace {

const char arrowleftcaption[2] = {char(gamearrowleft), 0};
const char arrowrightcaption[2] = {char(gamearrowright), 0};

void stepchoice(FEcontrol *centre, int32_t by) {
  choicedata *d = bigkind<choicedata>(centre);
  if (d == nullptr || d->count < 2) return;
  // Adding the count keeps the remainder from going negative: from index 0 of 4, a step of -1
  // gives 3.
  setgamechoice(centre, (d->index + by + d->count) % d->count);
}

int32_t choicecentre(FEcontrol *c, int32_t event) {
  choicedata *d = bigkind<choicedata>(c);
  if (d == nullptr) return 0;
  if (d->count >= 2) {
    // Activating the centre steps forward like the right key, but only left and right play the
    // sound here.
    if (event == gmright || event == feactivate) stepchoice(c, 1);
    if (event == gmleft) stepchoice(c, -1);
    if (event == gmright || event == gmleft) play();
  }
  // The owner is called after the step, so gamechoice already gives it the new index.
  return d->owner != nullptr ? d->owner(c, event) : 1;
}

int32_t choicearrow(FEcontrol *arrow, int32_t event) {
  FEcontrol *centre = arrow->parent;
  if (centre == nullptr) return 0;
  choicedata *d = bigkind<choicedata>(centre);
  if (d == nullptr) return 0;
  const int32_t direction = controlbyte(arrow);
  if (event == feactivate) {
    stepchoice(centre, direction == gmleft ? -1 : 1);
    // The owner is told of the centre and a direction, just as if the key had been used; it need
    // not know about the arrow.
    return d->owner != nullptr ? d->owner(centre, direction) : 1;
  }
  // Other events are passed on with the arrow itself as the control.
  return d->owner != nullptr ? d->owner(arrow, event) : 0;
}

void destroykit(FEcontrol *c) { freegamecontrol(c); }

}  // namespace

void makegamechoice(FEcontrol *c, const char *const *choices, int32_t count, int32_t index, int32_t x, int32_t y,
                    int32_t width, int32_t height, FEhandler owner) {
  // An empty list gives index 0 here and a null text below.
  index = std::clamp(index, 0, std::max(count - 1, 0));
  const char *text = (choices != nullptr && count > 0) ? choices[index] : nullptr;
  // The control proper is the centre button. With x 100 and width 80 it starts at 109 and is 62
  // wide, which leaves 9 pixels on each side.
  makegamebutton(c, text, x + arrowwidth, y, width - 2 * arrowwidth, height, nullptr);
  c->behaviour = choicecentre;
  c->destroy = destroykit;
  auto *d = static_cast<choicedata *>(reservememadr("GAMECHOICE", int32_t(sizeof(choicedata)), defaultmemtype));
  if (d != nullptr) *d = choicedata{choices, int16_t(count), int16_t(index), int16_t(width), int16_t(height), owner};
  // Stored even when null, so the handlers find no block and do nothing.
  memcpy(c->kind, &d, sizeof d);
  FEcontrol *arrows = gmalloccontrols(2);
  if (arrows == nullptr) return;
  makegamebutton(&arrows[0], arrowleftcaption, -arrowwidth, 0, arrowwidth, height, nullptr);
  // Children are placed relative to the centre button: at width 80 this arrow starts at 62 and so
  // ends where the whole choice ends.
  makegamebutton(&arrows[1], arrowrightcaption, width - 2 * arrowwidth, 0, arrowwidth, height, nullptr);
  setcontrolbyte(&arrows[0], gmleft);
  setcontrolbyte(&arrows[1], gmright);
  arrows[0].behaviour = arrows[1].behaviour = choicearrow;
  setchildren(c, arrows, 2);
}

void makegamechoicelabel(FEcontrol *c, const char *const *choices, int32_t count, int32_t index, int32_t x,
                         int32_t y, int32_t width, int32_t height, FEhandler owner, const char *label,
                         int32_t labelwidth) {
  makegamechoice(c, choices, count, index, x, y, width, height, owner);
  GUIelement *kids = allocelements(3, defaultmemtype);
  if (kids == nullptr) return;
  // Right-aligned at -9, so the label's background ends where the left arrow begins. Hanging the
  // label on element 0 draws it with the button and frees it with the button's elements.
  initgamerect(&kids[0], backlayers(), 0, 2, -arrowwidth, 0, labelwidth, height, gamebuttoncolour, 0);
  initgametext(&kids[1], fenormal, 2 | 4 | 16, -19, height / 2 + 2, label, gmkit.font, gamenormalcolour, 0);
  initgametext(&kids[2], fefocused | fepressed, 2 | 4 | 16, -19, height / 2 + 2, label, gmkit.font, gamefocuscolour,
               0);
  setelementchildren(&c->elements[0], kids, 3);
}

void setgamechoice(FEcontrol *c, int32_t index) {
  choicedata *d = bigkind<choicedata>(c);
  if (d == nullptr || d->count <= 0) return;
  // Out-of-range indexes are pulled to the nearest end; wrapping is done by stepchoice before it
  // gets here.
  d->index = int16_t(std::clamp(index, 0, d->count - 1));
  settexts(c, 1, d->choices != nullptr ? d->choices[d->index] : nullptr);
  gmredraw(c);
}

int32_t gamechoice(const FEcontrol *c) {
  const choicedata *d = bigkind<choicedata>(c);
  return d != nullptr ? d->index : 0;
}

// ---- gauge --------------------------------------------------------------------------------------

namespace {

// length is the long side less a 3 pixel frame at both ends, the distance the fill can cover.
struct gaugedata {
  int16_t length, maximum, value, width, height;
  uint8_t vertical, reverse;
};

}  // namespace

void makegamegauge(FEcontrol *c, int32_t x, int32_t y, int32_t width, int32_t height, int32_t maximum, int32_t value,
                   int32_t flags) {
  // At least 8, so 2 pixels remain inside the frame of 3 on each side.
  width = std::max(width, 8);
  height = std::max(height, 8);
  initgamecontrol(c, x, y, 3, nullptr);
  c->tag = fetagpwr;
  c->flags &= ~feenabled;
  initgamepanel(&c->elements[0], guialllayers, 0, 0, 0, 0, width, height, 0);
  initgamerect(&c->elements[1], guialllayers, 0, 0, 3, 3, width - 6, height - 6, 0xFF000000u, 0);
  if (software())
    initgamerect(&c->elements[2], guialllayers, 0, 0, 3, 3, width - 6, height - 6, 0xFFFF0000u, 0);
  else
    initgamebox(&c->elements[2], guialllayers, 0, 0, 3, 3, width - 6, height - 6, 0xFFF0F000u, 0xFFF06000u,
                0xFFF06080u, 0xFFF0F080u, 0, 0);
  // The shape decides the direction; a square gauge is horizontal.
  const bool vertical = height > width;
  // Bit 8 of the flags reverses a vertical gauge and bit 2 a horizontal one. The value starts at 0
  // and is set by the call below, which also sizes the fill.
  gaugedata d{int16_t(std::max(width, height) - 6), int16_t(maximum), 0, int16_t(width), int16_t(height),
              uint8_t(vertical), uint8_t(vertical ? (flags & 8) != 0 : (flags & 2) != 0)};
  writekind(c, d);
  setgamegauge(c, value);
}

void setgamegauge(FEcontrol *c, int32_t value) {
  gaugedata d = readkind<gaugedata>(c);
  d.value = int16_t(std::clamp(value, 0, std::max<int32_t>(d.maximum, 0)));
  // With length 94 and maximum 200, a value of 50 gives 4700 / 200 = 23 pixels, rounded down. A
  // maximum of 0 gives an empty gauge and avoids the division.
  const int32_t fill = d.maximum > 0 ? d.value * d.length / d.maximum : 0;
  GUIelement *f = &c->elements[2];
  if (d.vertical != 0) {
    setgameelementsize(f, d.width - 6, fill);
    // A reversed fill grows from the far end: with length 94 and fill 23 it starts at 74 and still
    // ends at 97.
    f->y = int16_t(d.reverse != 0 ? 3 + d.length - fill : 3);
  } else {
    setgameelementsize(f, fill, d.height - 6);
    f->x = int16_t(d.reverse != 0 ? 3 + d.length - fill : 3);
  }
  writekind(c, d);
  gmredraw(c);
}

// ---- scroll lists ----------------------------------------------------------------------------------

namespace {

// range is the largest value first may take, count less visible and not below 0. The items shown
// are first to first + visible - 1.
struct listdata {
  int16_t visible, count, range, first, width, height, cursor;
  int16_t made;  // the items the list was made with: the count never passes it
};
// The record is written straight into the kind bytes, so it has to fit them.
static_assert(sizeof(listdata) <= sizeof(FEcontrol::kind));

enum : int32_t { listholder = 0, listup = 1, listdownarrow = 2 };

// An item sits two levels down: its parent is the holder and the holder's parent is the list.
FEcontrol *listof(FEcontrol *item) {
  FEcontrol *holder = item != nullptr ? item->parent : nullptr;
  return holder != nullptr ? holder->parent : nullptr;
}

void updatearrows(FEcontrol *list) {
  const listdata d = readkind<listdata>(list);
  if (controlchildcount(list) < 3) return;
  FEcontrol *up = &list->children[listup], *down = &list->children[listdownarrow];
  // Up is possible while something lies above the first item shown, down until first reaches the
  // range.
  const bool canup = d.visible > 0 && d.first > 0, candown = d.visible > 0 && d.first < d.range;
  if (canup)
    enablegamebutton(up);
  else
    disablegamebutton(up);
  if (candown)
    enablegamebutton(down);
  else
    disablegamebutton(down);
}

// Moves the list by a single item, which is all the callers ask for: it hides just one item and
// shows just one. Moves past either end are refused without any change.
void scrollby(FEcontrol *list, int32_t by) {
  listdata d = readkind<listdata>(list);
  FEcontrol *holder = &list->children[listholder];
  FEcontrol *items = holder->children;
  const int32_t first = d.first + by;
  if (items == nullptr || first < 0 || first > d.range || by == 0) return;
  if (by > 0) {
    // With 5 visible and first at 2, a step down hides item 2 and shows item 7; a step up hides
    // item 6 and shows item 1.
    gmhidecontrol(&items[d.first]);
    if (d.first + d.visible < d.count) gmshowcontrol(&items[d.first + d.visible]);
  } else {
    gmhidecontrol(&items[d.first + d.visible - 1]);
    gmshowcontrol(&items[first]);
  }
  d.first = int16_t(first);
  // The holder carries all items, so shifting it by the first item's own offset brings that item
  // to the top: an item at 60 puts the holder at -60.
  holder->y = int16_t(-items[first].y);
  // Written before updatearrows, which reads the record back from the control.
  writekind(list, d);
  updatearrows(list);
  layoutcontrol(list);
  if (gmpointerengaged() != 0) {
    // With the pointer engaged the focus moves to the first item shown, and the cursor follows so
    // that both name the same item.
    d.cursor = d.first;
    writekind(list, d);
    gmsetkeyfocus(&items[d.first]);
  }
}

int32_t passon(FEcontrol *list, int32_t direction);

int32_t listarrow(FEcontrol *arrow, int32_t event) {
  FEcontrol *list = arrow->parent;
  if (list == nullptr || event != feactivate) return 0;
  // The arrow's control byte holds the direction given to it when the list was made.
  scrollby(list, controlbyte(arrow) == gmup ? -1 : 1);
  return 1;
}

}  // namespace

void makegamelist(FEcontrol *c, FEcontrol *items, int32_t count, int32_t visible, int32_t x, int32_t y, int32_t width,
                  int32_t height, FEhandler user) {
  initgamecontrol(c, x, y, 0, user);
  c->tag = fetagscl;
  const int32_t range = std::max(count - visible, 0);
  writekind(c, listdata{int16_t(visible), int16_t(count), int16_t(range), 0, int16_t(width), int16_t(height), 0,
                        int16_t(count)});
  FEcontrol *kids = gmalloccontrols(3);
  if (kids == nullptr) return;
  initgamecontrol(&kids[listholder], 0, 0, 0, nullptr);
  kids[listholder].flags |= fenavcontainer | fevertical;
  if (items != nullptr) {
    // The items stay the caller's array; only their parent links are set, so listof can find the
    // list from an item.
    setchildren(&kids[listholder], items, count);
    for (int32_t i = 0; i < count; i++) {
      if (i < visible)
        gmshowcontrol(&items[i]);
      else
        gmhidecontrol(&items[i]);
    }
  }
  setchildren(c, kids, 3);
  c->destroy = nullptr;
}

void makegamelistarrows(FEcontrol *c, FEcontrol *items, int32_t count, int32_t visible, int32_t x, int32_t y,
                        int32_t width, int32_t height, FEhandler user) {
  makegamelist(c, items, count, visible, x, y, width, height, user);
  if (controlchildcount(c) < 3) return;
  static const char upcaption[2] = {char(gamearrowup), 0}, downcaption[2] = {char(gamearrowdown), 0};
  FEcontrol *up = &c->children[listup], *down = &c->children[listdownarrow];
  makegamebutton(up, upcaption, 0, -20, width, 20, nullptr);
  makegamebutton(down, downcaption, 0, height, width, 20, nullptr);
  // Set again because makegamebutton has initialised both controls since they were made children;
  // listarrow and freegamecontrol need the link.
  up->parent = down->parent = c;
  setcontrolbyte(up, gmup);
  setcontrolbyte(down, gmdown);
  up->behaviour = down->behaviour = listarrow;
  const int32_t range = std::max(count - visible, 0);
  for (int32_t i = 0; items != nullptr && i < count; i++) {
    items[i].behaviour = scrollgamelist;
    // Only items above the last page get a link down: with 10 items and 4 visible these are items
    // 0 to 5.
    if (i < range) items[i].links[gmdown] = &items[i + 1];
  }
  updatearrows(c);
}

int32_t scrollgamelist(FEcontrol *item, int32_t direction) {
  FEcontrol *list = listof(item);
  if (list == nullptr) return 0;
  // At either end scrollby refuses the move, but the handlers below are told of the direction all
  // the same.
  if (direction == gmup) scrollby(list, -1);
  if (direction == gmdown) scrollby(list, 1);
  return passon(list, direction);
}

namespace {

// The handlers after a list's own: its behaviour and its user's.
int32_t passon(FEcontrol *list, int32_t direction) {
  int32_t result = 0;
  // Both handlers run whatever the first one returns, and their answers are combined.
  if (list->behaviour != nullptr) result |= list->behaviour(list, direction);
  if (list->user != nullptr) result |= list->user(list, direction);
  return result;
}

// An item of a cursor list: up at the first item shown and down at the last
// scroll the list, otherwise only the cursor moves.
int32_t cursorgamelist(FEcontrol *item, int32_t direction) {
  FEcontrol *list = listof(item);
  if (list == nullptr) return 0;
  FEcontrol *items = list->children[listholder].children;
  listdata d = readkind<listdata>(list);
  // The index comes from the item's address, so the items have to lie in one array.
  const int32_t at = int32_t(item - items);
  if (direction == gmup || direction == gmdown) {
    const int32_t last = d.first + d.visible - 1;
    if (direction == gmup && at == d.first)
      scrollby(list, -1);
    else if (direction == gmdown && at == last)
      scrollby(list, 1);
    // scrollby may have stored a new first item. Writing the old copy back below would undo the
    // scroll.
    d = readkind<listdata>(list);
    const int32_t next = std::clamp(at + (direction == gmup ? -1 : 1), 0, std::max(d.count - 1, 0));
    // The cursor is held inside the rows shown. With 5 visible and first at 2, down on item 6
    // scrolls first to 3, and the cursor goes to 7, the new last row.
    d.cursor = int16_t(std::clamp(next, int32_t(d.first), std::max(d.first + d.visible - 1, int32_t(d.first))));
    writekind(list, d);
  }
  return passon(list, direction);
}

// Shows the first visible items from first on and hides the rest.
void showfrom(FEcontrol *list) {
  const listdata d = readkind<listdata>(list);
  FEcontrol *holder = &list->children[listholder];
  FEcontrol *items = holder->children;
  if (items == nullptr) return;
  // Runs over the items the list was made with, so those beyond a reduced count are hidden too.
  for (int32_t i = 0; i < d.made; i++) {
    if (i >= d.first && i < d.first + d.visible && i < d.count)
      gmshowcontrol(&items[i]);
    else
      gmhidecontrol(&items[i]);
  }
  // An empty list has no first item to take an offset from, so the holder goes back to 0.
  holder->y = int16_t(d.first < d.count ? -items[d.first].y : 0);
  updatearrows(list);
  layoutcontrol(list);
}

}  // namespace

void makegamelistcursor(FEcontrol *c, FEcontrol *items, int32_t count, int32_t visible, int32_t x, int32_t y,
                        int32_t width, int32_t height, FEhandler user) {
  makegamelist(c, items, count, visible, x, y, width, height, user);
  if (controlchildcount(c) < 3) return;
  static const char upcaption[2] = {char(gamearrowup), 0}, downcaption[2] = {char(gamearrowdown), 0};
  FEcontrol *up = &c->children[listup], *down = &c->children[listdownarrow];
  makegamebutton(up, upcaption, -20, 0, 20, 20, nullptr);
  makegamebutton(down, downcaption, -20, height - 20, 20, 20, nullptr);
  up->parent = down->parent = c;
  setcontrolbyte(up, gmup);
  setcontrolbyte(down, gmdown);
  up->behaviour = down->behaviour = listarrow;
  for (int32_t i = 0; items != nullptr && i < count; i++) {
    items[i].behaviour = cursorgamelist;
    if (i > 0) items[i].links[gmup] = &items[i - 1];
    // Items are linked both ways here, so the focus walks along the rows and the list scrolls only
    // at the edges.
    if (i + 1 < count) items[i].links[gmdown] = &items[i + 1];
  }
  updatearrows(c);
}

void resetgamelist(FEcontrol *c) {
  if (c == nullptr || controlchildcount(c) < 3) return;
  listdata d = readkind<listdata>(c);
  d.first = 0;
  d.cursor = 0;
  writekind(c, d);
  // Needed because first may have jumped by more than one item, which scrollby does not handle.
  showfrom(c);
}

void setgamelistcount(FEcontrol *c, int32_t count) {
  if (c == nullptr || controlchildcount(c) < 3) return;
  listdata d = readkind<listdata>(c);
  d.count = int16_t(std::clamp(count, 0, int32_t(d.made)));
  // The order matters: the range follows from the count and the first item from the range. Cutting
  // a list of 10 with 4 visible and first at 6 down to 7 gives range 3 and first 3.
  d.range = int16_t(std::max(d.count - d.visible, 0));
  d.first = int16_t(std::clamp(int32_t(d.first), 0, int32_t(d.range)));
  d.cursor = int16_t(std::clamp(int32_t(d.cursor), 0, std::max(d.count - 1, 0)));
  writekind(c, d);
  FEcontrol *holder = &c->children[listholder];
  // The holder's child count is cut as well, so walks over its children stop at the new count.
  if (holder->children != nullptr) setchildren(holder, holder->children, d.count);
  showfrom(c);
}

int32_t gamelistfirst(const FEcontrol *c) { return readkind<listdata>(c).first; }
int32_t gamelistcursor(const FEcontrol *c) { return readkind<listdata>(c).cursor; }
int32_t gamelistcount(const FEcontrol *c) { return readkind<listdata>(c).count; }

FEcontrol *gamelistarrow(FEcontrol *c, int32_t which) {
  if (controlchildcount(c) < 3) return nullptr;
  return &c->children[which == 0 ? listup : listdownarrow];
}

// ---- slider ------------------------------------------------------------------------------------------

namespace {

// captured is 1 from a press on the slider until the release; only then do pointer moves drag the
// thumb.
struct sliderdata {
  int16_t maximum, travel, value, length;
  uint8_t captured;
};

enum : int32_t { slidera = 0, sliderb = 1, sliderc = 2, slidermarker0 = 3, slidermarker1 = 4, sliderthumb = 5,
                 sliderfocus = 6 };

// A shape that is not there counts as width 0, so a slider can be laid out without it.
int32_t width(const void *s) { return s != nullptr ? shapewidth(s) : 0; }

int32_t thumbx(const sliderdata &d) {
  if (d.maximum <= 0 || d.travel <= 0) return sliderends;
  // Half the maximum is added to round to the nearest pixel: travel 100, maximum 8 and value 3
  // give 304 / 8 = 38, so the thumb is at 64.
  return sliderends + (d.travel * d.value + d.maximum / 2) / d.maximum;
}

void placethumb(FEcontrol *c, const sliderdata &d) {
  const int32_t x = thumbx(d);
  // The normal and the focused thumb are two elements on different layers and have to move
  // together, or the thumb would jump with the focus.
  c->elements[sliderthumb].x = int16_t(x);
  c->elements[sliderfocus].x = int16_t(x);
}

void setvalue(FEcontrol *c, int32_t value) {
  sliderdata d = readkind<sliderdata>(c);
  // A slider with no range or no room to travel is held at 0.
  d.value = int16_t((d.maximum > 0 && d.travel > 0) ? std::clamp(value, 0, int32_t(d.maximum)) : 0);
  writekind(c, d);
  placethumb(c, d);
  gmredraw(c);
}

void fromslider(FEcontrol *c) {
  const sliderdata d = readkind<sliderdata>(c);
  if (d.maximum <= 0 || d.travel <= 0) return setvalue(c, 0);
  int32_t px = 0, py = 0;
  gmpointerposition(&px, &py);
  // The pointer is in screen coordinates, so the control's own place is taken off first. Positions
  // in the end pieces count as the nearest end of the travel.
  const int32_t a = std::clamp(px - screenx(c), sliderends, d.travel + sliderends - 1);
  // The reverse of thumbx, rounded to the nearest value: position 64 with travel 100 and maximum 8
  // gives 354 / 100 = 3. The last position, 125, gives 842 / 100 and so reaches 8.
  setvalue(c, ((a - sliderends) * d.maximum + d.travel / 2) / d.travel);
}

int32_t sliderevent(FEcontrol *c, int32_t event) {
  sliderdata d = readkind<sliderdata>(c);
  switch (event) {
    case gmright:
    case gmleft: {
      const int32_t next = d.value + (event == gmright ? 1 : -1);
      // A step past either end is refused without a sound, yet the event still counts as handled.
      if (d.maximum > 0 && d.travel > 0 && next >= 0 && next <= d.maximum) {
        play();
        setvalue(c, next);
      }
      return 1;
    }
    case gmpointerpressed:
      if (gmpointerengaged() != 0) {
        gmcapturepointer(c);
        d.captured = 1;
        // Stored before fromslider, because setvalue reads the record again from the control and
        // would otherwise write back one without the capture.
        writekind(c, d);
        fromslider(c);
      }
      return 1;
    case fepointermoved:
      if (d.captured != 0 && gmpointerengaged() != 0) fromslider(c);
      return 1;
    case feactivate:
    case feconfirm:
      // The release ends the drag; without clearing the flag, later moves would go on pulling the
      // thumb.
      if (d.captured != 0) {
        gmreleasepointer();
        d.captured = 0;
        writekind(c, d);
      }
      placethumb(c, d);
      return 1;
    default: return 0;
  }
}

}  // namespace

void makegameslider(FEcontrol *c, int32_t x, int32_t y, int32_t length, int32_t maximum, int32_t value,
                    FEhandler user) {
  const void *a = gmkit.track[0], *b = gmkit.track[1], *cc = gmkit.track[2];
  const int32_t wa = width(a), wb = width(b), wc = width(cc);
  // The track cannot be longer than its three pieces laid end to end.
  length = std::min(length, wa + wb + wc);
  int32_t bx = wa;
  // The middle piece follows the first only when the length needs both. With pieces of 64, 64 and
  // 32, length 150 puts it at 64 and the end piece at 118; length 100 puts it at 0, and the end
  // piece, at 68, overlaps it.
  if (length < wa) {
    length = wa;
    bx = 0;
  } else if (length <= wa + wb) {
    bx = 0;
  }
  initgamecontrol(c, x, y, 7, user);
  c->tag = fetagsld;
  c->behaviour = sliderevent;
  initgameshape(&c->elements[slidera], guialllayers, 1, 0, 0, 0, a);
  initgameshape(&c->elements[sliderb], guialllayers, 0, 0, bx, 0, b);
  initgameshape(&c->elements[sliderc], guialllayers, 0, 0, length - wc, 0, cc);
  initgameshape(&c->elements[slidermarker0], fefocused | fepressed, 0, 0, 4, 4, gmkit.marker);
  initgameshape(&c->elements[slidermarker1], fefocused | fepressed, 0, 2, length - 4, 4, gmkit.marker);
  initgameshape(&c->elements[sliderthumb], fenormal, 0, 1 | 4, 0, 5, gmkit.thumb);
  initgameshape(&c->elements[sliderfocus], fefocused | fepressed, 0, 1 | 4, 0, 5, gmkit.thumbfocus);
  // Stored with value 0 first; setvalue then limits the wanted value against this record and
  // places the thumb.
  writekind(c, sliderdata{int16_t(maximum), int16_t(length - 52), 0, int16_t(length), 0});
  setvalue(c, value);
}

void makegamesliderlabel(FEcontrol *c, int32_t x, int32_t y, int32_t length, int32_t maximum, int32_t value,
                         FEhandler user, const char *label, int32_t labelwidth) {
  makegameslider(c, x, y, length, maximum, value, user);
  GUIelement *kids = allocelements(3, defaultmemtype);
  if (kids == nullptr) return;
  // Hung on the first track piece, so the label is drawn and freed with the slider's own elements.
  initgamerect(&kids[0], backlayers(), 0, 2, -10, 0, labelwidth, 20, gamebuttoncolour, 0);
  initgametext(&kids[1], fenormal, 2 | 16, -10, -1, label, gmkit.font, gamenormalcolour, 0);
  initgametext(&kids[2], fefocused | fepressed, 2 | 16, -10, -1, label, gmkit.font, gamefocuscolour, 0);
  setelementchildren(&c->elements[0], kids, 3);
}

void setgameslider(FEcontrol *c, int32_t value) { setvalue(c, value); }
int32_t gameslider(const FEcontrol *c) { return readkind<sliderdata>(c).value; }
int32_t gamesliderthumb(const FEcontrol *c) { return c->elements[sliderthumb].x; }

// ---- page header ----------------------------------------------------------------------------------------

void makegamepageheader(FEcontrol *c, const char *title, int32_t side, int32_t x, int32_t y, int32_t width,
                        int32_t height) {
  side = std::clamp(side, 0, 1);
  initgamecontrol(c, x, y, 8, nullptr);
  c->flags &= ~feenabled;
  GUIelement *e = c->elements;
  initgamerect(&e[0], guialllayers, 0, 0, 0, 0, 38, 24, 0x007F7F7Fu, 0);
  // The black title strip starts where the 38 pixel colour block ends, and together they span the
  // full width.
  initgamerect(&e[1], guialllayers, 0, 0, 38, 0, width - 38, 24, 0xFF000000u, 0);
  initgamepanel(&e[2], guialllayers, 0, 0, 0, 24, width, height - 24, 0);
  initgamebar(&e[3], guialllayers, 0, 0, 0, 24, height - 24, 0, 0, 0, side);
  // In software this fill becomes the pass's known rectangle. Button backgrounds of the same
  // colour inside it can then be left out until something is drawn there.
  initgamebox(&e[4], guialllayers, 0, 0, 52, 48, width - 52, height - 48, gamebuttoncolour, gamebuttoncolour,
              gamebuttoncolour, gamebuttoncolour, 0, 0);
  initgameshape(&e[5], guialllayers, 0, 0, 0, 0, gmkit.crest[side]);
  initgametext(&e[6], guialllayers, 16, 80, 3, gmkit.teamname[side], gmkit.font, 0xFFFFFFFFu, 0);
  initgametext(&e[7], guialllayers, 0, 80, 27, title, gmkit.font, 0xFF000000u, 0);
}

// ---- statistics table -----------------------------------------------------------------------------------

namespace {

// The table's record, in a block its kind bytes point to: the owner's row
// order, the sizes and scroll places, the column descriptors and the cells'
// texts.  The chosen column lives in the kind bytes of the last arrow.
struct gametableblock {
  // The caller's array of row numbers is sorted in place and must outlive the table. descriptors
  // and texts point into the same allocation as this record, so one free releases all three.
  int16_t *order;
  int16_t rows, columns, visiblerows, visiblecolumns;
  int16_t firstrow, firstcolumn;  // first data row shown; first data column shown - 1
  int16_t firstwidth, columnwidth, rowheight;
  gametablecolumn *descriptors;   // columns + 1, 0 the row headers
  char *texts;                    // one buffer a cell
};

// The arrows follow the cells in the child array in this order, which the array in
// updatetablearrows has to match.
enum : int32_t { arrowup = 0, arrowdown = 1, arrowleft = 2, arrowright = 3 };

gametableblock *tableof(const FEcontrol *t) {
  // The tag test keeps the kind bytes of any other control from being taken for a pointer.
  if (t == nullptr || t->tag != fetagstt) return nullptr;
  gametableblock *b = nullptr;
  memcpy(&b, t->kind, sizeof b);
  return b;
}

// Counts the header row and the row-header column too: 4 columns by 10 rows shown make 55 cells.
int32_t cellcount(const gametableblock &b) { return (b.visiblecolumns + 1) * (b.visiblerows + 1); }

int32_t cellindex(const gametableblock &b, int32_t j, int32_t i) {
  if (j == 0) return i;
  // Cells run down each column: with 10 visible rows the cell in column 2, row 3 is number 25, and
  // the column headers are at 11, 22 and so on.
  return (b.visiblerows + 1) * j + i;
}

FEcontrol *lastarrow(FEcontrol *t) {
  gametableblock *b = tableof(t);
  return b != nullptr ? &t->children[cellcount(*b) + arrowright] : nullptr;
}

void setchosen(FEcontrol *t, int32_t column) {
  if (FEcontrol *a = lastarrow(t)) writekind(a, int16_t(column));
}

FEcontrol *chosenheader(FEcontrol *t) {
  gametableblock *b = tableof(t);
  if (b == nullptr) return nullptr;
  // Turns the data column into a column on the screen; a chosen column that is scrolled away has
  // no header to return.
  const int32_t j = gametablechosen(t) - b->firstcolumn;
  if (j < 1 || j > b->visiblecolumns) return nullptr;
  return &t->children[cellindex(*b, j, 0)];
}

int32_t tableheader(FEcontrol *header, int32_t event);

// The order matters: texts and arrows are brought up to date before the handlers run, so they see
// the table as it now stands.
void aftermove(FEcontrol *t, int32_t event) {
  refreshgametable(t);
  updatetablearrows(t);
  if (gmpointerengaged() != 0)
    if (FEcontrol *h = chosenheader(t)) gmsetkeyfocus(h);
  if (t->behaviour != nullptr) t->behaviour(t, event);
  if (t->user != nullptr) t->user(t, event);
}

int32_t tableheader(FEcontrol *header, int32_t event) {
  FEcontrol *t = header->parent;
  gametableblock *b = tableof(t);
  if (b == nullptr) return 0;
  // The last first row that still fills the table, or 0 when all rows fit.
  const int32_t maxfirst = std::max(b->rows - b->visiblerows, 0);
  int32_t chosen = gametablechosen(t);
  switch (event) {
    case gmup:
    case gmdown:
      b->firstrow = int16_t(std::clamp(b->firstrow + (event == gmup ? -1 : 1), 0, maxfirst));
      break;
    case gmleft:
    case gmright:
      chosen = std::clamp(chosen + (event == gmleft ? -1 : 1), 1, std::max<int32_t>(b->columns, 1));
      // Scrolls sideways only as far as needed to keep the chosen column in sight: with 4 columns
      // shown from column 1, choosing column 5 sets firstcolumn to 1.
      if (chosen <= b->firstcolumn) b->firstcolumn = int16_t(chosen - 1);
      if (chosen > b->firstcolumn + b->visiblecolumns) b->firstcolumn = int16_t(chosen - b->visiblecolumns);
      setchosen(t, chosen);
      break;
    case feactivate:
      // The header's control byte is its place on the screen; adding firstcolumn gives the data
      // column it stands for at the moment.
      sortgametable(t, b->firstcolumn + controlbyte(header));
      gmsetfocus(header);
      break;
    default: return 0;
  }
  aftermove(t, event);
  return 1;
}

int32_t tablearrow(FEcontrol *arrow, int32_t event) {
  FEcontrol *t = arrow->parent;
  if (event != feactivate || tableof(t) == nullptr) return 0;
  // An arrow acts as the matching key on the chosen column's header, so both go through the same
  // limits and handlers.
  if (FEcontrol *h = chosenheader(t)) return tableheader(h, controlbyte(arrow));
  return 0;
}

}  // namespace

void makegametable(FEcontrol *c, int32_t x, int32_t y, int32_t rows, int32_t columns, int32_t visiblerows,
                   int32_t visiblecolumns, int32_t firstwidth, int32_t columnwidth, int32_t rowheight,
                   int16_t *order, FEhandler user) {
  // A table cannot show more rows or columns than it has, so the scroll limits do not go negative.
  visiblerows = std::clamp(visiblerows, 0, std::max(rows, 0));
  visiblecolumns = std::clamp(visiblecolumns, 0, std::max(columns, 0));
  const int32_t e = visiblecolumns, d = visiblerows, f = firstwidth, g = columnwidth, h = rowheight;
  initgamecontrol(c, x, y, 1, user);
  c->tag = fetagstt;
  c->flags |= fenavcontainer;
  initgamepanel(&c->elements[0], guialllayers, 0, 0, 0, 0, 20 + f + g * e + 20, 20 + h * (d + 1), 0);
  const int32_t cells = (e + 1) * (d + 1);
  // One block holds the record, one descriptor for each column plus the row headers, and a text
  // buffer for each cell.
  const int32_t bytes = int32_t(sizeof(gametableblock)) + (std::max(columns, 0) + 1) * int32_t(sizeof(gametablecolumn)) +
                        cells * gametabletext;
  auto *b = static_cast<gametableblock *>(reservememadr("Stat child", bytes, 1));
  FEcontrol *kids = gmalloccontrols(cells + 4);
  if (b == nullptr || kids == nullptr) return;
  // Zeroed, so a column that is not described yet has null routines, which refreshing and sorting
  // test for.
  memset(static_cast<void *>(b), 0, size_t(bytes));
  b->order = order;
  b->rows = int16_t(rows);
  b->columns = int16_t(columns);
  b->visiblerows = int16_t(d);
  b->visiblecolumns = int16_t(e);
  b->firstwidth = int16_t(f);
  b->columnwidth = int16_t(g);
  b->rowheight = int16_t(h);
  b->descriptors = reinterpret_cast<gametablecolumn *>(b + 1);
  b->texts = reinterpret_cast<char *>(b->descriptors + std::max(columns, 0) + 1);
  memcpy(c->kind, &b, sizeof b);
  for (int32_t j = 0; j <= e; j++)
    for (int32_t i = 0; i <= d; i++) {
      FEcontrol *cell = &kids[cellindex(*b, j, i)];
      char *text = b->texts + cellindex(*b, j, i) * gametabletext;
      // With first width 80, column width 40 and row height 16, the cell in column 2, row 3 is at
      // 130, 58; the 10 is the margin.
      const int32_t cx = j == 0 ? 10 : 10 + f + g * (j - 1), cy = 10 + h * i, w = j == 0 ? f : g;
      // The button points at its buffer in the block, so rewriting the buffer changes the caption
      // without touching the element.
      makegametextbutton(cell, text, j == 0 ? 0 : 1, cx, cy, w, h, nullptr);
      // Only the headers of data columns react to events; the other cells just show text.
      if (j > 0 && i == 0) {
        cell->behaviour = tableheader;
        setcontrolbyte(cell, j);
      } else {
        cell->flags &= ~feenabled;
      }
    }
  static const char up[2] = {char(gamearrowup), 0}, down[2] = {char(gamearrowdown), 0},
                    left[2] = {char(gamearrowleft), 0}, right[2] = {char(gamearrowright), 0};
  const int32_t edge = 10 + f + g * e;
  struct arrowplace {
    const char *caption;
    int32_t x, y, direction;
  } const arrows[4] = {{up, edge, 10 + h, gmup},
                       {down, edge, 10 + h * std::max(d, 1), gmdown},
                       {left, 10 + f - 20, 10, gmleft},
                       {right, edge, 10, gmright}};
  for (int32_t k = 0; k < 4; k++) {
    FEcontrol *a = &kids[cells + k];
    makegamebutton(a, arrows[k].caption, arrows[k].x, arrows[k].y, 20, h, nullptr);
    setcontrolbyte(a, arrows[k].direction);
    a->behaviour = tablearrow;
  }
  // Done after the buttons are made, since their constructors initialise the controls. setchosen
  // below needs the children in place, as it writes into the last arrow.
  setchildren(c, kids, cells + 4);
  setchosen(c, 1);
  updatetablearrows(c);
}

void setgametablerowheader(FEcontrol *t, const char *header, intptr_t user, gametableformat format,
                           gametablecompare compare) {
  if (gametableblock *b = tableof(t)) b->descriptors[0] = gametablecolumn{header, user, format, compare, 0};
}

int32_t setgametablecolumn(FEcontrol *t, int32_t n, const char *header, intptr_t user, uint32_t align,
                           gametableformat format, gametablecompare compare) {
  gametableblock *b = tableof(t);
  // Column 0 is the row headers and has its own setter, so 1 to columns are accepted; 1 is the
  // failure answer.
  if (b == nullptr || n < 1 || n > b->columns) return 1;
  b->descriptors[n] = gametablecolumn{header, user, format, compare, align};
  return 0;
}

namespace {

// qsort hands its comparison no context, so the column being sorted by is left here for the length
// of the call. A compare routine must not sort a table itself.
gametablecolumn *sorting = nullptr;
int comparerows(const void *a, const void *b) {
  return int(sorting->compare(sorting->user, *static_cast<const int16_t *>(a), *static_cast<const int16_t *>(b)));
}

void settext(char *buffer, const char *text) {
  // The text goes through %s so that percent signs in it print as they are; it is cut to the
  // buffer, and null gives an empty cell.
  snprintf(buffer, gametabletext, "%s", text != nullptr ? text : "");
}

}  // namespace

// Reorders the row numbers and chooses the column but redraws nothing; tableheader gets that from
// aftermove, other callers have to call refreshgametable themselves.
void sortgametable(FEcontrol *t, int32_t n) {
  gametableblock *b = tableof(t);
  if (b == nullptr || n < 0 || n > b->columns) return;
  gametablecolumn *desc = &b->descriptors[n];
  // A column without a compare routine changes nothing, not even the chosen column.
  if (desc->compare == nullptr) return;
  if (b->order != nullptr && b->rows > 1) {
    sorting = desc;
    qsort(b->order, size_t(b->rows), sizeof(int16_t), comparerows);
    sorting = nullptr;
  }
  // Scrolls just far enough to show the column: column 6 with 4 shown sets firstcolumn to 2.
  if (b->firstcolumn + b->visiblecolumns < n) b->firstcolumn = int16_t(n - b->visiblecolumns);
  if (n > 0 && n < b->firstcolumn) b->firstcolumn = 0;
  if (n > 0) setchosen(t, n);
}

void refreshgametable(FEcontrol *t) {
  gametableblock *b = tableof(t);
  if (b == nullptr) return;
  const int32_t chosen = gametablechosen(t);
  auto bufferof = [&](int32_t j, int32_t i) { return b->texts + cellindex(*b, j, i) * gametabletext; };
  settext(bufferof(0, 0), b->descriptors[0].header);
  for (int32_t j = 0; j <= b->visiblecolumns; j++) {
    // Descriptor 0 stays put as the row headers; the others shift with the scroll place.
    const int32_t column = j == 0 ? 0 : b->firstcolumn + j;
    const gametablecolumn &desc = b->descriptors[column];
    if (j > 0) settext(bufferof(j, 0), desc.header);
    // Lights the cells under the chosen header: chosen column 5 with firstcolumn 2 lights column 3
    // on the screen.
    const bool lit = j == 0 ? chosen == b->firstcolumn : chosen - b->firstcolumn == j;
    for (int32_t i = 1; i <= b->visiblerows; i++) {
      FEcontrol *cell = &t->children[cellindex(*b, j, i)];
      char *text = bufferof(j, i);
      // Emptied first, so rows past the end and columns without a format routine show blank and
      // not what was there before.
      text[0] = 0;
      const int32_t at = b->firstrow + i - 1;
      if (desc.format != nullptr && b->order != nullptr && at < b->rows)
        desc.format(desc.user, b->order[at], text, gametabletext, i - 1);
      // Ends the text even when the format routine has filled the whole buffer.
      text[gametabletext - 1] = 0;
      setcontrolstate(cell, lit ? fefocused : fenormal);
    }
  }
}

void updatetablearrows(FEcontrol *t) {
  gametableblock *b = tableof(t);
  if (b == nullptr) return;
  const bool shows = b->visiblerows > 0 && b->visiblecolumns > 0;
  // With 20 rows and 8 shown, down stays possible while firstrow is below 12. A table that shows
  // no rows or no columns has all four arrows off.
  const bool can[4] = {shows && b->firstrow > 0, shows && b->firstrow < b->rows - b->visiblerows,
                       shows && b->firstcolumn > 0, shows && b->firstcolumn < b->columns - b->visiblecolumns};
  for (int32_t k = 0; k < 4; k++) {
    FEcontrol *a = &t->children[cellcount(*b) + k];
    if (can[k])
      enablegamebutton(a);
    else
      disablegamebutton(a);
  }
}

FEcontrol *gametablecell(FEcontrol *t, int32_t j, int32_t i) {
  gametableblock *b = tableof(t);
  // Index 0 is valid in both directions and names the headers.
  if (b == nullptr || j < 0 || j > b->visiblecolumns || i < 0 || i > b->visiblerows) return nullptr;
  return &t->children[cellindex(*b, j, i)];
}

FEcontrol *gametablearrow(FEcontrol *t, int32_t which) {
  gametableblock *b = tableof(t);
  if (b == nullptr || which < 0 || which > 3) return nullptr;
  return &t->children[cellcount(*b) + which];
}

int32_t gametablechosen(const FEcontrol *t) {
  gametableblock *b = tableof(t);
  if (b == nullptr) return 0;
  // The chosen column is kept in the right arrow's kind bytes, where setchosen writes it.
  return readkind<int16_t>(&t->children[cellcount(*b) + arrowright]);
}

int32_t gametablefirstrow(const FEcontrol *t) {
  const gametableblock *b = tableof(t);
  return b != nullptr ? b->firstrow : 0;
}

int32_t gametablefirstcolumn(const FEcontrol *t) {
  const gametableblock *b = tableof(t);
  return b != nullptr ? b->firstcolumn : 0;
}

// ---- drawing and freeing -----------------------------------------------------------------------------------

void drawgamecontrol(FEcontrol *c, int32_t x, int32_t y) {
  // A hidden control hides all that is below it, which is how scrolled-out list items stay off the
  // page.
  if (c == nullptr || (c->flags & fevisible) == 0) return;
  const int32_t cx = x + c->x, cy = y + c->y;
  drawelements(cx, cy, c->elements, controlelementcount(c), controlstate(c));
  // Children come after the control's own elements and so lie on top of them.
  for (int32_t i = 0; i < controlchildcount(c); i++) drawgamecontrol(&c->children[i], cx, cy);
}

void freegamecontrol(FEcontrol *c) {
  if (c == nullptr) return;
  // Only choices and tables keep a pointer in their kind bytes; in other controls these bytes are
  // plain data and must not be freed. A choice is known by its behaviour, so that must still be
  // choicecentre here. Table cells do not own their texts, so freeing their elements later does
  // not touch the released block.
  if (c->behaviour == choicecentre || c->tag == fetagstt) freebigkind(c);
  // Goes one level down: a list's holder is handled, but its items are left to the caller.
  for (int32_t i = 0; i < controlchildcount(c); i++) {
    FEcontrol *k = &c->children[i];
    if (k->parent != c) continue;  // items the caller owns
    freeelements(k->elements, controlelementcount(k));
    k->elements = nullptr;
  }
  // The children are one array, freed as a whole after the loop has released their elements.
  if (c->children != nullptr) purgememadr(c->children);
  c->children = nullptr;
  freeelements(c->elements, controlelementcount(c));
  c->elements = nullptr;
}
