// The match scene: set-up and teardown, viewports and view modes, the
// per-frame drawing, player markers and the ice.
#include "present/scene.h"

#include <array>
#include <cstdint>

#include <cstdio>
#include <cstring>

#include "createw.h"
#include "data/config.h"
#include "dtexture.h"
#include "engine/gameclock.h"
#include "morveldll.h"
#include "fixmath.h"
#include "frontend/grpanel.h"
#include "frontend/matchup.h"
#include "frontend/pointer.h"
#include "engine/idleanim.h"
#include "engine/anim.h"
#include "oriinst.h"
#include "oridraw.h"
#include "palette.h"
#include "prim3d.h"
#include "primlist.h"
#include "present/sceneobj.h"
#include "pixtab.h"
#include "skeleton.h"
#include "systask.h"
#include "present/ice.h"
#include "present/texgroups.h"
#include "vecmath.h"
#include "frontend/dispman.h"
#include "graphics.h"
#include "pending.h"
#include "pixel.h"
#include "present/arena.h"
#include "present/boards.h"
#include "present/detail.h"
#include "present/director.h"
#include "present/figure.h"
#include "present/markers.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scenehooks.h"
#include "present/vehicles.h"
#include "present/randguard.h"
#include "timer.h"

// Sets up, draws and takes down the match scene, and gives the engine calls that reach a figure by
// its index. The order is loadmatchscene, which sets scenesetup as its last act, then
// openmatchview for the display mode, palette and main view, then drawmatchscene once a frame, and
// at the end freematchscene. Each frame runs the open viewports in turn; each loads its camera
// into scenecamera, which sceneviewpos and the puck's drawing read. renderabout chooses between
// the 3D and software paths throughout. The calls by index check for a missing figure before
// touching it.
std::atomic<float> camerayaw{0.0f};
std::array<std::atomic<float>, 2> cameranetz{};

void setviewmode(int32_t mode) {
  // Both switches are cleared first, so a mode outside 0..3 leaves them off, keeps arenaextras as
  // it was and is still stored.
  freecamview = 0;
  figurelodlive = 0;
  viewmode = mode;
  switch (mode) {
    case 0: figurelodlive = 1; arenaextras = 0; break;
    case 1:
    case 2: arenaextras = 1; break;
    case 3: arenaextras = 1; freecamview = 1; break;
    default: break;
  }
}

void presentframe() { dmanflush(); }

void noframehook() {}

void setfiguremarker(int32_t figure, int32_t userslot, int32_t holder) {
  if (const ::figure *f = figureat(figure)) setfiguremarkerat(figure, f->name.data(), userslot, holder);
}

void setfiguremarkerat(int32_t figure, const char *label, int32_t userslot, int32_t holder) {
  ::figure *f = figureat(figure);
  if (f == nullptr) return;
  setfiguremarkerslot(*f, userslot);
  setfigurecontrolled(*f, holder);
  registermarker(int32_t((f->flags & ff_markermask) >> ff_markershift), (f->flags & ff_controlled) != 0 ? 1 : 0,
                 label, &f->viewposition.x);
}

void intermissionshow(int32_t on) {
  // The vehicles: the Zamboni out on the ice and the blimp up, or both back.
  if (on != 0) {
    zambonistart(timerticks.load());
    blimpstart();
  } else {
    zambonistop();
    blimpstop();
  }
  // The director holds its shot and fills the break with intermission scripts.
  if (on != 0)
    directorpause();
  else
    directorresume();
}

void clearintermissionflag() { director.intermission = 0; }

namespace {
// Matches played without a scene keep the display modes here (all hidden).
std::array<uint8_t, 42> figuremodes = [] {
  std::array<uint8_t, 42> hidden{};
  hidden.fill(1);
  return hidden;
}();
}  // namespace

void setfiguremode(int32_t figure, int32_t mode) {
  // The table keeps the low three bits even when there is no such figure, and figuremode falls
  // back on it. The figure itself is given the whole value.
  if (figure >= 0 && figure < 42) figuremodes[size_t(figure)] = uint8_t(mode & 7);
  if (::figure *f = figureat(figure)) setfiguremodeof(*f, mode);
}

int32_t figuremode(int32_t figure) {
  if (const ::figure *f = figureat(figure)) return figuremodeof(*f);
  return figure >= 0 && figure < 42 ? figuremodes[size_t(figure)] : 0;
}

