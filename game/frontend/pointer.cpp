// The front end's mouse pointer.
#include "frontend/pointer.h"

#include <cstring>

#include "blit.h"
#include "bytes.h"
#include "createw.h"
#include "engine/gamemain.h"
#include "frontend/dispman.h"
#include "frontend/ingame.h"
#include "morveldll.h"
#include "prim3d.h"
#include "present/params.h"
#include "present/texgroups.h"
#include "presentsvc.h"
#include "convshp.h"
#include "data/gamefile.h"
#include "frontend/menu.h"
#include "graphics.h"
#include "mem.h"
#include "mouse.h"
#include "randnum.h"
#include "shape.h"
#include "timer.h"

// Runs two separate pointers. The menu pointer lives in pointer: initpointer loads its animated
// shapes, drawpointer reads the mouse, steps the animation and draws, and erasepointer marks the
// drawn place for redrawing. A stack of clip rectangles limits where the mouse may go. The match
// pointer lives in matchcursor: updatecursor takes its position, and drawcursor draws it with a
// shadow. On 8-bit screens cursorrestore must run after updatecursor, whose old position it uses,
// and before cursorsave, which overwrites the saved pixels.
std::array<pointerset, pointerkinds> pointersets = {};
pointerstate pointer = {pointernone, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
std::array<pointerclip, pointerclipdepth> pointerclips = {};
int32_t pointercliptop = 0;

namespace {

constexpr int32_t cursorrow = 18;  // "CURSOR.FSH"

struct pointergroup {
  char letters[3];
  int32_t frames;
};
// The index is the pointer kind, and the count says how many numbered shapes loadset looks for.
constexpr pointergroup pointergroups[pointerkinds] = {{"CU", 7}, {"TG", 7}, {"LB", 5}, {"GR", 1}, {"DR", 1}};

// Falls back to 640 by 480 while no display size is set.
int32_t screenwidth() { return displaywidth.load() > 0 ? displaywidth.load() : 640; }
int32_t screenheight() { return displayheight.load() > 0 ? displayheight.load() : 480; }

// Ticks until a tick; wrap-safe.
bool reached(int32_t now, int32_t due) { return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(due)) >= 0; }

void loadset(pointerset &set, const void *file, const pointergroup &g) {
  set.frames = static_cast<void **>(reservememadr("CURSOR", g.frames * static_cast<int32_t>(sizeof(void *)), defaultmemtype));
  if (set.frames == nullptr) {
    // An info of 0 means no frames and nothing owned.
    set.info = 0;
    return;
  }
  // Two letters, two digits and the terminator: the group CU with 7 frames reads CU00 to CU06.
  char name[5] = {g.letters[0], g.letters[1], 0, 0, 0};
  for (int32_t i = 0; i < g.frames; i++) {
    name[2] = static_cast<char>('0' + i / 10);
    name[3] = static_cast<char>('0' + i % 10);
    void *shape = locateshape(file, name);
    // A shape that is not found leaves a null in its place, so the later frames keep their
    // numbers.
    set.frames[i] = shape != nullptr ? convertshapedepth(shape, 32) : nullptr;
  }
  // Bit 0 marks the frames as owned by the set, the count sits above it and the ticks per frame
  // start at bit 8. Seven frames give 15 in the low byte.
  set.info = static_cast<uint32_t>(g.frames * 2 + 1) | static_cast<uint32_t>(pointerticksperframe) << 8;
}

}  // namespace

void readpointer() {
  pointer.buttons = readmouse();
  pointer.x = mousesnap.x.load();
  pointer.y = mousesnap.y.load();
}

void initpointer() {
  pointercliptop = 0;
  // The bottom entry is the whole screen less a margin: at 640 by 480 the limits are 0 to 636 and
  // 0 to 476.
  pointerclips[0] = {0, 0, screenwidth() - 4, screenheight() - 4, 0, 0};
  setmouselimits(pointerclips[0].x0, pointerclips[0].y0, pointerclips[0].x1, pointerclips[0].y1);
  // Read after the limits are set, so that the saved position is one that obeys them.
  readpointer();
  pointerclips[0].savedx = pointer.x;
  pointerclips[0].savedy = pointer.y;
  // Releases the sets of an earlier call before their table pointers are overwritten.
  freepointer();
  shapefile *file = loadgameshape(cursorrow, defaultmemtype);
  for (int32_t k = 0; k < pointerkinds; k++) {
    // Without the file each set is empty, so there is no shape and drawpointer draws nothing.
    if (file != nullptr)
      loadset(pointersets[static_cast<size_t>(k)], file, pointergroups[k]);
    else
      pointersets[static_cast<size_t>(k)] = {};
  }
  if (file != nullptr) purgememadr(file);
  pointer.loaded = 1;
  // setpointerkind ignores a kind that is already current; starting from none makes it take up
  // kind 0.
  pointer.kind = pointernone;
  setpointerkind(0);
  showpointer();
}

