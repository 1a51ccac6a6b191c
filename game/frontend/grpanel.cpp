// The panel layer.
#include "frontend/grpanel.h"

#include <algorithm>
#include <cmath>

#include "createw.h"
#include "fillpoly.h"
#include "frontend/dispman.h"
#include "frontend/fonts.h"
#include "frontend/grdraw.h"
#include "graphics.h"
#include "morveldll.h"
#include "pixtab.h"
#include "prim3d.h"
#include "present/params.h"
#include "present/scene.h"
#include "present/texgroups.h"
#include "randnum.h"
#include "shape.h"
#include "texpoly.h"
#include "timer.h"

// A slot's record is live only while its bit in grusedmask is set. Closing a panel clears the bit
// but leaves old values in the record, so code asks isopen first. The slot number also gives the
// order in which the drawing loops visit panels, from 0 up.
std::array<GRpanel, grpanelcount> grpanels{};
uint32_t grusedmask = 0;
grlayerstate grlayer{-1, -1, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0, grtexunknown, {}, -1.0f, -1, {}};

const GRtransition grrest{{0, 0, 0, 0, 0, 0}, 0, {0, 0, 0}, 0, 1.0f, 0, 320.0f, 240.0f};

namespace {

constexpr int32_t stateflat = 206;
constexpr int32_t stateblend = 104;
constexpr float depthscale = 1.0f / 64000.0f;
constexpr int32_t maxstep = 16;

// The grabbed frame of the screen wipe that panel 0 shows at 16 bits.
const void *wipeframe = nullptr;

bool software() { return renderabout == nullptr; }
// The range test comes before the shift, so -1 (no panel) and other out-of-range numbers give
// false instead of an undefined shift.
bool isopen(int32_t p) { return p >= 0 && p < grpanelcount && (grusedmask & (1u << p)) != 0; }
// The 640 and 480 fallbacks keep the scale factors usable before the scene has a size;
// GRpanelpoint also divides by these results.
float screenw() { return float(scenewidth > 0 ? scenewidth : 640); }
float screenh() { return float(sceneheight > 0 ? sceneheight : 480); }

// The depth mode, pushed and popped around the panel pass.
std::array<intptr_t, 4> depthstack{};
int32_t depthtop = 0;
intptr_t depthmode = 1;
void pushdepthmode(intptr_t mode) {
  if (depthtop < int32_t(depthstack.size())) depthstack[size_t(depthtop++)] = depthmode;
  depthmode = mode;
  MORVEL_setstate(state_depthbuffer, mode);
}
// With nothing on the stack this sends the current mode again, so the device state and depthmode
// stay equal.
void popdepthmode() {
  if (depthtop > 0) depthmode = depthstack[size_t(--depthtop)];
  MORVEL_setstate(state_depthbuffer, depthmode);
}

// Only the x and y offsets depend on the resolution; the z offset and the angles stay as given. On
// a 1280-wide screen an x offset of 100 becomes 200.
void scaleoffsets(GRtransition &t) {
  t.motion[grxoffset] *= screenw() / 640.0f;
  t.motion[gryoffset] *= screenh() / 480.0f;
}

// The argument tells the client which end was reached: 0 when the panel has come to rest after
// opening, 1 when it is going away.
void callclose(GRpanel &p, int32_t how) {
  if (p.close != nullptr) p.close(how);
}

uint32_t ticknow() { return uint32_t(timerticks.load()); }

}  // namespace

// Slots are forgotten here without removing their windows, so panels left from earlier use must be
// closed first, as GRexit does. Setting framestep to -1 makes the first GRdrawpanels use a step of
// zero instead of the time since lasttick.
void GRinit() {
  if (renderabout == nullptr) fontinit();
  grlayer = grlayerstate{};
  grlayer.current = -1;
  grlayer.framestep = -1;
  grlayer.depthoffset = 0.0f;
  grlayer.shade = 0.0f;
  grlayer.pendinggroup = 0;
  grlayer.currenttexture = grtexunknown;
  grusedmask = 0;
  grpanels = {};
  GRresetcolours();
  GRglintinit();
}

// Panels go through GRclosepanel directly, so their close routines are not called on exit.
void GRexit() {
  for (int32_t p = 0; p < grpanelcount; p++) GRclosepanel(p);
  fontexit();
}

