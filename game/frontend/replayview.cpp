// The instant replay viewer.
#include "frontend/replayview.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/actors.h"
#include "engine/ctrl.h"
#include "engine/gameclock.h"
#include "engine/gamedata.h"
#include "engine/replay.h"
#include "engine/setupcmd.h"
#include "frontend/controls.h"
#include "frontend/gamectrl.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "frontend/guielem.h"
#include "frontend/ingame.h"
#include "frontend/pausemenu.h"
#include "frontend/texts.h"
#include "data/gamefile.h"
#include "mem.h"
#include "present/camctrl.h"
#include "present/camera.h"
#include "present/director.h"
#include "present/figure.h"
#include "present/nets.h"
#include "present/ovldraw.h"
#include "present/ovlpanels.h"
#include "present/palregion.h"
#include "present/params.h"
#include "present/scene.h"
#include "present/targetmark.h"
#include "present/vehicles.h"
#include "shape.h"
#include "timer.h"

// Runs the instant replay page: a control bar at the bottom, a label panel naming the camera, and
// picking of targets in the picture. All state sits in this one struct. replayscreen fills it and
// opens the bar; replayviewertick then refreshes the clock, the slider marker and the pick. Button
// events either act at once or start a drag mode, whose move and end functions are fed by pointer
// deltas or by the replaydrift hook. Closing takes two steps: replayclose leaves the page, and
// replaybarclosed frees everything once the bar's panel reports closed.
replayviewerstate replayviewer{};

