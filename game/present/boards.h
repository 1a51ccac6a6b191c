// The boards around the rink and the glass above them, drawn from the main
// or the low-detail boards model in 36 side records whose faces are sorted by
// material; which sides are seen from the rink and which from outside; the
// far and near passes; the doors and gates; a broken pane's shards and the
// ripple of the glass top when the boards are struck.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "vecmath.h"

struct oriinstance;

constexpr int32_t boardsidecount = 36;
constexpr int32_t shardmax = 108;
constexpr int32_t glassblocksize = 12960;

// One side: records 0..27 the parts "side%d", 28..35 the closed doors
// "cdoor%d".  The arrays of two hold the low-detail (0) and main (1) model's.
struct boardside {
  int32_t present;
  int32_t facing;
  int32_t spare;
  vector3 glasspoint;
  vector3 glassnormal;
  std::array<int32_t, 2> part;
  std::array<int32_t, 2> otherfirst, othercount;
  std::array<int32_t, 2> backfirst, backcount;
  std::array<int32_t, 2> linecount, linefirst;
  std::array<int32_t, 2> glasscount, glassfirst;
  std::array<int32_t, 2> topcount, topfirst;
  std::array<int32_t, 2> broken;
  std::array<int32_t, 2> toppointfirst, toppointcount;
};

// What binding finds of one model.
struct boardsmodelparts {
  int32_t lid, bncback, boxback, nwdiv, sediv;
  std::array<int32_t, 8> odoor, tdoor;
  int32_t reflect, shadow;
  int32_t door6, door7;
  int32_t glassline, glass, bordtop, bbck, bck2, bdor;
};

struct boardsstate {
  std::array<boardside, boardsidecount> sides;
  std::array<boardsmodelparts, 2> parts;
  // The five face lists, shared by both models in binding order.
  std::vector<int32_t> others, backs, lines, glass, tops;
  std::vector<vector3 *> toppoints;
  // The boxes of "side0" and "side2" of the main model: minimum and extent.
  std::array<vector3, 2> boxmin, boxextent;
  int32_t hidden;
  int32_t glasskey;  // the selected glass table, -1 none
  uint8_t *glassblock;
  int32_t shardcount;
};
extern boardsstate boards;

// The 18 stand sections' flags the boards' visibility sets.
extern std::array<int32_t, 18> standsectionflags;
// The current glass line colour and 8-bit alias table of the board lines.
extern uint32_t glasslinecolour;
extern uint8_t *glassaliastable;

// The shard colours by index modulo 8.
extern const std::array<uint32_t, 8> shardcolours;

void bindarenaparts(oriinstance *instance, int32_t model);
void unbindarenaparts();
void arenasetlight(int32_t slot, int32_t value);
void arenaprepare();
void arenavisibility(int32_t model);
void drawboardsfar();
void drawboardsnear();
void drawdoorparts(int32_t key);
void drawgoallamp(int32_t end);
void selectglasstable(int32_t key);
void breakglass(const vector3 &point, int32_t held, int32_t start);
void clearglass();
void unbreakpanes();
void boardhit(const vector3 &point, float strength, int32_t start);
void moveboards(int32_t now);
void moveshards(int32_t now);
void drawshards();

// The shards' points: as built, moved, and their velocities (in the block).
vector3 *shardbuilt(int32_t shard);
vector3 *shardmoved(int32_t shard);
vector3 *shardvelocity(int32_t shard);

// The routines nothing in the program calls.
int32_t boardtrianglearea(const screenpointint *points, int32_t i0, int32_t i1, int32_t i2);
const vector3 *penaltyboxpoint(int32_t box, int32_t point);
int32_t samefacepoints(const int32_t *a, const int32_t *b);
void drawflatglass(int32_t key);

// The active model: 1 main, 0 low-detail.
int32_t boardsmodel();

void resetboards();