int32_t GRsoftware() { return software() ? 1 : 0; }

// One-shot switch: the next GRopenpanel that gets as far as choosing a slot clears it.
// GRnextslothigh works the same way but is looked at only when this one is off, whereas
// GRkeepunscaled and GRsnapshot hold until they are turned off.
void GRuseslot0(int32_t on) { grlayer.useslot0 = uint8_t(on != 0); }
void GRkeepunscaled(int32_t on) { grlayer.keepunscaled = uint8_t(on != 0); }
void GRsnapshot(int32_t on) { grlayer.snapshot = uint8_t(on != 0); }
void GRnextslothigh(int32_t on) { grlayer.slothigh = uint8_t(on != 0); }
void GRsetdepthoffset(float offset) { grlayer.depthoffset = offset; }

// Returns the slot, or -1 when no ordinary slot is free, the window can't be made, or a snapshot
// is asked for while the main view is locked. Ordinary panels get slots 1 to 13; 0, 14 and 15 are
// reached only through the switches.
int32_t GRopenpanel(int32_t x, int32_t y, int32_t width, int32_t height, GRdrawroutine draw,
                    const GRtransition *opening, const GRtransition *closing, GRcloseroutine close, int32_t value) {
  const bool locked = mainviewlocked() != 0;
  if (grlayer.snapshot != 0 && locked) return -1;
  int32_t slot = -1;
  if (grlayer.useslot0 != 0) {
    grlayer.useslot0 = 0;
    // Slot 0 is taken over: whatever it showed goes first.
    if (isopen(0)) {
      if (software() && grpanels[0].snapshot == 0 && grpanels[0].surface != nullptr)
        dmanunqueue(grpanels[0].surface->base);
      GRclosepanel(0);
    }
    slot = 0;
  } else if (grlayer.slothigh != 0) {
    grlayer.slothigh = 0;
    // If 14 is taken as well, the isopen test below closes its panel to make room, without calling
    // that panel's close routine.
    slot = isopen(15) ? 14 : 15;
  } else {
    for (int32_t s = 1; s <= 13; s++)
      if (!isopen(s)) {
        slot = s;
        break;
      }
    if (slot < 0) return -1;
  }
  if (isopen(slot)) GRclosepanel(slot);
  const bool soft = software();
  if (soft && grlayer.keepunscaled == 0) {
    // The window keeps its pixel size, so it is the panel's centre that scales, not its corner.
    // With x 100 and width 200 on a 1280-wide scene, the centre 200 becomes 400 and x becomes 300.
    // The 3D path keeps 640 x 480 coordinates here and scales in GRtransformvertex.
    if (scenewidth != 640) x = int32_t(std::trunc(float(x + width / 2) * (screenw() * (1.0f / 640.0f)) - float(width / 2)));
    if (sceneheight != 480)
      y = int32_t(std::trunc(float(y + height / 2) * (screenh() * (1.0f / 480.0f)) - float(height / 2)));
  }
  GRpanel &p = grpanels[size_t(slot)];
  p = GRpanel{};
  p.x = x;
  p.y = y;
  p.width = width;
  p.height = height;
  p.draw = draw;
  p.close = close;
  p.value = value;
  p.snapshot = grlayer.snapshot;
  p.depthfactor = 1.0f;
  p.surface = nullptr;
  // Slot 0 gets no 8-bit window when soft16 is set; drawpanelsoft takes its picture from wipeframe
  // instead. Other code must therefore accept a null surface on the software path too.
  if (soft && !(sceneparams.soft16 != 0 && slot == 0)) {
    p.surface = createwindowadr(std::max(width, 1), std::max(height, 1), 8, 1);
    // The used bit is not set yet, so a failure here leaves the slot free.
    if (p.surface == nullptr) return -1;
  }
  // Marked as open before the draw routine runs, so that panel calls made from inside it pass the
  // isopen test.
  grusedmask |= 1u << slot;
  if (p.surface != nullptr) {
    window saved[2];
    savewindows(saved);
    setcurrentwindow(p.surface);
    fillwindow(255);
    // The previous panel is kept because a draw routine may itself open a panel; the outer one
    // must be current again afterwards.
    const int32_t previous = grlayer.current;
    grlayer.current = slot;
    if (p.draw != nullptr) p.draw(1, value);
    grlayer.current = previous;
    restorewindows(saved);
  }
  // A locked main view skips the opening motion, and the panel starts at rest. The callback runs
  // before the sprite is queued; if it closes the panel, the surface is null by then and nothing
  // is queued.
  if (locked || opening == nullptr || opening->duration < 1) {
    p.current = grrest;
    callclose(p, 0);
    if (soft && p.snapshot == 0 && p.surface != nullptr) dmanqueue(p.x, p.y, p.surface->base, grspriteflags);
  } else {
    p.current = *opening;
    // Scaling has to come before GRstarttransition, which derives the rates per tick from these
    // offsets.
    scaleoffsets(p.current);
    GRstarttransition(slot, 0);
  }
  if (closing != nullptr && closing->duration > 0) {
    p.closingmotion = *closing;
    scaleoffsets(p.closingmotion);
  } else {
    p.closingmotion = grrest;
    p.closingmotion.duration = 0;
  }
  // The centre given in the client's motion tables is replaced by the panel's own centre, so both
  // motions are projected around the panel. On the 3D path these are still 640 x 480 units, scaled
  // later in GRtransformsetup.
  p.current.centrex = p.closingmotion.centrex = float(x + width / 2);
  p.current.centrey = p.closingmotion.centrey = float(y + height / 2);
  return slot;
}

