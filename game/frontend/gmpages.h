// The pages behind the pause menu: the statistics menu, the rules view and
// the audio and presentation pages.  Each opens as the pause menu's next
// page (key 0) and returns to it by adding `pausemenu` with key 2.
#pragma once

#include "frontend/gmsettings.h"
#include "frontend/gmstats.h"
