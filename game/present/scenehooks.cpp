// The scene's calls into the modules that draw into it, as placeholders that
// note themselves while a test records them.
#include "present/scenehooks.h"

#include "pending.h"
#include "present/camctrl.h"

std::vector<std::string> *scenehooklog = nullptr;
float puckworld[3] = {0.0f, 0.0f, 0.0f};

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

void directorinit() {
  scenehooknote("directorinit");
  PENDING("the director");
  // Until the director runs, the match is watched from the broadcast camera on the puck.
  camselectwithtarget(3, 0);
}

void directorfreewipe() {
  scenehooknote("directorfreewipe");
  PENDING("the director's wipes");
}

void drawtargetmarker() {
  scenehooknote("drawtargetmarker");
  PENDING("the target marker");
}

void overlayloadteamart() {
  scenehooknote("overlayloadteamart");
  PENDING("the team art");
}
void scenebenchanims(int32_t load) {
  scenehooknote(load != 0 ? "loadbenchanims" : "freebenchanims");
  PENDING("the bench animations of the match scene");
}
