// The swing gauge: which team has the run of play.  Every event hook adds a
// pair of weights for its swing kind, one to the team that acted and one to
// the other; the values decay toward zero while play runs, stay within
// -9,999..9,999 and give each team a level 0..8.  The gauge is match state
// (the state block " SWING"), so that a replay, a keyframe and a saved game
// give the values live play had.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t swingkindcount = 33;
constexpr int32_t swinglimit = 9999;
constexpr int32_t swingdecaystep = 1998;  // game-clock units a point of decay
constexpr int32_t swingblockbytes = 14;

struct swingweights {
  int16_t acting;
  int16_t other;
};
extern const std::array<swingweights, swingkindcount> swingkind;

struct swingstate {
  std::array<int32_t, 2> value;  // home, away
  std::array<uint8_t, 2> level;  // value / 2000 + 4
  int32_t decayclock;            // game clock decay has reached; 0 not running
};
extern swingstate swing;
// The developer overlay's switch (not match state).
extern uint8_t swingoverlay;

// Match start: both values 0, the decay clock stopped.
void swingreset();
// Adds a kind's weights for a team (0 home, 1 away), then decays.
void swingadd(int32_t kind, int32_t team);
void swingdecay();
// A team's value after decay.
int32_t swingget(int32_t team);
void swinggauge(int32_t on);
void swingtoggle();
// The overlay, once a frame while its switch is on: the values as they are
// (drawing never decays them, so the match state does not follow the frame
// rate).
void swingdraw();
// Registers " SWING" with the match's state blocks.
void registerswingblock();

// The engine's names for the gauge.
inline void momentumadd(int32_t kind, int32_t away) { swingadd(kind, away); }
inline void momentumdraw() { swingdraw(); }
// A team's value (away 1) as it stands, without decaying it: the fight AI
// reads it inside the tick.
inline int32_t momentum(int32_t away) { return swing.value[size_t(away != 0)]; }
