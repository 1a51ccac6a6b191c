// The scene's calls into the modules that draw into it, as placeholders that
// note themselves while a test records them.
#include "present/scenehooks.h"

#include "engine/idleanim.h"

#include "data/gamefile.h"
#include "pending.h"
#include "timer.h"
#include "present/arena.h"
#include "present/boards.h"
#include "present/camctrl.h"
#include "present/director.h"
#include "present/figassets.h"
#include "present/figdraw.h"
#include "present/figure.h"
#include "present/figurelod.h"
#include "present/ice.h"
#include "present/ovlpanels.h"
#include "present/palregion.h"
#include "present/particles.h"
#include "present/params.h"
#include "present/puck.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/stands.h"
#include "present/sceneobj.h"
#include "present/texgroup.h"
#include "present/wipe.h"

// Puts a thin wrapper in front of the drawing modules: it notes its name and arguments through
// scenehooknote, then forwards to the module's own function. The note comes first, so the log
// shows the order in which the scene made its calls, even where the wrapper then returns early.
// Some wrappers share their name with the module function and differ in the parameters alone, so
// the argument list decides which of the two runs. The log belongs to whoever sets scenehooklog;
// with null there, the notes are dropped and the forwarding still happens.
std::vector<std::string> *scenehooklog = nullptr;
float puckworld[3] = {0.0f, 0.0f, 0.0f};
bool benchanimseam = false;

void scenehooknote(const std::string &call) {
  if (scenehooklog != nullptr) scenehooklog->push_back(call);
}

// The two-argument call picks the module's overload; called without arguments it would be this
// function again. The first argument is 1 on the 3D path, where renderabout is non-null.
void texgroupsinit() {
  scenehooknote("texgroupsinit");
  texgroupsinit(renderabout != nullptr ? 1 : 0, sceneparams.soft16);
}

void paletteinit() {
  scenehooknote("paletteinit");
  paletteinit(renderabout != nullptr ? 1 : 0, sceneparams.soft16);
}

// The module's overload takes the same two values in the opposite order, and that order alone
// keeps this call from recursing.
void palettebuild(uint8_t *rgb, int32_t mask) {
  scenehooknote(std::string("palettebuild ") + std::to_string(mask));
  palettebuild(mask, rgb);
}

void buildinversetable() {
  scenehooknote("buildinversetable");
  paletteinverse(0xFF);
}

void arenalatesetup() {
  scenehooknote("arenalatesetup");
  finisharenamaterials();
}

void arenaviewsetup() {
  scenehooknote("arenaviewsetup");
  arenaprepare();
}

void drawicepass() {
  scenehooknote("drawicepass");
  drawicelayer();
}


void drawroofpart() {
  scenehooknote("drawroofpart");
  drawrooflayer();
}

// The scene's roof step: the rafters under the roof.
void drawroofrafters() {
  scenehooknote("drawroof");
  drawrafters();
}

void drawstands(int32_t first) {
  scenehooknote(std::string("drawstands ") + std::to_string(first));
  drawstandslayer(first);
}

void drawbanners() {
  scenehooknote("drawbanners");
  drawbanner();
}

void drawboardsbefore() {
  scenehooknote("drawboardsbefore");
  drawboardsfar();
}

void drawboardsafter() {
  scenehooknote("drawboardsafter");
  drawboardsnear();
}


void drawlightglows() {
  scenehooknote("drawlightglows");
  drawarenaglows();
}

// Builds the figures before their blocks are registered and the teams' assets loaded; freeplayers
// goes the other way, assets first and figures last.
void loadplayers(int32_t count, int32_t team0, int32_t team1) {
  scenehooknote(std::string("loadplayers ") + std::to_string(count) + " " + std::to_string(team0) + " " + std::to_string(team1));
  buildfigures(count, nullptr, timerticks.load());
  registerfigureblocks();
  loadfigureassets(team0, team1);
}

void playerslatesetup() {
  scenehooknote("playerslatesetup");
  figurelatesetup();
}

void freeplayers() {
  scenehooknote("freeplayers");
  freefigureassets();
  freefigures();
}

void figurelodview() {
  scenehooknote("figurelodview");
  figurelodscale();
}

void drawfigureshadows(int32_t onice3d) {
  scenehooknote(std::string("drawfigureshadows ") + std::to_string(onice3d));
  // The flat shadows are the software path's; on the 3D path the figures'
  // reflections stand for them and are drawn with each figure.
  if (onice3d != 0 || renderabout != nullptr) return;
  for (figure &f : figures()) figureshadow(f);
}

void stopfigurespray(int32_t n) {
  scenehooknote(std::string("stopfigurespray ") + std::to_string(n));
  // A number without a figure stops nothing, though the call is still noted.
  if (figure *f = figureat(n)) {
    spraystop(f->leftspray);
    spraystop(f->rightspray);
  }
}

void particleinit(int32_t count) {
  scenehooknote(std::string("particleinit ") + std::to_string(count));
  particleinit(count, 10);
}

void killparticleemitters() {
  scenehooknote("killparticleemitters");
  emitterclear();
}

void directorinit() {
  scenehooknote("directorinit");
  // The wipe set up here is released by directorfreewipe, so the two calls belong in pairs.
  wipeinit();
  directorinitstate();
}

void directorfreewipe() {
  scenehooknote("directorfreewipe");
  wipefree();
}

void overlayloadteamart() {
  scenehooknote("overlayloadteamart");
  // Passes the "render" palette region, so sceneregions must be filled before this call.
  overlayloadteamart(sceneregions[0]);
}
void scenebenchanims(int32_t load) {
  scenehooknote(load != 0 ? "loadbenchanims" : "freebenchanims");
  // Tested after the note, so a recorded log reads the same with or without game data.
  if (benchanimseam)
    return;
  if (load != 0)
    loadbenchanims();
  else
    freebenchanims();
}
