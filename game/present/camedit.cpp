// The match panel fonts and the camera editor.
#include "present/camedit.h"

#include <cstdio>
#include <cstdlib>

#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "mouse.h"
#include "present/camctrl.h"
#include "present/camera.h"
#include "present/scene.h"
#include "present/targetmark.h"

// Edits camera 0 through a small panel of twelve fields, laid out in four rows of three. Each call
// of cameditor reads the mouse once: with the button up it moves a cursor and picks the field, a
// press captures the pointer, and dragging feeds dragfield until the release puts the pointer
// back. Fields act through freecammove, selectcamera, camsettarget and camsetzoomlevel, so the
// visible motion comes with the next camera update. All editor state lives in cameditorst, where a
// panel of -1 means closed.
GRFONT *panelfontsmall = nullptr;
GRFONT *panelfontbig = nullptr;

const std::array<const char *, 4> camtypelabels = {"NONE", "CHASE", "OFFST", "RELTV"};
const std::array<const char *, 22> camtargetlabels = {
    "NONE ", "PUCK ", "NET0 ", "NET1 ", "PLYR0", "SCORE", "USER ", "ZAMB ", "MULTI", "PEN0 ", "PEN1 ",
    "BNCH0", "BNCH1", "CENTR", "CIRC1", "CIRC2", "CIRC3", "CIRC4", "DOT1 ", "DOT2 ", "DOT3 ", "DOT4 "};

namespace {

// The values follow the member order of cameditorstate: the -1 is the panel and the 50 the zoom,
// so a new member has to be matched here.
constexpr cameditorstate closedstate{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0};
constexpr float pi = 3.14159265f;

int32_t wrap(int32_t value, int32_t top) {
  const int32_t range = top + 1;
  // The second remainder brings negative values into 0..top: with top 30, -1 becomes 30 and 31
  // becomes 0.
  return ((value % range) + range) % range;
}

int32_t clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : value > high ? high : value; }

void setkind(int32_t kind) {
  cameditorst.kind = kind;
  selectcamera(0, kind);
  // Comes after selectcamera, which sets the index that camjumpnext uses to choose the jump flag.
  camjumpnext();
}

void settarget(int32_t target) {
  cameditorst.target = target;
  camsettarget(0, target);
}

void redraw() {
  if (cameditorst.panel >= 0) GRsetpanelvalue(cameditorst.panel, 0);
}

// The highlighted field's value changed by one key step.
void applystep(int32_t step) {
  cameractx &c = cameractxs[0];
  switch (cameditorst.field) {
    // One key step is a thousandth of pi, or 0.18 degrees.
    case 0: c.yawtarget += float(step) * pi * 0.001f; break;
    case 3: c.pitchtarget += float(step) * pi * 0.001f; break;
    case 2: c.desired.x += float(step); break;
    case 5: c.desired.y += float(step); break;
    case 8: c.desired.z += float(step); break;
    case 4: cameditorst.zoom = clamp(cameditorst.zoom + step, 0, 99); break;
    case 6: setkind(wrap(cameditorst.kind + step, 30)); break;
    case 7: settarget(wrap(cameditorst.target + step, 65)); break;
    default: break;
  }
}

// Whole steps of 10 taken out of the accumulated drag: upwards negative.
int32_t dragsteps() {
  // Less than a step stays in drag for the next call, so slow drags still add up: 25 gives 2 steps
  // and leaves 5, and -25 gives -2 and leaves -5.
  int32_t steps = 0;
  while (cameditorst.drag <= -10) {
    cameditorst.drag += 10;
    steps--;
  }
  while (cameditorst.drag >= 10) {
    cameditorst.drag -= 10;
    steps++;
  }
  return steps;
}

