// The scene's calls into the modules that draw into it, as placeholders that
// note themselves while a test records them.
#include "present/scenehooks.h"

#include "pending.h"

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
  PENDING("the loadarena");
}

void arenalatesetup() {
  scenehooknote("arenalatesetup");
  PENDING("the arenalatesetup");
}

void freearena() {
  scenehooknote("freearena");
  PENDING("the freearena");
}

void resetlights() {
  scenehooknote("resetlights");
  PENDING("the resetlights");
}

void arenaframe(int32_t now) {
  scenehooknote(std::string("arenaframe ") + std::to_string(now));
  PENDING("the arenaframe");
}

void arenaviewsetup() {
  scenehooknote("arenaviewsetup");
  PENDING("the arenaviewsetup");
}

void drawicepass() {
  scenehooknote("drawicepass");
  PENDING("the drawicepass");
}

void drawroofpart() {
  scenehooknote("drawroofpart");
  PENDING("the drawroofpart");
}

void drawroof() {
  scenehooknote("drawroof");
  PENDING("the drawroof");
}

void arenaremap() {
  scenehooknote("arenaremap");
  PENDING("the arenaremap");
}

void drawstands(int32_t first) {
  scenehooknote(std::string("drawstands ") + std::to_string(first));
  PENDING("the drawstands");
}

void drawbanners() {
  scenehooknote("drawbanners");
  PENDING("the drawbanners");
}

void drawboardsbefore() {
  scenehooknote("drawboardsbefore");
  PENDING("the drawboardsbefore");
}

void drawboardsafter() {
  scenehooknote("drawboardsafter");
  PENDING("the drawboardsafter");
}

void drawlightglows() {
  scenehooknote("drawlightglows");
  PENDING("the drawlightglows");
}

void loadplayers(int32_t count, int32_t team0, int32_t team1) {
  scenehooknote(std::string("loadplayers ") + std::to_string(count) + " " + std::to_string(team0) + " " + std::to_string(team1));
  PENDING("the loadplayers");
}

void playerslatesetup() {
  scenehooknote("playerslatesetup");
  PENDING("the playerslatesetup");
}

void freeplayers() {
  scenehooknote("freeplayers");
  PENDING("the freeplayers");
}

void loadmarkers() {
  scenehooknote("loadmarkers");
  PENDING("the loadmarkers");
}

void freemarkers() {
  scenehooknote("freemarkers");
  PENDING("the freemarkers");
}

void loadcross() {
  scenehooknote("loadcross");
  PENDING("the loadcross");
}

void freecross() {
  scenehooknote("freecross");
  PENDING("the freecross");
}

void figurelodview() {
  scenehooknote("figurelodview");
  PENDING("the figurelodview");
}

void drawfigureshadows(int32_t onice3d) {
  scenehooknote(std::string("drawfigureshadows ") + std::to_string(onice3d));
  PENDING("the drawfigureshadows");
}

void drawmarkerrings() {
  scenehooknote("drawmarkerrings");
  PENDING("the drawmarkerrings");
}

void drawmarkerarrows() {
  scenehooknote("drawmarkerarrows");
  PENDING("the drawmarkerarrows");
}

void drawselectedname() {
  scenehooknote("drawselectedname");
  PENDING("the drawselectedname");
}

void drawlabels() {
  scenehooknote("drawlabels");
  PENDING("the drawlabels");
}

void clearmarkers() {
  scenehooknote("clearmarkers");
  PENDING("the clearmarkers");
}

void figuresprayupdate() {
  scenehooknote("figuresprayupdate");
  PENDING("the figuresprayupdate");
}

void stopfigurespray(int32_t figure) {
  scenehooknote(std::string("stopfigurespray ") + std::to_string(figure));
  PENDING("the stopfigurespray");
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
  PENDING("the puckscreenpos");
  return -1;
}

void drawpuck(void *user) {
  scenehooknote("drawpuck");
  (void)user;
  PENDING("the drawpuck");
}

void drawpuckshadow() {
  scenehooknote("drawpuckshadow");
  PENDING("the drawpuckshadow");
}

void drawnetreflections() {
  scenehooknote("drawnetreflections");
  PENDING("the drawnetreflections");
}

void drawnetshadows() {
  scenehooknote("drawnetshadows");
  PENDING("the drawnetshadows");
}

void particleinit(int32_t count) {
  scenehooknote(std::string("particleinit ") + std::to_string(count));
  PENDING("the particleinit");
}

void particlefree() {
  scenehooknote("particlefree");
  PENDING("the particlefree");
}

void particleupdate(int32_t tick) {
  scenehooknote(std::string("particleupdate ") + std::to_string(tick));
  PENDING("the particleupdate");
}

void killparticleemitters() {
  scenehooknote("killparticleemitters");
  PENDING("the killparticleemitters");
}

void initcameras() {
  scenehooknote("initcameras");
  PENDING("the initcameras");
}

void directorinit() {
  scenehooknote("directorinit");
  PENDING("the directorinit");
}

void directorfreewipe() {
  scenehooknote("directorfreewipe");
  PENDING("the directorfreewipe");
}

void cameraframe(int32_t n, int32_t ticks) {
  scenehooknote(std::string("cameraframe ") + std::to_string(n) + " " + std::to_string(ticks));
  PENDING("the cameraframe");
}

void camerachannelsel(int32_t n) {
  scenehooknote(std::string("camerachannelsel ") + std::to_string(n));
  PENDING("the camerachannelsel");
}

cameraview getcameraview(int32_t n) {
  scenehooknote(std::string("getcameraview ") + std::to_string(n));
  if (cameraseam && n >= 0 && n < 4) return cameraseamviews[n];
  PENDING("the cameras");
  return cameraview{0.0f, 500.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
}

void drawtargetmarker() {
  scenehooknote("drawtargetmarker");
  PENDING("the drawtargetmarker");
}

void overlayloadteamart() {
  scenehooknote("overlayloadteamart");
  PENDING("the overlayloadteamart");
}
void scenebenchanims(int32_t load) {
  scenehooknote(load != 0 ? "loadbenchanims" : "freebenchanims");
  PENDING("the bench animations of the match scene");
}