// Turns a motion into steady rates per tick. Opening runs from the given offsets to zero and from
// the given opacity to 1: an x offset of 320 over 16 ticks gives -20 a tick. Closing runs from
// wherever the panel is now to the closing record, so a panel released halfway through its opening
// doesn't jump.
void GRstarttransition(int32_t panel, int32_t closing) {
  if (!isopen(panel)) return;
  GRpanel &p = grpanels[size_t(panel)];
  if (closing == 0) {
    const int32_t d = p.current.duration;
    if (d <= 0) return;
    for (int i = 0; i < 6; i++) p.rates[size_t(i)] = -p.current.motion[i] / float(d);
    p.rates[6] = (1.0f - p.current.opacity) / float(d);
    return;
  }
  if (p.closingmotion.duration <= 0) return;
  const int32_t left = p.current.duration;  // the records are packed: fields are read by value
  // Opening ticks not yet played are taken off the closing time. A closing of 30 ticks with 10
  // opening ticks left plays for 20; with 30 or more left it doesn't play.
  const int32_t ticks = p.closingmotion.duration - std::max(left, 0);
  p.current.duration = ticks;
  p.current.shading = p.closingmotion.shading;
  for (int i = 0; i < 3; i++) p.current.light[i] = p.closingmotion.light[i];
  p.current.exponent = p.closingmotion.exponent;
  // The opening was still unfinished, so the close routine gets its 0 first and then its 1, and
  // the panel goes at once. Callers must test isopen again after this function.
  if (ticks <= 0) {
    callclose(p, 0);
    callclose(p, 1);
    GRclosepanel(panel);
    return;
  }
  p.rates[6] = (p.closingmotion.opacity - p.current.opacity) / float(ticks);
  for (int i = 0; i < 6; i++) p.rates[size_t(i)] = (p.closingmotion.motion[i] - p.current.motion[i]) / float(ticks);
}

// Works on grlayer.current, so it has to run inside the drawing loops, after the panel has been
// drawn. The position shown in a frame is thus the one before that frame's step.
void GRadvancetransition() {
  const int32_t panel = grlayer.current;
  if (!isopen(panel)) return;
  GRpanel &p = grpanels[size_t(panel)];
  if (p.current.duration <= 0) return;
  // A step longer than the ticks left is shortened for this panel only.
  const int32_t left = p.current.duration;
  // A framestep of -1 counts as zero. With 5 ticks left and a framestep of 16 the step is 5, which
  // ends the motion at its target.
  const int32_t step = std::min(std::max(grlayer.framestep, 0), left);
  for (int i = 0; i < 6; i++) p.current.motion[i] += p.rates[size_t(i)] * float(step);
  p.current.opacity += p.rates[6] * float(step);
  p.current.duration -= step;
  if (p.current.duration > 0) return;
  p.current.duration = 0;
  // Read before the callback, which may close the panel or reuse its slot.
  const int32_t how = p.closing;
  callclose(p, how);
  if (how != 0) {
    GRclosepanel(panel);
    return;
  }
  // The opening is over, so the next drawpanelsoft queues the window as a sprite instead of
  // drawing it as a polygon.
  if (software() && p.snapshot == 0) p.requeue = 1;
}

