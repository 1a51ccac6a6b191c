// The controller set-up screen: every controller present (the keyboard and
// the first game pad) is an icon in the middle column that is dragged, or
// pushed with the arrow keys or the pad's stick, to the home side on the
// left or the away side on the right; a level bar for each side; the list
// of users.  Leaving stores the assignment in the match set-up and in the
// common settings record, or in league play in the league.
#pragma once

#include <array>
#include <cstdint>

#include "data/userfile.h"
#include "frontend/menu.h"

struct window;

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

// The screen's state.  Controllers are numbered among the available ones,
// the keyboard first: their device (0 the keyboard, n game pad n - 1), row
// in the middle column (100 not shown), column (-1 home, 0 middle, 1
// away) and slot row on a side.  The 12 slots (6 home, then 6 away) hold a
// controller (its number + 1, 0 none), a user record index and a marker.
struct consetstate {
  int32_t controllers;
  std::array<int32_t, 6> state, deviceof, rowof, column, row;
  std::array<uint8_t, 12> slotcontroller, slotuser, slotmarker;
  std::array<int32_t, 2> levels;  // home, away
  std::array<bool, 2> human;
  bool league;
  FEcontrol *controls;
  std::array<FEcontrol *, 2> icons;
  userlistentry *users;
  int32_t usercount;
  std::array<int16_t, consetmaxrecord + 1> userposition;
  std::array<const char *, consetmaxrecord + 1> usernames;
  void *shapes;
  std::array<window *, 2> logos;
  std::array<void *, 2> banners;
  std::array<int32_t, 2> teams;  // the teams shown, by side
  std::array<uint32_t, 6> nexttick;
  std::array<int32_t, 6> lastdirection;
  int32_t drawn;
};
extern consetstate conset;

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
