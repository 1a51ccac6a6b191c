// The match scene: set-up and teardown, viewports and view modes, the
// per-frame drawing, player markers and the ice.
#include "present/scene.h"

#include "pending.h"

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

void setfiguremode(int32_t, int32_t) {
  PENDING("the drawn figures' display modes");
}

int32_t figuremode(int32_t) {
  PENDING("the drawn figures' display modes");
  return 0;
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
