// What the scripts that walk the program's front end from inside its own
// loops share (the end-to-end roads, the screenshot tool): the pointer and
// keys given to the main window as a user's would be, and the screens at
// rest.
//
// Each input is followed by a marker message posted to the main window: the
// window's thread handles posted messages in order, so once it has seen the
// marker it has handled the input before it.
#pragma once

#include <cstdint>

#include "frontend/menu.h"

// The marker's message, and what to do when the window's thread has not
// handled an input within 5 seconds (called with "input"; it does not
// return).  Set before the first input.
void roadinputbegin(uint32_t markermessage, void (*stuck)(const char *what));
// Installs the marker's handler once the main window is there; called from
// the clock hook until it is.
void roadinputready();

void pointermove(int32_t x, int32_t y);
void pointerbutton(bool down);
void userkey(uint32_t vk, uint32_t scan, bool extended, bool up);

// The screen shows with that many controls and no layer over it.
bool onscreen(screenhandler want, int32_t controls);
// The exhibition screen at rest: its title slid in and the logo's fade done.
bool exhibitionatrest();