namespace {

// The controls of the page.
enum : int32_t {
  // The buttons take the indices from rc_buttons upward, so button b is control rc_buttons + b. A
  // new fixed control must go before rc_buttons, or it would share an index with a button.
  rc_background = 0, rc_speed = 1, rc_slider = 2, rc_clock = 3, rc_target = 4, rc_exit = 5, rc_buttons = 6,
};

// The buttons' shape names: three states, and the fourth of the zoom, orbit
// and height buttons.
constexpr const char *buttonstems[replaybuttoncount] = {"RW1", "REW", "PBK", "PFW", "SLO", "PLA", "FFW",
                                                      "FF1", "CAM", "TAR", "ZUM", "ORB", "ALT", "XXX"};
// The buttons' row under the five insets.
constexpr int32_t buttonx = 8, buttonpitch = 45, buttony = 40;

// The bar slides up from below the screen; the label panel in from the left.
constexpr GRtransition slide(float dx, float dy) {
  return GRtransition{{dx, dy, 0.0f, 0.0f, 0.0f, 0.0f}, 0, {0.0f, 0.0f, 0.0f}, 0, 1.0f, 30, 320.0f, 240.0f};
}
constexpr GRtransition bartransition = slide(0.0f, float(replaybarheight));
constexpr GRtransition labeltransition = slide(-240.0f, 0.0f);

int32_t now() { return timerticks.load(); }

// Null while no page is built. The setters below rely on this, since replayscreen sets the speed
// text before the controls exist and replaybarclosed clears the pointer.
FEcontrol *control(int32_t n) {
  return replayviewer.controls != nullptr ? &replayviewer.controls[n] : nullptr;
}

void redraw(int32_t n) {
  if (FEcontrol *c = control(n)) gmredraw(c);
}

const void *shapenamed(const char *name) {
  return replayviewer.shapes != nullptr ? trylocateshape(replayviewer.shapes, name) : nullptr;
}

// 1 when camera 0 has fixed limits. The orbit and height buttons are then unavailable, and zoom
// uses another freecammove operation with smaller drift steps.
int32_t cameramode2() { return cameractxs[0].limitmode == lm_fixed ? 1 : 0; }

// ---- labels -----------------------------------------------------------------------------

void setspeed(int32_t percent) {
  snprintf(replayviewer.speedtext, sizeof replayviewer.speedtext, "%d%%", percent);
  redraw(rc_speed);
}

// The target label shows a target's name.
void showname(int32_t target) {
  replayviewer.targettext = replaytargetname(target);
  if (FEcontrol *c = control(rc_target)) c->elements[0].txt.text = replayviewer.targettext;
  redraw(rc_target);
}

void settarget(int32_t target) {
  replayviewer.target = target;
  showname(target);
}

// Setting replayviewer.target changes only the viewer's own choice and label. The camera follows
// the new target after this call, which is why targetmove can run through names without moving the
// view.
void aimcamera() {
  camsettarget(0, replayviewer.target);
  camsetparam(5, replayviewer.target);
}

// Puts the list position on a target so that the next target drag goes on from there. A target
// that is not in the list, such as the ice point 3, leaves the cursor where it was.
void cursorto(int32_t target) {
  for (int32_t i = 0; i < replaytargetcount; i++)
    if (replayviewer.targets[size_t(i)] == target) replayviewer.cursor = i;
}

// Changes the camera, then brings the page in line with it: the label panel shows the new name,
// and the zoom, orbit and height buttons are checked again because their availability depends on
// the kind.
void setkind(int32_t kind) {
  replayviewer.camerakind = kind;
  selectcamera(0, kind);
  camsetparam(5, replayviewer.target);
  camjumpnext();
  replayshowlabel();
  replayupdatebuttons();
}

// ---- drag modes ---------------------------------------------------------------------------

void nomove(int32_t, int32_t) {}
void noend() {}

// Dragging up raises the speed, which is held in tenths of a percent and kept within 3..998. From
// 500, a dy of 20 gives 480, shown as 48%.
void slowmove(int32_t, int32_t dy) {
  int32_t s = replayviewer.slowspeed - dy;
  s = s < 3 ? 3 : s > 998 ? 998 : s;
  replayviewer.slowspeed = s;
  replaysetslowspeed(s);
  setspeed(s / 10);
}

// Motion on both axes adds up in travel, and each 10 units make one step, with the remainder kept
// for the next call. A travel of 25 steps twice and leaves 5; -12 steps once backwards and leaves
// -2.
void kindmove(int32_t dx, int32_t dy) {
  replayviewer.travel += dx + dy;
  while (replayviewer.travel >= 10 || replayviewer.travel <= -10) {
    const int32_t direction = replayviewer.travel > 0 ? 1 : -1;
    replayviewer.travel -= 10 * direction;
    replayviewer.dragged = 1;
    setkind(replaynextkind(replayviewer.camerakind, direction));
  }
}

// A press without a full step of travel counts as a plain click and moves on to the next camera.
// After a drag nothing more is done, since kindmove has already set the kind.
void kindend() {
  if (replayviewer.dragged == 0) setkind(replaynextkind(replayviewer.camerakind, 1));
}

// Steps through the target list by the same 10-unit rule as kindmove, passing over entries that
// cannot be selected. Only the label follows during the drag; targetend aims the camera at the
// final choice.
void targetmove(int32_t dx, int32_t dy) {
  replayviewer.travel += dx + dy;
  while (replayviewer.travel >= 10 || replayviewer.travel <= -10) {
    const int32_t direction = replayviewer.travel > 0 ? 1 : -1;
    replayviewer.travel -= 10 * direction;
    // At most one lap: a list without a figure on the ice still has 0..2.
    for (int32_t k = 0; k < replaytargetcount; k++) {
      // Adding replaytargetcount before the remainder keeps the index from going negative when
      // stepping back from 0.
      replayviewer.cursor = (replayviewer.cursor + direction + replaytargetcount) % replaytargetcount;
      if (replaytargetselectable(replayviewer.targets[size_t(replayviewer.cursor)]) != 0) break;
    }
    settarget(replayviewer.targets[size_t(replayviewer.cursor)]);
  }
}

void targetend() { aimcamera(); }

// The first camera kind ignores zooming, as replaybuttonavailable also reports. The sign is turned
// because dy grows downwards on the screen.
void zoommove(int32_t, int32_t dy) {
  if (replayviewer.camerakind == replayfirstkind) return;
  freecammove(cameramode2() != 0 ? 5 : 7, -dy, 0);
}

void orbitmove(int32_t dx, int32_t dy) {
  if (cameramode2() != 0 || replayviewer.camerakind == replayfirstkind) return;
  freecammove(1, -dx, -dy);
}

void heightmove(int32_t, int32_t dy) {
  if (cameramode2() != 0 || replayviewer.camerakind == replayfirstkind) return;
  freecammove(3, 0, -dy);
}

void retarget() { aimcamera(); }

// The free camera can take up another target as it moves, so the viewer's target and its label are
// brought up to date whenever the two differ.
void freemove(int32_t dx, int32_t dy) {
  freecammove(6, -dx, -dy);
  if (cameractxs[0].target != replayviewer.target) settarget(cameractxs[0].target);
}

// Aims at whatever target freemove ended on, then moves the list cursor there so that the target
// button continues from it.
void freeend() {
  aimcamera();
  cursorto(replayviewer.target);
}

// Starts the mode of a drag button; the key mode of its drift.
int32_t startmode(int32_t button) {
  // Installs the move and end functions of a mode together with the step and limit of its key
  // drift. The result picks how replaydrift treats held keys: 1 for stepping through a list at an
  // even rate, 2 for a speed that builds up and dies away, 0 for a button without a mode.
  replayviewerstate &v = replayviewer;
  v.drifth = v.driftv = 0;
  v.travel = 0;
  v.dragged = 0;
  v.mode = button;
  switch (button) {
    case rb_slow:
      v.slowspeed = replaygetslowspeed();
      setspeed(v.slowspeed / 10);
      replayplayslow();
      v.move = slowmove, v.end = noend, v.step = 5, v.limit = 5;
      return 2;
    case rb_camera:
      v.move = kindmove, v.end = kindend, v.step = 0, v.limit = 0;
      return 1;
    case rb_target:
      v.move = targetmove, v.end = targetend, v.step = 0, v.limit = 0;
      return 1;
    case rb_zoom:
      camsetparam(3, 4);
      v.move = zoommove, v.end = retarget;
      if (cameramode2() != 0)
        v.step = 1, v.limit = 4;
      else
        v.step = 5, v.limit = 30;
      return 2;
    case rb_orbit:
      camsetparam(3, 4);
      v.move = orbitmove, v.end = retarget, v.step = 8, v.limit = 40;
      return 2;
    case rb_height:
      camsetparam(3, 4);
      v.move = heightmove, v.end = retarget, v.step = 4, v.limit = 20;
      return 2;
    case rb_free:
      marktargetatcamera();
      v.move = freemove, v.end = freeend, v.step = 2, v.limit = 8;
      return 2;
    default:
      v.mode = -1;
      v.move = nomove, v.end = noend;
      return 0;
  }
}

// Ends pointer and key drags alike, and does nothing when no mode is running, so it can be called
// at any time, as replaybarclosed does. The end function is copied first and called last, when the
// mode is already cleared and the drift hook removed.
void endmode() {
  replayviewerstate &v = replayviewer;
  if (v.mode < 0) return;
  gmreleasepointer();
  replayendfn end = v.end;
  v.mode = -1;
  v.move = nomove;
  v.end = noend;
  v.heldh = v.heldv = 0;
  gmremovehooks(0, replaydrift);
  v.keymode = 0;
  if (end != nullptr) end();
}

// These buttons work by being held and dragged; the others act once when activated.
bool dragbutton(int32_t button) { return button == rb_slow || (button >= rb_camera && button <= rb_free); }

// ---- the bar's background ---------------------------------------------------------------------

void drawbackground(const int32_t *origin, GUIelement *) {
  const int32_t x = origin[0], y = origin[1];
  // Framed: the light edge above, the dark one below, the grey fill.
  GRdrawbox(x, y, replaybarwidth, replaybarheight, 0xFFD8D8D8u, 0xFFD8D8D8u, 0xFF898989u, 0xFF898989u, 0xFF808080u,
            1);
  // The gradient is drawn over the plain grey box only off the software path and when the picture
  // was found, so the box must be drawn first.
  if (GRsoftware() == 0 && replayviewer.grad != nullptr)
    GRdrawshapesized(x, y, replaybarwidth, replaybarheight, replayviewer.grad, 1.0f);
  static constexpr int32_t insets[5][4] = {
      {8, 6, 58, 27}, {72, 6, 164, 27}, {251, 6, 104, 27}, {370, 6, 164, 27}, {540, 6, 92, 27}};
  for (const auto &r : insets) overlayinset(x + r[0], y + r[1], r[2], r[3]);
}

const GUIops backgroundops = {drawbackground, nullptr, nullptr, nullptr};

// ---- the label panel -------------------------------------------------------------------------

void drawlabel(int32_t, int32_t) {
  GRfillrect(0, 0, 38, 48, 0xFF808080u);
  GRfillrect(38, 0, 186, 24, 0xFF000000u);
  overlayinset(38, 24, 186, 24);
  if (overlayart.replay != nullptr) GRdrawshape(0, 0, overlayart.replay);
  GRsetfont(gmkit.font);
  GRsetcolour(0xFFFFFFFFu);
  GRprint(0, 80, 2, gettext(0, 369));
  GRsetcolour(0xFF000000u);
  const int32_t kind = replayviewer.camerakind;
  // The camera names are consecutive texts: replayfirstkind shows text 707, the kind after it 708.
  GRprint(0, 80, 26, gettext(0, 707 + (kind - replayfirstkind)));
}

void labelclosed(int32_t state) {
  // Forgetting the closed panel lets the next replayshowlabel open a new one instead of writing to
  // a dead number.
  if (state == 1) replayviewer.labelpanel = -1;
}

// The panel draws the whole page, and its callback replaybarclosed is told about both the end of
// opening (state 0) and of closing (state 1). Binding the panel to page 0 must be repeated each
// time the bar returns, as a reopened bar is a new panel.
void openbar() {
  replayviewer.barpanel = GRopenpanel(replaybarx, replaybary, replaybarwidth, replaybarheight, gmdrawpage,
                                      &bartransition, &bartransition, replaybarclosed, 0);
  gmbindpanel(0, replayviewer.barpanel);
}

void releaselabel() {
  if (replayviewer.labelpanel >= 0) GRreleasepanel(replayviewer.labelpanel);
  replayviewer.labelpanel = -1;
}

// ---- building the page ------------------------------------------------------------------------

void makelabel(FEcontrol *c, int32_t x, int32_t y, int32_t width, const char *text) {
  initgamecontrol(c, x, y, 1, nullptr);
  c->flags &= ~feenabled;
  initgametext(&c->elements[0], guialllayers, 1 | 4 | 16, width / 2, 12, text, gmkit.font, 0xFFFFFFFFu, 0);
}

void makeslider(FEcontrol *c) {
  // The marker halves are each 2 wide and are placed by placemarker; their x here is only the
  // starting value.
  initgamecontrol(c, 74, 8, 3, replaysliderevent);
  // The hit area, then the marker's dark and light halves.
  initgamerect(&c->elements[0], 0, 1, 0, 0, 0, 160, 23, 0x00000000u, 0);
  initgamerect(&c->elements[1], guialllayers, 0, 0, 3, 2, 2, 19, 0xFF900000u, 0);
  initgamerect(&c->elements[2], guialllayers, 0, 0, 5, 2, 2, 19, 0xFFC00000u, 0);
}

void placemarker() {
  FEcontrol *c = control(rc_slider);
  if (c == nullptr) return;
  // The dark half sits directly left of the light one. A marker of 50 puts them at 51 and 53, each
  // 2 wide, so they meet without a gap.
  c->elements[1].x = int16_t(3 + replayviewer.marker - 2);
  c->elements[2].x = int16_t(3 + replayviewer.marker);
  gmredraw(c);
}

void makebutton(FEcontrol *c, int32_t button) {
  // Zoom, orbit and height have a fourth picture for being unavailable. replayupdatebuttons writes
  // elements 0 to 3 of these buttons, so the count here must stay in step with its range.
  const int32_t count = button >= rb_zoom && button <= rb_height ? 4 : 3;
  initgamecontrol(c, buttonx + buttonpitch * button, buttony, count, replaybuttonevent);
  c->tag = fetagbtn;
  // The button number is stored in the control itself; replaybuttonevent reads it back to tell
  // which button an event belongs to.
  setcontrolbyte(c, button);
  // The fourth picture starts on no layer at all and stays hidden until replayupdatebuttons finds
  // the button unavailable.
  static constexpr uint32_t layers[4] = {fenormal, fefocused, fepressed, 0};
  for (int32_t i = 0; i < count; i++) {
    char name[8];
    // The stem and a digit from 1 up form the name: the zoom button's pictures are ZUM1 to ZUM4.
    // Three letters, a digit and the terminator fit in the eight bytes.
    snprintf(name, sizeof name, "%s%d", buttonstems[button], i + 1);
    initgameshape(&c->elements[i], int32_t(layers[i]), 1, 0, 0, 0, shapenamed(name));
  }
}

void buildcontrols(FEcontrol *c) {
  initgamecontrol(&c[rc_background], 0, 0, 1, nullptr);
  c[rc_background].flags &= ~feenabled;
  initelement(&c[rc_background].elements[0], guialllayers, 0, 0, 0, 0);
  c[rc_background].elements[0].ops = &backgroundops;
  makelabel(&c[rc_speed], 10, 8, 54, replayviewer.speedtext);
  makeslider(&c[rc_slider]);
  makelabel(&c[rc_clock], 253, 8, 100, replayviewer.clocktext);
  makelabel(&c[rc_target], 372, 8, 160, replayviewer.targettext);
  makegamebutton(&c[rc_exit], gettext(0, replayexittext), 542, 8, 88, 23, replayexitevent);
  for (int32_t b = 0; b < replaybuttoncount; b++) makebutton(&c[rc_buttons + b], b);
  // A ring from left to right; up to the exit button, down from it to the last.
  for (int32_t b = 0; b < replaybuttoncount; b++) {
    FEcontrol &k = c[rc_buttons + b];
    // Link 0 leads up, 1 right, 2 down and 3 left. The remainder closes the ring, so right from
    // the last button reaches the first, and left from the first reaches the last.
    k.links[1] = &c[rc_buttons + (b + 1) % replaybuttoncount];
    k.links[3] = &c[rc_buttons + (b + replaybuttoncount - 1) % replaybuttoncount];
    k.links[0] = &c[rc_exit];
  }
  c[rc_exit].links[2] = &c[int32_t(rc_buttons) + int32_t(rb_free)];
}

// The leave callback of the page.
void leavepage(gmhookargs *) {
  gmreleasepage(0);
  gmpointeroff();
}

// ---- picking ---------------------------------------------------------------------------------

// The figure whose projected box holds the point, nearest first; -1 none.
int32_t pickfigure(int32_t x, int32_t y) {
  int32_t best = -1;
  float bestdepth = 1.0e9f;
  const std::span<figure> all = figures();
  // The bound of 42 keeps index + 24 within 24..65, the range that replaytargetselectable treats
  // as figures.
  for (size_t n = 0; n < all.size() && n < 42; n++) {
    const figure &f = all[n];
    if ((f.flags & ff_visible) == 0 || figuremode(int32_t(n)) != 2) continue;
    const float depth = f.viewposition.z;
    // Figures behind the camera and those no nearer than the best so far are dropped before their
    // joints are looked at. Written with a negation, the tests also reject a depth that is not a
    // number.
    if (!(depth > 0.0f) || !(depth < bestdepth)) continue;
    // The box starts inside out, so the first joint sets all four sides, and a figure without
    // joints could never contain the point.
    float minx = 1.0e9f, miny = 1.0e9f, maxx = -1.0e9f, maxy = -1.0e9f;
    for (const auto &j : f.screenjoints) {
      minx = std::fmin(minx, j[0]), maxx = std::fmax(maxx, j[0]);
      miny = std::fmin(miny, j[1]), maxy = std::fmax(maxy, j[1]);
    }
    if (float(x) < minx || float(x) > maxx || float(y) < miny || float(y) > maxy) continue;
    best = int32_t(n);
    bestdepth = depth;
  }
  return best;
}

// The point of the ice under the pointer inside the boards; false when the
// pointer's ray misses the ice or the point lies outside.
bool pickice(int32_t x, int32_t y, vector3 &out) {
  const cameractx &c = cameractxs[0];
  vector3 f{c.lookat.x - c.eye.x, c.lookat.y - c.eye.y, c.lookat.z - c.eye.z};
  const float fl = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
  if (!(fl > 0.0f)) return false;
  f = vector3{f.x / fl, f.y / fl, f.z / fl};
  // Right = forward x up, up' = right x forward.
  vector3 r{-f.z, 0.0f, f.x};
  const float rl = std::sqrt(r.x * r.x + r.z * r.z);
  // Looking straight up or down leaves no horizontal direction to build the right vector from, so
  // nothing is picked.
  if (!(rl > 0.0f)) return false;
  r = vector3{r.x / rl, 0.0f, r.z / rl};
  const vector3 u{r.y * f.z - r.z * f.y, r.z * f.x - r.x * f.z, r.x * f.y - r.y * f.x};
  // The field of view is in full turns: fov x pi is half of it in radians. A value of 0.125, or 45
  // degrees, gives a half angle of 22.5 degrees and a tangent of about 0.414.
  const float half = std::tan(getcameraview(0).fov * 3.14159265f);
  const float sx = (float(x) - 320.0f) / 320.0f * half;
  // Divided by 320 like the x offset, not by 240, so that one pixel covers the same angle on both
  // axes.
  const float sy = (240.0f - float(y)) / 320.0f * half;
  const vector3 d{f.x + r.x * sx + u.x * sy, f.y + r.y * sx + u.y * sy, f.z + r.z * sx + u.z * sy};
  if (!(d.y < 0.0f)) return false;
  // Solves for height 0 along the ray. With the eye at height 10 and d.y = -0.5, t is 20. The test
  // above guarantees a ray that goes down, so there is no division by zero.
  const float t = -c.eye.y / d.y;
  vector3 p{c.eye.x + d.x * t, 0.0f, c.eye.z + d.z * t};
  vector3 clamped = p;
  clampinrink(clamped);
  // clampinrink moves only a point that lies outside, so any change in x or z means that the
  // pointer is beyond the boards.
  if (clamped.x != p.x || clamped.z != p.z) return false;
  out = p;
  return true;
}

}  // namespace

