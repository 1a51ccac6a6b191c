// The 2D display manager.
#include "frontend/dispman.h"

#include "pending.h"

void dmansetfade(int32_t) {
  PENDING("the display manager");
}

int32_t dmanmainflags = 0;

void dmansetsize(int32_t, int32_t) { PENDING("the display manager"); }

void dmansetpos(int32_t, int32_t) { PENDING("the display manager"); }