// Starts the closing motion, or closes at once if there is none or the main view is locked. The
// sprite leaves the display manager first, because the moving panel is painted into the main view
// instead.
void GRreleasepanel(int32_t panel) {
  if (!isopen(panel)) return;
  GRpanel &p = grpanels[size_t(panel)];
  if (software() && p.snapshot == 0 && p.surface != nullptr) dmanunqueue(p.surface->base);
  if (mainviewlocked() != 0 || p.closingmotion.duration < 1) {
    callclose(p, 1);
    GRclosepanel(panel);
    return;
  }
  // A sprite still waiting to be queued after the opening would otherwise appear beside the moving
  // picture.
  p.requeue = 0;
  GRstarttransition(panel, 1);
  // Set only if the panel is still open, since GRstarttransition may have closed it. This flag
  // makes GRadvancetransition report 1 and close the slot at the end.
  if (isopen(panel)) p.closing = 1;
}

// Frees the slot without telling the client; callers that owe it a notice call the close routine
// first. A slot that is not open is ignored, so closing twice does no harm.
void GRclosepanel(int32_t panel) {
  if (!isopen(panel)) return;
  GRpanel &p = grpanels[size_t(panel)];
  if (software() && !(panel == 0 && sceneparams.soft16 != 0)) {
    GRreleasecolours(panel);
    if (p.surface != nullptr) {
      // A sprite never outlives its window.
      dmanunqueue(p.surface->base);
      removewindow(p.surface);
    }
  }
  p.surface = nullptr;
  p.draw = nullptr;
  grusedmask &= ~(1u << panel);
  // A panel may close itself from its own draw routine. With current at -1, GRextend and
  // GRadvancetransition then do nothing for it.
  if (grlayer.current == panel) grlayer.current = -1;
}

// Takes effect on the software path only: the window is redrawn with the new value at the next
// drawpanelsoft. On the 3D path the panel keeps the value it was opened with.
void GRsetpanelvalue(int32_t panel, int32_t value) {
  if (!software() || !isopen(panel)) return;
  grpanels[size_t(panel)].value = value;
  grpanels[size_t(panel)].redraw = 1;
}

// Gives the ticks left in the current motion, closing as well as opening; 0 means at rest or not
// open.
int32_t GRpanelopening(int32_t panel) { return isopen(panel) ? grpanels[size_t(panel)].current.duration : 0; }

int32_t GRpanelpoint(int32_t panel, int32_t x, int32_t y, int32_t *outx, int32_t *outy) {
  if (!isopen(panel)) {
    if (outx != nullptr) *outx = -1;
    if (outy != nullptr) *outy = -1;
    return -1;
  }
  const GRpanel &p = grpanels[size_t(panel)];
  int32_t lx = x - p.x, ly = y - p.y;
  if (software() && (scenewidth != 640 || sceneheight != 480)) {
    // The point comes in 640 x 480 units while p.x is in screen pixels, so p.x is first converted
    // back. On a 1280-wide scene with p.x at 300, it becomes 150; a point at 200 lies 50 units in,
    // which is pixel 100 of the unscaled window.
    lx = int32_t(std::trunc(float(x - int32_t(std::trunc(float(p.x) * 640.0f / screenw()))) * screenw() / 640.0f));
    ly = int32_t(std::trunc(float(y - int32_t(std::trunc(float(p.y) * 480.0f / screenh()))) * screenh() / 480.0f));
  }
  if (outx != nullptr) *outx = lx;
  if (outy != nullptr) *outy = ly;
  return 0;
}