void posefigure(int32_t figure, int32_t x, int32_t y, int32_t z, int32_t facing) {
  ::figure *f = figureat(figure);
  if (f == nullptr) return;
  setfigurepos(*f, float(x), float(y), float(z));
  setfigurefacing(*f, facing);
  benchidle(figure);
}

void setfigurepos(int32_t figure, const vector3 &position) {
  if (::figure *f = figureat(figure)) setfigurepos(*f, position.x, position.y, position.z);
}

void setfigurefacing(int32_t figure, int32_t angle) {
  if (::figure *f = figureat(figure)) setfigurefacing(*f, angle);
}

uint8_t figuremirrorbit(int32_t figure) {
  const ::figure *f = figureat(figure);
  return f != nullptr && (f->kindword & fk_lefthanded) != 0 ? 1 : 0;
}

int32_t figureshowsstickbit(int32_t figure) {
  const ::figure *f = figureat(figure);
  // A missing figure shows no stick here, whereas figurehasstick answers 1 for one.
  return f != nullptr && (f->flags & ff_stick) != 0 ? 1 : 0;
}

void boardhit(float x, float y, float z, float strength, int32_t start) {
  boardhit(vector3{x, y, z}, strength, start);
}

void breakglass(float x, float y, float z, int32_t held, int32_t start) {
  breakglass(vector3{x, y, z}, held, start);
}

void takestick(int32_t figure) {
  if (::figure *f = figureat(figure)) takestickof(*f);
}

void setfigurehand(int32_t figure, int32_t hand, int32_t state) {
  if (::figure *f = figureat(figure)) setfigurehandof(*f, hand, state);
}

void setfaceexpr(int32_t figure, int32_t expression) {
  if (::figure *f = figureat(figure)) setfaceexprof(*f, expression);
}

// The penalty box's side of the bench and box area.
int32_t arenaboxexitx() { return rinkbenchx[1]; }

void setfacealt(int32_t figure, int32_t on) {
  if (::figure *f = figureat(figure)) setfacealtof(*f, on);
}

void setfaceeyes(int32_t figure, int32_t closed) {
  if (::figure *f = figureat(figure)) setfaceeyesof(*f, closed);
}

float figurescale(int32_t figure) {
  const ::figure *f = figureat(figure);
  return f != nullptr ? f->scale : 1.0f;
}

void clearfigurepairings() { unpairfigures(); }

void pairfigures(int32_t first, int32_t second) {
  ::figure *f = figureat(first);
  ::figure *g = figureat(second);
  if (f != nullptr && g != nullptr) pairfiguresof(*f, *g);
}

void dropstick(int32_t figure) {
  if (::figure *f = figureat(figure)) dropstickof(*f);
}

void scenesetpuck(float x, float y, float z) {
  puckreference = {x, y, z};
  setpuckpos(x, y, z);
}

void clearfigureeffects() {
  for (int32_t figure = 0; figure < scenefigurecount; figure++) stopfigurespray(figure);
  killparticleemitters();
}

float *figurepose(int32_t figure) {
  ::figure *f = figureat(figure);
  // Points at the first coordinate inside the figure's own joint array, so the caller does not own
  // it; it is null for a missing figure.
  return f != nullptr ? &f->joints[0].x : nullptr;
}

uint8_t figurekindbits(int32_t figure) {
  const ::figure *f = figureat(figure);
  if (f == nullptr) return 0;
  return (f->kindword & fk_kindmask) > 1 ? uint8_t(fk_notbench) : uint8_t(0);
}

int32_t figurehasstick(int32_t figure) {
  const ::figure *f = figureat(figure);
  return f == nullptr || (f->flags & ff_stick) != 0 ? 1 : 0;
}

void arenalights(int32_t on, float level) {
  // Matches played without a scene have no house lights to dim.
  if (scenesetup == nullptr) return;
  arenadimlights(on);
  arenalightlevel(level);
}

void setintermissionflag() { director.intermission = 1; }

int32_t mainviewlock = 0;

int32_t mainviewlocked() {
  // Once the main view has an item, its x decides: an offset from the left edge counts as locked.
  // mainviewlock answers while there is no item.
  if (viewports[0].item != nullptr) return viewports[0].item->x != 0 ? 1 : 0;
  return mainviewlock != 0 ? 1 : 0;
}

