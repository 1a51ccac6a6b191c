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
