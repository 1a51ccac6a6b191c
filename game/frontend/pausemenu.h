// The pause menu.
#pragma once

#include <cstdint>

// 1 while the pause menu is open.
int32_t pauseactive();
// Closes the pause menu.
void pauseclose(int32_t how);
// Asks for the pause menu to open.
void pauserequest();

struct gmhookargs;
// The pause menu's opener, a hook of the home menu layer (key 0: the pause
// command, 2: a page returns).
void pausemenu(gmhookargs *record);