// ---- picking ------------------------------------------------------------------------------

void replaypickat(int32_t x, int32_t y, int32_t buttons) {
  replayviewerstate &v = replayviewer;
  // During a drag the pointer steers the mode, and from replaybary down it is over the bar;
  // neither may pick a target.
  if (v.mode >= 0 || y > replaybary - 1) return;
  // The remembered position changes only when a pick goes through, so slow movement still adds up
  // until it passes the threshold on one axis.
  if (std::abs(x - v.pickx) < replaypickmotion && std::abs(y - v.picky) < replaypickmotion) return;
  v.pickx = x, v.picky = y;
  int32_t found = -1;
  const int32_t n = pickfigure(x, y);
  if (n >= 0) {
    // Targets number the figures from 24 upwards: figure 5 is target 29.
    found = n + 24;
  } else if (v.pickice != 0) {
    vector3 p{};
    if (pickice(x, y, p)) {
      found = 3;
      // Target 3 stands for a point on the ice, and the point itself is handed over in
      // scriptpoint.
      scriptpoint = p;
    }
  }
  v.candidate = found;
  if (found >= 0) {
    showname(found);
    // Hovering only shows the name; the camera is aimed once the button is down. The label then
    // already shows the right name.
    if ((buttons & 1) != 0) {
      v.target = found;
      aimcamera();
      cursorto(found);
    }
  }
  v.cursorset = found >= 0 ? 1 : 0;
  overlaysetcursor(v.cursorset);
}

