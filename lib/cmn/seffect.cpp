// The effects bus record: cleared (no effect, master level 0) until the bus
// is set up.
#include "sndlib.h"

fxbus sndfxbus{0, 0, 0, 0};
