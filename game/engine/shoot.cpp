// Shooting: wind-up, aim, release and the shot meter.
#include "engine/shoot.h"

#include "pending.h"

void shotmetertick() {
  PENDING("the shot meter");
}
