// Camera keys, developer keys and debug overlays.
#include "present/devkeys.h"

#include "pending.h"

void registerdebugkeys() {
  PENDING("the camera and developer keys");
}