// ---- targets ---------------------------------------------------------------------------------

const char *replaytargetname(int32_t target) {
  switch (target) {
    case 0: return gettext(0, 449);
    case 1: return gettext(0, 589);
    case 2: return gettext(0, 590);
    case 3: return gettext(0, 591);
    case 64: return gettext(0, 593);
    case 65: return gettext(0, 720);
    default: break;
  }
  // Targets 64 and 65 were answered above with fixed texts, so only 24 to 63 take the name of
  // their figure.
  if (target >= 24 && target < 64) {
    if (const figure *f = figureat(target - 24)) return f->name.data();
  }
  return "";
}

void replayfilltargets() {
  for (int32_t i = 0; i < 3; i++) replayviewer.targets[size_t(i)] = i;
  // The list holds 0, 1 and 2, then figures from 24 on: entry 3 is target 24, entry 4 is 25.
  // Target 3, the ice point, is left out and can be reached only by picking.
  for (int32_t i = 3; i < replaytargetcount; i++) replayviewer.targets[size_t(i)] = 24 + i - 3;
  replayviewer.cursor = 0;
  cursorto(replayviewer.target);
}

int32_t replaytargetselectable(int32_t target) {
  // A figure counts only while its mode is 2, the same test pickfigure makes. Other targets can be
  // chosen at any time, and negative numbers never.
  if (target >= 24 && target <= 65) return figuremode(target - 24) == 2 ? 1 : 0;
  return target >= 0 ? 1 : 0;
}

