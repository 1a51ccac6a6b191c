// The stands around the rink: two tiers of crowd models whose tags place 18
// lower and 22 upper sections, a piece model at every section, dividers with
// stairs between them and stretched luxury boxes between the lower ring
// points; the crowd textured from a crowd shape set, the lamps under the
// overhang on the 3D path, and the spectators' camera flashes.  Drawn in two
// passes: the sections behind the rink first, those in front last.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "vecmath.h"

struct orimodel;
struct oriinstance;
struct shapefile;
union primword;

constexpr int32_t standspiececount = 9;
constexpr int32_t standssectioncount = 40;
constexpr int32_t standslowercount = 18;
constexpr int32_t standsslotcount = 84;  // sections 0..39, connector slots 40..83
constexpr int32_t standsflashmax = 40;
constexpr int32_t standslampmax = 100;

// The pieces: 0 "strght", 1 "corner", 2 "s-end" ("o-end" internationally),
// 3 "ustrt", 4 "ucrnr", 5 "uend", 6 "stairs", 7 "ustair", 8 "luxbox".
enum : int32_t {
  sp_straight = 0,
  sp_corner = 1,
  sp_end = 2,
  sp_upperstraight = 3,
  sp_uppercorner = 4,
  sp_upperend = 5,
  sp_stairs = 6,
  sp_upperstairs = 7,
  sp_luxbox = 8,
};
struct standspiece {
  const char *name;
  int32_t heavy;  // adds 0x8000 to the instance options
  orimodel *model;
  oriinstance *instance;
};

// A section or a connector slot: its yaw (16-bit angle), its part in the
// crowd model ("sec%d"; "box%d" in a section's first connector slot), where
// it stands and how it is turned, and the piece drawn there.
struct standssection {
  int32_t yaw;
  int32_t part;
  vector3 position;
  matrix3 rotation;
  oriinstance *piece;
};

struct standsflash {
  float x, y, z;  // world position
  int32_t frames;
  int32_t free;
};

struct standsstate {
  int32_t d3;
  int32_t optionbase;
  std::array<standspiece, standspiececount> pieces;
  std::array<standssection, standsslotcount> sections;
  std::array<standsflash, standsflashmax> flashes;
  orimodel *lowermodel, *uppermodel, *playerexitmodel, *zamboniexitmodel;
  oriinstance *lower, *upper, *playerexit, *zamboniexit;
  int32_t group;
  shapefile *shapes;
  std::array<int32_t, standslampmax> lamptags;
  int32_t lampcount;
  // Parts of the lower model.
  int32_t boxes, overhang, apron, splexit, nplexit, zamexit;
  vector3 nplexitpoint, splexitpoint;
  // Parts of the straight piece and of the end piece.
  int32_t nbox, sbox, nbench, sbench, n1, n2, s1, s2, straightback;
  int32_t zamgate, endback, z1, z2;
  const void *flash1, *flash2;
  // The faces of "flashy" and "spotty" of the lower (0) and upper (1) model.
  std::array<std::vector<int32_t>, 2> flashy, spotty;
  int32_t pass;
  int32_t dim;
  std::array<int32_t, 2> visible;  // lower, upper
};
extern standsstate stands;

// The piece of each of the 40 sections and the divider node of each.
extern const std::array<int32_t, standssectioncount> standsringlayout;
extern const std::array<const char *, standssectioncount> standsdividers;

void loadstands(int32_t d3, int32_t crowdset);
void freestands();
// Per frame: each crowd model's root node tested, the visible ones
// transformed and projected.
void standsvisibility();
// Draws the stands for pass 1 (behind) or 0 (in front).
void drawstands(int32_t dim, int32_t pass);
// The lower model's part "apron" with the crowd group (the ice layer).
void drawapron();
// Relights the stands (3D path); the materials reset and lit at 1.0.
void standslight(float level);
// The lower (0) and upper (1) crowd instances, which the arena light relights.
oriinstance *crowdinstance(int32_t upper);
void standsfinish();
// Flashes start on a face list of a crowd instance, at the flash rate.
void standsstartflashes(oriinstance *instance, const std::vector<int32_t> &faces);
// Draws the busy flashes and frees those on their second frame.
void drawflashes();
// Starts a flash at a world point in the first free slot; -1 when all are busy.
int32_t standsaddflash(const vector3 &world);
// The crowd's software face routines: flashing, textured, flat, and the
// textured one with the polygon routine's second flag (the ice's).
void facecrowdflash(primword *record);
void facecrowdtextured(primword *record);
void facecrowdflat(primword *record);
void facecrowdtexture(primword *record);

// Nothing loaded (tests).
void resetstands();