void dragfield(int32_t dx, int32_t dy) {
  cameditorst.drag += dy;
  switch (cameditorst.field) {
    case 0:
    case 3:
      freecammove(2, dy, 0);
      freecammove(3, dx, 0);
      break;
    case 1: freecammove(5, 0, dy); break;
    case 2: freecammove(2, 0, 3 * dx); break;
    case 4: {
      const int32_t steps = dragsteps();
      if (steps != 0) {
        cameditorst.zoom = clamp(cameditorst.zoom + steps, 0, 99);
        camsetzoomlevel(cameditorst.zoom);
      }
      break;
    }
    case 5: freecammove(3, 0, -3 * dy); break;
    case 6: {
      const int32_t steps = dragsteps();
      if (steps != 0) setkind(wrap(cameditorst.kind + steps, 30));
      break;
    }
    case 7: {
      int32_t steps = dragsteps();
      int32_t target = cameditorst.target;
      for (; steps > 0; steps--) {
        target = wrap(target + 1, 65);
        // Stepping passes over target 3, the script point, in both directions: one step up from 2
        // gives 4, and one step down from 4 gives 2.
        if (target == 3) target = 4;
      }
      for (; steps < 0; steps++) {
        target = wrap(target - 1, 65);
        if (target == 3) target = 2;
      }
      if (target != cameditorst.target) settarget(target);
      break;
    }
    case 8: freecammove(4, 0, 3 * dx); break;
    case 9: freecammove(6, -dx, -dy); break;
    case 10: freecammove(0, dx / 4, -3 * dy); break;
    // Scaled by 4, so one unit of drag moves the eye 8 units before freecammove puts it back on
    // the orbit.
    case 11: freecammove(1, -4 * dx, -4 * dy); break;
    default: break;
  }
}

// "H:012" or "H-012": a letter, the sign and the value's magnitude.
void signedtext(char *out, size_t size, char letter, int32_t value, bool four) {
  // The precision pads with zeros but does not cut, so larger values print in full; a letter, a
  // sign and ten digits still fit the 16-byte buffers.
  std::snprintf(out, size, four ? "%c%c%.4d" : "%c%c%.3d", letter, value < 0 ? '-' : ':', std::abs(value));
}

int32_t degrees(float radians) { return int32_t(radians * 180.0f / pi); }

}  // namespace

cameditorstate cameditorst = closedstate;

void cameditorreset() { cameditorst = closedstate; }

int32_t cameditorfield(int32_t x, int32_t y) { return (y / 12) * 3 + x / 56; }

void cameditoropen() {
  if (cameditorst.panel < 0) {
    cameditorst.panel = GRopenpanel(448, 408, 176, 56, cameditordraw, nullptr, nullptr, nullptr, 0);
  }
  // Kind 10 has no placing rule and no aiming, so the camera stays where the editor's moves put
  // it.
  cameditorst.kind = 10;
  cameditorst.target = cameractxs[0].target;
  selectcamera(0, 10);
  camjumpnext();
}

void cameditorclose() {
  if (cameditorst.panel >= 0) GRreleasepanel(cameditorst.panel);
  cameditorst.panel = -1;
  cameditorst.capture = 0;
  cameditorst.held = 0;
}

void cameditorkey(int32_t key) { cameditorst.step = key == 0x4800 ? 1 : -1; }

void cameditormouse(int32_t *dx, int32_t *dy, int32_t *buttons) {
  int32_t b = 0, x = 0, y = 0;
  getmouse(&b, &x, &y);
  if (cameditorst.capture != 0) {
    *dx = x - 100;
    *dy = y - 100;
    // Put back to the centre after each read, so a long drag is not stopped by the screen edge and
    // the next delta again starts from (100, 100).
    setmousexy(100, 100);
  } else {
    *dx = x - cameditorst.savedx;
    *dy = y - cameditorst.savedy;
    cameditorst.savedx = x;
    cameditorst.savedy = y;
  }
  *buttons = b;
}