// Slot 0 is the main view and 1 to 3 are insets; flags of 0 mark a free slot.
std::array<viewport, 4> viewports{};
int32_t viewmode = 0, freecamview = 0;
// These starting values are those of the narrower rink: 2040 + 24, 2040 + 160 and 2040 + 229.
// loadmatchscene sets them again for the rink in use.
int32_t rinkboardx = 2064;
std::array<int32_t, 2> rinkbenchx{-2200, 2200}, rinkbackx{-2269, 2269};
std::array<float, 3> puckreference{};
// Points at the caller's setup, not at a copy, so that setup has to live until freematchscene.
// Null means that no scene is loaded.
enginesetup *scenesetup = nullptr;
std::array<char, 24> resolutionstring{'6', '4', '0', 'x', '4', '8', '0'};

const char *resolutiontext() { return resolutionstring.data(); }

int32_t addviewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  // 0 is the main view's number, so it serves as the answer for failure: no scene, no free slot or
  // no item.
  if (scenesetup == nullptr) return 0;
  int32_t n = 1;
  while (n < 4 && viewports[size_t(n)].flags != 0) ++n;
  if (n == 4) return 0;
  dmanitem *item = dmannewitem(width, height);
  if (item == nullptr) return 0;
  dmansetsize(item, width, height);
  dmansetpos(item, x, y);
  if (renderabout == nullptr && item->win != nullptr) {
    alignas(window) uint8_t saved[windowsavesize];
    // Filling the new item black needs it selected, so the windows are saved around that and the
    // caller's current one comes back.
    savewindows(saved);
    dmanselectitem(item);
    fillrect(0, 0, width, height, uint32_t(nearestcolour(nullptr, 0xFF000000u)));
    restorewindows(saved);
    dmanqueue(x, y, item->win->base, 0);
  }
  viewports[size_t(n)] = viewport{item, vp_open | vp_ownclip};
  return n;
}

void removeviewport(int32_t n) {
  if (n < 1 || n > 3 || viewports[size_t(n)].flags == 0) return;
  viewport &v = viewports[size_t(n)];
  // Unqueued while the item still exists, since its window's base is the key.
  if (renderabout == nullptr && v.item != nullptr && v.item->win != nullptr) dmanunqueue(v.item->win->base);
  if (v.item != nullptr) dmanfreeitem(v.item);
  v = viewport{};
}

void closeviewports() {
  for (int32_t n = 1; n < 4; n++)
    if ((viewports[size_t(n)].flags & vp_open) != 0) removeviewport(n);
}

int32_t isvoodoo = 0, israge = 0, hasgouraud = 1;
int32_t scenewidth = 640, sceneheight = 480;

// ---- set-up and teardown ----------------------------------------------------------

std::array<int32_t, 3> sceneregions{};
int32_t lastscenedraw = -1;
int32_t rinkinternational = 0;
scenecamerastate scenecamera{};
maincamerastate maincamera{};
float currentfov = 1.0f;
int32_t scenepassflag = 0;

namespace {

bool hardware() { return renderabout != nullptr; }

// The palette index nearest to a colour, through the display's remap table.
uint32_t nearestindex(uint32_t argb) {
  const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  // The inverse table gives the index in one look-up; when there is none, as before openmatchview
  // builds it, nearestcolour is asked instead.
  const int32_t index = inversetable != nullptr ? inversetable[inverseindex(r, g, b)] : nearestcolour(nullptr, argb);
  return colourremaptable[size_t(index & 0xFF)];
}

// The loading gauge of the matchup screen (noted for the tests' record).
void loadgauge(int32_t percent) {
  scenehooknote("gauge " + std::to_string(percent));
  matchupprogress(percent);
}

void gauge(int32_t percent) {
  loadgauge(percent);
  systemtask(0);
}

}  // namespace