// ---- slider, clock and buttons ----------------------------------------------------------------

int32_t replayslidertime(int32_t x) {
  int32_t p = x - replaysliderstart;
  p = p < 0 ? 0 : p > replaysliderlength ? replaysliderlength : p;
  const int64_t length = replayviewer.windowlength;
  // Maps the clamped offset onto the recorded window, rounded to the nearest unit by adding half
  // the divisor. A window of 1000 starting at 2000 gives 2000 at the left end and 3000 at the
  // right. The product is formed in 64 bits so that a long window cannot overflow it.
  return replayviewer.windowstart +
         int32_t((length * p + replaysliderlength / 2) / replaysliderlength);
}

int32_t replaymarkerat(int32_t clock) {
  const int32_t length = replayviewer.windowlength;
  // An empty window has no scale; the marker rests at the left end and the division by zero is
  // avoided.
  if (length <= 0) return 0;
  int64_t m = int64_t(clock - replayviewer.windowstart) * replaysliderlength / length;
  return int32_t(m < 0 ? 0 : m > replaysliderlength ? replaysliderlength : m);
}

int32_t replaybuttonavailable(int32_t button) {
  const int32_t kind14 = replayviewer.camerakind == replayfirstkind ? 1 : 0;
  if (button == rb_zoom) return kind14 != 0 ? 0 : 1;
  // These are the same conditions under which orbitmove and heightmove ignore a drag, so the
  // picture shown agrees with what the button does.
  if (button == rb_orbit || button == rb_height) return kind14 != 0 || cameramode2() != 0 ? 0 : 1;
  return 1;
}