void cameditor() {
  int32_t dx = 0, dy = 0, buttons = 0;
  cameditormouse(&dx, &dy, &buttons);
  const bool down = (buttons & 1) != 0;
  if (!down && cameditorst.held == 0) {
    // The cursor moves at half the pointer's speed, and the division drops odd single units.
    cameditorst.x = clamp(cameditorst.x + dx / 2, 0, 167);
    cameditorst.y = clamp(cameditorst.y + dy / 2, 0, 47);
    cameditorst.lastfield = cameditorst.field;
    cameditorst.field = cameditorfield(cameditorst.x, cameditorst.y);
    if (cameditorst.step != 0) {
      // A pending key step is used only while the button is up, and it goes to the field just
      // picked.
      applystep(cameditorst.step);
      cameditorst.step = 0;
    }
    if (cameditorst.field != cameditorst.lastfield) redraw();
    return;
  }
  if (down && cameditorst.held == 0) {
    // The pointer is kept where it was and held at (100, 100) for the drag.
    int32_t x = 0, y = 0, b = 0;
    getmouse(&b, &x, &y);
    cameditorst.savedx = x;
    cameditorst.savedy = y;
    cameditorst.capture = 1;
    cameditorst.held = 1;
    cameditorst.drag = 0;
    // Has to go with capture: the next read subtracts 100 from both coordinates, so a pointer left
    // elsewhere would show up as a sudden drag.
    setmousexy(100, 100);
    const int32_t f = cameditorst.field;
    // Turning and flying by hand need the target dropped, because target -1 sets aim mode 0 and
    // camaim then leaves the angles alone.
    if (f == 0 || f == 3 || f == 10) settarget(-1);
    if (f == 9) settarget(3);
    if (cameditorst.target == 3) showtargetmarker();
    redraw();
    return;
  }
  if (down) {
    dragfield(dx, dy);
    redraw();
    return;
  }
  // Released: the pointer goes back where the drag began.
  setmousexy(cameditorst.savedx, cameditorst.savedy);
  cameditorst.capture = 0;
  cameditorst.held = 0;
  redraw();
}

void cameditordraw(int32_t, int32_t) {
  GRdrawbox(0, 0, 176, 56, 0x7FAFAFAFu, 0x7FAFAFAFu, 0x7F1F1F1Fu, 0x7F1F1F1Fu, 0x7F404040u, 1);
  if (panelfontbig != nullptr) GRsetfont(panelfontbig);
  char texts[12][16];
  signedtext(texts[0], 16, 'H', degrees(scenecamera.yaw), false);
  std::snprintf(texts[1], 16, "D:%d", 999);
  signedtext(texts[2], 16, 'X', int32_t(scenecamera.x), true);
  signedtext(texts[3], 16, 'P', degrees(scenecamera.pitch), false);
  std::snprintf(texts[4], 16, "MZ:%.2d", cameditorst.zoom);
  signedtext(texts[5], 16, 'Y', int32_t(scenecamera.y), true);
  std::snprintf(texts[6], 16, "CAM%02d", currentcamkind);
  std::snprintf(texts[7], 16, "TGT%02d", lastcamtarget);
  signedtext(texts[8], 16, 'Z', int32_t(scenecamera.z), true);
  std::snprintf(texts[9], 16, "%s", "AIM");
  std::snprintf(texts[10], 16, "%s", "FLY");
  std::snprintf(texts[11], 16, "%s", "ORBIT");
  for (int32_t i = 0; i < 12; i++) {
    uint32_t colour = 0xFF000000u;
    if (i == cameditorst.field) colour = cameditorst.held != 0 ? 0xFFBF0000u : 0xFFFFFFFFu;
    GRsetcolour(colour);
    // Uses the same grid as cameditorfield, 4 pixels in from the corner: field 7 is row 2, column
    // 1, drawn at (60, 28).
    GRprint(0, 4 + (i % 3) * 56, 4 + (i / 3) * 12, texts[i]);
  }
}

void cameditorcross() {
  // Two 9-pixel bars that cross at (88, 27).
  if (cameditorst.capture == 0) return;
  GRfillrect(84, 27, 9, 1, 0xFF00FF00u);
  GRfillrect(88, 23, 1, 9, 0xFF00FF00u);
}
