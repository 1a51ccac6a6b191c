// The options screen: display, sound and control settings.
#pragma once

#include "frontend/menu.h"

// The screen handler.
void optionsscreen(menuword *args);