void freepointer() {
  for (pointerset &set : pointersets) {
    if (set.frames != nullptr) {
      if ((set.info & 1) != 0) {
        for (int32_t i = 0; i < pointerframes(set); i++) {
          void *frame = set.frames[i];
          // Only frames in 32-bit form are released, and nulls of missing shapes are passed over.
          if (frame != nullptr && shapetypebyte(frame) == bpptotype(32)) purgememadr(frame);
        }
      }
      purgememadr(set.frames);
    }
    // Clearing the set makes a second call find nothing to release.
    set = {};
  }
  // The current shape is one of the frames just released, so it must not outlive them.
  pointer.shape = nullptr;
  pointer.kind = pointernone;
  pointer.loaded = 0;
}

void drawpointer() {
  if (pointer.shown == 0) return;
  readpointer();
  if (pointer.kind < 0 || pointer.kind >= pointerkinds) return;
  const pointerset &set = pointersets[static_cast<size_t>(pointer.kind)];
  const int32_t frames = pointerframes(set);
  const int32_t now = getticks();
  // Sets with a single frame never step.
  if (frames > 1 && reached(now, pointer.nextframe)) {
    if (pointer.frame < frames - 1) {
      pointer.frame++;
      pointer.nextframe = now + pointerticks(set);
    } else {
      pointer.frame = 0;
      // After the last frame the first one rests for 100 ticks plus a random 0 to 299 before the
      // animation runs again.
      pointer.nextframe = now + 100 + static_cast<int32_t>(randomnum() % 300);
    }
    pointer.shape = set.frames[pointer.frame];
  }
  if (pointer.shape == nullptr) return;
  // The hot spot, not the corner of the shape, lies on the mouse position.
  const int32_t x = pointer.x - pointer.hotx, y = pointer.y - pointer.hoty;
  const int32_t w = shapewidth(pointer.shape), h = shapeheight(pointer.shape);
  drawshapealpha(pointer.shape, x, y);
  markcopy(x, y, w, h);
  // The rectangle is stored only when none is waiting to be erased; erasepointer frees the place
  // for the next one.
  if (pointer.drawn == 0) {
    pointer.drawnx = x;
    pointer.drawny = y;
    pointer.drawnwidth = w;
    pointer.drawnheight = h;
    pointer.drawn = 1;
  }
}

void erasepointer() {
  // Does not ask whether the pointer is shown, so one that was just hidden still gets removed from
  // the screen.
  if (pointer.drawn != 0) markredraw(pointer.drawnx, pointer.drawny, pointer.drawnwidth, pointer.drawnheight);
  pointer.drawn = 0;
}

void hidepointer() { pointer.shown = 0; }
void showpointer() { pointer.shown = 1; }

void getpointer(int32_t *buttons, int32_t *x, int32_t *y) {
  // Only the buttons are fresh here; the position is that of the last readpointer.
  pointer.buttons = readmouse();
  if (buttons != nullptr) *buttons = pointer.buttons;
  if (x != nullptr) *x = pointer.x;
  if (y != nullptr) *y = pointer.y;
}

void pointersize(int32_t *width, int32_t *height) {
  const bool has = pointer.shape != nullptr;
  if (width != nullptr) *width = has ? shapewidth(pointer.shape) : 0;
  if (height != nullptr) *height = has ? shapeheight(pointer.shape) : 0;
}

void setpointerkind(int32_t kind) {
  // Asking again for the current kind does not restart its animation, and kinds outside the table
  // are ignored.
  if (kind == pointer.kind || kind < 0 || kind >= pointerkinds) return;
  const pointerset &set = pointersets[static_cast<size_t>(kind)];
  pointer.kind = kind;
  pointer.hotx = pointerhotx(set);
  pointer.hoty = pointerhoty(set);
  pointer.frame = 0;
  // An empty set leaves no shape, and the pointer is then not drawn.
  pointer.shape = set.frames != nullptr && pointerframes(set) > 0 ? set.frames[0] : nullptr;
  pointer.nextframe = getticks() + pointerticks(set);
}

int32_t pointerkind() { return pointer.kind; }

