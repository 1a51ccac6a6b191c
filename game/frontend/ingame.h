// The in-game menu layers.
#pragma once

#include <cstdint>

// Once a frame: runs the in-game menus.
void gmprocess();
// Match start.
void gmreset();
// Match end.
void gmclear();
// Applies and closes the in-game menus of both sides.
void gmapplyclose();
// Applies a side's pending line-change choice.
void gmlinechange(int32_t side);
// Opens a side's line-change menu on its menu button.
void gmopenlinemenu(int32_t side);

// The argument record of a menu hook: key, value, data, side.
struct gmhookargs {
  int32_t key, value, data, side;
};
using gmhookfn = void (*)(gmhookargs *record);
// Adds a hook to the menu layer of a side; the layer runs it once a frame
// until it removes itself.
void gmaddhook(gmhookfn fn, int32_t key, int32_t value, int32_t data, int32_t side);
// Close a side's in-game menu, whatever page it shows.
void gmclosehome(int32_t how);
void gmcloseaway(int32_t how);
// The replay viewer: its opener (a hook) and whether it is open.
void replayscreen(gmhookargs *record);
int32_t replayscreenactive();
