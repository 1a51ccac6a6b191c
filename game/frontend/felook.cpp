// The front end's look.
#include "frontend/felook.h"

#include "createw.h"
#include "graphics.h"
#include "pending.h"

window *FEcompositionwindow = nullptr;
int32_t fefadecalls = 0;

// Until the cross-fade is built, the new picture reaches the display at once.
void FEfade(window *newpicture, window *, int32_t) {
  PENDING("the front end's cross-fade");
  fefadecalls++;
  if (newpicture == nullptr || displaywindowrecord.id != windowid || isdisplaymodex() != 0) return;
  alignas(window) uint8_t saved[windowsavesize];
  savewindows(saved);
  displaywindow();
  fullclip();
  drawshape(newpicture->base, 0, 0);
  restorewindows(saved);
}