void pushpointerclip(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (pointer.loaded == 0) return;
  readpointer();
  pointerclip &current = pointerclips[static_cast<size_t>(pointercliptop)];
  // The position at the moment of the push is kept in the outer entry, where poppointerclip needs
  // it.
  current.savedx = pointer.x;
  current.savedy = pointer.y;
  // At full depth the top entry is used again and the stack does not grow.
  if (pointercliptop < pointerclipdepth - 1) pointercliptop++;
  pointerclip &next = pointerclips[static_cast<size_t>(pointercliptop)];
  next.x0 = x;
  next.y0 = y;
  // The limits are inclusive: x 10 with width 100 ends at 109.
  next.x1 = x + width - 1;
  next.y1 = y + height - 1;
  setmouselimits(next.x0, next.y0, next.x1, next.y1);
  // The new limits may have moved the mouse, so the position inside them is read again as the
  // starting point of this entry.
  readpointer();
  next.savedx = pointer.x;
  next.savedy = pointer.y;
}

void poppointerclip() {
  // The bottom entry, the screen itself, is never popped.
  if (pointer.loaded == 0 || pointercliptop <= 0) return;
  readpointer();
  const int32_t px = pointer.x, py = pointer.y;
  const pointerclip &popped = pointerclips[static_cast<size_t>(pointercliptop)];
  const int32_t s1x = popped.savedx, s1y = popped.savedy;
  pointercliptop--;
  const pointerclip &top = pointerclips[static_cast<size_t>(pointercliptop)];
  setmouselimits(top.x0, top.y0, top.x1, top.y1);
  // Carries the movement made inside the popped rectangle over to the outer one. Saved at x 300
  // outside, entered at 109 and now at 59, the mouse goes to 250. The outer limits are set first,
  // since the target may lie outside the inner ones.
  setmousexy(px + top.savedx - s1x, py + top.savedy - s1y);
  readpointer();
}

// ---- the match pointer ---------------------------------------------------------

matchcursorstate matchcursor{nullptr, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0};

namespace {

int32_t cursorgroupflags() { return sceneparams.soft16 != 0 ? 76 : 68; }

}  // namespace

void loadcursorobject(const void *shapes) {
  freecursor();
  matchcursor.group = texgroupcreate("mcursor", cursorgroupflags());
  texgroupadd(shapes);
  texgroupdone(shapes);
  matchcursor.hotx = matchcursor.hoty = 0;
  // A null file marks the shapes as the caller's, so freecursor does not release them. The shape
  // itself still has to be chosen with setcursorshape.
  matchcursor.file = nullptr;
}

void loadcursorfile(const char *filename, const char *shapename) {
  freecursor();
  matchcursor.group = texgroupcreate("mousecursor", cursorgroupflags());
  void *file = texgroupload(filename, 0);
  texgroupdone(file);
  matchcursor.file = file;
  // Without a file or a name no shape is set, and the pointer stays invisible until setcursorshape
  // supplies one.
  if (file != nullptr && shapename != nullptr) setcursorshape(trylocateshape(file, shapename));
}

void setcursorshape(const void *shape) {
  matchcursor.shape = shape;
  cursorsurface();
}

void freecursor() {
  if (matchcursor.shape == nullptr) return;
  if (matchcursor.file != nullptr) purgememadr(matchcursor.file);
  matchcursor.file = nullptr;
  matchcursor.shape = nullptr;
}

void freecursorback() {
  if (cursorwindow != nullptr) removewindow(cursorwindow);
  // With no window cursorsave and cursorrestore do nothing.
  cursorwindow = nullptr;
}

void setcursorhotspot(int32_t x, int32_t y) {
  matchcursor.hotx = x;
  matchcursor.hoty = y;
}

void cursoron() { matchcursor.enabled = 1; }
void cursoroff() { matchcursor.enabled = 0; }
int32_t cursorpass(int32_t value) { return value; }

void updatecursor() {
  // The last place and visibility must be kept before the new ones are worked out; cursorrestore
  // and the marking below use them.
  matchcursor.oldx = matchcursor.x;
  matchcursor.oldy = matchcursor.y;
  matchcursor.wasvisible = matchcursor.visible;
  int32_t x = 0, y = 0;
  int32_t visible = gmpointerposition(&x, &y);
  const int32_t w = screenwidth(), h = screenheight();
  // The menu position is in 640 by 480 units and is scaled to the screen, dropping fractions: x
  // 101 on a screen 800 wide becomes 126.
  if (w != 640 || h != 480) {
    x = int32_t(float(w) * (1.0f / 640.0f) * float(x));
    y = int32_t(float(h) * (1.0f / 480.0f) * float(y));
  }
  matchcursor.x = x - matchcursor.hotx;
  matchcursor.y = y - matchcursor.hoty;
  if (matchcursor.enabled == 0 || matchcursor.shape == nullptr) visible = 0;
  matchcursor.visible = visible != 0 ? 1 : 0;
  if (matchcursor.shape != nullptr) {
    const int32_t sw = shapewidth(matchcursor.shape), sh = shapeheight(matchcursor.shape);
    // Both the new and the old place are marked, so that a moved or hidden pointer leaves no
    // trace.
    if (matchcursor.visible != 0) dmanmarkregion(matchcursor.x, matchcursor.y, sw, sh);
    if (matchcursor.wasvisible != 0) dmanmarkregion(matchcursor.oldx, matchcursor.oldy, sw, sh);
  }
}

