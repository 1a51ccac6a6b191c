// The match scene: set-up and teardown, viewports and view modes, the
// per-frame drawing, player markers and the ice.
#include "present/scene.h"

#include <array>
#include <cstdint>

#include "createw.h"
#include "frontend/dispman.h"
#include "graphics.h"
#include "pending.h"
#include "pixel.h"
#include "present/detail.h"
#include "present/params.h"
#include "present/render.h"
#include "present/scenehooks.h"

std::atomic<float> camerayaw{0.0f};
std::array<std::atomic<float>, 2> cameranetz{};

void loadmatchscene() {
  PENDING("the match scene");
}

void freematchscene() {
  PENDING("the match scene");
}

void openmatchview() {
  PENDING("the match view");
}

void setviewmode(int32_t mode) {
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

void finishscenetextures() {
  PENDING("the scene textures");
}

void drawmatchscene(int32_t) {
  PENDING("the scene drawing");
}

void presentframe() { dmanflush(); }

void noframehook() {}

void setfiguremarker(int32_t, int32_t, int32_t) {
  PENDING("the player markers");
}

void setfiguremarkerat(int32_t, const char *, int32_t, int32_t) {
  PENDING("the player markers");
}

void seticewear(int32_t, int32_t) {
  PENDING("the ice wear");
}

void addnetstoscene() {
  PENDING("the nets of the scene");
}

void setarenalight(int32_t, int32_t) {
  PENDING("the arena lights");
}

void showpuck() {
  PENDING("the drawn puck");
}

void clearglassmarks() {
  PENDING("the glass marks");
}

void intermissionshow(int32_t) {
  PENDING("the intermission show");
}

void clearintermissionflag() {
  PENDING("the intermission show");
}

namespace {
// Until the scene draws them: the display mode last set for each figure.
std::array<uint8_t, 42> figuremodes{};
}  // namespace

void setfiguremode(int32_t figure, int32_t mode) {
  PENDING("the drawn figures' display modes");
  if (figure >= 0 && figure < 42) figuremodes[size_t(figure)] = uint8_t(mode & 3);
}

int32_t figuremode(int32_t figure) {
  PENDING("the drawn figures' display modes");
  return figure >= 0 && figure < 42 ? figuremodes[size_t(figure)] : 0;
}

void posefigure(int32_t, int32_t, int32_t, int32_t, int32_t) {
  PENDING("the poses of seated figures");
}

void puckhide() {
  PENDING("the drawn puck");
}

void boardhit(float, float, float, int32_t, int32_t, int32_t, float, int32_t) {
  PENDING("the glass marks");
}

void breakglass(float, float, float, int32_t, int32_t) {
  PENDING("the broken glass");
}

void takestick(int32_t) {
  PENDING("the figure's stick");
}

void setfigurehand(int32_t, int32_t, int32_t) {
  PENDING("the figure's hands");
}

void setfaceexpr(int32_t, int32_t) {
  PENDING("the figure's face");
}

int32_t arenaboxexitx() {
  PENDING("the arena's penalty-box exit");
  return 1978;
}

void setfacealt(int32_t, int32_t) {
  PENDING("the figure faces");
}

void setfaceeyes(int32_t, int32_t) {
  PENDING("the figure faces");
}

float figurescale(int32_t) {
  PENDING("the figure sizes");
  return 1.0f;
}

void figurespray(int32_t, int32_t, float) {
  PENDING("the figures' ice spray");
}

void clearfigurepairings() {
  PENDING("the figure pairings");
}

void pairfigures(int32_t, int32_t) {
  PENDING("the figure pairings");
}

void dropstick(int32_t) {
  PENDING("the dropped stick");
}

void puckshow() {
  PENDING("the drawn puck");
}

void puckjump() {
  PENDING("the drawn puck");
}

void scenesetpuck(float x, float y, float z) {
  puckreference = {x, y, z};
  setpuckpos(x, y, z);
}

void clearfigureeffects() {
  for (int32_t figure = 0; figure < scenefigurecount; figure++) stopfigurespray(figure);
  killparticleemitters();
}

float *figurepose(int32_t) {
  PENDING("the figures' pose buffers");
  return nullptr;
}

uint8_t figurekindbits(int32_t) {
  PENDING("the figures' kind bits");
  return 0;
}

int32_t figurehasstick(int32_t) {
  PENDING("the figures' sticks");
  return 1;
}

void arenalights(int32_t, float) {
  PENDING("the arena lights");
}

void setintermissionflag() {
  PENDING("the intermission flag");
}

int32_t mainviewlock = 0;

int32_t mainviewlocked() {
  if (viewports[0].item != nullptr) return viewports[0].item->x != 0 ? 1 : 0;
  return mainviewlock != 0 ? 1 : 0;
}

std::array<viewport, 4> viewports{};
int32_t viewmode = 0, freecamview = 0;
int32_t rinkboardx = 2064;
std::array<int32_t, 2> rinkbenchx{-2200, 2200}, rinkbackx{-2269, 2269};
std::array<float, 3> puckreference{};
matchsceneparams *scenesetup = nullptr;
std::array<char, 24> resolutionstring{'6', '4', '0', 'x', '4', '8', '0'};

const char *resolutiontext() { return resolutionstring.data(); }

int32_t addviewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (scenesetup == nullptr) return 0;
  int32_t n = 1;
  while (n < 4 && viewports[size_t(n)].flags != 0) ++n;
  if (n == 4) return 0;
  dmanitem *item = dmannewitem(width, height);
  if (item == nullptr) return 0;
  dmansetsize(item, width, height);
  dmansetpos(item, x, y);
  if (renderabout == nullptr && item->win != nullptr) {
    const window saved = currentwindow;
    dmanselectitem(item);
    fillrect(0, 0, width, height, uint32_t(nearestcolour(nullptr, 0xFF000000u)));
    setcurrentwindow(&saved);
    dmanqueue(x, y, item->win->base, 0);
  }
  viewports[size_t(n)] = viewport{item, vp_open | vp_ownclip};
  return n;
}

void removeviewport(int32_t n) {
  if (n < 1 || n > 3 || viewports[size_t(n)].flags == 0) return;
  viewport &v = viewports[size_t(n)];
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

void makearenapalettes(int32_t) { PENDING("the arena palettes"); }