void loadmatchscene(enginesetup &setup) {
  sceneparams.soft16 = setup.soft16;
  orisetcolourtarget(setup.soft16);
  makereciptable();
  makereciptable4k();
  setnearz(100.0f);
  // An empty driver name selects the software path; a null renderabout is what hardware() and the
  // checks in the other functions go by.
  if (setup.drivername[0] != 0) startrenderer(setup);
  else renderabout = nullptr;
  setup.viewx = setup.viewy = 0;
  const int32_t width = modewidth(setup.resolution), height = modeheight(setup.resolution);
  setup.screenwidth = setup.mainwidth = setup.viewwidth = width;
  setup.screenheight = setup.mainheight = setup.viewheight = height;
  rinkinternational = setup.international != 0 ? 1 : 0;
  const int32_t halfwidth = rinkinternational != 0 ? 2400 : 2040;
  rinkboardx = halfwidth + 24;
  rinkbenchx = {-(halfwidth + 160), halfwidth + 160};
  rinkbackx = {-(halfwidth + 229), halfwidth + 229};
  // The software path keeps its old size until openmatchview has set the display mode.
  if (hardware()) {
    scenewidth = setup.screenwidth;
    sceneheight = setup.screenheight;
  }
  std::snprintf(resolutionstring.data(), resolutionstring.size(), "%dx%d", scenewidth, sceneheight);
  texgroupsinit();
  dmaninit(4, hardware() ? 1 : 0, 0, setup.soft16);
  setviewport3d(0.0f, 0.0f, float(scenewidth), float(sceneheight), 10.0f, 1.0f / 64000.0f);
  GRinit();
  for (viewport &v : viewports) v = viewport{};
  scenereset();
  gauge(5);
  paletteinit();
  sceneregions = {paletteaddregion("render", 0, 231), paletteaddregion("ice", 232, 239),
                  paletteaddregion("marks", 240, 251)};
  gauge(15);
  loadarena(setup.arena, setup.arenaoption, setup.international);
  puckshow();
  initcameras();
  directorinit();
  gauge(30);
  textcolour(nearestindex(0xFFFFFFFFu), nearestindex(0xFF000000u));
  copyviewbounds();
  gauge(45);
  loadplayers(setup.figurecount, setup.team0, setup.team1);
  loadmarkers();
  systemtask(0);
  loadgauge(55);
  setpuckpos(0.0f, 0.0f, 2000.0f);
  sceneadd("puck", puckworld, puckscreenpos, drawpuck, so_puck, 0, nullptr);
  gauge(70);
  overlayloadteamart();
  loadgauge(85);
  texgroupsfinish();
  if (!hardware() && setup.soft16 != 0) texcommon16();
  playerslatesetup();
  arenalatesetup();
  loadgauge(90);
  loadcross();
  scenebenchanims(1);
  particleinit(2000);
  systemtask(0);
  // The software path without soft16 reaches 95 here; the other cases do so in openmatchview, so
  // the gauge shows it once either way.
  if (!hardware() && setup.soft16 == 0) loadgauge(95);
  lastscenedraw = -1;
  depthstackindex = 0;
  // Mode 0 is the base and 1 is pushed over it, so later push and pop pairs in the 3D path come
  // back to 1.
  depthstack[0] = 0;
  if (hardware()) pushdepthmode(1);
  // Set last, since openmatchview, addviewport and arenalights do nothing while it is null.
  scenesetup = &setup;
}

void loadmatchscene() { loadmatchscene(sceneparams); }

void openmatchview() {
  if (scenesetup == nullptr) return;
  enginesetup &setup = *scenesetup;
  dmansetmode(setup.screenwidth, setup.screenheight);
  if (!hardware()) {
    scenewidth = setup.screenwidth;
    sceneheight = setup.screenheight;
  }
  if (hardware() || setup.soft16 != 0) loadgauge(95);
  static std::array<uint8_t, 768> rgb;
  rgb.fill(0);
  palettebuild(rgb.data(), 0xFF);
  setrgbpalette(0, 256, rgb.data());
  buildinversetable();
  viewports[0] = viewport{dmannewitem(setup.mainwidth, setup.mainheight), vp_open};
  if (!hardware() && viewports[0].item != nullptr) {
    dmansetpos(viewports[0].item, setup.viewx, setup.viewy);
    dmansetsize(viewports[0].item, setup.viewwidth, setup.viewheight);
    if (setup.halfheight != 0) dmanhalfheight(viewports[0].item);
    if (setup.mark != 0) dmanmarkitem(viewports[0].item);
  }
  if (hardware() && stereosplit != 0) drawstereomarks(0xFFFFFF00u);
  resetlights(hardware() ? 1 : 0);
}

void finishscenetextures() {
  // The pools are built to the sizes set here, so the table goes first.
  settexturepools();
  dtexbuildpools();
}

