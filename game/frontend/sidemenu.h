// The side menus during play: each side's small menu on its in-game layer.
// The line page picks the line that goes on the ice at a stoppage; the
// strategy and special-teams pages are present though nothing opens them.
// A choice changes the match only through a command on the side's ring.
#pragma once

#include <cstdint>

struct FEcontrol;
struct gmhookargs;

// Side-menu state.
struct sidemenustate {
  FEcontrol *linepage[2];      // the page's frame, null while closed
  FEcontrol *strategypage[2];  // also the special-teams page
  int16_t open[2];
};
extern sidemenustate sidemenu;

// The pending-line-page bits in the game data: bit 0 home, bit 1 away.
uint8_t pendinglinepages();
void setpendinglinepage(int32_t side, int32_t on);

// Called by the flow and the options command: opens a side's line page.
void gmopenonbutton(int32_t side);
// The line page's opener (key 0/1 the side, 2/3 side + 2 at a stoppage) and closer.
void gmopen(gmhookargs *record);
void gmcloseline(gmhookargs *record);
// The engine changes a side's line itself and closes its line page.
void gmlinechange(int32_t side);
// Closes a side's menu whatever page it shows (the argument is ignored).
void gmclosehome(int32_t how);
void gmcloseaway(int32_t how);
void gmcloseall();
// Strategy and special-teams pages (record.key = side).
void gmopenstrategy(gmhookargs *record);
void gmclosestrategy(gmhookargs *record);
void gmopenspecial(gmhookargs *record);
void gmclosespecial(gmhookargs *record);
int32_t gmstrategycategory(int32_t side);
int32_t gmstrategyvalue(int32_t category, int32_t side);
int32_t gmhomeopen();
int32_t gmawayopen();