void GRmovepanel(int32_t panel, int32_t x, int32_t y) {
  if (!isopen(panel)) return;
  GRpanel &p = grpanels[size_t(panel)];
  if (software()) {
    if (scenewidth != 640) x = int32_t(std::trunc(float(x + p.width / 2) * (screenw() / 640.0f) - float(p.width / 2)));
    if (sceneheight != 480)
      y = int32_t(std::trunc(float(y + p.height / 2) * (screenh() / 480.0f) - float(p.height / 2)));
  }
  p.x = x;
  p.y = y;
  // A resting sprite is taken out and queued again at its new place. A moving panel needs no such
  // step, as its corners are worked out from x and y when it is drawn.
  if (software() && p.snapshot == 0 && p.surface != nullptr && p.current.duration <= 0) {
    dmanunqueue(p.surface->base);
    dmanqueue(p.x, p.y, p.surface->base, grspriteflags);
  }
}

// Null or a duration below 1 removes the closing motion, so GRreleasepanel will close at once. A
// new motion takes over the centre of the current one, in place of the centre in the table.
void GRsetclosing(int32_t panel, const GRtransition *closing) {
  if (!isopen(panel)) return;
  GRpanel &p = grpanels[size_t(panel)];
  if (closing != nullptr && closing->duration > 0) {
    p.closingmotion = *closing;
    scaleoffsets(p.closingmotion);
    p.closingmotion.centrex = p.current.centrex;
    p.closingmotion.centrey = p.current.centrey;
  } else {
    p.closingmotion.duration = 0;
  }
}

// Scales the thickness of the slab drawn behind a moving panel. On the 3D path zero or less leaves
// the slab out.
void GRsetdepth(int32_t panel, float factor) {
  if (isopen(panel)) grpanels[size_t(panel)].depthfactor = factor;
}

void GRextend(int32_t x, int32_t y) {
  const int32_t c = grlayer.current;
  if (c < 0 || c >= grpanelcount) return;
  GRpanel &p = grpanels[size_t(c)];
  p.minx = std::min(p.minx, x);
  p.miny = std::min(p.miny, y);
  p.maxx = std::max(p.maxx, x);
  p.maxy = std::max(p.maxy, y);
}

// ---- the transform -----------------------------------------------------------------

void GRtransformsetup() {
  // Cleared before the early returns, so a resting panel can't inherit the shade of the one before
  // it.
  grlayer.shade = 0.0f;
  const int32_t c = grlayer.current;
  if (c < 0 || c >= grpanelcount) return;
  const GRtransition &t = grpanels[size_t(c)].current;
  if (t.duration <= 0) return;
  eulermatrix(&grlayer.matrix, t.motion[3], t.motion[4], t.motion[5]);
  float cx = t.centrex, cy = t.centrey;
  if (!software() && (scenewidth != 640 || sceneheight != 480)) {
    cx *= screenw() / 640.0f;
    cy *= screenh() / 480.0f;
  }
  // This overwrites the shared projection centre; GRdrawpanels saves and restores the whole
  // projection around the pass.
  viewprojection.centrexf = cx;
  viewprojection.centreyf = cy;
  viewprojection.centrex = int32_t(cx);
  viewprojection.centrey = int32_t(cy);
  if (t.shading != 0) {
    // The face normal is turned with the panel and compared with the light; the shade is the size
    // of the cosine between them, raised to the exponent. At 60 degrees the cosine is 0.5, and an
    // exponent of 3 gives 0.125. drawpanels3d uses the result as the alpha of a white overlay.
    const vector3 normal{0.0f, 0.0f, -1.0f};
    vector3 turned{};
    transformpoint(&normal, &grlayer.matrix, &turned);
    const vector3 light{t.light[0], t.light[1], t.light[2]};
    const float c0 = std::fabs(std::cos(vecangle(&turned, &light)));
    grlayer.shade = t.exponent < 2 ? c0 : std::pow(c0, float(t.exponent));
  }
}