void freematchscene() {
  if (!hardware()) {
    const window *display = getdisplaywindow();
    if (display != nullptr && display->id == windowid) {
      setcurrentwindow(display);
      fillrect(0, 0, display->width, display->height, 0);
      clearcurrentwindow();
    }
  }
  if (stereosplit != 0) drawstereomarks(0xFF000000u);
  // The insets give their items back while the display manager still runs; dmanexit below ends it.
  // The main view's slot is just emptied, as removeviewport takes 1 to 3.
  closeviewports();
  freearena();
  freeplayers();
  freemarkers();
  viewports[0] = viewport{};
  dmanexit();
  freecross();
  texgroupsfree();
  particlefree();
  directorfreewipe();
  GRexit();
  freecursorback();
  scenebenchanims(0);
  freeinversetable();
  cleartexturepools();
  if (hardware()) dtexclose();
  // Cleared after the texture calls above, since cleartexturepools and the hardware test both look
  // at it.
  renderabout = nullptr;
  scenewidth = 640;
  sceneheight = 480;
  scenesetup = nullptr;
}

// ---- the stereo split mode ------------------------------------------------------

int32_t stereosplit = 0, stereoeye = 0;

void drawmarkline(int32_t row, uint32_t colour) {
  const float y = float(row);
  screenvertex a{0.0f, y, 0.0f, 1.0f, colour, 0, 0.0f, 0.0f};
  screenvertex b{float(scenewidth), y, 0.0f, 1.0f, colour, 0, 0.0f, 0.0f};
  MORVEL_drawline(&a, &b);
}

void drawstereomarks(uint32_t colour) {
  if (renderabout == nullptr) return;
  MORVEL_window(1);
  texnone();
  MORVEL_clearwindow();
  // Rows 0..7 red and black, 8 green, 9 black, 10..13 yellow and black, then
  // the row that tells the viewer the mode.
  for (int32_t row = 0; row < 8; row++) drawmarkline(row, (row & 1) == 0 ? 0xFFFF0000u : 0xFF000000u);
  drawmarkline(8, 0xFF00FF00u);
  drawmarkline(9, 0xFF000000u);
  for (int32_t row = 10; row < 14; row++) drawmarkline(row, (row & 1) == 0 ? 0xFFFFFF00u : 0xFF000000u);
  drawmarkline(14, colour);
}

void setstereo(int32_t on) {
  stereosplit = on != 0 ? 1 : 0;
  stereoeye = 0;
  // The split is remembered for the software path too; the marks and the wait are for the 3D
  // driver.
  if (renderabout == nullptr) return;
  drawstereomarks(stereosplit != 0 ? 0xFFFFFF00u : 0xFF000000u);
  waitticks(50);
}

// ---- the frame ------------------------------------------------------------------

