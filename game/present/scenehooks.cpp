// The scene's calls into the modules that draw into it, as placeholders that
// note themselves while a test records them.
#include "present/scenehooks.h"

#include "pending.h"
#include "present/ovlpanels.h"
#include "present/scene.h"
#include "present/wipe.h"

std::vector<std::string> *scenehooklog = nullptr;
float puckworld[3] = {0.0f, 0.0f, 0.0f};
bool cameraseam = false;
cameraview cameraseamviews[4] = {};

void scenehooknote(const std::string &call) {
  if (scenehooklog != nullptr) scenehooklog->push_back(call);
}

void texgroupsinit() {
  scenehooknote("texgroupsinit");
  PENDING("the texture groups");
}

void texgroupsfinish() {
  scenehooknote("texgroupsfinish");
  PENDING("the texture groups");
}

void texgroupsfree() {
  scenehooknote("texgroupsfree");
  PENDING("the texture groups");
}

void texcommon16() {
  scenehooknote("texcommon16");
  PENDING("the common 16-bit palette");
}

void paletteinit() {
  scenehooknote("paletteinit");
  PENDING("the palette regions");
}

int32_t paletteaddregion(const char *name, int32_t first, int32_t last) {
  scenehooknote(std::string("paletteaddregion ") + std::string(name) + " " + std::to_string(first) + " " + std::to_string(last));
  PENDING("the palette regions");
  return 0;
}

void palettebuild(uint8_t *rgb, int32_t mask) {
  scenehooknote(std::string("palettebuild ") + std::to_string(mask));
  (void)rgb;
  PENDING("the palette regions");
}

void buildinversetable() {
  scenehooknote("buildinversetable");
  PENDING("the inverse colour table");
}

void palettefadestep() {
  scenehooknote("palettefadestep");
  PENDING("the palette fades");
}

int32_t palettefadelevel() {
  scenehooknote("palettefadelevel");
  PENDING("the palette fades");
  return 0x10000;
}

void copyviewbounds() {
  scenehooknote("copyviewbounds");
  PENDING("the view clip bounds");
}

void loadarena(int32_t arena, int32_t option, int32_t international) {
  scenehooknote(std::string("loadarena ") + std::to_string(arena) + " " + std::to_string(option) + " " + std::to_string(international));
  PENDING("the arena");
}

void arenalatesetup() {
  scenehooknote("arenalatesetup");
  PENDING("the arena");
}

void freearena() {
  scenehooknote("freearena");
  PENDING("the arena");
}

void resetlights() {
  scenehooknote("resetlights");
  PENDING("the arena lights");
}

void arenaframe(int32_t now) {
  scenehooknote(std::string("arenaframe ") + std::to_string(now));
  PENDING("the arena hooks");
}

void arenaviewsetup() {
  scenehooknote("arenaviewsetup");
  PENDING("the arena passes");
}

void drawicepass() {
  scenehooknote("drawicepass");
  PENDING("the ice");
}

void drawroofpart() {
  scenehooknote("drawroofpart");
  PENDING("the arena roof");
}

void drawroof() {
  scenehooknote("drawroof");
  PENDING("the arena roof");
}

void arenaremap() {
  scenehooknote("arenaremap");
  PENDING("the arena remap");
}

void drawstands(int32_t first) {
  scenehooknote(std::string("drawstands ") + std::to_string(first));
  PENDING("the stands");
}

void drawbanners() {
  scenehooknote("drawbanners");
  PENDING("the banners");
}

void drawboardsbefore() {
  scenehooknote("drawboardsbefore");
  PENDING("the boards and glass");
}

void drawboardsafter() {
  scenehooknote("drawboardsafter");
  PENDING("the boards and glass");
}

void drawlightglows() {
  scenehooknote("drawlightglows");
  PENDING("the light glows");
}

void loadplayers(int32_t count, int32_t team0, int32_t team1) {
  scenehooknote(std::string("loadplayers ") + std::to_string(count) + " " + std::to_string(team0) + " " + std::to_string(team1));
  PENDING("the figures");
}

void playerslatesetup() {
  scenehooknote("playerslatesetup");
  PENDING("the figures");
}

void freeplayers() {
  scenehooknote("freeplayers");
  PENDING("the figures");
}

