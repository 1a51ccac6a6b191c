// The controller set-up screen: every controller present (the keyboard and
// the first game pad) is an icon in the middle column that is dragged, or
// pushed with the arrow keys or the pad's stick, to the home side on the
// left or the away side on the right; a level bar for each side; the list
// of users.  Leaving stores the assignment in the match set-up and in the
// common settings record, or in league play in the league.
#pragma once

#include <cstdint>

#include "frontend/menu.h"

// The screen's control count.
constexpr int32_t consetcontrolcount = 27;
// Rows and places of the 640 x 480 screen.
constexpr int32_t consetrowstep = 34;
constexpr int32_t consetfirstrowy = 160;
constexpr int32_t consetmiddlex = 320;
constexpr int32_t consethomex = 81;
constexpr int32_t consetawayx = 559;
// A stick deflection beyond this pushes the pad's icon.
constexpr int32_t consetstickpush = 8192;
// The highest user record index the user list shows.
constexpr int32_t consetmaxrecord = 46;
// Controller states.
enum : int32_t {
  consetavailable = 0,
  consetunavailable = 2,
};

// Removes itself, arranges that leaving runs the screen's close step and
// opens consetscreen.
void consetenter(menuword *args);
// Builds the screen: its controls, the controllers, the assignment, the
// per-frame drawing and the idle handler.
void consetscreen(menuword *args);
// Set "Controller Setup" to 1 in the configuration, write it and open the
// set-up screen: as a screen handler and as a control handler.
void consetfromconfig(menuword *args);
int32_t consetfromconfigevent(FEcontrol *control, int32_t event);

// The row of the first controller row for a count of controllers.
constexpr int32_t consetrowy(int32_t controllers, int32_t row) {
  return consetfirstrowy + (6 - controllers) * 17 + row * consetrowstep;
}
