// The arena around the ice: the boards and glass, benches, boxes and the
// timekeeper's box, the roof with its lamps, the banners and flags, loaded
// from "arena.viv" for one arena number when the match scene is set up; the
// named parts, tags and morphs the frames read; the arena's presentation
// state (" ARENA") for replays and saved games; and the teardown.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vecmath.h"

// The arena's loads and draw calls noted in order while non-null (tests).
extern std::vector<std::string> *arenalog;
void arenanote(const std::string &call);

struct orimodel;
struct oriinstance;
struct shapefile;

// The arena's presentation state, saved and restored as one 143-byte block.
struct arenastaterecord {
  std::array<int32_t, 4> goallight;  // state, end, start time, spare word (0)
  std::array<uint8_t, 8> doors;      // door slots: 0 closed, else open (gates: the morph weight)
  int32_t flashrate;
  // The board hit: section, point, first and last point of the run,
  // strength, start time, active flag.
  int32_t hitsection, hitpoint, hitfirst, hitlast;
  float hitstrength;
  int32_t hitstart, hitactive;
  // The glass break: hit point, start time, active flag, pane, broken face
  // in the low-detail and in the main model, held shards, hit height.
  std::array<float, 3> breakpoint;
  int32_t breakstart, breakactive, breakpane, breaklowface, breakmainface, breakheld, breakheight;
  int32_t puckvisible;
  std::array<uint8_t, 43> scoreboard;
};
constexpr int32_t arenastatesize = 143;
extern arenastaterecord arenastate;
// Writes (reads) the block's stored form: the bytes " ARENA" keeps.
void savearenastate(const arenastaterecord &state, uint8_t *out);
void loadarenastate(arenastaterecord &state, const uint8_t *in);

// The light level, dim switch and reflection alpha the passes read (kept by
// the arena lighting).
struct arenalightstate {
  float level;
  int32_t dim;
  int32_t reflectalpha;
};
extern arenalightstate arenalighting;

// The software colour tables the glass, back faces and shadows draw through
// (null until the arena lighting builds them): 8-bit remap tables and 16-bit
// colour ramps.
enum : int32_t { at_lightglass = 0, at_darkglass = 1, at_shadow = 2, at_backface = 3, arenatablecount = 4 };
struct arenacolourtables {
  std::array<const uint8_t *, arenatablecount> remap;
  std::array<const uint16_t *, arenatablecount> ramp;
};
extern arenacolourtables arenatables;

struct arenarecord {
  int32_t number;
  int32_t plainlines;
  int32_t norafters;
  int32_t international;
  int32_t lightsetrequest;           // -1: the arena number
  std::array<int32_t, 2> flagteams;  // national flags 27..48
  int32_t optionbase;
  int32_t groupflags;
  int32_t loading;  // 1 while loadarena runs
  shapefile *lightshapes;
  int32_t lightgroup;
  const void *glowshape;
  std::array<orimodel *, 2> boardsmodels;      // 0 low-detail, 1 main
  std::array<oriinstance *, 2> boards;
  shapefile *boardshapes;
  int32_t boardsgroup;
  orimodel *lightsmodel;
  oriinstance *lights;
  std::array<std::array<int32_t, 2>, 2> goallampparts;  // [model][end]
  std::array<const vector3 *, 4> goallamppoints;        // glamp0r, glamp1r, glamp0g, glamp1g
  const vector3 *benchpoint, *boxpoint;
  orimodel *timekeepmodel;
  oriinstance *timekeep;
  int32_t timekeepgroup;
  shapefile *timekeepshapes;
  orimodel *roofmodel, *bannermodel;
  oriinstance *roof, *banner;
  shapefile *roofshapes;
  int32_t roofgroup;
  int32_t roofpart;
  std::array<shapefile *, 2> flagfiles;
  std::array<void *, 2> flagshapes;
  std::array<int32_t, 256> lamptags;
  int32_t lampcount;
  float minx, maxx, minz, maxz;
  std::array<std::array<int32_t, 3>, 2> penboxpoints;  // point indexes, -1 none
  int32_t penboxcount;
  // y of "b00", z of "gt015", z of "gt008", y of "gt302", y of "gt004".
  std::array<float, 5> glassheights;
  int32_t glassmorph;
  // 8-bit anti-aliasing tables: red line, blue line, grey 24, grey 240.
  std::array<uint8_t *, 4> aliastables;
  uint32_t redlinecolour, bluelinecolour;
  int32_t redline, blueline;  // palette indexes of the line colours
  uint8_t iceblack;
};
extern arenarecord arena;

// The glass morph of arenas 0..29.
extern const std::array<int32_t, 30> glassmorphtable;
// The glass morph of an arena: the table, then the number modulo 5 from 30
// on; a negative number is a fatal report.
int32_t arenaglassmorph(int32_t number);

void setarenalightset(int32_t set);
void setarenaflagteam(int32_t side, int32_t team);
void loadarena(int32_t number, int32_t crowdset, int32_t international);
void loadlightshapes(int32_t set);
void widenarenanodes(oriinstance *instance);
void finisharenamaterials();
// The roof's lamp tags "l0", "l1", ... to the first missing, at most 256.
int32_t collectlamptags(const oriinstance *roof);
void freearena();
void arenarestore();
// Registers " ARENA" and its restore hook (the scene set-up, before the
// match's own blocks).
void registerarenablock();
// Copies the state other modules keep (flash rate, puck shown flag,
// scoreboard values) into the block, each frame.
void arenasyncstate();
// The palette indexes (display values) of the ice's red and blue lines.
int32_t redlineindex();
int32_t bluelineindex();
// Which player holds the puck, shared by the engine and the puck drawing
// (-1 none).
extern int32_t puckinhandmarker;

// The arena as the program starts (tests): nothing loaded, the setters'
// initial values.
void resetarena();
