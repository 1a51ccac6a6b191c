// The controller configuration screen: one user's key and pad bindings.
#pragma once

#include <cstdint>

#include "frontend/menu.h"

// The screen handler (word 0: the user record index, word 1: the device).
void concfgscreen(menuword *args);
// Opens the screen for a user record index and a device, as choosing the user
// in the controller set-up's list does.
void concfgopen(int32_t record, int32_t device);