// Needs GRtransformsetup first for the same panel, as it uses the matrix and projection centre
// left there. A resting panel's vertex only has its depth scaled, after the screen scaling on the
// 3D path; a moving one is turned around the panel's centre and projected.
void GRtransformvertex(screenvertex *v, int32_t face) {
  const int32_t c = grlayer.current;
  if (v == nullptr || c < 0 || c >= grpanelcount) return;
  const GRpanel &p = grpanels[size_t(c)];
  const bool hw = !software();
  const float sx = hw ? screenw() / 640.0f : 1.0f, sy = hw ? screenh() / 480.0f : 1.0f;
  if (hw) {
    v->x *= sx;
    v->y *= sy;
  }
  const GRtransition &t = p.current;
  if (t.duration <= 0) {
    v->z *= depthscale;
    return;
  }
  const float px = float(p.x) * sx, py = float(p.y) * sy, pw = float(p.width) * sx, ph = float(p.height) * sy;
  const float mx = px + pw * 0.5f, my = py + ph * 0.5f;
  const vector3 local{v->x - mx, v->y - my, (face == 0 ? -10.0f : 10.0f) * p.depthfactor};
  vector3 r{};
  transformpoint(&local, &grlayer.matrix, &r);
  r.x += mx - viewprojection.centrexf + t.motion[grxoffset];
  r.y += my - viewprojection.centreyf - t.motion[gryoffset];
  r.y = -r.y;
  // The added half thickness cancels the front face's -10 * depthfactor. With no rotation or z
  // offset the front face thus lies at exactly grfocal, the projection scale, and keeps its
  // natural size when the motion ends.
  r.z = r.z + t.motion[grzoffset] + grfocal + 10.0f * p.depthfactor;
  screenpointint s{0, 0};
  // A point at or behind the viewer can't be projected and stays at 0, 0.
  if (r.z > 0.0f) projectpoint(&r, &s);
  v->x = float(s.x);
  v->y = float(s.y);
  v->z = r.z * depthscale;
  v->rhw = r.z != 0.0f ? 1.0f / r.z : 0.0f;
  const float opacity = t.opacity;
  v->colour = GRscalealpha(v->colour, std::clamp(opacity, 0.0f, 1.0f));
}

// ---- drawing all panels --------------------------------------------------------------

