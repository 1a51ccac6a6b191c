// The controller configuration screen: one user's key and pad bindings.
#pragma once

#include "frontend/menu.h"

// The screen handler (word 0: the user record index, word 1: the device).
void concfgscreen(menuword *args);
