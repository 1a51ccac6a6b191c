// The game sound layer's start-up flags.
#include "events/soundflags.h"

int32_t nosound = 0;
int32_t speechflag = 0;