void loadmarkers() {
  scenehooknote("loadmarkers");
  PENDING("the player markers");
}

void freemarkers() {
  scenehooknote("freemarkers");
  PENDING("the player markers");
}

void loadcross() {
  scenehooknote("loadcross");
  PENDING("the controlled-player cross");
}

void freecross() {
  scenehooknote("freecross");
  PENDING("the controlled-player cross");
}

void figurelodview() {
  scenehooknote("figurelodview");
  PENDING("the figure detail distances");
}

void drawfigureshadows(int32_t onice3d) {
  scenehooknote(std::string("drawfigureshadows ") + std::to_string(onice3d));
  PENDING("the figure shadows");
}

void drawmarkerrings() {
  scenehooknote("drawmarkerrings");
  PENDING("the player markers");
}

void drawmarkerarrows() {
  scenehooknote("drawmarkerarrows");
  PENDING("the player markers");
}

void drawselectedname() {
  scenehooknote("drawselectedname");
  PENDING("the player labels");
}

void drawlabels() {
  scenehooknote("drawlabels");
  PENDING("the player labels");
}

void clearmarkers() {
  scenehooknote("clearmarkers");
  PENDING("the player markers");
}

void figuresprayupdate() {
  scenehooknote("figuresprayupdate");
  PENDING("the ice spray");
}

void stopfigurespray(int32_t figure) {
  scenehooknote(std::string("stopfigurespray ") + std::to_string(figure));
  PENDING("the ice spray");
}

void setpuckpos(float x, float y, float z) {
  scenehooknote(std::string("setpuckpos ") + std::to_string(int32_t(x)) + " " + std::to_string(int32_t(y)) + " " + std::to_string(int32_t(z)));
  PENDING("the drawn puck");
  puckworld[0] = x;
  puckworld[1] = y;
  puckworld[2] = z;
}

int32_t puckscreenpos(void *user) {
  scenehooknote("puckscreenpos");
  (void)user;
  PENDING("the drawn puck");
  return -1;
}

void drawpuck(void *user) {
  scenehooknote("drawpuck");
  (void)user;
  PENDING("the drawn puck");
}

void drawpuckshadow() {
  scenehooknote("drawpuckshadow");
  PENDING("the drawn puck");
}

void drawnetreflections() {
  scenehooknote("drawnetreflections");
  PENDING("the nets");
}

void drawnetshadows() {
  scenehooknote("drawnetshadows");
  PENDING("the nets");
}

void particleinit(int32_t count) {
  scenehooknote(std::string("particleinit ") + std::to_string(count));
  PENDING("the particles");
}

void particlefree() {
  scenehooknote("particlefree");
  PENDING("the particles");
}

void particleupdate(int32_t tick) {
  scenehooknote(std::string("particleupdate ") + std::to_string(tick));
  PENDING("the particles");
}

void killparticleemitters() {
  scenehooknote("killparticleemitters");
  PENDING("the particles");
}

void initcameras() {
  scenehooknote("initcameras");
  PENDING("the cameras");
}

void directorinit() {
  scenehooknote("directorinit");
  wipeinit();
  PENDING("the director");
}

void directorfreewipe() {
  scenehooknote("directorfreewipe");
  wipefree();
}

void cameraframe(int32_t n, int32_t ticks) {
  scenehooknote(std::string("cameraframe ") + std::to_string(n) + " " + std::to_string(ticks));
  PENDING("the cameras");
}

void camerachannelsel(int32_t n) {
  scenehooknote(std::string("camerachannelsel ") + std::to_string(n));
  PENDING("the cameras");
}

cameraview getcameraview(int32_t n) {
  scenehooknote(std::string("getcameraview ") + std::to_string(n));
  if (cameraseam && n >= 0 && n < 4) return cameraseamviews[n];
  PENDING("the cameras");
  return cameraview{0.0f, 500.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
}

void drawtargetmarker() {
  scenehooknote("drawtargetmarker");
  PENDING("the target marker");
}

void overlayloadteamart() {
  scenehooknote("overlayloadteamart");
  overlayloadteamart(sceneregions[0]);
}
void scenebenchanims(int32_t load) {
  scenehooknote(load != 0 ? "loadbenchanims" : "freebenchanims");
  PENDING("the bench animations of the match scene");
}