void replayupdatebuttons() {
  for (int32_t b = rb_zoom; b <= rb_height; b++) {
    FEcontrol *c = control(rc_buttons + b);
    if (c == nullptr) continue;
    const bool on = replaybuttonavailable(b) != 0;
    // Unavailable: the fourth picture in every state.
    const uint32_t all = fenormal | fefocused | fepressed;
    setlayers(&c->elements[0], on ? uint32_t(fenormal) : 0u);
    setlayers(&c->elements[1], on ? uint32_t(fefocused) : 0u);
    setlayers(&c->elements[2], on ? uint32_t(fepressed) : 0u);
    setlayers(&c->elements[3], on ? 0u : all);
    gmredraw(c);
  }
}

int32_t replaynextkind(int32_t kind, int32_t direction) {
  int32_t k = kind + (direction < 0 ? -1 : 1);
  if (k > replaylastkind) k = replayfirstkind;
  if (k < replayfirstkind) k = replaylastkind;
  return k;
}

void replayshowlabel() {
  // The time is renewed even when the panel is already up, so stepping quickly through the cameras
  // keeps one label open until replaylabelticks after the last change.
  replayviewer.labeltime = now();
  if (replayviewer.labelpanel >= 0) {
    GRsetpanelvalue(replayviewer.labelpanel, 0);
    return;
  }
  replayviewer.labelpanel =
      GRopenpanel(10, 10, 224, 48, drawlabel, &labeltransition, &labeltransition, labelclosed, 0);
}

// ---- events ------------------------------------------------------------------------------------

int32_t replaybuttonevent(FEcontrol *c, int32_t event) {
  replayviewerstate &v = replayviewer;
  const int32_t button = controlbyte(c);
  if (event == fecancelled) {
    replayclose();
    return 1;
  }
  if (!dragbutton(button)) {
    if (event != feactivate) return 0;
    switch (button) {
      case rb_start: replaytostart(); break;
      // Steps back by a fixed amount from the current clock, not from the start of the window.
      case rb_back: replayseek(getgameclock() - replaybackunits); break;
      case rb_stepback: replaystepback(); break;
      case rb_pause: replaypausestep(); break;
      case rb_normal: replayplaynormal(), setspeed(100); break;
      case rb_double: replayfastforward(), setspeed(200); break;
      case rb_end: replaytoend(); break;
      default: break;
    }
    return 0;
  }
  switch (event) {
    // The four directions are only noted here, as -1 or 1 per axis, and cleared on release;
    // replaydrift turns them into movement on its next run.
    case 4: v.heldv = -1; return 1;
    case 5: v.heldh = 1; return 1;
    case 6: v.heldv = 1; return 1;
    case 7: v.heldh = -1; return 1;
    case 8: case 10: v.heldv = 0; return 1;
    case 9: case 11: v.heldh = 0; return 1;
    case feleftpressed:
    case gmpointerpressed: {
      const int32_t keymode = startmode(button);
      if (event == gmpointerpressed) {
        // A pointer press captures the pointer and is driven by event 58. A press from the keys
        // has no deltas to read, so it adds the replaydrift hook with the mode's number as the
        // key.
        gmcapturepointer();
      } else {
        v.keymode = keymode;
        v.drifttime = now();
        gmaddhook(replaydrift, keymode, 0, 0, 0);
      }
      return 0;
    }
    case 58: {
      int32_t dx = 0, dy = 0;
      gmpointerdelta(&dx, &dy);
      // The null test matters because replayscreen sets move to null, while endmode leaves nomove
      // in its place.
      if (v.mode >= 0 && v.move != nullptr) v.move(dx, dy);
      return 1;
    }
    case feactivate:
    case 57:
      endmode();
      return 0;
    default: return 0;
  }
}