namespace {

void buildcamera(const cameraview &view) {
  scenecamera.x = view.x;
  scenecamera.y = view.y;
  scenecamera.z = view.z;
  scenecamera.yaw = view.yaw;
  scenecamera.pitch = view.pitch;
  scenecamera.fov = view.fov;
  matrix3 ry{}, rx{}, m{}, mt{};
  matroty(&ry, view.yaw);
  matrotx(&rx, view.pitch);
  matmul(&ry, &rx, &m);
  // m takes world offsets into camera space, as sceneviewpos uses it. For a rotation the transpose
  // is the inverse, so mt goes the other way.
  mattranspose(&m, &mt);
  std::memcpy(scenecamera.m, &m, sizeof m);
  std::memcpy(scenecamera.mt, &mt, sizeof mt);
  currentfov = view.fov;
}

const matrix3 *cameramatrix() { return reinterpret_cast<const matrix3 *>(scenecamera.m); }

// Stereo split mode: the first eye draws into rows 0..239, the second into
// rows 263..502 with the projection centre moved left by the stereo shift.
void stereoeyeview() {
  const bool second = scenepassflag == 0;
  // The bottom is one past the last row. Each eye has 240 rows with its centre in the middle: 0 +
  // 120 = 120 and 263 + 120 = 383.
  const int32_t top = second ? 263 : 0, bottom = second ? 503 : 240;
  if (hardware())
    MORVEL_clip(0, top, scenewidth, bottom);
  else
    setclip(0, top, scenewidth, bottom);
  viewprojection.centrey = second ? 383 : 120;
  viewprojection.centreyf = second ? 383.0f : 120.0f;
  if (second) viewprojection.centrexf -= dman.stereoshift;
}

// The eye's shift taken off the projection centre again.
void stereoeyedone() {
  if (scenepassflag == 0)
    viewprojection.centrexf += dman.stereoshift;
  else
    viewprojection.centrexf -= dman.stereoshift;
}

void drawviewport(int32_t n, int32_t elapsed) {
  const viewport &vp = viewports[size_t(n)];
  dmanitem *d = vp.item;
  // Only the main view and the first inset carry a camera of their own.
  if (scenepassflag != 0 && n < 2) {
    // The camera moves on the first pass alone; stepping it again for the second eye would advance
    // it twice in one frame.
    cameraframe(n, elapsed);
    camerachannelsel(n);
  }
  const cameraview view = getcameraview(n);
  if (n == 0) {
    // maincamera keeps the main view's place while the insets overwrite scenecamera. The yaw is
    // atomic, so a reader on another thread gets a whole value.
    maincamera = maincamerastate{view.x, view.y, view.z, view.yaw};
    camerayaw.store(view.yaw);
  }
  buildcamera(view);
  vector3 campos{view.x, view.y, view.z};
  // The second eye stands 12 to the side of the first, along the camera's x.
  if (stereosplit != 0 && scenepassflag == 0) {
    const vector3 side{12.0f, 0.0f, 0.0f};
    vector3 offset{};
    transformpoint(&side, cameramatrix(), &offset);
    vecadd(&campos, &offset, &campos);
    // scenecamera moves with the eye while view stays where it was, so the tests on view below
    // choose the same drawing order for both eyes.
    scenecamera.x = campos.x;
    scenecamera.y = campos.y;
    scenecamera.z = campos.z;
  }
  // The ice is the plane y = 0. Its point is the world origin as seen from the camera, and both
  // point and normal are turned into camera space, where the shadow positions are kept.
  vector3 point{-campos.x, -campos.y, -campos.z}, normal{0.0f, 1.0f, 0.0f}, tpoint{}, tnormal{};
  transformpoint(&point, cameramatrix(), &tpoint);
  transformpoint(&normal, cameramatrix(), &tnormal);
  setshadowplane(&tpoint, &tnormal);
  if (d != nullptr) dmanselectitem(d);
  if ((vp.flags & vp_ownclip) != 0 && d != nullptr) {
    if (hardware()) {
      // The projection is fitted to the inset's own rectangle: an x of 400 and a width of 200 give
      // a centre of 500, and 500.5 as the float one, the middle of that pixel.
      MORVEL_clip(d->x, d->y, d->x + d->width, d->y + d->height);
      setviewport3d(float(d->x), float(d->y), float(d->width), float(d->height), 10.0f, 1.0f / 64000.0f);
      setvieworigin(d->x, d->y);
      viewprojection.centrex = d->x + d->width / 2;
      viewprojection.centrey = d->y + d->height / 2;
      viewprojection.centrexf = float(viewprojection.centrex) + 0.5f;
      viewprojection.centreyf = float(viewprojection.centrey) + 0.5f;
      MORVEL_clearwindow();
    } else {
      // Leaves a border of 2 pixels round the inset undrawn, so the black fill from addviewport
      // shows there.
      setclip(2, 2, d->width - 2, d->height - 2);
    }
  }
  if (stereosplit != 0) stereoeyeview();
  copyviewbounds();
  orisetcameraposition(&campos);
  orisetcameramatrix(cameramatrix());
  scenepooltotal = 0;
  arenaviewsetup();
  figurelodview();
  scenezonesort(scenezones[0]);
  drawicepass();
  if (arenaextras != 0) drawroofpart();
  // The drawing order depends on the camera's place. The rafters come now, behind the rest, when
  // the camera is below 4800, and after the players when it is at or above that, where they lie in
  // between.
  if (view.y < 4800.0f) drawroofrafters();
  if (!hardware()) arenaremap();
  drawpuckshadow();
  drawnetreflections();
  drawnetshadows();
  if (!hardware()) drawfigureshadows(0);
  if (hardware()) pushdepthmode(0);
  setcullmode(0);
  texnone();
  drawmarkerrings();
  if (hardware()) popdepthmode();
  drawstands(1);
  if (view.y < 552.0f) {
    drawbanners();
    drawzone(12);
  }
  const float bx = float(rinkboardx);
  // Each end or side part is drawn ahead of the players while the camera stands inside of it, and
  // after them once the camera is beyond it. With view.z at -5000, zone 9 is drawn here and zone
  // 10 waits until after drawboardsafter.
  if (view.z > -4800.0f) drawzone(10);
  if (view.z < 4800.0f) drawzone(9);
  if (view.x > -bx) drawzone(1);
  if (view.x < bx) drawzone(5);
  drawboardsbefore();
  drawtargetmarker();
  scenezonedraw(scenezones[0]);
  if (hardware()) {
    setcullmode(0);
    // The 3D path draws its figure shadows after the scene objects; the software path has already
    // drawn them, before the stands.
    drawfigureshadows(1);
  }
  drawboardsafter();
  if (view.z < -4800.0f) drawzone(10);
  if (view.z > 4800.0f) drawzone(9);
  if (view.x < -bx) drawzone(1);
  if (view.x > bx) drawzone(5);
  figuresprayupdate();
  if (view.y >= 552.0f) {
    // From above 4000 zone 12 goes under the banners, lower down over them.
    if (view.y > 4000.0f) {
      drawzone(12);
      drawbanners();
    } else {
      drawbanners();
      drawzone(12);
    }
  }
  if (view.y >= 4800.0f) drawroofrafters();
  drawstands(0);
  if (hardware()) setcullmode(1);
  if (config.names != 0 && palettefadelevel() > 0x8000) drawselectedname();
  if (presswitches.shotmeter != 0) drawlabels();
  drawlightglows();
  if (stereosplit != 0) stereoeyedone();
  // An inset ends here: the arrows and panels below belong to the main view.
  if (n != 0) {
    if (!hardware() && d != nullptr && d->win != nullptr) dmanremove(d->win->base);
    return;
  }
  if (viewmode == 0) {
    if (hardware()) pushdepthmode(0);
    drawmarkerarrows();
    if (hardware()) popdepthmode();
  }
  // The panels run with pool 0; the scene's pool 1 comes back for the viewports still to be drawn.
  selectanimpool(0);
  GRdrawpanels();
  selectanimpool(1);
}

}  // namespace