namespace {

// Corner indices of five faces: back, left, top, right, bottom. The front is missing because the
// panel's own picture covers it. The software path skips the first face and draws just the four
// sides.
constexpr std::array<uint32_t, 20> slabquads = {5, 4, 7, 6, 4, 0, 3, 7, 4, 5, 1, 0, 1, 5, 6, 2, 3, 2, 6, 7};

// The eight corners of a panel's slab: front 0-3, back 4-7.
void slabcorners(const GRpanel &p, std::array<screenvertex, 8> &v, uint32_t colour) {
  const float xs[4] = {float(p.x), float(p.x + p.width), float(p.x + p.width), float(p.x)};
  const float ys[4] = {float(p.y), float(p.y), float(p.y + p.height), float(p.y + p.height)};
  for (int face = 0; face < 2; face++)
    for (int i = 0; i < 4; i++) {
      screenvertex &e = v[size_t(face * 4 + i)];
      e = screenvertex{};
      e.x = xs[i];
      e.y = ys[i];
      e.z = grlayer.depthoffset + grfocal;
      e.rhw = 1.0f / e.z;
      e.colour = colour;
      GRtransformvertex(&e, face);
    }
}

void drawpanels3d() {
  grlayer.currenttexture = grtexunknown;
  pushdepthmode(0);
  MORVEL_setstate(stateflat, 1);
  setvertextype(3);
  MORVEL_setstate(state_culling, 1);
  texnone();
  grlayer.currenttexture = grtexnone;
  // Slabs of moving panels go first, so that the panel drawings of the second loop are laid over
  // them.
  for (int32_t n = 0; n < grpanelcount; n++) {
    if (!isopen(n)) continue;
    const GRpanel &p = grpanels[size_t(n)];
    if (p.current.duration <= 0 || !(p.depthfactor > 0.0f)) continue;
    grlayer.current = n;
    GRtransformsetup();
    std::array<screenvertex, 8> v;
    slabcorners(p, v, grslabcolour);
    std::array<uint8_t, 8> codes{};
    for (size_t i = 0; i < v.size(); i++) outcode(&v[i], &codes[i]);
    drawquadmesh3d(5, v.data(), slabquads.data(), codes.data());
  }
  MORVEL_setstate(state_culling, 0);
  for (int32_t n = 0; n < grpanelcount; n++) {
    if (!isopen(n)) continue;
    GRpanel &p = grpanels[size_t(n)];
    grlayer.current = n;
    GRtransformsetup();
    // An inverted box, which the first GRextend call turns into a real one. GRglint later uses the
    // result as its viewport.
    p.minx = p.miny = 2000;
    p.maxx = p.maxy = -2000;
    if (p.draw != nullptr) p.draw(1, p.value);
    // The draw routine may have closed its own panel.
    if (!isopen(n)) continue;
    if (grlayer.shade != 0.0f) GRfillrect(0, 0, p.width, p.height, GRscalealpha(0xFFFFFFFFu, grlayer.shade));
    GRadvancetransition();
  }
  grlayer.current = -1;
  GRglint(std::max(grlayer.framestep, 0));
  setvertextype(0);
  MORVEL_setstate(stateflat, 0);
  popdepthmode();
}

void drawpanelsoft() {
  for (int32_t n = 0; n < grpanelcount; n++) {
    if (!isopen(n)) continue;
    GRpanel &p = grpanels[size_t(n)];
    grlayer.current = n;
    const bool wipe16 = n == 0 && sceneparams.soft16 != 0;
    if (p.redraw != 0 && !wipe16 && p.surface != nullptr) {
      window saved[2];
      savewindows(saved);
      setcurrentwindow(p.surface);
      if (p.draw != nullptr) p.draw(0, p.value);
      restorewindows(saved);
      if (!isopen(n)) continue;
    }
    if (p.requeue != 0) {
      if (p.surface != nullptr) dmanqueue(p.x, p.y, p.surface->base, grspriteflags);
      p.requeue = 0;
    }
    // A resting panel is shown by the display manager's sprite and needs no polygon. Snapshot
    // panels have no sprite, so they go on to be painted in each frame even at rest.
    if (p.current.duration <= 0 && p.snapshot == 0) {
      if (p.redraw != 0) {
        if (p.surface != nullptr) dmanremove(p.surface->base);
        p.redraw = 0;
      }
      continue;
    }
    p.redraw = 0;
    GRtransformsetup();
    std::array<screenvertex, 8> v;
    slabcorners(p, v, 0xFFFFFFFFu);
    // A panel in motion becomes part of the main view's picture, which the
    // display manager then composes.
    const dmanitem *m = dmanmain();
    window *t = m != nullptr ? m->win : nullptr;
    const int32_t ox = m != nullptr ? m->x : 0, oy = m != nullptr ? m->y : 0;
    std::array<screenpointint, 8> q;
    // Rounded, then made relative to the main view's window, because the polygons are drawn into
    // that window and not straight onto the screen.
    for (size_t i = 0; i < 8; i++) q[i] = {int32_t(std::lround(v[i].x)) - ox, int32_t(std::lround(v[i].y)) - oy};
    setremaptable(dman.shadow.data());
    window saved[2];
    savewindows(saved);
    if (t != nullptr && t->id == windowid) {
      setcurrentwindow(t);
      for (int side = 1; side < 5; side++) {
        const uint32_t *k = &slabquads[size_t(side * 4)];
        const screenpointint face[4] = {q[k[0]], q[k[1]], q[k[2]], q[k[3]]};
        const int64_t cross = int64_t(face[1].x - face[0].x) * (face[2].y - face[1].y) -
                              int64_t(face[1].y - face[0].y) * (face[2].x - face[1].x);
        if (cross < 0) fillpoly(grshadowindex, 4, face, 0, fillsolid);
      }
      const void *picture = wipe16 ? wipeframe : (p.surface != nullptr ? p.surface->base : nullptr);
      if (picture != nullptr) {
        const int32_t w = shapewidth(picture), h = shapeheight(picture);
        // Texture coordinates are 16.16 fixed point and end on the last pixel, not one past it: a
        // width of 64 gives 63 << 16.
        const texcoord uv[4] = {{0, 0}, {(w - 1) << 16, 0}, {(w - 1) << 16, (h - 1) << 16}, {0, (h - 1) << 16}};
        const screenpointint front[4] = {q[0], q[1], q[2], q[3]};
        texcommonpalette();
        texpoly(picture, 4, uv, front, 0, (n == 0 || wipe16) ? 0 : 7);
      }
      restorewindows(saved);
    }
    GRadvancetransition();
  }
}

}  // namespace

