// The match scene: set-up and teardown, viewports and view modes, the
// per-frame drawing, player markers and the ice.
#include "present/scene.h"

#include <array>
#include <cstdint>

#include "pending.h"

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

void setviewmode(int32_t) {
  PENDING("the view modes");
}

void finishscenetextures() {
  PENDING("the scene textures");
}

void drawmatchscene(int32_t) {
  PENDING("the scene drawing");
}

void presentframe() {
  PENDING("the page flip");
}

void noframehook() {
  PENDING("the scene drawing");
}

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

void scenesetpuck(float, float, float) {
  PENDING("the drawn puck");
}

void clearfigureeffects() {
  PENDING("the figures' effects");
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

int32_t mainviewlocked() { return mainviewlock != 0 ? 1 : 0; }

int32_t isvoodoo = 0, israge = 0, hasgouraud = 1;
int32_t scenewidth = 640, sceneheight = 480;

void makearenapalettes(int32_t) { PENDING("the arena palettes"); }
