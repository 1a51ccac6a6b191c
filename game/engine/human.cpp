// Human player control: which player each controller drives and what its
// word makes him do.
#include "engine/human.h"

#include "engine/actors.h"
#include "pending.h"

std::array<int16_t, 12> humanposition{};

void controlassign() {
  PENDING("controller assignment");
}

void controlstart() {
  PENDING("human control");
}

void controlinput(int32_t) {
  PENDING("human control");
}

void controlupdate(actor *, int32_t) {
  PENDING("human control");
}

void controlreset() {
  PENDING("human control");
}

void resetcontrolled() {
  PENDING("the controlled players after a set piece");
}

void initlocktables() { PENDING("the position-lock tables of human control"); }
