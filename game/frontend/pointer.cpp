// The front end's mouse pointer.
#include "frontend/pointer.h"

#include <cstring>

#include "blit.h"
#include "convshp.h"
#include "data/gamefile.h"
#include "frontend/menu.h"
#include "graphics.h"
#include "mem.h"
#include "mouse.h"
#include "randnum.h"
#include "shape.h"
#include "timer.h"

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
constexpr pointergroup pointergroups[pointerkinds] = {{"CU", 7}, {"TG", 7}, {"LB", 5}, {"GR", 1}, {"DR", 1}};

int32_t screenwidth() { return displaywidth.load() > 0 ? displaywidth.load() : 640; }
int32_t screenheight() { return displayheight.load() > 0 ? displayheight.load() : 480; }

// Ticks until a tick; wrap-safe.
bool reached(int32_t now, int32_t due) { return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(due)) >= 0; }

void loadset(pointerset &set, const void *file, const pointergroup &g) {
  set.frames = static_cast<void **>(reservememadr("CURSOR", g.frames * static_cast<int32_t>(sizeof(void *)), defaultmemtype));
  if (set.frames == nullptr) {
    set.info = 0;
    return;
  }
  char name[5] = {g.letters[0], g.letters[1], 0, 0, 0};
  for (int32_t i = 0; i < g.frames; i++) {
    name[2] = static_cast<char>('0' + i / 10);
    name[3] = static_cast<char>('0' + i % 10);
    void *shape = locateshape(file, name);
    set.frames[i] = shape != nullptr ? convertshapedepth(shape, 32) : nullptr;
  }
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
  pointerclips[0] = {0, 0, screenwidth() - 4, screenheight() - 4, 0, 0};
  setmouselimits(pointerclips[0].x0, pointerclips[0].y0, pointerclips[0].x1, pointerclips[0].y1);
  readpointer();
  pointerclips[0].savedx = pointer.x;
  pointerclips[0].savedy = pointer.y;
  freepointer();
  shapefile *file = loadgameshape(cursorrow, defaultmemtype);
  for (int32_t k = 0; k < pointerkinds; k++) {
    if (file != nullptr)
      loadset(pointersets[static_cast<size_t>(k)], file, pointergroups[k]);
    else
      pointersets[static_cast<size_t>(k)] = {};
  }
  if (file != nullptr) purgememadr(file);
  pointer.loaded = 1;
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
          if (frame != nullptr && shapetypebyte(frame) == bpptotype(32)) purgememadr(frame);
        }
      }
      purgememadr(set.frames);
    }
    set = {};
  }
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
  if (frames > 1 && reached(now, pointer.nextframe)) {
    if (pointer.frame < frames - 1) {
      pointer.frame++;
      pointer.nextframe = now + pointerticks(set);
    } else {
      pointer.frame = 0;
      pointer.nextframe = now + 100 + static_cast<int32_t>(randomnum() % 300);
    }
    pointer.shape = set.frames[pointer.frame];
  }
  if (pointer.shape == nullptr) return;
  const int32_t x = pointer.x - pointer.hotx, y = pointer.y - pointer.hoty;
  const int32_t w = shapewidth(pointer.shape), h = shapeheight(pointer.shape);
  drawshapealpha(pointer.shape, x, y);
  markcopy(x, y, w, h);
  if (pointer.drawn == 0) {
    pointer.drawnx = x;
    pointer.drawny = y;
    pointer.drawnwidth = w;
    pointer.drawnheight = h;
    pointer.drawn = 1;
  }
}

void erasepointer() {
  if (pointer.drawn != 0) markredraw(pointer.drawnx, pointer.drawny, pointer.drawnwidth, pointer.drawnheight);
  pointer.drawn = 0;
}

void hidepointer() { pointer.shown = 0; }
void showpointer() { pointer.shown = 1; }

void getpointer(int32_t *buttons, int32_t *x, int32_t *y) {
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
  if (kind == pointer.kind || kind < 0 || kind >= pointerkinds) return;
  const pointerset &set = pointersets[static_cast<size_t>(kind)];
  pointer.kind = kind;
  pointer.hotx = pointerhotx(set);
  pointer.hoty = pointerhoty(set);
  pointer.frame = 0;
  pointer.shape = set.frames != nullptr && pointerframes(set) > 0 ? set.frames[0] : nullptr;
  pointer.nextframe = getticks() + pointerticks(set);
}

int32_t pointerkind() { return pointer.kind; }

void pushpointerclip(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (pointer.loaded == 0) return;
  readpointer();
  pointerclip &current = pointerclips[static_cast<size_t>(pointercliptop)];
  current.savedx = pointer.x;
  current.savedy = pointer.y;
  if (pointercliptop < pointerclipdepth - 1) pointercliptop++;
  pointerclip &next = pointerclips[static_cast<size_t>(pointercliptop)];
  next.x0 = x;
  next.y0 = y;
  next.x1 = x + width - 1;
  next.y1 = y + height - 1;
  setmouselimits(next.x0, next.y0, next.x1, next.y1);
  readpointer();
  next.savedx = pointer.x;
  next.savedy = pointer.y;
}

void poppointerclip() {
  if (pointer.loaded == 0 || pointercliptop <= 0) return;
  readpointer();
  const int32_t px = pointer.x, py = pointer.y;
  const pointerclip &popped = pointerclips[static_cast<size_t>(pointercliptop)];
  const int32_t s1x = popped.savedx, s1y = popped.savedy;
  pointercliptop--;
  const pointerclip &top = pointerclips[static_cast<size_t>(pointercliptop)];
  setmouselimits(top.x0, top.y0, top.x1, top.y1);
  setmousexy(px + top.savedx - s1x, py + top.savedy - s1y);
  readpointer();
}
