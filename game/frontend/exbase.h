// The exhibition screen: the skill level, the two teams with their logos and
// name pictures, and the way on to the rules, options and controller
// screens.  The team choice is fixed to the last teams played: the arrows,
// the swap button and the team button are shown but cannot be used.
#pragma once

#include <array>
#include <cstdint>

#include "frontend/layout.h"
#include "frontend/menu.h"

// Screen word 0: 0 exhibition, 1 shootout.
enum : int32_t {
  exbaseexhibition = 0,
  exbaseshootout = 1,
};

// The screen's control count.
constexpr int32_t exbasecontrolcount = 16;
// The most teams the team list holds (ids 0 to 50).
constexpr int32_t exbasemaxteams = 51;

// The screen's state: its mode, the team list (ids and names of the used
// teams), the two sides' teams (home, away), their picture files, the
// logo and name rectangles of the layout, the team controls and the level
// names the selector shows.
struct exbasestate {
  int32_t mode;
  int32_t *teamids;
  const char **teamnames;
  int32_t teamcount;
  std::array<int32_t, 2> sides;
  std::array<void *, 2> logofiles;
  std::array<layoutbox, 2> logorects, namerects;
  FEcontrol *controls;
  std::array<FEcontrol *, 2> teams;
  std::array<const char *, 4> leveltexts;
};
extern exbasestate exbase;

// The screen builder (a screen handler).
void exbasescreen(menuword *args);
// Builds the team control of side 0 (home) or 1 (away) into control.
void teamcontrol(FEcontrol *control, int32_t side);
// Goes back to the mode screen.
void backtomodes();
