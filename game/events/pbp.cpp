// The play-by-play event history.
#include "events/pbp.h"

#include "pending.h"

void pbpdumplog() {
  PENDING("the play-by-play history");
}

void pbpenable(int32_t) {
  PENDING("the play-by-play history");
}

void pbpaddtoken(int32_t, int32_t, const int32_t *) {
  PENDING("the play-by-play history");
}

int32_t pbpplayername(const actor *) {
  PENDING("the play-by-play name tokens");
  return 0;
}

int32_t pbpintensity(int32_t) {
  PENDING("the play-by-play intensity tokens");
  return 0;
}

int32_t pbpteamword(int32_t) {
  PENDING("the team speech words");
  return 0;
}

void pbpmode(int32_t, int32_t) {
  PENDING("the commentary mode");
}

void pbpreset() {
  PENDING("the commentary reset");
}