int32_t replaysliderevent(FEcontrol *, int32_t event) {
  if (event == fecancelled) {
    replayclose();
    return 1;
  }
  if (event != gmpointerpressed) return 0;
  int32_t x = 0, y = 0;
  gmlastpointer(&x, &y);
  replayseek(replayslidertime(x));
  return 1;
}

int32_t replayexitevent(FEcontrol *, int32_t event) {
  if (event == fecancelled || event == feactivate) {
    replayclose();
    return 1;
  }
  return 0;
}

// ---- hooks ---------------------------------------------------------------------------------------

void replaydrift(gmhookargs *record) {
  replayviewerstate &v = replayviewer;
  const int32_t t = now() - v.drifttime;
  // The time is renewed before the early return, so the next interval does not include time in
  // which no mode was running.
  v.drifttime = now();
  if (v.mode < 0 || v.move == nullptr) return;
  if (record->key == 1) {
    // Key mode 1 moves at an even rate tied to the clock: 22 ticks with a key held give 10 units,
    // which is one step in kindmove or targetmove.
    if (v.heldh != 0 || v.heldv != 0) v.move(v.heldh * 10 * t / 22, v.heldv * 10 * t / 22);
    return;
  }
  // Key mode 2 ramps a speed up while a key is held and back to 0 after release, never crossing
  // it. With zoom's step 5 and limit 30 the values run 5, 10 up to 30, then fall by 5 a call.
  auto drift = [&](int32_t &d, int32_t held) {
    if (held != 0) {
      d += v.step * held;
    } else if (d > 0) {
      d = d > v.step ? d - v.step : 0;
    } else if (d < 0) {
      d = d < -v.step ? d + v.step : 0;
    }
    d = d < -v.limit ? -v.limit : d > v.limit ? v.limit : d;
  };
  drift(v.drifth, v.heldh);
  drift(v.driftv, v.heldv);
  v.move(v.drifth, v.driftv);
}

void replayviewertick(gmhookargs *) {
  replayviewerstate &v = replayviewer;
  const int32_t time = now();
  if (v.labelpanel >= 0 && time - v.labeltime > replaylabelticks) releaselabel();

  const int32_t m = clockminutes(), s = clockseconds(), h = clockhundredths();
  // The text and its redraw are needed only when a shown digit changes. The opener sets these
  // fields to -1, which forces the first text.
  if (m != v.shownminutes || s != v.shownseconds || h != v.shownhundredths) {
    v.shownminutes = m, v.shownseconds = s, v.shownhundredths = h;
    if (gamekind() == gk_shootout || mstate.period == shootoutperiod)
      snprintf(v.clocktext, sizeof v.clocktext, "0:00.00");
    else
      snprintf(v.clocktext, sizeof v.clocktext, "%d:%02d.%02d", m, s, h);
    redraw(rc_clock);
  }
  const int32_t clock = getgameclock();
  if (clock != v.shownclock) {
    v.shownclock = clock;
    v.marker = replaymarkerat(clock);
    placemarker();
  }
  int32_t x = 0, y = 0;
  // The pick comes last in the tick, so it works with the state already updated in this frame.
  if (gmpointerposition(&x, &y) != 0) replaypickat(x, y, gmpointer.buttons);
}

// ---- opening and closing ----------------------------------------------------------------------

