// The broadcast director: camera cuts and scripts.
#include "present/director.h"

#include "pending.h"

void directorupdate(int32_t) {
  PENDING("the broadcast director");
}

void cyclecamera() {
  PENDING("the camera key");
}

void directorgamecam(int32_t) {
  PENDING("the director's game camera");
}
