// The rules screen: the match rules of the options word.
#pragma once

#include "frontend/menu.h"

// The screen handler (word 0: the context).
void rulesscreen(menuword *args);
