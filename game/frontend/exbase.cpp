// The exhibition screen.
#include "frontend/exbase.h"

#include "pending.h"

void exbasescreen(menuword *) { PENDING("the exhibition screen"); }
void teamcontrol(FEcontrol *, int32_t) { PENDING("the exhibition's team control"); }
void backtomodes() { PENDING("the way back to the mode screen"); }
