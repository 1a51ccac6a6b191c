// The input layer: keys, mouse and joysticks become controller words and
// in-game commands; its sampler fills the controller ring.
#include "engine/ctrl.h"

#include "pending.h"

void ctrlinit() {
  PENDING("the input layer");
  ringinstall();
}

void ctrlexit() {
  PENDING("the input layer");
  ringinstall();
}

void ctrlpolltask(tickcommand *) {
  PENDING("the controller sampler");
}

void ctrlqueuecommand(int32_t, int32_t, int32_t) {
  PENDING("the side rings of in-game commands");
}
