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

void directorpair(int32_t, int32_t) {
  PENDING("the director's pair camera");
}

void directorevent(int32_t, int32_t) {
  PENDING("the director's event scripts");
}

void directorplayer(int32_t, int32_t) {
  PENDING("the director's player feature");
}

void directorstop() {
  PENDING("the director's stop");
}

void directorreplaycam(int32_t, int32_t, int32_t, int32_t, int32_t) {
  PENDING("the replay camera");
}

void setinsetcamera(int32_t, int32_t) {
  PENDING("the inset camera");
}

void resetusercam() {
  PENDING("the camera after a whistle");
}

void directorrestart() {
  PENDING("the director's restart after a replay");
}

void startwipe() {
  PENDING("the screen wipe");
}

void directorplayspeed(int32_t) {
  PENDING("the play speed after an instant replay");
}
