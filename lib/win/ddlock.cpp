// Display-surface state that the core library asks about; the 2D graphics
// library owns it.
#include "graphics.h"
#include "pending.h"

int32_t issurfacelocked() {
  PENDING("the 2D graphics library's surface lock");
  return 0;
}