void setviewfov(int32_t n, float fov) {
  currentfov = fov;
  const dmanitem *d = n >= 0 && n < 4 ? viewports[size_t(n)].item : nullptr;
  // A number outside 0..3 or a slot without an item takes the whole scene's size.
  if (d != nullptr) setviewangle(fov, d->width, d->height);
  else setviewangle(fov, scenewidth, sceneheight);
  figurelodview();
}

int32_t sceneviewpos(const vector3 *world, vector3 *view, screenpoint *screen) {
  const vector3 campos{scenecamera.x, scenecamera.y, scenecamera.z};
  vector3 rel{};
  vecsub(world, &campos, &rel);
  transformpoint(&rel, cameramatrix(), view);
  // The projection is made even for a point behind the near plane, so a caller has to check the
  // result or the depth before using screen.
  if (screen != nullptr) projectpointsxy(1, view, screen);
  return view->z > viewprojection.nearz ? 1 : 0;
}

void drawmatchscene(int32_t now) {
  // A named local, so the guard lives until the function returns and covers the whole frame.
  const presentrandguard randguard("drawmatchscene");
  // The first draw after a load has no earlier time to subtract, so it counts 1.
  const int32_t elapsed = lastscenedraw < 0 ? 1 : now - lastscenedraw;
  lastscenedraw = now;
  arenaframe(now);
  particleupdate(getgameclock() / 83);
  if (hardware()) {
    MORVEL_window(2);
    MORVEL_clearwindow();
  }
  selectanimpool(1);
  // The flag is 1 for the first pass and 0 for the second eye's; without the split the loop ends
  // after one pass.
  scenepassflag = 1;
  stereoeye = 0;
  for (;;) {
    for (int32_t n = 0; n < 4; n++)
      if (viewports[size_t(n)].flags != 0) drawviewport(n, elapsed);
    // The insets and the second eye leave their own camera behind; this puts the main view's back.
    buildcamera(getcameraview(0));
    if (hardware()) {
      setviewport3d(0.0f, 0.0f, float(scenewidth), float(sceneheight), 10.0f, 1.0f / 64000.0f);
      MORVEL_clip(0, 0, scenewidth, sceneheight);
      setvieworigin(0, 0);
    }
    // The stereo split mode draws every viewport again for the second eye.
    if (stereosplit == 0 || scenepassflag == 0) break;
    scenepassflag = 0;
    stereoeye = 1;
  }
  stereoeye = 0;
  selectanimpool(0);
  palettefadestep();
  // Marker registrations last one frame, so they are dropped once every pass has drawn them.
  clearmarkers();
}