// Drives one frame of the layer: measures the time step, draws and advances the panels, and puts
// the projection back as it was.
void GRdrawpanels() {
  const projectionvalues saved = viewprojection;
  viewprojection.scale = grfocal;
  viewprojection.scaley = grfocal * saved.aspect;
  const uint32_t now = ticknow();
  if (grlayer.framestep < 0)
    grlayer.framestep = 0;
  else
    grlayer.framestep = int32_t(std::min<uint32_t>(now - grlayer.lasttick, maxstep));
  grlayer.lasttick = now;
  if (software())
    drawpanelsoft();
  else
    drawpanels3d();
  grlayer.current = -1;
  viewprojection = saved;
}

// ---- the glint ---------------------------------------------------------------------

void GRglintinit() {
  grlayer.glintpos = -1.0f;
  grlayer.glintpanel = -1;
  // Three pairs of vertices make a band that is black at both edges and grey in the middle.
  const uint32_t colours[6] = {0xFF000000u, 0xFF000000u, 0xFF4F4F4Fu, 0xFF4F4F4Fu, 0xFF000000u, 0xFF000000u};
  for (size_t i = 0; i < 6; i++) {
    grlayer.glint[i] = screenvertex{};
    grlayer.glint[i].colour = colours[i];
    grlayer.glint[i].z = 0.01f;
    grlayer.glint[i].rhw = 1.0f / 0.01f;
  }
}

void GRglint(int32_t step) {
  if (software() || (isvoodoo == 0 && israge == 0)) return;
  const int32_t g = grlayer.glintpanel;
  // With no running glint, or one whose panel has closed or begun to move, the state returns to
  // idle and a random slot is tried. Slot 0 can be picked but is dropped on the next call. The
  // start at 1.2 puts the band's trailing line on the lower right screen corner.
  if (grlayer.glintpos < 0.0f || !isopen(g) || grpanels[size_t(g)].current.duration > 0 || g <= 0) {
    grlayer.glintpos = -1.0f;
    grlayer.glintpanel = -1;
    const int32_t n = int32_t(randomnum() & 15);
    if (isopen(n) && randomnum() % 30 == 12) {
      grlayer.glintpanel = n;
      grlayer.glintpos = 1.2f;
    }
    return;
  }
  const GRpanel &p = grpanels[size_t(g)];
  const float w = screenw(), h = screenh(), pos = grlayer.glintpos;
  for (int k = 0; k < 3; k++) {
    // The three lines lie 0.1 apart and slant from lower left to upper right. On a 640 x 480
    // screen at position 0.7 the middle line has q 0.6 and runs from (64, 528) to (704, 48).
    const float q = pos - 0.2f + 0.1f * float(k);
    screenvertex &a = grlayer.glint[size_t(2 * k)], &b = grlayer.glint[size_t(2 * k + 1)];
    a.x = w * q - w / 2;
    a.y = h * q + h / 2;
    b.x = w * q + w / 2;
    b.y = h * q - h / 2;
  }
  const float kx = w / 640.0f, ky = h / 480.0f;
  // The band spans the screen, so the viewport cuts it down to the area the panel drew this frame.
  // The full viewport is set again afterwards.
  setviewport3d(float(p.x + p.minx) * kx, float(p.y + p.miny) * ky, float(p.maxx - p.minx + 1) * kx,
                float(p.maxy - p.miny + 1) * ky, 10.0f, depthscale);
  MORVEL_setstate(stateblend, 1);
  texnone();
  static constexpr std::array<uint32_t, 8> quads = {0, 1, 3, 2, 2, 3, 5, 4};
  std::array<uint8_t, 6> codes{};
  drawquadmesh3d(2, grlayer.glint.data(), quads.data(), codes.data());
  MORVEL_setstate(stateblend, 0);
  setviewport3d(0.0f, 0.0f, w, h, 10.0f, depthscale);
  // From 1.2 down to 0 takes about 156 ticks, moving the band towards the upper left.
  grlayer.glintpos -= float(step) / 130.0f;
  if (grlayer.glintpos <= 0.0f) {
    grlayer.glintpos = -1.0f;
    grlayer.glintpanel = -1;
  }
}
