// The scoreboard above centre ice: a model whose textures are live (team
// logos, score, shots, period, clock and ten penalty rows drawn with digit
// shapes into texture windows whenever a value changes) and two video screens
// that play short MAD clips.  The engine's snapshot hands it the value block;
// the scene draws it as the scene object "SCORE".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vecmath.h"

struct orimodel;
struct oriinstance;
struct shapefile;
struct window;
struct videonode;

// The value block's bytes as the board reads them.
enum : int32_t {
  sv_shots = 0,        // 0, 1
  sv_goals = 2,        // 2, 3
  sv_minutes = 4,
  sv_seconds = 5,
  sv_tenths = 6,
  sv_period = 7,       // period index 0..3
  sv_penaltynumber = 8,    // 8..17: player number, 0 an empty row
  sv_penaltyminutes = 18,  // 18..27
  sv_penaltyseconds = 28,  // 28..37
  sv_periodshown = 38,     // 1..4
  sv_teams = 39,           // 39, 40: the logos' team numbers (shown when 50 or below)
  sv_periodvalues = 41,    // 41, 42
};
constexpr int32_t scoreboardpenaltyrows = 10;
constexpr int32_t scoreboardclipcount = 9;
constexpr int32_t scoreboardclipname = 14;  // 13 characters and the end

// Twelve shapes a set: the digits 0..9, the blank and the separator.
constexpr int32_t digitblank = 10, digitseparator = 11;
using digitset = std::array<const void *, 12>;

// A window's hot spots: where each value is drawn, and whether it is there.
struct hotspots {
  std::vector<screenpointint> at;
  std::vector<uint8_t> present;
};

// The values last drawn (255 at load: everything is drawn once).
struct scoreboardcache {
  uint8_t minutes, seconds, period;
  std::array<uint8_t, 2> logos;
  uint8_t periodshown;
  std::array<uint8_t, 2> periodvalues, shots, goals;
  std::array<uint8_t, scoreboardpenaltyrows> number, penminutes, penseconds;
};

struct scoreboardstate {
  int32_t loaded;
  int32_t d3, soft16;
  int32_t group;
  orimodel *model;
  oriinstance *instance;
  shapefile *shapes;
  int32_t outside, inside;
  vector3 target;
  int32_t hastarget;
  // The windows: "SCOR", "TIME" (null without the shape), "SCRS", the two
  // screens (A, B) and the 16-bit scratch window of the frames.
  window *scor, *time, *scrs;
  std::array<window *, 2> screens;
  std::array<int32_t, 2> ownscreens;  // 1: the window's shape is the board's own
  window *scratch;
  hotspots scorspots, timespots, scrsspots;
  std::array<digitset, 5> digits;
  // The board's own caches (the clock and period of the "SCOR" window apart
  // from those of the time window, which draws the same values).
  scoreboardcache cache;
  uint8_t timeminutes, timeseconds, timeperiod;
  std::array<std::array<char, scoreboardclipname>, scoreboardclipcount> clips;
  std::array<videonode *, 2> video;
  std::array<uint32_t, 2> lastframe;
  int32_t paused;
  std::vector<int32_t> screenfaces;  // 3D path: faces of "VIDA" and "VIDB"
  int32_t handle;                    // the scene object, -1 none
  int32_t changed;                   // windows redrawn in the last update (tests)
};
extern scoreboardstate scoreboard;

void scoreboardload(int32_t arena);
// The load's windows, digit sets and hot spots over the board's and the
// crowd's shapes: the "SCOR" picture and the two screens' pictures.
void scoreboardbind(void *scorshape, void *vida, void *vidb);
void scoreboardfree();
// Plays clip n (0..8) on screen 0 (A) or 1 (B); -1 empties the screen.
void scoreboardplayclip(int32_t clip, int32_t screen);
// Per frame: the clips run with the scoreboard animation detail, else pause.
void scoreboardanimate(int32_t now);
// What the engine calls: every cache to 255, and a clip on both screens.
void scoreboardreset();
void scoreboardclips(int32_t clip);
// Draws what changed of the value block into the windows.
void scoreboardupdate(const uint8_t *values);
// The scene object's routines.
int32_t scoreboarddraw(void *user);
void scoreboardrender(void *user);

// A window's hot spots: the pairs of the shape's hot-spot block that lie
// inside the block, up to count (the shape file's size bounds the block).
hotspots readhotspots(const void *file, const void *shape, int32_t count);
// Draws a number: digit count n, leading zeros z, and b to show 0 as blanks;
// answers the x after it.
int32_t drawboardnumber(int32_t value, const digitset &set, int32_t x, int32_t y, int32_t n, int32_t z, int32_t b,
                        int32_t spacing);
// The log of digit shapes drawn (tests): the set's place of each, 10 a blank.
extern std::vector<std::string> *scoreboardlog;

void resetscoreboard();
