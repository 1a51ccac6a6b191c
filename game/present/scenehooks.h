// The calls of the match scene into the modules that draw into it: the
// textures and palettes, the arena, the figures and their markers, the puck,
// the particles, the director and the overlays.  While a test records them,
// every call notes its name (and its arguments) in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "present/arenalight.h"
#include "present/camera.h"
#include "present/glows.h"

// The calls noted while non-null.
extern std::vector<std::string> *scenehooklog;
void scenehooknote(const std::string &call);

// The figures the scene draws.
constexpr int32_t scenefigurecount = 42;

// Textures, palettes and their regions.
void texgroupsinit();
void texgroupsfinish();
void texgroupsfree();
void texcommon16();
void paletteinit();
int32_t paletteaddregion(const char *name, int32_t first, int32_t last);
void palettebuild(uint8_t *rgb, int32_t mask);
void buildinversetable();
void palettefadestep();
int32_t palettefadelevel();
void copyviewbounds();
// The arena and its passes (present/arena.h, present/boards.h, the light
// and its layers in present/arenalight.h, the glows in present/glows.h).
void arenalatesetup();
void arenaviewsetup();
void drawicepass();
// The markings over the ice, the crowd's textured faces on the ice and the
// palette indexes of the red and blue line colours.
union primword;
void facecrowdtexture(primword *record);
int32_t redlineindex();
int32_t bluelineindex();
// The roof layer and, by the camera's height, the rafters.
void drawroofpart();
void drawroofrafters();
// The stands layer: pass 1 behind the rink, 0 in front, at the dim switch.
void drawstands(int32_t first);
void drawbanners();
void drawboardsbefore();
void drawboardsafter();
void drawlightglows();
// What the arena calls of the stands, the scoreboard, the blimp and the Zamboni.
void loadstands(int32_t d3, int32_t crowdset);
void freestands();
void standsfinish();
void standsvisibility();
void scoreboardload(int32_t arena);
void scoreboardfree();
void blimpinit(int32_t d3, int32_t arena);
void blimpfree();
void zamboniload();
void zambonifree();
// The figures and their markers.
void loadplayers(int32_t count, int32_t team0, int32_t team1);
void playerslatesetup();
void freeplayers();
void loadmarkers();
void freemarkers();
void loadcross();
void freecross();
void figurelodview();
void drawfigureshadows(int32_t onice3d);
void drawmarkerrings();
void drawmarkerarrows();
void drawselectedname();
void drawlabels();
void clearmarkers();
void figuresprayupdate();
void stopfigurespray(int32_t figure);
// The puck.
void setpuckpos(float x, float y, float z);
extern float puckworld[3];
int32_t puckscreenpos(void *user);
void drawpuck(void *user);
void drawpuckshadow();
void drawnetreflections();
void drawnetshadows();
// The particles.
void particleinit(int32_t count);
void particlefree();
void particleupdate(int32_t tick);
void killparticleemitters();
// The director.
void directorinit();
void directorfreewipe();
void drawtargetmarker();
// The overlays.
void overlayloadteamart();
// The bench animations of the match (1 load, 0 free).  A test without game
// data sets the seam: the call is only noted.
void scenebenchanims(int32_t load);
extern bool benchanimseam;