void drawcursor(int32_t dx, int32_t dy) {
  const void *shape = matchcursor.shape;
  if (shape == nullptr || matchcursor.visible == 0) return;
  // Without the 3D renderer one library call draws the shape together with its shadow.
  if (renderabout == nullptr) {
    drawshapeshadow(shape, matchcursor.x + dx, matchcursor.y + dy);
    return;
  }
  svc::texgroupuse(matchcursor.group);
  svc::texbindpage(svc::shapepage(shape));
  const float w = float(shapewidth(shape)), h = float(shapeheight(shape));
  const float x0 = float(matchcursor.x + dx), y0 = float(matchcursor.y + dy);
  const float xs[4] = {x0, x0 + w, x0 + w, x0}, ys[4] = {y0, y0, y0 + h, y0 + h};
  // Texture coordinates end on the last texel: a shape 32 wide uses 0 to 31.
  const float us[4] = {0.0f, w - 1.0f, w - 1.0f, 0.0f}, vs[4] = {0.0f, 0.0f, h - 1.0f, h - 1.0f};
  screenvertex q[4];
  for (int i = 0; i < 4; i++) {
    q[i] = screenvertex{xs[i] + float(cursorshadowx), ys[i] + float(cursorshadowy), 0.0f, 0.90909f,
                        cursorshadowcolour, 0, svc::shapetexu(shape, us[i]), svc::shapetexv(shape, vs[i])};
  }
  // This state applies to the shadow only and goes back to 0 before the shape is drawn.
  MORVEL_setstate(104, 2);
  drawquad3d(&q[0], &q[1], &q[2], &q[3]);
  MORVEL_setstate(104, 0);
  // The same four corners are moved back by the shadow offset and turned white, so the shape is
  // drawn over its shadow in its own colours.
  for (screenvertex &v : q) {
    v.x -= float(cursorshadowx);
    v.y -= float(cursorshadowy);
    v.colour = 0xFFFFFFFFu;
  }
  drawquad3d(&q[0], &q[1], &q[2], &q[3]);
}

void cursorrestore() {
  // Saved pixels are used only without the 3D renderer and outside 16-bit mode; the pointer must
  // also have been visible last time, or the window holds nothing to put back.
  if (renderabout != nullptr || sceneparams.soft16 != 0 || matchcursor.wasvisible == 0 || cursorwindow == nullptr) return;
  drawshape(cursorwindow->base, matchcursor.oldx, matchcursor.oldy);
}

void cursorsave() {
  if (renderabout != nullptr || sceneparams.soft16 != 0 || matchcursor.visible == 0 || cursorwindow == nullptr) return;
  // The pixels under the pointer go into the pointer's window (the library's
  // putshape draws a shape), and the place is recorded in its shape.
  const window &w = currentwindow;
  window *c = cursorwindow;
  // The copy below moves single bytes, so both windows must have 8 bits per pixel.
  if (w.id != windowid || w.bpp != 8 || c->bpp != 8) return;
  for (int32_t y = 0; y < c->height; y++) {
    const int32_t sy = matchcursor.y + y;
    // Rows and columns outside the clip rectangle are skipped, which keeps a pointer at the
    // screen's edge from reading beyond the window.
    if (sy < w.miny || sy >= w.maxy) continue;
    for (int32_t x = 0; x < c->width; x++) {
      const int32_t sx = matchcursor.x + x;
      if (sx < w.minx || sx >= w.maxx) continue;
      // Each window has its own row table, so their pitches may differ.
      static_cast<uint8_t *>(c->base)[c->rows[y] + x] = static_cast<const uint8_t *>(w.base)[w.rows[sy] + sx];
    }
  }
  uint8_t *h = static_cast<uint8_t *>(c->base);
  // The low 12 bits hold the position and the top four are kept: 0xA005 with x 300 becomes 0xA12C.
  put16le(h + 12, uint16_t((get16le(h + 12) & 0xF000) | (matchcursor.x & 0xFFF)));
  put16le(h + 14, uint16_t((get16le(h + 14) & 0xF000) | (matchcursor.y & 0xFFF)));
}