void replayscreen(gmhookargs *) {
  replayviewerstate &v = replayviewer;
  // Added as a hook the opener runs once: a hook left in place would open
  // the viewer again on the frame after it closed.
  gmremovehooks(0, replayscreen);
  if (v.open != 0) return;
  v.open = 1;
  if (replayfileloaded() != 0) {
    pauseenter(0);
    gmpointeron();
  }
  palettefade(0xFF, 0x10000, 1);
  zambonistop();
  netsadd();
  replayenter();
  if (replayplayback == 0) {
    // Nothing recorded to play: back to the pause menu the viewer came from.
    v.open = 0;
    gmaddhook(pausemenu, 2, 0, 0, 0);
    return;
  }
  // Taken right after replayenter, these two span the slider: the position on entry is its left
  // end, and the time left gives its length. Both conversions between slider and clock depend on
  // them.
  v.windowstart = replayposition();
  v.windowlength = replaytimeleft();

  v.mode = -1;
  v.move = nullptr, v.end = nullptr;
  v.heldh = v.heldv = v.keymode = 0;
  // -1 means no panel; 0 could be a real panel number, so it cannot serve as the empty value.
  v.labelpanel = v.barpanel = -1;
  v.barhidden = 0;
  v.endmatch = 0;
  v.candidate = -1;
  // Far enough off the screen that the first pointer position passes the motion threshold and is
  // picked at once.
  v.pickx = v.picky = -1000;
  v.pickice = 1;
  v.shownminutes = v.shownseconds = v.shownhundredths = -1;
  v.shownclock = INT32_MIN;
  v.marker = 0;
  setspeed(100);
  v.clocktext[0] = 0;

  v.target = 0;
  v.targettext = replaytargetname(0);
  v.camerakind = replaystartkind;
  selectcamera(0, replaystartkind);
  camsetparam(5, v.target);
  camjumpnext();
  camsetzoomlevel(50);

  // The file lies in the match's archive.
  opengamebigrow(in_ugi);
  v.shapes = loadgameshape(replayshaperow, defaultmemtype);
  opengamebigrow(in_nobig);
  v.grad = shapenamed("GRAD");
  if (v.shapes != nullptr) {
    // Without a renderer description the pictures' colours go to the palette; otherwise the
    // pictures are uploaded for the overlay.
    if (renderabout == nullptr)
      paletteaddshapes(0, v.shapes, 0);
    else
      overlayuploadshapes(1, v.shapes);
  }

  FEcontrol *c = gmalloccontrols(replaycontrolcount, 0, 0);
  v.controls = c;
  if (c != nullptr) buildcontrols(c);
  gmhookargs own{0, 0, 0, 0};
  gmsetleave(leavepage, &own);
  // If the controls could not be allocated, an empty page is bound. The viewer still opens, and
  // control() turns the later updates into no-ops.
  gmbindpage(c, c != nullptr ? replaycontrolcount : 0, 0, overlayart.group);
  if (c != nullptr) gmsetfocus(&c[rc_exit], 0);
  // Events are held off while the bar slides in. replaybarclosed puts the handler back when it is
  // told state 0.
  gmremoveeventhandler(gmhandleevent);
  ctrlflush();
  openbar();
  replayshowlabel();
  gmaddhook(replayviewertick, 0, 0, 0, 0);
  // Run once by hand, so that the clock text and marker are right before the hook first comes
  // round.
  replayviewertick(&own);
  gmsetpointercallback(replaypointervisible);
  gmsethidedelay(replayhidems);
  replayfilltargets();
  replayupdatebuttons();
  directorhandover();
}

int32_t replayscreenactive() { return replayviewer.open; }

// Only starts the closing. The controls, shapes and recording stay valid until replaybarclosed
// gets state 1, so nothing the page still draws from may be freed here.
void replayclose() {
  releaselabel();
  // The free target's marker belongs to the viewer: the live match shows none.
  hidetargetmarker();
  replayviewer.barhidden = 0;
  gmleave(0);
  if (gdget32(gd_magic) == gd_highlightmagic) {
    // Leaving a highlight ends the match as well. endmatch remembers this, because replayleave
    // puts back the live state and would wipe the word written here.
    mstate.endword = 2;
    replayviewer.endmatch = 1;
  }
}

void replaybarclosed(int32_t state) {
  replayviewerstate &v = replayviewer;
  // State 0 reports that the bar has opened. Input is flushed after the handler returns, so
  // presses made during the slide are not acted on.
  if (state == 0) {
    gmseteventhandler(gmhandleevent);
    ctrlflush();
    return;
  }
  // A late close after the viewer has gone does nothing more.
  if (state != 1 || v.open == 0) return;
  v.labelpanel = -1;
  v.barpanel = -1;
  // The bar also closes when the pointer hides. barhidden tells that case from the real end of the
  // viewer and keeps the controls and shapes alive.
  if (v.barhidden != 0) {
    // Only hidden: the page stays, without a panel until the bar returns.
    gmbindpanel(0, -1);
    return;
  }
  // An unfinished drag is ended before the controls and shapes go, because its end function may
  // still aim the camera or redraw buttons.
  endmode();
  gmsethidedelay(0);
  gmremovehook(0, replayviewertick, 0);
  gmhomeclosed(1);
  v.controls = nullptr;
  gmaddhook(pausemenu, 2, 0, 0, 0);
  if (v.shapes != nullptr) purgememadr(v.shapes);
  v.shapes = nullptr;
  // The gradient was located inside the shape file just purged, so its pointer must go too.
  v.grad = nullptr;
  replayleave();
  // The live state put back must not lose the highlight's end.
  if (v.endmatch != 0) mstate.endword = 2;
  v.endmatch = 0;
  overlayreupload(1, 7);
  // Cleared only after the live state is back; until then replayscreen refuses to open a second
  // viewer.
  v.open = 0;
  directorrestart();
}

void replaypointervisible(int32_t shown) {
  replayviewerstate &v = replayviewer;
  if (v.open == 0) return;
  if (shown != 0) {
    if (v.barhidden != 0 && v.barpanel < 0) {
      v.barhidden = 0;
      openbar();
    }
    v.barhidden = 0;
    return;
  }
  gmremoveeventhandler(gmhandleevent);
  ctrlflush();
  // Set before the panel is released, so that replaybarclosed takes the close for a hidden bar and
  // not for the end of the viewer.
  v.barhidden = 1;
  if (v.barpanel >= 0) GRreleasepanel(v.barpanel);
}

void replayviewerreset() {
  if (replayviewer.shapes != nullptr) purgememadr(replayviewer.shapes);
  replayviewer = replayviewerstate{};
  // The empty state has zeros, but 0 is a possible panel, button or target here, so these fields
  // need -1 to mean none.
  replayviewer.labelpanel = replayviewer.barpanel = -1;
  replayviewer.mode = -1;
  replayviewer.candidate = -1;
}
